/*
 * Holds loaded save records behind shared pointers and moves them to and from their files.
 * ReadSaveFile sorts a file into usable, missing, moved aside or kept in place, and leaves its
 * findings in m_checkedFiles and m_keptFiles. The cached Save operations only queue an encoding
 * step under the file name; Tick later runs these steps one per frame and posts the bytes to the
 * save thread, while FlushAll runs them all on the calling thread. Both paths end in EncodeSave,
 * which refuses names in m_keptFiles. The data folder has to be set before the first load, since
 * cached records are not read again.
 */
#include "persistence/DataManager.h"

#include "engine/resources/Resources.h"
#include "persistence/SaveFile.h"

#include <algorithm>
#include <system_error>

namespace {

// Wait steps are frame times summed up; a period that is short of 0.5 s only by rounding counts as done.
constexpr double kWaitEpsilon = 1e-6;

}  // namespace

std::string DataManager::ProgressFileName(int gameAreaId) { return "game_" + std::to_string(gameAreaId) + ".dat"; }

std::string DataManager::GamePropsFileName(int gameId) { return "gameprops_" + std::to_string(gameId) + ".dat"; }

DataManager& DataManager::Instance() {
    static DataManager manager;
    return manager;
}

DataManager::DataManager(std::filesystem::path dataFolder, std::filesystem::path levelFolder)
    : m_levelFolder(std::move(levelFolder)) {
    SetDataFolder(std::move(dataFolder));
}

// Queued saves are not tied to the old folder: Tick and FlushAll build the path when they write,
// so an entry queued before this call lands in the new one. A folder that cannot be created is
// logged but stays set.
void DataManager::SetDataFolder(std::filesystem::path folder) {
    m_dataFolder = std::move(folder);
    // What was learnt about the files was about another folder's files.
    m_checkedFiles.clear();
    m_keptFiles.clear();
    // An empty path joined with a file name is just the file name, so saves go to the working
    // folder and there is nothing to create.
    if (m_dataFolder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_dataFolder, ec);
    if (ec) DebugLog::LogError("cannot create the save folder " + m_dataFolder.string() + ": " + ec.message(), LogModule);
}

std::filesystem::path DataManager::LevelFolder() const {
    if (!m_levelFolder.empty()) return m_levelFolder;
    return std::filesystem::path(engine::Resources::Root()) / "TextFile";
}

std::filesystem::path DataManager::SavedPath(std::string_view filename) const { return m_dataFolder / filename; }

std::filesystem::path DataManager::SavedLevelPath(std::string_view filename) const { return LevelFolder() / filename; }

std::filesystem::path DataManager::LevelFilePath(std::string_view filename) const {
    std::filesystem::path path = SavedLevelPath(filename);
    // += appends without a separator and leaves dots in the name alone: "a.1" becomes "a.1.bytes".
    path += LevelFileExtension;
    return path;
}

void DataManager::Init() {
    if (m_inited) return;
    // Both getters are called only to fill their caches; a record that is loaded already is not
    // read again.
    GetProfile();
    GetCalendar();
    m_inited = true;
}

