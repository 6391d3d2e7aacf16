// The save store: one binary record file per record type in the application data folder, a cache of
// every record loaded, and a save queue that the frame flushes.
//
// Callers get the cached record itself, change it in place and hand it back to its Save operation,
// which queues the file. Every half second the queued file names are taken in order, one per frame:
// the frame encodes the record as it is at that moment and hands the bytes to the save thread
// (SaveWriter), which puts them on the disk, so the frame never waits for the storage. A burst of
// changes (a win touches the profile, the progress and the items) costs one write per file, and a file
// saved many times in the period is written once. FlushAll writes everything queued at once and waits
// until it and every write handed over before are on the disk: the application calls it when it quits
// or goes to the background, or the saves of the last half second would be lost.
//
// Files are written whole to a temporary file, flushed and renamed over the old one, so a crash leaves
// either the old or the new file. A missing file gives the record's defaults. A save file that is
// there but cannot be used is never written over, because it may be the player's only copy of their
// progress:
// - one that is read but does not decode (cut short, damaged, another record type, empty) or is no
//   file at all (a folder, a FIFO, a device, a link to nothing, far too big) is renamed aside to
//   "<name>.broken-<local time>" (SaveFile::MoveAside) and the game goes on from the defaults, which
//   later saves write under the old name;
// - one this process may not read (permissions, an I/O error), or one that cannot be moved aside, is
//   left exactly where and as it is, and every save of that name in this run is refused, so the
//   progress of this run stays in memory only.
// Either way the log says what happened and where the old file is. The same check runs before the
// first write of a file that was never loaded in this run.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/AccountInfo.h"
#include "persistence/CalendarData.h"
#include "persistence/ChatRecordList.h"
#include "persistence/GameProgress.h"
#include "persistence/GroupInfo.h"
#include "persistence/LeaderboardCache.h"
#include "persistence/PlayerProfile.h"
#include "persistence/SaveCollections.h"
#include "persistence/SaveFile.h"
#include "persistence/SaveWriter.h"
#include "shell/DebugLog.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Game ids 0 to 6 and progress ids 0 to 10 belong to the framework's game kinds; this game uses
// game id 6 (the item stock) and progress id 10.
struct GameId {
    static constexpr int MAX = 7;
};
struct GameProgressId {
    static constexpr int MAX = 11;
};

class DataManager {
public:
    static constexpr std::string_view LogModule = "DataManager";

    static constexpr std::string_view STR_PROFILE_DAT = "profile.dat";
    static constexpr std::string_view STR_ACCOUNTINFO_DAT = "accountinfo.dat";
    static constexpr std::string_view STR_GROUPINFO_DAT = "groupinfo.dat";
    static constexpr std::string_view STR_LIFEBANK_DAT = "lifebank.dat";
    static constexpr std::string_view STR_TEAMCHAT_CACHE_DAT = "teamchat_cache.dat";
    static constexpr std::string_view STR_BLACKLIST_DAT = "blacklist.dat";
    static constexpr std::string_view STR_PLAERRANK_DAT = "player_rank.dat";
    static constexpr std::string_view STR_TEAMRANK_DAT = "team_rank.dat";
    static constexpr std::string_view STR_STARMATCH_DAT = "star_match.dat";
    static constexpr std::string_view STR_CALENDAR_DAT = "calendar.dat";
    static constexpr std::string_view STR_NPCSTATUS_DAT = "npcstatus.dat";
    static constexpr std::string_view STR_TIMER_DAT = "timer.dat";
    static constexpr std::string_view STR_PROPTIMER_DAT = "propTimer.dat";
    static constexpr std::string_view STR_DISCOVERY_ELEMENT_DAT = "discovery_element.dat";
    static constexpr std::string_view STR_DISCOVERY_PATTERN_DAT = "discovery_pattern.dat";
    // Other game kinds of the framework; only ever deleted here.
    static constexpr std::string_view STR_MINE_SNAPSHOT_DAT = "mine_snapshot.dat";
    static constexpr std::string_view STR_SUDOKU_SNAPSHOT_DAT = "sudoku_snapshot.dat";
    static constexpr std::string_view STR_GOMOKU_SNAPSHOT_DAT = "gomoku_snapshot.dat";

