/*
 * Gives the persistence tests throwaway folders, captured log lines, a temporary drop of root
 * rights, and ways to read, write and describe files. The folder and the rights are tied to object
 * lifetime: the constructor makes the change and the destructor undoes it, even when a test leaves
 * early. Setup and reading problems throw, so a broken environment is not mistaken for a test
 * result.
 */
#include "tests/persistence/PersistenceTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace persistence_test {

// mkdtemp replaces the X characters inside the buffer, so the path is taken from pattern only
// after the call.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "knotwell-persistence-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

// The listener holds this, so the object must stay at its address while it listens. The mutex lets
// lines arrive on one thread while a test reads them on another.
LogCapture::LogCapture()
    : m_listener([this](DebugLog::Level, const std::string&, const std::string& line) {
          std::lock_guard lock(m_mutex);
          m_lines.push_back(line);
      }) {}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void LogCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

// Counts lines, not occurrences: a line containing the text twice adds one, and an empty text
// matches every line.
int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& line : m_lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

ScopedUnprivileged::ScopedUnprivileged() {
    // Root bypasses file permission checks; any other user is already subject to them, so nothing
    // has to change.
    if (::geteuid() != 0) return;
    constexpr uid_t kNobody = 65534;
    // The group first: once the user is no longer root it may not change its group.
    if (::setegid(kNobody) != 0) {
        m_active = false;
        return;
    }
    if (::seteuid(kNobody) != 0) {
        (void)!::setegid(0);
        m_active = false;
        return;
    }
    m_dropped = true;
}

ScopedUnprivileged::~ScopedUnprivileged() {
    if (!m_dropped) return;
    // The saved user id is still root, so this is allowed.
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
}

// Builds a string to compare before and after an operation. lstat describes a link itself rather
// than its target, and a folder is described by its entry names, not their contents.
std::string DescribeEntry(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return "nothing";
    std::ostringstream out;
    out << "mode " << std::oct << info.st_mode << std::dec << " inode " << info.st_ino << " size " << info.st_size;
    if (S_ISLNK(info.st_mode)) {
        out << " link to " << std::filesystem::read_symlink(path).string();
    } else if (S_ISDIR(info.st_mode)) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so sorting keeps equal folders equal as text.
        std::sort(names.begin(), names.end());
        out << " folder of";
        for (const auto& name : names) out << ' ' << name;
    } else if (S_ISREG(info.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string bytes(static_cast<size_t>(info.st_size), '\0');
            in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Trims to what was really read, in case the file became shorter after lstat.
            bytes.resize(static_cast<size_t>(in.gcount()));
            // std::hash is only sure to repeat within one run, so these descriptions should not be
            // stored as expected values.
            out << " bytes " << bytes.size() << " hash " << std::hash<std::string>{}(bytes);
        } else {
            out << " unreadable";
        }
    }
    return out.str();
}

// The name must be followed directly by the marker: "a" finds "a.broken-1" but not "ab.broken-1".
// Copies come back in path order.
std::vector<std::filesystem::path> AsideCopies(const std::filesystem::path& folder, std::string_view name) {
    const std::string prefix = std::string(name) + ".broken-";
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::filesystem::path FixturePath(std::string_view name) {
    return std::filesystem::path(KNOTWELL_NRBF_FIXTURES) / (std::string(name) + ".bytes");
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Throwing keeps a missing file from passing as an empty one, which gives an empty vector.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace persistence_test