// Serves level files: it calls SaveFile::WriteAtomic directly, so neither a writer set by
// SetFileWriter nor the m_keptFiles check applies. An empty error string means success.
bool DataManager::WriteEncoded(const std::filesystem::path& path, std::string_view filename,
                               const nrbf::WriteResult& encoded) {
    if (!encoded) {
        DebugLog::LogError("error saving " + std::string(filename) + ": " + encoded.ErrorMessage(), LogModule);
        return false;
    }
    const std::string error = SaveFile::WriteAtomic(path, encoded.Value());
    if (!error.empty()) {
        DebugLog::LogError("error saving " + std::string(filename) + ": " + error, LogModule);
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> DataManager::EncodeSave(std::string_view filename, nrbf::WriteResult encoded) {
    // Tested before the encoding result, so a kept file is reported as kept even when the record
    // also failed to encode.
    if (auto kept = m_keptFiles.find(filename); kept != m_keptFiles.end()) {
        DebugLog::LogError("not saving " + std::string(filename) + ": the file at " + SavedPath(filename).string() +
                               " is kept as it is (" + kept->second + "); this run's changes to it stay in memory only",
                           LogModule);
        return std::nullopt;
    }
    if (!encoded) {
        DebugLog::LogError("error saving " + std::string(filename) + ": " + encoded.ErrorMessage(), LogModule);
        return std::nullopt;
    }
    // From here on the file on disk is ours: either the old content or what this run writes.
    m_checkedFiles.emplace(filename);
    return std::move(encoded).Value();
}

// Does not wait for the save thread. The caller must have done so, as SaveObject and FlushAll do,
// or older bytes posted by Tick could land on top of these.
bool DataManager::WriteNow(std::string_view filename, std::span<const uint8_t> bytes) {
    const std::string error = m_fileWriter(SavedPath(filename), bytes);
    if (error.empty()) return true;
    DebugLog::LogError("error saving " + std::string(filename) + ": " + error, LogModule);
    return false;
}

void DataManager::SetFileWriter(SaveWriter::WriteFn write) {
    // A null function restores the default. Both copies are set because WriteNow calls
    // m_fileWriter itself, while the save thread uses the one in m_writer.
    m_fileWriter = write ? write : SaveWriter::WriteFn(&SaveFile::WriteAtomic);
    m_writer.SetWriteFunction(m_fileWriter);
}

std::optional<std::vector<uint8_t>> DataManager::ReadSaveFile(std::string_view filename) {
    // Marked before the outcome is known: one look per run is enough, since a bad file is either
    // moved away or entered in m_keptFiles. PrepareSave skips its own check for names found here.
    m_checkedFiles.emplace(filename);
    SaveFile::ReadResult file = SaveFile::Read(SavedPath(filename));
    const std::string what = "error loading " + std::string(filename) + ": " + file.error;
    switch (file.status) {
        case SaveFile::Status::Missing: return std::nullopt;
        case SaveFile::Status::Ok: return std::move(file.bytes);
        case SaveFile::Status::Unreadable:
            m_keptFiles.insert_or_assign(std::string(filename), "it could not be read: " + file.error);
            KeepInPlace(filename, what);
            return std::nullopt;
        case SaveFile::Status::NotASaveFile: SetAside(filename, what); return std::nullopt;
    }
    return std::nullopt;
}

void DataManager::SetAside(std::string_view filename, const std::string& what) {
    std::string error;
    // On success no m_keptFiles entry is made, so the next save may write under the freed name.
    if (std::optional<std::filesystem::path> aside = SaveFile::MoveAside(SavedPath(filename), error)) {
        DebugLog::LogError(what + "; the file was moved to " + aside->string() + " (delete or restore it by hand) and " +
                               std::string(filename) + " starts again from the defaults",
                           LogModule);
        return;
    }
    // Left where it is, it must not be written over either.
    m_keptFiles.insert_or_assign(std::string(filename), "it is damaged and could not be moved aside: " + error);
    KeepInPlace(filename, what + "; it could not be moved aside (" + error + ")");
}

// Writes the log line only. Later saves are refused because of the m_keptFiles entry that both
// callers make just before.
void DataManager::KeepInPlace(std::string_view filename, const std::string& what) {
    DebugLog::LogError(what + "; the file stays as it is at " + SavedPath(filename).string() +
                           " and is not written this run; the game goes on from the defaults",
                       LogModule);
}

bool DataManager::DeleteObject(std::string_view filename) {
    std::error_code ec;
    // A missing file is not an error for std::filesystem::remove, so deleting one counts as
    // success and still updates the bookkeeping below.
    std::filesystem::remove(SavedPath(filename), ec);
    if (ec) {
        DebugLog::LogError("error deleting " + std::string(filename) + ": " + ec.message(), LogModule);
        return false;
    }
    // Gone, so there is nothing left to protect and nothing to check before the next write.
    m_keptFiles.erase(std::string(filename));
    m_checkedFiles.emplace(filename);
    return true;
}

void DataManager::DeleteAsideCopies(std::string_view filename) {
    const std::string prefix = std::string(filename) + std::string(SaveFile::AsideMarker);
    std::error_code ec;
    // Collected first and deleted afterwards, so the folder does not change while it is iterated.
    // If the iteration fails, the copies found so far are still deleted.
    std::vector<std::filesystem::path> copies;
    for (std::filesystem::directory_iterator it(m_dataFolder.empty() ? "." : m_dataFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix)) copies.push_back(it->path());
    }
    for (const std::filesystem::path& copy : copies) {
        // remove_all takes a link itself, never what it points to.
        std::filesystem::remove_all(copy, ec);
        if (ec) DebugLog::LogError("error deleting " + copy.string() + ": " + ec.message(), LogModule);
    }
}

std::optional<std::vector<uint8_t>> DataManager::LoadLevelBytes(std::string_view filename) {
    // The resource name carries no extension, whereas LevelFilePath appends LevelFileExtension for
    // the file on disk.
    return engine::Resources::LoadBytes(std::string(LevelResourceFolder) + std::string(filename));
}

bool DataManager::isExistFile(std::string_view filename) const {
    std::error_code ec;
    // With the error_code overload, a lookup that fails gives false instead of throwing.
    return std::filesystem::exists(LevelFilePath(filename), ec);
}

bool DataManager::ModifyLevelObjectName(std::string_view oldName, std::string_view newName) {
    const std::filesystem::path from = LevelFilePath(oldName);
    const std::filesystem::path to = LevelFilePath(newName);
    std::error_code ec;
    // Tested before anything is removed, so a wrong old name cannot cost the file stored under the
    // new one.
    if (!std::filesystem::exists(from, ec)) {
        DebugLog::LogError("error renaming " + std::string(oldName) + ": no such level file", LogModule);
        return false;
    }
    // Has to come before the remove, which would otherwise delete the only copy when both names
    // are equal.
    if (from == to) return true;
    std::filesystem::remove(to, ec);
    std::filesystem::rename(from, to, ec);
    if (ec) {
        DebugLog::LogError("error renaming " + std::string(oldName) + " to " + std::string(newName) + ": " + ec.message(),
                           LogModule);
        return false;
    }
    return true;
}

// max is exclusive: with GameId::MAX at 7, ids 0 to 6 pass and 7 is logged.
void DataManager::WarnIfOutOfRange(int id, int max, std::string_view what) {
    // Served anyway, so nothing is lost; but DeleteAll only knows the ids in range.
    if (id < 0 || id >= max) {
        DebugLog::LogWarning(std::string(what) + " " + std::to_string(id) + " is outside 0.." + std::to_string(max - 1),
                             LogModule);
    }
}

// Warns at most once per id, since later calls find the cached slot. The map shares the object
// with the local pointer, so the returned reference stays valid after the return.
GameProgress& DataManager::GetProgress(int gameAreaId) {
    if (auto it = m_gameRecords.find(gameAreaId); it != m_gameRecords.end()) return *it->second;
    WarnIfOutOfRange(gameAreaId, GameProgressId::MAX, "progress id");
    std::shared_ptr<GameProgress> slot;
    GetData(slot, ProgressFileName(gameAreaId));
    m_gameRecords.emplace(gameAreaId, slot);
    return *slot;
}

void DataManager::SaveProgress(int gameAreaId, const GameProgress& progress) {
    // operator[] makes an empty slot for an id not loaded yet, and SaveData fills it with a copy.
    // A record obtained from GetProgress is the cached object itself and is only queued.
    SaveData(m_gameRecords[gameAreaId], ProgressFileName(gameAreaId), progress);
}

// Levels count from 1, the list from 0. With 4 elements stored, winning level 5 gives index 4, so
// a fifth is appended and, on the main slot, the profile's level becomes 6. Winning level 3 again
// replaces element 2 and leaves the profile alone.
void DataManager::SaveProgress(int gameAreaId, int level, int star) {
    if (level - 1 < 0) return;
    GameProgress& progress = GetProgress(gameAreaId);
    const auto index = static_cast<size_t>(level - 1);
    if (index < progress.stars.size()) {
        progress.stars[index] = star;
    } else {
        // One element more, whatever the level: the list never has gaps.
        progress.stars.push_back(star);
        if (gameAreaId == m_mainProgressId) {
            PlayerProfile& profile = GetProfile();
            profile.level = static_cast<int32_t>(progress.stars.size()) + 1;
            SaveProfile(profile);
        }
    }
    SaveProgress(gameAreaId, progress);
}

// Works like GetProgress, with its own map and id range.
GamePropsMap& DataManager::GetGameProps(int gameId) {
    if (auto it = m_gameProps.find(gameId); it != m_gameProps.end()) return *it->second;
    WarnIfOutOfRange(gameId, GameId::MAX, "game id");
    std::shared_ptr<GamePropsMap> slot;
    GetData(slot, GamePropsFileName(gameId));
    m_gameProps.emplace(gameId, slot);
    return *slot;
}

void DataManager::SaveGameProps(int gameId, const GamePropsMap& items) {
    SaveData(m_gameProps[gameId], GamePropsFileName(gameId), items);
}

// ClearSlot empties a loaded record in place, so references held by callers stay valid, and
// deletes the file even when the record was never loaded.
void DataManager::ClearAccountInfo() { ClearSlot(m_accountInfo, STR_ACCOUNTINFO_DAT); }
void DataManager::ClearGroupInfo() { ClearSlot(m_groupInfo, STR_GROUPINFO_DAT); }
void DataManager::ClearTeamChatCache() { ClearSlot(m_teamChatCache, STR_TEAMCHAT_CACHE_DAT); }
void DataManager::ClearBlackList() { ClearSlot(m_blackList, STR_BLACKLIST_DAT); }
void DataManager::ClearPlayerRankCache() { ClearSlot(m_playerRankCache, STR_PLAERRANK_DAT); }
void DataManager::ClearTeamRankCache() { ClearSlot(m_teamRankCache, STR_TEAMRANK_DAT); }
void DataManager::ClearStarMatchCache() { ClearSlot(m_starMatchCache, STR_STARMATCH_DAT); }

void DataManager::DirtyTeamChatCache() {
    // Without a cache in memory there can be no changed record to write, so nothing is loaded for
    // it.
    if (m_teamChatCache) Enqueue(STR_TEAMCHAT_CACHE_DAT, m_teamChatCache);
}

void DataManager::SaveNpcStatus(const NpcStatus& status) {
    if (!m_dictNpcStatus) m_dictNpcStatus = std::make_shared<NpcStatusMap>();
    m_dictNpcStatus->insert_or_assign(status.id, status);
    Enqueue(STR_NPCSTATUS_DAT, m_dictNpcStatus);
}

void DataManager::UpdateMyNameInCache(std::string_view myId, std::string_view newName) {
    // Handled ahead of the leaderboard test below, so the chat is renamed even when no leaderboard
    // is loaded.
    if (m_teamChatCache && m_teamChatCache->list) {
        for (const auto& record : *m_teamChatCache->list) {
            if (record && record->senderId == myId) record->username = std::string(newName);
        }
        // Handing back the cached object skips the copy in SaveData. The file is queued even when
        // no record matched.
        SaveTeamChatCache(*m_teamChatCache);
    }
    if (!m_playerRankCache || !m_playerRankCache->dataList || !m_playerRankCache->dataList->list) return;
    for (RankRecord& row : *m_playerRankCache->dataList->list) {
        if (row.userId == myId) row.name = std::string(newName);
    }
    // The player's own entry is held apart from the rows, so the loop above does not reach it.
    if (m_playerRankCache->selfData && m_playerRankCache->selfData->userId == myId) {
        m_playerRankCache->selfData->name = std::string(newName);
    }
    SavePlayerRankCache(*m_playerRankCache);
}

void DataManager::DeleteAll() {
    // Dropped first: a queued save of a deleted file would bring it back with the next flush.
    size_t dropped = m_saveOueue.size();
    m_saveOueue.clear();
    m_workQueue.clear();
    // A flush under way is abandoned, and the wait starts over with the full interval.
    m_flushing = false;
    m_waitLeft = SaveInterval;
    // What the save thread holds goes too; a write it has begun ends before anything is deleted, so
    // it cannot put a file back after its deletion.
    dropped += m_writer.Drop();

    // The fixed part comes to 33 names, 15 listed, 11 progress ids and 7 game ids, whether or not
    // they were loaded in this run.
    std::vector<std::string> names;
    for (std::string_view name :
         {STR_PROFILE_DAT, STR_ACCOUNTINFO_DAT, STR_GROUPINFO_DAT, STR_TEAMCHAT_CACHE_DAT, STR_BLACKLIST_DAT,
          STR_LIFEBANK_DAT, STR_CALENDAR_DAT, STR_NPCSTATUS_DAT, STR_DISCOVERY_ELEMENT_DAT, STR_DISCOVERY_PATTERN_DAT,
          STR_MINE_SNAPSHOT_DAT, STR_SUDOKU_SNAPSHOT_DAT, STR_GOMOKU_SNAPSHOT_DAT, STR_TIMER_DAT, STR_PROPTIMER_DAT}) {
        names.emplace_back(name);
    }
    for (int id = 0; id < GameProgressId::MAX; ++id) names.push_back(ProgressFileName(id));
    for (int id = 0; id < GameId::MAX; ++id) names.push_back(GamePropsFileName(id));
    // Slots served outside their range have files too.
    for (const auto& entry : m_gameRecords) names.push_back(ProgressFileName(entry.first));
    for (const auto& entry : m_gameProps) names.push_back(GamePropsFileName(entry.first));
    // A loaded id within range is listed twice, for instance progress id 10 by the loop and again
    // from m_gameRecords. std::unique drops only neighbouring duplicates, hence the sort.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        DeleteObject(name);
        // The player asked for everything to go: a copy set aside is theirs too.
        DeleteAsideCopies(name);
    }
    DebugLog::Log("deleted every save file; " + std::to_string(dropped) + " queued saves dropped", LogModule);
}

