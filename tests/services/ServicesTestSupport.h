// Scaffolding for the services' tests: a scratch folder, the framework log's lines, and the analytics
// file read back as JSON.
#pragma once

#include "shell/DebugLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace servicestest {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        std::random_device rd;
        m_path = std::filesystem::temp_directory_path() /
                 ("knotwell-services-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Every line of the framework log written while it lives.
class LogLines {
public:
    LogLines() : m_listener([this](DebugLog::Level level, const std::string&, const std::string& line) {
        m_lines.push_back(line);
        if (level == DebugLog::Level::Error) ++m_errors;
        if (level == DebugLog::Level::Warning) ++m_warnings;
    }) {}
    const std::vector<std::string>& Lines() const { return m_lines; }
    int Errors() const { return m_errors; }
    int Warnings() const { return m_warnings; }
    int Count(std::string_view text) const {
        int n = 0;
        for (const auto& line : m_lines)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

private:
    std::vector<std::string> m_lines;
    int m_errors = 0;
    int m_warnings = 0;
    DebugLog::ScopedListener m_listener;
};

inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// "2024-05-01T09:30:00.250+02:00" (POSIX extended expressions: no \d).
inline constexpr const char* kTimePattern =
    "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}[+-][0-9]{2}:[0-9]{2}";

// The file's lines as JSON without their "time", which must be there and be local ISO 8601 time.
inline std::vector<nlohmann::json> ReadRecords(const std::filesystem::path& path) {
    std::vector<nlohmann::json> records;
    for (const std::string& line : ReadLines(path)) {
        nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(record.is_object()) << line;
        if (!record.is_object()) continue;
        EXPECT_TRUE(record.contains("time") && record["time"].is_string()) << line;
        if (record.contains("time")) {
            EXPECT_THAT(record["time"].get<std::string>(), ::testing::MatchesRegex(kTimePattern)) << line;
        }
        record.erase("time");
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace servicestest