    static constexpr float SaveInterval = 0.5f;
    static constexpr std::string_view LevelFileExtension = ".bytes";
    static constexpr std::string_view LevelResourceFolder = "TextFile/";

    // The game id of the item stock and the progress id of this puzzle; the boot sets 6 and 10 before
    // anything else runs.
    static inline int m_mainGameId = 4;
    static inline int m_mainProgressId = 10;

    // "game_{id}.dat" and "gameprops_{id}.dat".
    static std::string ProgressFileName(int gameAreaId);
    static std::string GamePropsFileName(int gameId);

    // The process-wide store; the boot points it at the application data folder before Init.
    static DataManager& Instance();

    // Saves go to the working folder until a data folder is set.
    DataManager() = default;
    explicit DataManager(std::filesystem::path dataFolder, std::filesystem::path levelFolder = {});
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The application data folder (created when missing). Records already cached stay cached.
    void SetDataFolder(std::filesystem::path folder);
    const std::filesystem::path& DataFolder() const { return m_dataFolder; }
    // The writable level folder of the level tools; by default the resources' "TextFile" folder, so a
    // level written there is what LoadLevelObject reads.
    void SetLevelFolder(std::filesystem::path folder) { m_levelFolder = std::move(folder); }
    std::filesystem::path LevelFolder() const;

    std::filesystem::path SavedPath(std::string_view filename) const;
    std::filesystem::path SavedLevelPath(std::string_view filename) const;

    // Loads the profile and the calendar once.
    void Init();
    bool IsInited() const { return m_inited; }

    // --- File primitives: synchronous, at once, no queue.

    // Serializes the record into its file; false (and the log line "error saving <file>: <why>") on
    // failure, and false when the file is kept from being written over in this run (logged).
    // Waits for the save thread first, so an older queued write of the file cannot land after it.
    template <class T>
    bool SaveObject(const T& object, std::string_view filename) {
        m_writer.Wait();
        std::optional<std::vector<uint8_t>> bytes = PrepareSave(object, filename);
        return bytes && WriteNow(filename, *bytes);
    }
    // The record of the file; nothing when the file is missing, unreadable ("error loading", the file is
    // kept in place), no save file ("error loading", moved aside) or does not decode into T ("error
    // deserializing", a root of another class included; moved aside).
    template <class T>
    std::optional<T> LoadObject(std::string_view filename) {
        DebugLog::Log("loading " + std::string(filename), LogModule);
        std::optional<std::vector<uint8_t>> bytes = ReadSaveFile(filename);
        if (!bytes) return std::nullopt;
        nrbf::Result<T> record = nrbf::ReadRecord<T>(*bytes);
        if (!record) {
            SetAside(filename, "error deserializing " + std::string(filename) + ": " + record.ErrorMessage());
            return std::nullopt;
        }
        return std::move(record).Value();
    }
    // False only when the file exists and cannot be deleted.
    bool DeleteObject(std::string_view filename);

    // --- Level files of the level tools.

    // Into SavedLevelPath(filename) + ".bytes".
    template <class T>
    bool SaveLevelObject(const T& object, std::string_view filename) {
        DebugLog::Log("saving " + std::string(filename), LogModule);
        return WriteEncoded(LevelFilePath(filename), filename, nrbf::WriteRecord(object));
    }
    // The record of the resource "TextFile/" + filename: nothing when the resource is missing, an error
    // (for the caller to report) when it does not decode.
    template <class T>
    nrbf::Result<std::optional<T>> LoadLevelObject(std::string_view filename) {
        std::optional<std::vector<uint8_t>> bytes = LoadLevelBytes(filename);
        if (!bytes) return std::optional<T>();
        nrbf::Result<T> record = nrbf::ReadRecord<T>(*bytes);
        if (!record) return nrbf::MakeError(std::string(filename) + ": " + record.ErrorMessage());
        return std::optional<T>(std::move(record).Value());
    }
    bool isExistFile(std::string_view filename) const;
    // Replaces the level file newName by oldName's; false (logged) when oldName has no file.
    bool ModifyLevelObjectName(std::string_view oldName, std::string_view newName);

