// Whole-file reads and crash-safe whole-file writes of the save folder, and the one way a damaged file
// is put out of the way without losing it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SaveFile {
public:
    // No save file of ours comes near this; anything bigger is not one (a link to /dev/zero or to a
    // video, a file that something kept appending to) and is never read into memory.
    static constexpr size_t MaxBytes = 4u << 20;

    // Writes "<file>.tmp" beside the file, flushes it to the disk and renames it over the file, so the
    // file is always either the old or the new content, never a part. Empty on success, else the
    // reason; the old file is then untouched. Whatever sits at the temporary name is replaced, never
    // written through (a link there does not lead the write elsewhere).
    static std::string WriteAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes);

    enum class Status {
        Missing,     // no entry of that name
        Ok,          // bytes hold the whole file
        // The entry is there but this process may not read it (permissions, an I/O error, a lock):
        // the data may be perfectly good, so it must stay where it is, untouched.
        Unreadable,
        // The entry is no save file at all: a folder, a FIFO, a device, a link to nothing, or far too
        // big. Reading it again will never work; it can only be put aside.
        NotASaveFile,
    };
    struct ReadResult {
        Status status = Status::Missing;
        std::vector<uint8_t> bytes;
        std::string error;  // why, when the status is Unreadable or NotASaveFile
    };
    // Never blocks (a FIFO is not opened for reading) and never reads more than MaxBytes + 1.
    static ReadResult Read(const std::filesystem::path& file);
    // What is at the path, looked at without opening it: Missing, Ok (a regular file, or a link to
    // one, of any size), Unreadable (this process may not even look) or NotASaveFile, with the reason.
    static Status Inspect(const std::filesystem::path& file, std::string& error);

    // Renames the entry itself (a link stays a link, its target is not touched; a folder keeps what is
    // in it) to "<file>.broken-<stamp>", or "<file>.broken-<stamp>-<n>" when that name is taken; the
    // stamp is the local time as "20261226-114200" unless one is given. A name already taken is never
    // replaced: when no free name is found, nothing moves. The new path, or the reason in `error`.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error,
                                                          std::string_view stamp = {});
    static constexpr std::string_view AsideMarker = ".broken-";
};
