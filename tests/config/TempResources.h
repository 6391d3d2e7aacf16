#pragma once

#include "engine/resources/Resources.h"
#include "shell/DebugLog.h"

#include <google/protobuf/message.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A throw-away resources folder for one test, made the engine's resource root while the test runs.
// The framework log starts empty and stays off stderr, so a test reads exactly its own lines.
class TempResources : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("knotwell_config_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        engine::Resources::SetRoot(m_root.string());
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
    }
    void TearDown() override {
        DebugLog::SetEchoToStderr(true);
        DebugLog::ClearLogs();
        engine::Resources::SetRoot("resources");
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path WriteFile(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::filesystem::path WriteTable(const std::string& name, const google::protobuf::Message& table) {
        return WriteFile("CsvBin/" + name + ".bytes", table.SerializeAsString());
    }

    // The module's latest line, or "" when it wrote none.
    static std::string LastLog(const std::string& module) {
        auto lines = DebugLog::Logs(module);
        return lines.empty() ? std::string() : lines.back();
    }

    std::filesystem::path m_root;
};