    // --- Cached records.

    PlayerProfile& GetProfile() { return GetData(m_profile, STR_PROFILE_DAT); }
    void SaveProfile(const PlayerProfile& profile) { SaveData(m_profile, STR_PROFILE_DAT, profile); }

    GameProgress& GetProgress(int gameAreaId);
    void SaveProgress(int gameAreaId, const GameProgress& progress);
    // Records the stars of a won level: sets an existing level's stars or appends one element. When
    // the list grew on the main progress slot, the profile's next level becomes the new length + 1 and
    // the profile is saved too. Levels below 1 change nothing.
    void SaveProgress(int gameAreaId, int level, int star);

    GamePropsMap& GetGameProps(int gameId);
    void SaveGameProps(int gameId, const GamePropsMap& items);

    AccountInfo& GetAccountInfo() { return GetData(m_accountInfo, STR_ACCOUNTINFO_DAT); }
    void SaveAccountInfo(const AccountInfo& info) { SaveData(m_accountInfo, STR_ACCOUNTINFO_DAT, info); }
    void ClearAccountInfo();

    GroupInfo& GetGroupInfo() { return GetData(m_groupInfo, STR_GROUPINFO_DAT); }
    void SaveGroupInfo(const GroupInfo& info) { SaveData(m_groupInfo, STR_GROUPINFO_DAT, info); }
    void ClearGroupInfo();

    LifeBankList& GetLifeBankList() { return GetData(m_lifeBankList, STR_LIFEBANK_DAT); }
    void SaveLifeBankList(const LifeBankList& list) { SaveData(m_lifeBankList, STR_LIFEBANK_DAT, list); }

    ChatRecordList& GetTeamChatCache() { return GetData(m_teamChatCache, STR_TEAMCHAT_CACHE_DAT); }
    void SaveTeamChatCache(const ChatRecordList& cache) { SaveData(m_teamChatCache, STR_TEAMCHAT_CACHE_DAT, cache); }
    // Queues the cached chat as it is (after a record in it was changed); nothing when it is not loaded.
    void DirtyTeamChatCache();
    void ClearTeamChatCache();

    BlackList& GetBlackList() { return GetData(m_blackList, STR_BLACKLIST_DAT); }
    void SaveBlackList(const BlackList& list) { SaveData(m_blackList, STR_BLACKLIST_DAT, list); }
    void ClearBlackList();

    LeaderboardCache& GetPlayerRankCache() { return GetData(m_playerRankCache, STR_PLAERRANK_DAT); }
    void SavePlayerRankCache(const LeaderboardCache& cache) { SaveData(m_playerRankCache, STR_PLAERRANK_DAT, cache); }
    void ClearPlayerRankCache();

    LeaderboardCache& GetTeamRankCache() { return GetData(m_teamRankCache, STR_TEAMRANK_DAT); }
    void SaveTeamRankCache(const LeaderboardCache& cache) { SaveData(m_teamRankCache, STR_TEAMRANK_DAT, cache); }
    void ClearTeamRankCache();

    StarMatchList& GetStartMatchCache() { return GetData(m_starMatchCache, STR_STARMATCH_DAT); }
    void SaveStarMatchCache(const StarMatchList& list) { SaveData(m_starMatchCache, STR_STARMATCH_DAT, list); }
    void ClearStarMatchCache();

