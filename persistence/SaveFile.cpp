#include "persistence/SaveFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The rename itself lives in the folder's entry list; without this a power cut can forget it.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string SaveFile::WriteAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("cannot create the temporary file");
    std::string error;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("write");
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = ErrnoText("fsync");
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("close");
    if (error.empty() && ::rename(temp.c_str(), file.c_str()) != 0) error = ErrnoText("rename");
    if (!error.empty()) {
        ::unlink(temp.c_str());
        return error;
    }
    SyncFolder(file.parent_path());
    return {};
}

SaveFile::ReadResult SaveFile::Read(const std::filesystem::path& file) {
    ReadResult result;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.exists = true;
        result.error = ErrnoText("stat");
        return result;
    }
    result.exists = true;
    if (!S_ISREG(info.st_mode)) {
        result.error = "not a regular file";
        return result;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = ErrnoText("open");
        return result;
    }
    result.bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (true) {
        if (done == result.bytes.size()) result.bytes.resize(done + 4096);  // grew since stat
        const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.error = ErrnoText("read");
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    result.bytes.resize(done);
    return result;
}
