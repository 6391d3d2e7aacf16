#include "puzzle/board/LevelLoader.h"

#include "engine/resources/Resources.h"
#include "puzzle/board/LevelFile.h"

std::shared_ptr<StageData> LevelLoader::LoadLevelObject(const std::string& filename, std::string* error) {
    const std::string path = std::string(LevelFile::ResourceFolder) + filename;
    auto bytes = engine::Resources::LoadBytes(path);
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