// Alternates between waiting and working through a snapshot. With frames of 0.125 s and three
// queued files, the fourth frame takes the snapshot and posts the first file, the fifth and sixth
// post the others, the seventh finds the list empty and resets the wait, and the eighth counts
// again.
void DataManager::Tick(float deltaTime) {
    if (!m_flushing) {
        m_waitLeft -= static_cast<double>(deltaTime);
        if (m_waitLeft > kWaitEpsilon) return;
        // Only names are copied: a file saved again before its turn is written in its newer state,
        // while a name first queued during the flush waits for the next snapshot.
        for (const auto& entry : m_saveOueue) m_workQueue.push_back(entry.first);
        m_flushing = true;
    }
    while (!m_workQueue.empty()) {
        const std::string name = std::move(m_workQueue.front());
        m_workQueue.pop_front();
        auto it = m_saveOueue.find(name);
        if (it == m_saveOueue.end()) continue;  // written by FlushAll meanwhile
        auto encode = std::move(it->second);
        // Removed before encoding, so a later save makes a fresh entry. A file that is refused or
        // fails to encode uses up this frame's turn and is not retried until it is saved again.
        m_saveOueue.erase(it);
        if (std::optional<std::vector<uint8_t>> bytes = encode()) m_writer.Post(SavedPath(name), name, std::move(*bytes));
        return;  // one file per frame
    }
    // The snapshot is done: the next period starts with this frame.
    m_flushing = false;
    // Set to the full interval without carrying over any overshoot, so one long frame starts a
    // single flush, not several.
    m_waitLeft = SaveInterval;
}

bool DataManager::FlushAll() {
    // What the save thread was given is older than what is queued here, so it lands first.
    m_writer.Wait();
    bool ok = true;
    // Taken out first: a write never queues, but the map must not change under the loop regardless.
    auto queued = std::move(m_saveOueue);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    m_saveOueue.clear();
    for (auto& entry : queued) {
        std::optional<std::vector<uint8_t>> bytes = entry.second();
        // ok stands last so that an earlier failure cannot short-circuit the remaining writes.
        // Failed files are not queued again.
        ok = bytes && WriteNow(entry.first, *bytes) && ok;
    }
    return ok;
}

std::vector<std::string> DataManager::QueuedFiles() const {
    std::vector<std::string> names;
    names.reserve(m_saveOueue.size());
    // The map is sorted by name, the same order in which Tick fills its snapshot.
    for (const auto& entry : m_saveOueue) names.push_back(entry.first);
    return names;
}
