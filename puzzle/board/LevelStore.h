// Where the level tools write levels, and where the game reads an edited level back. Files are named
// by level number only ("KnotwellMapData" + n), so nothing typed into a tool can reach outside the
// folders. The compiled level (.bytes) goes through the save store into its level folder; when a source
// folder is set, the same level is written there as JSON too (the repository's data/levels when the game
// runs from a build tree), so the next build compiles what was saved.
#pragma once

#include "puzzle/board/StageData.h"

#include <filesystem>
#include <memory>
#include <string>

class DataManager;

class LevelStore {
public:
    static constexpr int MinNumber = 1;
    static constexpr int MaxNumber = 1000000;

    // The JSON source folder; empty: no JSON is written.
    static inline std::filesystem::path SourceFolder;

    // Where edited levels go: `bytesFolder` (empty: the resources' TextFile folder) becomes the save
    // store's level folder and the first place the game reads a level from; `sourceFolder` the JSON
    // folder. A folder that does not exist is made; false (with `error`) when that fails.
    static bool UseFolders(DataManager& store, const std::filesystem::path& bytesFolder,
                           const std::filesystem::path& sourceFolder, std::string* error = nullptr);

    // "KnotwellMapData" + n; empty for a number out of range.
    static std::string FileName(int number);
    // Writes level `number` (.bytes into the save store's level folder, .json into SourceFolder). Refused,
    // with the reasons in `error` and nothing written, when the level fails the tools' check
    // (LevelTools::RefuseReasons) or the number is out of range.
    static bool Save(DataManager& store, int number, const StageData& level, std::string* error = nullptr);
    // Level `number` as written by Save (the level folder first, then the resources); null when none.
    static std::shared_ptr<StageData> Load(DataManager& store, int number, std::string* error = nullptr);
    static bool Exists(DataManager& store, int number);
    // Renames level `from` to `to` (both files; a level already at `to` is replaced). False when `from`
    // has no file.
    static bool Rename(DataManager& store, int from, int to);
    // Moves level `from` one up, the highest first: `from` + 1 moves first when it exists.
    static bool ShiftUp(DataManager& store, int from);
};
