/*
 * Saves, loads, renames and shifts numbered levels, keeping up to two copies of each: the compiled
 * bytes through the save store and, when SourceFolder is set, a JSON text. UseFolders points the
 * save store, LevelLoader and the static SourceFolder at the chosen places together, so it belongs
 * before the other calls when custom folders are wanted. A number is range-checked before a file
 * name is built from it.
 */
#include "puzzle/board/LevelStore.h"

#include "persistence/DataManager.h"
#include "persistence/SaveFile.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LevelLoader.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageDataJson.h"
#include "shell/DebugLog.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kModule = "LevelStore";

bool InRange(int number) { return number >= LevelStore::MinNumber && number <= LevelStore::MaxNumber; }

std::filesystem::path JsonPath(int number) {
    return LevelStore::SourceFolder / (LevelStore::FileName(number) + ".json");
}

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

std::string LevelStore::FileName(int number) {
    if (!InRange(number)) return {};
    return LevelFile::FileNameForNumber(number);
}

bool LevelStore::UseFolders(DataManager& store, const std::filesystem::path& bytesFolder,
                            const std::filesystem::path& sourceFolder, std::string* error) {
    std::error_code ec;
    for (const auto& folder : {bytesFolder, sourceFolder}) {
        if (folder.empty()) continue;
        std::filesystem::create_directories(folder, ec);
        if (ec || !std::filesystem::is_directory(folder)) {
            SetError(error, "cannot make the level folder " + folder.string() + (ec ? ": " + ec.message() : ""));
            return false;
        }
    }
    // The folders are switched only after both have passed the loop, so a failure leaves the
    // earlier ones in force.
    store.SetLevelFolder(bytesFolder);
    LevelLoader::LevelFolder = bytesFolder;
    SourceFolder = sourceFolder;
    return true;
}

bool LevelStore::Save(DataManager& store, int number, const StageData& level, std::string* error) {
    if (!InRange(number)) {
        SetError(error, "level " + std::to_string(number) + " is not a level number (1 to " + std::to_string(MaxNumber) + ")");
        return false;
    }
    const std::vector<std::string> reasons = LevelTools::RefuseReasons(level);
    if (!reasons.empty()) {
        std::string text = "level " + std::to_string(number) + " not saved: " + reasons.front();
        // With three reasons the text holds the first one and "(and 2 more)".
        if (reasons.size() > 1) text += " (and " + std::to_string(reasons.size() - 1) + " more)";
        SetError(error, text);
        DebugLog::LogError(text, kModule);
        return false;
    }
    const std::string name = FileName(number);
    if (!store.SaveLevelObject(level, name)) {
        SetError(error, "level " + std::to_string(number) + " not saved: cannot write " + store.SavedLevelPath(name).string() + ".bytes");
        return false;
    }
    // The JSON comes second. When writing it fails, the new bytes stay in place although the call
    // returns false.
    if (!SourceFolder.empty()) {
        const std::string text = StageDataToText(level);
        const std::string failed = SaveFile::WriteAtomic(
            JsonPath(number), std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        if (!failed.empty()) {
            SetError(error, "level " + std::to_string(number) + ": the .bytes is saved but not its source: " + failed);
            DebugLog::LogError(*error, kModule);
            return false;
        }
    }
    DebugLog::Log("saved level " + std::to_string(number), kModule);
    return true;
}

std::shared_ptr<StageData> LevelStore::Load(DataManager& store, int number, std::string* error) {
    if (!InRange(number)) {
        SetError(error, "level " + std::to_string(number) + " is not a level number");
        return nullptr;
    }
    const std::string name = FileName(number);
    const std::filesystem::path file = store.SavedLevelPath(name).string() + ".bytes";
    std::error_code ec;
    // A saved file that exists but does not decode ends the load with null. It does not fall
    // through to the resources, so a broken edit is reported and not hidden behind another copy of
    // the level.
    if (std::filesystem::is_regular_file(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto decoded = LevelFile::Decode(bytes);
        if (!decoded) {
            SetError(error, file.string() + " does not decode: " + decoded.ErrorMessage());
            return nullptr;
        }
        return std::make_shared<StageData>(std::move(decoded).Value());
    }
    return LevelLoader::LoadLevelObject(name, error);
}

bool LevelStore::Exists(DataManager& store, int number) { return InRange(number) && store.isExistFile(FileName(number)); }

bool LevelStore::Rename(DataManager& store, int from, int to) {
    if (!InRange(from) || !InRange(to)) return false;
    if (!store.ModifyLevelObjectName(FileName(from), FileName(to))) return false;
    // Renaming a level to its own number must stop here: the code below first removes the JSON at
    // `to`, which would be the level's own source.
    if (SourceFolder.empty() || from == to) return true;
    // The source moves with its level; a source left at `to` would compile over the renamed file.
    std::error_code ec;
    if (std::filesystem::exists(JsonPath(from), ec)) {
        std::filesystem::remove(JsonPath(to), ec);
        std::filesystem::rename(JsonPath(from), JsonPath(to), ec);
    } else {
        // Removing a file that is not there sets no error, so a level without any JSON still
        // passes the test below.
        std::filesystem::remove(JsonPath(to), ec);
    }
    // The bytes have already been renamed at this point; false here concerns the JSON only.
    if (ec) {
        DebugLog::LogError("cannot move the source of level " + std::to_string(from) + ": " + ec.message(), kModule);
        return false;
    }
    return true;
}

// Climbs the unbroken run of levels above `from`, then renames on the way back, so no rename lands
// on a level still in use. With levels 3, 4, 5 and 7, shifting 3 moves 5 to 6, 4 to 5 and 3 to 4,
// and leaves 7 alone. A run that reaches MaxNumber fails before anything is renamed.
bool LevelStore::ShiftUp(DataManager& store, int from) {
    if (!InRange(from) || !InRange(from + 1) || !Exists(store, from)) return false;
    if (Exists(store, from + 1) && !ShiftUp(store, from + 1)) return false;
    return Rename(store, from, from + 1);
}
