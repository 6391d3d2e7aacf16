/*
 * Gives the tests scratch folders on the real file system and gathers the lines of both logs in
 * one list, in the order they arrive.
 */
#include "tests/shell/boot/ShellTestSupport.h"

#include <atomic>
#include <fstream>
#include <random>

namespace shelltest {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The random part separates test processes running side by side, the counter separates folders
    // made within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("knotwell-shell-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::Touch(std::string_view relative) const { Write(relative, ""); }

void TempFolder::Write(std::string_view relative, std::string_view text) const {
    std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The list is declared before the listener, so it exists before a line can arrive.
LogCapture::LogCapture()
    : m_listener([this](DebugLog::Level, const std::string&, const std::string& line) { m_lines.push_back(line); }) {
    m_sink = engine::Log::AddSink([this](engine::LogLevel, std::string_view text) { m_lines.emplace_back(text); });
}

// The sink captures this, so it has to go before the list does.
LogCapture::~LogCapture() { engine::Log::RemoveSink(m_sink); }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::CountExact(std::string_view line) const {
    int n = 0;
    for (const auto& l : m_lines)
        if (l == line) ++n;
    return n;
}

}  // namespace shelltest
