// A scratch folder per test, captured log lines, and the save-file fixtures.
#pragma once

#include "shell/DebugLog.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace persistence_test {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Every log line written while it lives, as written ("[DataManager] saving profile.dat").
class LogCapture {
public:
    LogCapture();
    const std::vector<std::string>& Lines() const { return m_lines; }
    // Lines that contain `text`.
    int Count(std::string_view text) const;
    bool Has(std::string_view text) const { return Count(text) > 0; }
    void Clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
    DebugLog::ScopedListener m_listener;
};

std::filesystem::path FixturePath(std::string_view name);  // "calendar" -> .../calendar.bytes
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, std::string_view text);

}  // namespace persistence_test