    CalendarData& GetCalendar() { return GetData(m_calendar, STR_CALENDAR_DAT); }
    void SaveCalendar(const CalendarData& calendar) { SaveData(m_calendar, STR_CALENDAR_DAT, calendar); }

    NpcStatusMap& GetNpcStatus() { return GetData(m_dictNpcStatus, STR_NPCSTATUS_DAT); }
    // Enters the record under its id (the map starts empty if not loaded) and queues the map.
    void SaveNpcStatus(const NpcStatus& status);

    // Renames the player in the loaded chat and player leaderboard caches (nothing is loaded for it)
    // and queues what changed.
    void UpdateMyNameInCache(std::string_view myId, std::string_view newName);

    // Deletes every save file except the leaderboards and the star match, with the copies of them that
    // were set aside, and drops every queued save, so neither the frame's flush nor the flush at quit
    // writes a deleted file back. The cached records stay (what callers hold stays valid): the one
    // caller, the account deletion, quits right after.
    void DeleteAll();

    // --- Generic cached access, for features that keep a slot of their own.

    // The cached record, loading it on first use; a missing or unreadable file gives T's defaults.
    template <class T>
    T& GetData(std::shared_ptr<T>& cache, std::string_view filename) {
        if (!cache) {
            std::optional<T> loaded = LoadObject<T>(filename);
            cache = loaded ? std::make_shared<T>(std::move(*loaded)) : std::make_shared<T>();
        }
        return *cache;
    }
    // Caches and queues the record. A record other than the cached one is copied into the cached
    // object, so what callers hold stays valid.
    template <class T>
    void SaveData(std::shared_ptr<T>& cache, std::string_view filename, const T& data) {
        if (!cache) {
            cache = std::make_shared<T>(data);
        } else if (cache.get() != &data) {
            *cache = data;
        }
        Enqueue(filename, cache);
    }
    // As GetData, from the level resources; a level that does not decode is logged and gives T's defaults.
    template <class T>
    T& GetLevelData(std::shared_ptr<T>& cache, std::string_view filename) {
        if (!cache) {
            nrbf::Result<std::optional<T>> loaded = LoadLevelObject<T>(filename);
            if (!loaded) DebugLog::LogError("error deserializing " + loaded.ErrorMessage(), LogModule);
            cache = loaded && loaded.Value() ? std::make_shared<T>(std::move(*loaded.Value())) : std::make_shared<T>();
        }
        return *cache;
    }

    // --- The save queue.

    // Drives the flush: call once per frame with the frame's time. The frame's file is handed to the
    // save thread; WaitForWrites tells when it is on the disk.
    void Tick(float deltaTime);
    // Writes every queued file now, on the calling thread, after the save thread has finished what it
    // was given; false when any write failed (each failure is logged).
    bool FlushAll();
    // Returns once every file handed to the save thread is written (or failed, logged).
    void WaitForWrites() { m_writer.Wait(); }
    // The queued file names, in the order the flush takes them (not those with the save thread).
    std::vector<std::string> QueuedFiles() const;
    // How files reach the disk, for tests that need a slow or failing disk: by default
    // SaveFile::WriteAtomic. Waits for the save thread first.
    void SetFileWriter(SaveWriter::WriteFn write);

private:
    // The queue keeps the object, not a copy: the file gets the state at the moment of writing.
    template <class T>
    void Enqueue(std::string_view filename, std::shared_ptr<T> object) {
        std::string name(filename);
        m_saveOueue.insert_or_assign(name, [this, object, name] { return PrepareSave(*object, name); });
    }
    // Logs "saving <file>", makes sure a damaged file nobody looked at in this run is not written over,
    // and encodes the record: the bytes to write, or nothing when the file must not or cannot be
    // written (logged).
    template <class T>
    std::optional<std::vector<uint8_t>> PrepareSave(const T& object, std::string_view filename) {
        DebugLog::Log("saving " + std::string(filename), LogModule);
        if (!m_checkedFiles.contains(filename)) {
            if (std::optional<std::vector<uint8_t>> bytes = ReadSaveFile(filename)) {
                nrbf::Result<T> record = nrbf::ReadRecord<T>(*bytes);
                if (!record) SetAside(filename, "error deserializing " + std::string(filename) + ": " + record.ErrorMessage());
            }
        }
        return EncodeSave(filename, nrbf::WriteRecord(object));
    }
    template <class T>
    void ClearSlot(std::shared_ptr<T>& cache, std::string_view filename) {
        if (cache) {
            if constexpr (requires { cache->Clear(); }) {
                cache->Clear();
            } else {
                cache->clear();
            }
        }
        DeleteObject(filename);
    }

