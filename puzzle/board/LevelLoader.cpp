/*
 * Finds the bytes of a level, decodes them and hands back a shared StageData. A readable file in
 * LevelFolder is preferred; otherwise the engine resources are asked. Failing to find or to decode
 * gives null and, when asked for, a message.
 */
#include "puzzle/board/LevelLoader.h"

#include "engine/resources/Resources.h"
#include "puzzle/board/LevelFile.h"

#include <fstream>
#include <iterator>

std::shared_ptr<StageData> LevelLoader::LoadLevelObject(const std::string& filename, std::string* error) {
    std::optional<std::vector<uint8_t>> bytes;
    std::string path = std::string(LevelFile::ResourceFolder) + filename;
    if (!LevelFolder.empty()) {
        const std::filesystem::path file = LevelFolder / (filename + ".bytes");
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            std::ifstream in(file, std::ios::binary);
            if (in) {
                bytes.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                // `path` follows the source that was really read, so the decode message below
                // names the file on disk and not the resource.
                path = file.string();
            }
        }
    }
    if (!bytes) bytes = engine::Resources::LoadBytes(path);
    if (!bytes) {
        if (error) *error = path + " is missing";
        return nullptr;
    }
    auto decoded = LevelFile::Decode(*bytes);
    if (!decoded) {
        if (error) *error = path + " does not decode: " + decoded.ErrorMessage();
        return nullptr;
    }
    return std::make_shared<StageData>(std::move(decoded).Value());
}
