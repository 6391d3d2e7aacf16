#include "persistence/SaveFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// The rename itself lives in the folder's entry list; without this a power cut can forget it.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What the entry is, for a log line a person can act on.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a file";
    if (S_ISFIFO(mode)) return "a FIFO, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
    if (S_ISSOCK(mode)) return "a socket, not a file";
    return "not a regular file";
}

// Errors that say the path leads nowhere (as opposed to "you may not look").
bool LeadsNowhere(int error) { return error == ENOENT || error == ELOOP || error == ENOTDIR; }

// Renames without replacing what is at `to`; EEXIST when something is there.
int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: the caller has just seen the name free, and nothing else in the
    // game writes names like these.
#endif
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

// SaveFile::Inspect, with what stat says of the file (of the link's target, for a link).
SaveFile::Status InspectEntry(const std::filesystem::path& file, struct stat& info, bool& viaLink, std::string& error) {
    using Status = SaveFile::Status;
    struct stat entry {};
    if (::lstat(file.c_str(), &entry) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Status::Missing;
        error = ErrnoText("lstat");
        return Status::Unreadable;
    }
    // Classified before anything is opened: opening a FIFO for reading waits for a writer, and
    // opening a device can do things of its own.
    info = entry;
    viaLink = S_ISLNK(entry.st_mode);
    if (viaLink && ::stat(file.c_str(), &info) != 0) {
        if (LeadsNowhere(errno)) {
            error = ErrnoText("a link that leads nowhere");
            return Status::NotASaveFile;
        }
        error = ErrnoText("stat");
        return Status::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        error = (viaLink ? "a link to " : "") + KindOf(info.st_mode);
        return Status::NotASaveFile;
    }
    return Status::Ok;
}

}  // namespace

std::string SaveFile::WriteAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
    std::filesystem::path temp = file;
    temp += ".tmp";
    // A leftover of a killed save, or anything else that took the name: the temporary file is ours to
    // replace, and O_EXCL below makes sure the write goes into a new file, never through a link.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
        return ErrnoText("cannot remove the old temporary file");
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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

SaveFile::Status SaveFile::Inspect(const std::filesystem::path& file, std::string& error) {
    struct stat info {};
    bool viaLink = false;
    return InspectEntry(file, info, viaLink, error);
}

SaveFile::ReadResult SaveFile::Read(const std::filesystem::path& file) {
    ReadResult result;
    auto fail = [&result](Status status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        result.bytes.clear();
        return result;
    };

    struct stat info {};
    bool viaLink = false;
    std::string error;
    const Status status = InspectEntry(file, info, viaLink, error);
    if (status == Status::Missing) return result;
    if (status != Status::Ok) return fail(status, error);
    if (static_cast<uintmax_t>(info.st_size) > MaxBytes) {
        return fail(Status::NotASaveFile, (viaLink ? "a link to " : "") + std::to_string(info.st_size) +
                                              " bytes, more than any save file");
    }

    // O_NONBLOCK in case the entry was swapped for a FIFO since the look above.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(Status::Unreadable, ErrnoText("open"));
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const std::string kind = KindOf(opened.st_mode);
        ::close(fd);
        return fail(Status::NotASaveFile, kind);
    }

    // Read to the end rather than to the size seen: the file may have grown since, but never past
    // the bound, so a file that keeps growing cannot keep the game reading.
    result.bytes.resize(static_cast<size_t>(opened.st_size) + 1);
    size_t done = 0;
    while (done <= MaxBytes) {
        if (done == result.bytes.size()) result.bytes.resize(std::min(done + 65536, MaxBytes + 1));
        const ssize_t n = ::read(fd, result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText("read");
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!error.empty()) return fail(Status::Unreadable, error);
    if (done > MaxBytes) {
        return fail(Status::NotASaveFile, "more than " + std::to_string(MaxBytes) + " bytes, more than any save file");
    }
    result.bytes.resize(done);
    result.status = Status::Ok;
    return result;
}

std::optional<std::filesystem::path> SaveFile::MoveAside(const std::filesystem::path& file, std::string& error,
                                                         std::string_view stamp) {
    const std::string base = file.string() + std::string(AsideMarker) + (stamp.empty() ? Timestamp() : std::string(stamp));
    constexpr int kTries = 100;
    for (int n = 0; n < kTries; ++n) {
        const std::string target = n == 0 ? base : base + "-" + std::to_string(n);
        if (RenameNoReplace(file.c_str(), target.c_str()) == 0) {
            SyncFolder(file.parent_path());
            return std::filesystem::path(target);
        }
        if (errno == EEXIST || errno == ENOTEMPTY) continue;  // an earlier copy: it stays, try the next name
        error = ErrnoText("rename to " + target);
        return std::nullopt;
    }
    error = "every name from " + base + " to " + base + "-" + std::to_string(kTries - 1) + " is taken";
    return std::nullopt;
}