    bool WriteEncoded(const std::filesystem::path& path, std::string_view filename, const nrbf::WriteResult& encoded);
    // The encoded bytes for the save folder, unless the file is kept from writing or did not encode.
    std::optional<std::vector<uint8_t>> EncodeSave(std::string_view filename, nrbf::WriteResult encoded);
    // Writes into the save folder on the calling thread; false (logged) on failure.
    bool WriteNow(std::string_view filename, std::span<const uint8_t> bytes);
    // The bytes of a save file that is there and readable. A missing file is nothing; any other
    // failure is logged, and the file is moved aside or kept in place as the header says.
    std::optional<std::vector<uint8_t>> ReadSaveFile(std::string_view filename);
    // For a file that can never be read as a save: renamed aside, or kept in place when that fails.
    void SetAside(std::string_view filename, const std::string& what);
    // For a file that may be fine but cannot be read now: left alone, and this run never writes it.
    void KeepInPlace(std::string_view filename, const std::string& what);
    void DeleteAsideCopies(std::string_view filename);
    std::optional<std::vector<uint8_t>> LoadLevelBytes(std::string_view filename);
    std::filesystem::path LevelFilePath(std::string_view filename) const;
    static void WarnIfOutOfRange(int id, int max, std::string_view what);

    std::filesystem::path m_dataFolder;
    std::filesystem::path m_levelFolder;

    std::shared_ptr<PlayerProfile> m_profile;
    std::shared_ptr<AccountInfo> m_accountInfo;
    std::shared_ptr<GroupInfo> m_groupInfo;
    std::shared_ptr<LifeBankList> m_lifeBankList;
    std::shared_ptr<ChatRecordList> m_teamChatCache;
    std::shared_ptr<BlackList> m_blackList;
    std::shared_ptr<LeaderboardCache> m_playerRankCache;
    std::shared_ptr<LeaderboardCache> m_teamRankCache;
    std::shared_ptr<StarMatchList> m_starMatchCache;
    std::shared_ptr<CalendarData> m_calendar;
    std::shared_ptr<NpcStatusMap> m_dictNpcStatus;
    std::map<int, std::shared_ptr<GameProgress>> m_gameRecords;
    std::map<int, std::shared_ptr<GamePropsMap>> m_gameProps;

    // Save files whose state on disk this run knows (loaded, checked, written or deleted here).
    std::set<std::string, std::less<>> m_checkedFiles;
    // Save files left where they are -> why ("it could not be read: ..."); never written this run.
    std::map<std::string, std::string, std::less<>> m_keptFiles;

    // File name -> the encoding of the object queued for it; a later save of the file replaces the entry.
    std::map<std::string, std::function<std::optional<std::vector<uint8_t>>()>, std::less<>> m_saveOueue;
    bool m_inited = false;

    // The flush task: waiting out the interval, then writing the snapshot's files one per Tick.
    double m_waitLeft = SaveInterval;
    bool m_flushing = false;
    std::deque<std::string> m_workQueue;
    SaveWriter::WriteFn m_fileWriter = &SaveFile::WriteAtomic;
    // Last, so it is the first to go: it finishes the writes it was given before the rest is destroyed.
    SaveWriter m_writer;
};
