// A scratch folder per test, captured log lines, and the save-file fixtures.
#pragma once

#include "shell/DebugLog.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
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

// Every log line written while it lives, as written ("[DataManager] saving profile.dat"), from any
// thread (the save thread logs its failures).
class LogCapture {
public:
    LogCapture();
    std::vector<std::string> Lines() const;
    // Lines that contain `text`.
    int Count(std::string_view text) const;
    bool Has(std::string_view text) const { return Count(text) > 0; }
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    DebugLog::ScopedListener m_listener;
};

// Runs its scope as the unprivileged user "nobody" when the tests run as root, so that a file without
// read permission really is unreadable (root reads everything); restores root at the end. Without root
// the permissions already apply and nothing changes.
class ScopedUnprivileged {
public:
    ScopedUnprivileged();
    ~ScopedUnprivileged();
    ScopedUnprivileged(const ScopedUnprivileged&) = delete;
    ScopedUnprivileged& operator=(const ScopedUnprivileged&) = delete;
    // False when running as root and the user could not be switched: the test cannot show anything.
    bool Active() const { return m_active; }

private:
    bool m_dropped = false;
    bool m_active = true;
};

// What is on disk at a path, without following a link: the kind, the permissions, the inode and, for a
// file, its bytes (when readable); a link's target; a folder's entries. Equal descriptions mean the
// entry was neither replaced nor changed.
std::string DescribeEntry(const std::filesystem::path& path);
// The entries of `folder` named "<name>.broken-...", sorted.
std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& folder, std::string_view name);

std::filesystem::path FixturePath(std::string_view name);  // "calendar" -> .../calendar.bytes
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, std::string_view text);

}  // namespace persistence_test
