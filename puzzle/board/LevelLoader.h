// Reading a level file from the resources. This is the save store's level loader
// (DataManager.LoadLevelObject); it lives here until the save store takes it over, so it has no
// dependency on the stage.
#pragma once

#include "puzzle/board/StageData.h"

#include <filesystem>
#include <memory>
#include <string>

class LevelLoader {
public:
    // A folder read before the resources (the level tools' folder when it is not the resources' own):
    // filename + ".bytes" there wins.
    static inline std::filesystem::path LevelFolder;

    // Reads LevelFolder's file, else "TextFile/" + filename, and decodes it. Null when the resource is missing or does not decode
    // as a level; `error` (when given) then says which, with the decoder's message.
    static std::shared_ptr<StageData> LoadLevelObject(const std::string& filename, std::string* error = nullptr);
};
