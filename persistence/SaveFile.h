// Whole-file reads and crash-safe whole-file writes of the save folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

class SaveFile {
public:
    // Writes "<file>.tmp" beside the file, flushes it to the disk and renames it over the file, so the
    // file is always either the old or the new content, never a part. Empty on success, else the
    // reason; the old file is then untouched.
    static std::string WriteAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes);

    struct ReadResult {
        bool exists = false;
        std::vector<uint8_t> bytes;
        std::string error;  // set when the file exists but cannot be read
    };
    static ReadResult Read(const std::filesystem::path& file);
};
