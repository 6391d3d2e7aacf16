// The save store: defaults on a first start, the half-second queue written one file per frame, the
// progress rules, clearing, damaged files, deleting everything, and the level files of the tools.
#include "persistence/DataManager.h"
#include "engine/resources/Resources.h"
#include "persistence/SaveFile.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace persistence_test {
namespace {

// Member order matters here: `dm` is built from `folder`, so `folder` comes first, and on
// destruction the store goes before the folder it writes into. GoogleTest builds a new fixture for
// each test, so no test sees another's files, cache or queue.
class DataManagerTest : public ::testing::Test {
protected:
    // These ids are statics of DataManager, so they outlive a test and are shared by all stores in
    // the process. Setting them here makes progress slot 10 the one that moves the profile's
    // level, which the progress cases rely on.
    void SetUp() override {
        DataManager::m_mainGameId = 6;
        DataManager::m_mainProgressId = 10;
    }

    bool Exists(std::string_view name) const { return std::filesystem::exists(folder / name); }
    // Call this before the getter for that file runs, because a store reads a file once and then
    // answers from its cache. `copy_file` without options throws if the target already exists, so
    // a fixture cannot silently land on a file the store has written.
    void PutFixture(std::string_view fixture, std::string_view file) {
        std::filesystem::copy_file(FixturePath(fixture), folder / file);
    }
    // Reads straight from disk, past the cache of `dm`, so it shows what a later start would find.
    // A decoding error is recorded with ADD_FAILURE, since the fatal ASSERT macros cannot be used
    // in a function that returns a value. The test then goes on with a default `T`, so follow-up
    // mismatches after such a failure are only echoes of it.
    template <class T>
    T ReadSaved(std::string_view name) {
        nrbf::Result<T> r = nrbf::ReadRecord<T>(ReadBytes(folder / name));
        if (!r) ADD_FAILURE() << name << ": " << r.ErrorMessage();
        return r ? std::move(r).Value() : T{};
    }
    TempFolder folder;
    // The second argument is the folder for level files. LevelFiles replaces it with the default
    // one.
    DataManager dm{folder.Path(), folder / "levels"};
};

// Loading must not count as a change: the defaults live in memory, and neither the queue nor the
// folder gets anything until a save is asked for.
TEST_F(DataManagerTest, FirstStartGivesDefaultsAndWritesNothing) {
    LogCapture log;
    dm.Init();
    EXPECT_EQ(log.Count("[DataManager] loading profile.dat"), 1);
    EXPECT_EQ(log.Count("[DataManager] loading calendar.dat"), 1);
    const PlayerProfile& p = dm.GetProfile();
    EXPECT_EQ(p.gems, 20);
    EXPECT_EQ(p.coins, 200);
    EXPECT_EQ(p.life, 5);
    EXPECT_EQ(p.level, 1);
    EXPECT_TRUE(dm.GetCalendar().m_dates.empty());
    EXPECT_TRUE(dm.GetGameProps(6).empty());
    EXPECT_TRUE(dm.GetProgress(10).stars.empty());

    // The second round must be answered from the cache, so the count of load lines stays at 1.
    dm.Init();
    dm.GetProfile();
    EXPECT_EQ(log.Count("loading profile.dat"), 1) << "a file is read once per process";
    EXPECT_TRUE(dm.QueuedFiles().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// A save must not restart the half second. The three ticks give 0.3 s and the next brings 0.5 s,
// counted from the first save. Were the wait restarted by each save, only 0.3 s would have passed
// since the last one and nothing would be written yet.
TEST_F(DataManagerTest, ThreeSavesWithinHalfASecondWriteOnceWithTheLatestState) {
    LogCapture log;
    PlayerProfile& p = dm.GetProfile();
    for (int coins : {300, 310, 320}) {
        p.coins = coins;
        dm.SaveProfile(p);
        dm.Tick(0.1f);
    }
    EXPECT_FALSE(Exists("profile.dat")) << "nothing before the half second";
    dm.Tick(0.2f);  // 0.5 s
    // Tick hands the write to the save thread, so the file may be read back only after this wait.
    dm.WaitForWrites();
    EXPECT_EQ(log.Count("[DataManager] saving profile.dat"), 1);
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").coins, 320);
    // 60 ticks of 0.05 s are 3 s, or six further periods, in which an unchanged profile must not
    // be written again.
    for (int i = 0; i < 60; ++i) dm.Tick(0.05f);
    EXPECT_EQ(log.Count("saving profile.dat"), 1) << "written once";
}

// `p` refers to the cached object, and the queue does not hold a snapshot of it: the bytes are
// made from the object when the file is written. Code that changes a cached object after saving it
// therefore changes what reaches the disk.
TEST_F(DataManagerTest, TheFileGetsTheStateAtTheMomentOfWriting) {
    PlayerProfile& p = dm.GetProfile();
    p.coins = 1;
    dm.SaveProfile(p);
    p.coins = 77;  // changed after the save call, before the flush
    dm.FlushAll();
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").coins, 77);
}

// Follows one flush frame by frame. Spreading the files over frames keeps a single frame from
// paying for all of them, but it means a save can arrive while the flush is half done, and both
// outcomes of that are checked here.
TEST_F(DataManagerTest, TheFlushWritesOneFilePerFrame) {
    LogCapture log;
    dm.SaveProfile(dm.GetProfile());
    dm.SaveCalendar(dm.GetCalendar());
    dm.SaveGameProps(6, {{101, 2}});
    dm.SaveProgress(10, 1, 3);  // queues game_10.dat (and the profile again)
    // Four names and not five, because SaveProgress asks for profile.dat, which is already
    // waiting, and a name is queued once.
    ASSERT_EQ(dm.QueuedFiles().size(), 4u);

    dm.Tick(0.49f);
    EXPECT_EQ(log.Count("saving "), 0);
    // This tick completes 0.5 s, and the same frame already writes the first file. Later frames of
    // the flush need no full period: 0.016 s is enough for the next one.
    dm.Tick(0.01f);
    EXPECT_EQ(log.Count("saving "), 1);
    dm.Tick(0.016f);
    EXPECT_EQ(log.Count("saving "), 2);

    // The list is taken in name order: calendar.dat and game_10.dat are written. A file still waiting
    // in this flush's list is written in this flush with its newest state; one already written waits
    // for the next period.
    EXPECT_EQ(dm.QueuedFiles(), (std::vector<std::string>{"gameprops_6.dat", "profile.dat"}));
    // gameprops_6.dat has not had its turn yet, so the value 9 replaces the 2 and is written in
    // this flush. calendar.dat has had its turn, so saving it again queues it for the following
    // period.
    dm.SaveGameProps(6, {{101, 9}});
    dm.SaveCalendar(dm.GetCalendar());
    dm.Tick(0.016f);
    dm.Tick(0.016f);
    // Two files were written before and two since, gameprops_6.dat and profile.dat. A fifth line
    // would mean the calendar had slipped into the running flush.
    EXPECT_EQ(log.Count("saving "), 4);
    dm.WaitForWrites();
    EXPECT_EQ(ReadSaved<GamePropsMap>("gameprops_6.dat"), (GamePropsMap{{101, 9}}));
    // Level 2 comes from the SaveProgress call above, which came after the profile had been
    // queued.
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").level, 2);
    EXPECT_EQ(ReadSaved<GameProgress>("game_10.dat").stars, (nrbf::List<int32_t>{3}));

    dm.Tick(0.016f);  // the flush finds its list done; the next period starts with this frame
    // The new period stands at 0.016 + 0.4 = 0.416 s here, still short of 0.5 s. The 0.1 s tick
    // below takes it to 0.516 s, and the calendar is written for the second time.
    dm.Tick(0.4f);
    EXPECT_EQ(log.Count("saving "), 4);
    dm.Tick(0.1f);
    EXPECT_EQ(log.Count("saving calendar.dat"), 2);
    EXPECT_TRUE(dm.QueuedFiles().empty());
}

// FlushAll does not wait for the half second or spread its work over frames, and its files are on
// disk when it returns. That is why no WaitForWrites is needed before looking at them.
TEST_F(DataManagerTest, FlushAllWritesEverythingQueuedAtOnce) {
    dm.SaveProfile(dm.GetProfile());
    dm.SaveBlackList(BlackList{"u1"});
    dm.SaveNpcStatus(NpcStatus(4));
    EXPECT_TRUE(dm.FlushAll());
    EXPECT_TRUE(dm.QueuedFiles().empty());
    for (auto name : {"profile.dat", "blacklist.dat", "npcstatus.dat"}) EXPECT_TRUE(Exists(name)) << name;
    // SaveNpcStatus takes a single status, but the file holds a map from id to status, so the
    // entry is looked up under its id.
    EXPECT_EQ(ReadSaved<NpcStatusMap>("npcstatus.dat").at(4).id, 4);
    EXPECT_EQ(ReadSaved<BlackList>("blacklist.dat"), BlackList{"u1"});
}

// New bytes go to a `.tmp` file beside the target first, so a write that fails there leaves the
// last good file as it was.
TEST_F(DataManagerTest, AFailedWriteIsLoggedAndTheOldFileStays) {
    PlayerProfile& p = dm.GetProfile();
    p.coins = 5;
    dm.SaveProfile(p);
    ASSERT_TRUE(dm.FlushAll());
    // A folder where the temporary file goes makes the write fail.
    std::filesystem::create_directory(folder / "profile.dat.tmp");
    LogCapture log;
    p.coins = 6;
    dm.SaveProfile(p);
    // The result of FlushAll is how a caller learns of the failure. The name leaves the queue all
    // the same, so the 6 coins stay in memory alone until the next SaveProfile.
    EXPECT_FALSE(dm.FlushAll());
    EXPECT_TRUE(log.Has("[DataManager] error: error saving profile.dat: ")) << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").coins, 5);
    EXPECT_TRUE(dm.QueuedFiles().empty()) << "not retried";
}

// One call of SaveProgress with the state before and after it. The stars of level n sit at index n
// - 1. The profile starts from its defaults, so its level is 1 before the call in all rows.
struct ProgressCase {
    const char* name;
    int gameAreaId;
    std::vector<int32_t> stars;
    int level;
    int star;
    std::vector<int32_t> expectedStars;
    int expectedProfileLevel;
    std::set<std::string> expectedQueue;
};

class SaveProgressRules : public DataManagerTest, public ::testing::WithParamInterface<ProgressCase> {};

// A level already in the list has its stars replaced, a level past the end adds one entry, and
// level 0 is ignored. Only an append to the main progress slot moves the profile, whose level
// becomes the number of entries plus one.
TEST_P(SaveProgressRules, SetsOrAppendsAndMovesTheProfile) {
    const ProgressCase& c = GetParam();
    // The list is filled through the cached reference and not by saves, so the queue is still
    // empty when SaveProgress runs and `expectedQueue` shows what that one call adds.
    GameProgress& progress = dm.GetProgress(c.gameAreaId);
    progress.stars.assign(c.stars.begin(), c.stars.end());
    dm.SaveProgress(c.gameAreaId, c.level, c.star);
    EXPECT_EQ(std::vector<int32_t>(progress.stars.begin(), progress.stars.end()), c.expectedStars);
    EXPECT_EQ(dm.GetProfile().level, c.expectedProfileLevel);
    const auto queued = dm.QueuedFiles();
    // Compared as sets because the rows state which files are queued, not in what order.
    EXPECT_EQ(std::set<std::string>(queued.begin(), queued.end()), c.expectedQueue);
}

// FarAheadAppendsOne saves level 7 over three entries: the gap is not filled, the 2 becomes the
// fourth entry and the profile goes to 4 + 1 = 5. ReplayKeepsTheLevel shows that a worse result
// replaces a better one, 2 becoming 0, while the profile keeps its level 1 and is not queued.
// OtherSlotLeavesTheProfile appends as usual, but slot 3 is not the main one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveProgressRules,
    ::testing::Values(
        ProgressCase{"FirstWin", 10, {}, 1, 3, {3}, 2, {"game_10.dat", "profile.dat"}},
        ProgressCase{"FarAheadAppendsOne", 10, {1, 2, 3}, 7, 2, {1, 2, 3, 2}, 5, {"game_10.dat", "profile.dat"}},
        ProgressCase{"ReplayKeepsTheLevel", 10, {1, 2, 3}, 2, 0, {1, 0, 3}, 1, {"game_10.dat"}},
        ProgressCase{"LevelZeroDoesNothing", 10, {1}, 0, 3, {1}, 1, {}},
        ProgressCase{"OtherSlotLeavesTheProfile", 3, {}, 1, 2, {2}, 1, {"game_3.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

// `fillAndSave` has to move the object away from its defaults in the very field that `isReset`
// looks at, or the check would hold without any clearing.
struct ClearCase {
    const char* name;
    const char* file;
    std::function<void(DataManager&)> fillAndSave;
    std::function<void(DataManager&)> clear;
    std::function<bool(DataManager&)> isReset;
};

class ClearOperations : public DataManagerTest, public ::testing::WithParamInterface<ClearCase> {};

// Clearing acts at once and on both sides: the file is gone without a flush, and the getter then
// gives the defaults.
TEST_P(ClearOperations, ResetTheCachedObjectAndDeleteTheFile) {
    const ClearCase& c = GetParam();
    c.fillAndSave(dm);
    ASSERT_TRUE(dm.FlushAll());
    // Without a file on disk at this point, its absence after the clear would prove nothing.
    ASSERT_TRUE(Exists(c.file));
    c.clear(dm);
    EXPECT_FALSE(Exists(c.file));
    EXPECT_TRUE(c.isReset(dm));
}

// Reset means the record's defaults, which are not all zero or empty: an account goes back to
// state 2 and a group to a `maxCount` of 50. A new record with a Clear method needs a row here
// with its file name.
INSTANTIATE_TEST_SUITE_P(
    Records, ClearOperations,
    ::testing::Values(
        ClearCase{"BlackList", "blacklist.dat",
                  [](DataManager& d) {
                      d.GetBlackList().push_back("u1");
                      d.SaveBlackList(d.GetBlackList());
                  },
                  [](DataManager& d) { d.ClearBlackList(); }, [](DataManager& d) { return d.GetBlackList().empty(); }},
        ClearCase{"AccountInfo", "accountinfo.dat",
                  [](DataManager& d) {
                      d.GetAccountInfo().Id = "u_me";
                      d.SaveAccountInfo(d.GetAccountInfo());
                  },
                  [](DataManager& d) { d.ClearAccountInfo(); },
                  [](DataManager& d) { return d.GetAccountInfo().Id == "" && d.GetAccountInfo().state == 2; }},
        ClearCase{"GroupInfo", "groupinfo.dat",
                  [](DataManager& d) {
                      d.GetGroupInfo().Id = "g";
                      d.SaveGroupInfo(d.GetGroupInfo());
                  },
                  [](DataManager& d) { d.ClearGroupInfo(); },
                  [](DataManager& d) { return !d.GetGroupInfo().HasTeam() && d.GetGroupInfo().maxCount == 50; }},
        ClearCase{"TeamChat", "teamchat_cache.dat",
                  [](DataManager& d) {
                      d.GetTeamChatCache().Add(std::make_shared<ChatRecord>());
                      d.SaveTeamChatCache(d.GetTeamChatCache());
                  },
                  [](DataManager& d) { d.ClearTeamChatCache(); },
                  [](DataManager& d) { return d.GetTeamChatCache().list->empty(); }},
        ClearCase{"PlayerRank", "player_rank.dat",
                  [](DataManager& d) {
                      d.GetPlayerRankCache().dataList->list->push_back(RankRecord{});
                      d.SavePlayerRankCache(d.GetPlayerRankCache());
                  },
                  [](DataManager& d) { d.ClearPlayerRankCache(); },
                  [](DataManager& d) { return d.GetPlayerRankCache().dataList->list->empty(); }},
        ClearCase{"TeamRank", "team_rank.dat",
                  [](DataManager& d) {
                      d.GetTeamRankCache().selfData->rank = 4;
                      d.SaveTeamRankCache(d.GetTeamRankCache());
                  },
                  [](DataManager& d) { d.ClearTeamRankCache(); },
                  [](DataManager& d) { return d.GetTeamRankCache().selfData->rank == 0; }},
        ClearCase{"StarMatch", "star_match.dat",
                  [](DataManager& d) {
                      // The getter is spelled GetStartMatchCache while the save and clear methods
                      // say StarMatch. All three work on star_match.dat.
                      d.GetStartMatchCache().push_back(StarMatchRecord{});
                      d.SaveStarMatchCache(d.GetStartMatchCache());
                  },
                  [](DataManager& d) { d.ClearStarMatchCache(); },
                  [](DataManager& d) { return d.GetStartMatchCache().empty(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Clearing empties the cached object in place, so a reference taken earlier stays valid and sees
// the empty list. Replacing the object instead would leave such references dangling.
TEST_F(DataManagerTest, ClearThenGetReturnsTheSameEmptiedObject) {
    BlackList& list = dm.GetBlackList();
    list.push_back("u1");
    dm.SaveBlackList(list);
    dm.FlushAll();
    dm.ClearBlackList();
    EXPECT_EQ(&dm.GetBlackList(), &list);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Exists("blacklist.dat"));
}

// Clearing deletes the file but does not take its name out of the queue. The later flush writes
// the object as it is then, so the file comes back holding an empty list and not "u1".
TEST_F(DataManagerTest, ClearLeavesAPendingSaveWhichWritesTheResetObject) {
    dm.GetBlackList().push_back("u1");
    dm.SaveBlackList(dm.GetBlackList());
    dm.ClearBlackList();
    EXPECT_EQ(dm.QueuedFiles(), std::vector<std::string>{"blacklist.dat"});
    dm.FlushAll();
    EXPECT_TRUE(ReadSaved<BlackList>("blacklist.dat").empty());
}

// A save file that is there but cannot be used must never be written over: the boot names a profile
// that has no name and writes it at once, so a damaged profile used to be replaced by a fresh one and
// the player's only copy of their progress was gone.
enum class Fate { MovedAside, KeptInPlace };

// One way a profile can be unusable. `make` creates the entry at the given path, `expectedLog` is
// a part of the log line it must cause, and `fate` selects which half of the test applies.
struct DamagedSave {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* expectedLog;
    Fate fate;
    bool unprivileged = false;  // the damage is a permission: run the game as a user who lacks it
};

// GoogleTest finds this by argument lookup and prints the case's name with it. Without it, a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const DamagedSave& c, std::ostream* os) { *os << c.name; }

// A sound profile with a name set. The name matters because the defaults have none, so its
// presence after a load tells that the damaged bytes were accepted.
std::vector<uint8_t> NamedProfile() { return ReadBytes(FixturePath("profile_named")); }

class DamagedProfile : public DataManagerTest, public ::testing::WithParamInterface<DamagedSave> {
protected:
    // One start of the game as far as the profile goes: load, name a nameless profile, flush.
    bool StartGame(LogCapture& log, const std::string& newName) {
        // A store of its own, not the fixture's `dm`: the cache lives in the object, so a new one
        // has to meet the file again as a new process would.
        DataManager game(folder.Path());
        game.Init();
        PlayerProfile& p = game.GetProfile();
        EXPECT_FALSE(p.playerName.has_value()) << "the damaged profile was read as a sound one";
        EXPECT_EQ(p.coins, 200) << "the defaults";
        EXPECT_FALSE(game.GetCalendar().m_dates.empty()) << "the sound file beside it reads as ever";
        p.playerName = newName;
        game.SaveProfile(p);
        // Returned to the caller because the right answer depends on the case: true when the
        // damaged entry was moved away and a new file could be written, false when the store
        // refuses to write.
        const bool flushed = game.FlushAll();
        EXPECT_TRUE(log.Has(GetParam().expectedLog)) << (log.Lines().empty() ? "no log" : log.Lines().front());
        return flushed;
    }
};

// Moving an entry aside needs rights on the folder alone, while reading it needs rights on the
// file. What cannot be decoded or is no regular file is renamed and a new profile takes its place.
// A file that merely cannot be opened may be perfectly sound, so it stays, and saving is refused
// for as long as that lasts.
TEST_P(DamagedProfile, IsNeverWrittenOverAndTheGameGoesOnFromDefaults) {
    const DamagedSave& c = GetParam();
    const std::filesystem::path file = folder / "profile.dat";
    c.make(file);
    PutFixture("calendar", "calendar.dat");  // a sound file beside it, which must not be touched
    // Both descriptions are taken before the store sees the folder, as the reference for the
    // comparisons at the end.
    const std::string before = DescribeEntry(file);
    const std::string calendar = DescribeEntry(folder / "calendar.dat");

    // An optional, so the switch of user can start after the folder has been opened to all and end
    // before the checks. It stays empty in the cases that are not about permissions, where the
    // later reset does nothing.
    std::optional<ScopedUnprivileged> player;
    if (c.unprivileged) {
        std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);  // any user may write here
        player.emplace();
        // Root may read a file whatever its mode, so without the switch the damage would not exist
        // and the case could not be judged.
        if (!player->Active()) GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
    }
    LogCapture log;
    const bool flushed = StartGame(log, "City_fresh1");

    if (c.fate == Fate::KeptInPlace) {
        // The refusal has to show in the result too, since the new name exists in memory alone and
        // the player would lose it on quitting.
        EXPECT_FALSE(flushed);
        EXPECT_TRUE(log.Has("the file stays as it is at " + file.string()));
        EXPECT_TRUE(log.Has("[DataManager] error: not saving profile.dat: the file at " + file.string()));
        // The next start meets the same file and keeps it again.
        LogCapture again;
        EXPECT_FALSE(StartGame(again, "City_fresh2"));
        // The original user is needed again from here on to examine the file and change its mode.
        player.reset();
        EXPECT_EQ(DescribeEntry(file), before) << "replaced or changed";
        EXPECT_TRUE(AsideCopies(folder.Path(), "profile.dat").empty());
        // Once the player may read it again, all of their progress is there.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(ReadBytes(file), NamedProfile());
    } else {
        player.reset();
        EXPECT_TRUE(flushed);
        const auto aside = AsideCopies(folder.Path(), "profile.dat");
        ASSERT_EQ(aside.size(), 1u);
        // The name carries a date of eight digits and a time of six. There is no counter after
        // them, because this is the first copy made in that second.
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(), std::regex(R"(profile\.dat\.broken-\d{8}-\d{6})")))
            << aside[0];
        EXPECT_EQ(DescribeEntry(aside[0]), before) << "the very entry that was there, unchanged";
        EXPECT_TRUE(log.Has("the file was moved to " + aside[0].string()));
        EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").playerName, "City_fresh1");

        // The next start reads the new profile and leaves the copy alone.
        LogCapture again;
        // The second start works on the profile written by the first, so it must log no error,
        // make no second copy and leave the first one unchanged.
        DataManager next(folder.Path());
        EXPECT_EQ(next.GetProfile().playerName, "City_fresh1");
        next.SaveProfile(next.GetProfile());
        EXPECT_TRUE(next.FlushAll());
        EXPECT_EQ(again.Count("error"), 0) << again.Lines().front();
        EXPECT_EQ(AsideCopies(folder.Path(), "profile.dat"), aside);
        EXPECT_EQ(DescribeEntry(aside[0]), before);
    }
    // Holds for both fates: trouble with one file must not touch its sound neighbour.
    EXPECT_EQ(DescribeEntry(folder / "calendar.dat"), calendar);
}

// The rows fail at different stages. Bad content is read and then fails to decode, while the FIFO,
// links, folder and oversized file must be turned down before their content is read: opening a
// FIFO without a writer can block, and /dev/zero has no end. The missing permission is the one
// case kept in place.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedProfile,
    ::testing::Values(
        DamagedSave{"Truncated",
                    [](const auto& f) {
                        auto bytes = NamedProfile();
                        bytes.resize(bytes.size() / 2);
                        WriteBytes(f, bytes);
                    },
                    "[DataManager] error: error deserializing profile.dat: ", Fate::MovedAside},
        DamagedSave{"BitFlipped",
                    [](const auto& f) {
                        auto bytes = NamedProfile();
                        // Flipping one bit keeps the length of the name, so the record can still
                        // be taken apart and the error is a missing member, not a broken
                        // structure.
                        bytes.at(160) ^= 0x10;  // inside the member name "playerName"
                        WriteBytes(f, bytes);
                    },
                    "error deserializing profile.dat: $: member playerName is missing", Fate::MovedAside},
        DamagedSave{"AnotherRecord", [](const auto& f) { std::filesystem::copy_file(FixturePath("calendar"), f); },
                    "error deserializing profile.dat: ", Fate::MovedAside},
        DamagedSave{"Empty", [](const auto& f) { WriteText(f, ""); }, "error deserializing profile.dat: ", Fate::MovedAside},
        DamagedSave{"Garbage", [](const auto& f) { WriteText(f, "not a save file"); }, "error deserializing profile.dat: ",
                    Fate::MovedAside},
        DamagedSave{"AFifo", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                    "[DataManager] error: error loading profile.dat: a FIFO, not a file", Fate::MovedAside},
        DamagedSave{"ALinkToDevZero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); },
                    "error loading profile.dat: a link to a device, not a file", Fate::MovedAside},
        DamagedSave{"ALinkToNothing", [](const auto& f) { std::filesystem::create_symlink(f.parent_path() / "gone", f); },
                    "error loading profile.dat: a link that leads nowhere", Fate::MovedAside},
        DamagedSave{"AFolder",
                    [](const auto& f) {
                        std::filesystem::create_directory(f);
                        // The folder holds a file so that moving it aside has contents to carry
                        // along.
                        WriteBytes(f / "inside.dat", NamedProfile());
                    },
                    "error loading profile.dat: a folder, not a file", Fate::MovedAside},
        DamagedSave{"FarTooBig",
                    [](const auto& f) {
                        WriteBytes(f, NamedProfile());
                        // One byte over the limit, 4194304 + 1. The file starts with a complete
                        // profile, so its size is what gets it rejected.
                        std::filesystem::resize_file(f, SaveFile::MaxBytes + 1);
                    },
                    "error loading profile.dat: 4194305 bytes, more than any save file", Fate::MovedAside},
        DamagedSave{"Unreadable",
                    [](const auto& f) {
                        WriteBytes(f, NamedProfile());
                        std::filesystem::permissions(f, std::filesystem::perms::none);
                    },
                    "[DataManager] error: error loading profile.dat: open: Permission denied", Fate::KeptInPlace, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file the store owns goes the same way, through its own getter, and so does a file that is
// saved before anything loaded it in this run.
struct OwnedFile {
    const char* file;
    // Runs the store's own calls for this file, with or without a load first, and leaves the save
    // in the queue for the test to flush.
    std::function<void(DataManager&)> loadAndSave;
    // Tells whether bytes are a record of this file's type, to check that the new file is a proper
    // one.
    std::function<bool(const std::vector<uint8_t>&)> decodes;
};

void PrintTo(const OwnedFile& c, std::ostream* os) { *os << c.file; }

// Hides the record type behind one function type, so rows for different records fit into the same
// table.
template <class T>
std::function<bool(const std::vector<uint8_t>&)> DecodesAs() {
    return [](const std::vector<uint8_t>& bytes) { return static_cast<bool>(nrbf::ReadRecord<T>(bytes)); };
}

class DamagedOwnedFile : public DataManagerTest, public ::testing::WithParamInterface<OwnedFile> {};

// The store has to look at what is on disk before its first write to a file, even when no getter
// has read it. The old bytes must turn up unchanged in a single copy and the new file must decode.
TEST_P(DamagedOwnedFile, IsMovedAsideBeforeTheFirstWrite) {
    const OwnedFile& c = GetParam();
    WriteText(folder / c.file, "not a save file");
    LogCapture log;
    c.loadAndSave(dm);
    EXPECT_TRUE(dm.FlushAll());
    const auto aside = AsideCopies(folder.Path(), c.file);
    ASSERT_EQ(aside.size(), 1u) << (log.Lines().empty() ? "no log" : log.Lines().back());
    EXPECT_EQ(ReadBytes(aside[0]), std::vector<uint8_t>({'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e'}));
    EXPECT_TRUE(c.decodes(ReadBytes(folder / c.file)));
    EXPECT_TRUE(log.Has("error deserializing " + std::string(c.file)));
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedOwnedFile,
    ::testing::Values(
        OwnedFile{"calendar.dat", [](DataManager& d) { d.SaveCalendar(d.GetCalendar()); }, DecodesAs<CalendarData>()},
        OwnedFile{"game_10.dat", [](DataManager& d) { d.SaveProgress(10, 1, 3); }, DecodesAs<GameProgress>()},
        OwnedFile{"gameprops_6.dat", [](DataManager& d) { d.SaveGameProps(6, d.GetGameProps(6)); }, DecodesAs<GamePropsMap>()},
        OwnedFile{"accountinfo.dat", [](DataManager& d) { d.SaveAccountInfo(d.GetAccountInfo()); }, DecodesAs<AccountInfo>()},
        OwnedFile{"lifebank.dat", [](DataManager& d) { d.SaveLifeBankList(d.GetLifeBankList()); }, DecodesAs<LifeBankList>()},
        OwnedFile{"team_rank.dat", [](DataManager& d) { d.SaveTeamRankCache(d.GetTeamRankCache()); },
                  DecodesAs<LeaderboardCache>()},
        OwnedFile{"timer.dat",
                  [](DataManager& d) {
                      // timer.dat goes through the general LoadObject and SaveObject with a file
                      // name. A damaged file loads as an empty optional, and the save after it
                      // must still find the old bytes moved away.
                      EXPECT_FALSE(d.LoadObject<TimerMap>(DataManager::STR_TIMER_DAT).has_value());
                      d.SaveObject(TimerMap{}, DataManager::STR_TIMER_DAT);
                  },
                  DecodesAs<TimerMap>()},
        // Saved without a load: the one status would otherwise replace the whole file.
        OwnedFile{"npcstatus.dat", [](DataManager& d) { d.SaveNpcStatus(NpcStatus(3)); }, DecodesAs<NpcStatusMap>()},
        OwnedFile{"blacklist.dat", [](DataManager& d) { d.SaveBlackList(BlackList{"u1"}); }, DecodesAs<BlackList>()}),
    [](const auto& info) {
        // GoogleTest allows letters, digits and underscores in a case name, so the part from the
        // dot on is cut: gameprops_6.dat becomes gameprops_6.
        const std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

// The counterpart of the damaged cases: a file that decodes gets no copy and no error. The saved
// list replaces the old contents and is not merged with them, so "u9" is all that remains.
TEST_F(DataManagerTest, ASoundFileSavedWithoutALoadIsSimplyReplaced) {
    PutFixture("blacklist", "blacklist.dat");
    LogCapture log;
    dm.SaveBlackList(BlackList{"u9"});
    EXPECT_TRUE(dm.FlushAll());
    EXPECT_EQ(ReadSaved<BlackList>("blacklist.dat"), BlackList{"u9"});
    EXPECT_TRUE(AsideCopies(folder.Path(), "blacklist.dat").empty());
    EXPECT_EQ(log.Count("error"), 0);
}

// Opening the temporary name and simply writing through it would follow the link and overwrite the
// file it points to. The write must succeed without doing so and still produce a regular profile.
TEST_F(DataManagerTest, ALinkAtTheTemporaryNameDoesNotLeadTheWriteElsewhere) {
    WriteText(folder / "elsewhere.txt", "someone else's file");
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "profile.dat.tmp");
    dm.SaveProfile(dm.GetProfile());
    EXPECT_TRUE(dm.FlushAll());
    EXPECT_EQ(ReadBytes(folder / "elsewhere.txt"), std::vector<uint8_t>({'s', 'o', 'm', 'e', 'o', 'n', 'e', ' ', 'e', 'l',
                                                                        's', 'e', '\'', 's', ' ', 'f', 'i', 'l', 'e'}));
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").coins, 200);
}

// The time stamp is passed in, so the three moves fall into the same second and have to be told
// apart by a counter. The first copy has the plain name, the next two get -1 and -2.
TEST(SaveFileMoveAside, NeverReplacesAnEarlierCopy) {
    TempFolder folder;
    const auto file = folder / "profile.dat";
    std::string error;
    std::vector<std::string> moved;
    for (const char* content : {"first", "second", "third"}) {
        WriteText(file, content);
        const auto aside = SaveFile::MoveAside(file, error, "20261226-114200");
        ASSERT_TRUE(aside) << error;
        moved.push_back(aside->filename().string());
    }
    EXPECT_EQ(moved, (std::vector<std::string>{"profile.dat.broken-20261226-114200", "profile.dat.broken-20261226-114200-1",
                                               "profile.dat.broken-20261226-114200-2"}));
    // The contents are checked as well as the names, as a later move could have the right name and
    // still have replaced an earlier copy.
    EXPECT_EQ(ReadBytes(folder / moved[0]), std::vector<uint8_t>({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(ReadBytes(folder / moved[2]), std::vector<uint8_t>({'t', 'h', 'i', 'r', 'd'}));

    // With every name of that second taken, nothing moves and nothing is replaced.
    for (int n = 3; n < 100; ++n) WriteText(folder / ("profile.dat.broken-20261226-114200-" + std::to_string(n)), "old");
    // Now the plain name, -1 and -2 are taken by the moves above and -3 to -99 by the loop. The
    // counter ends at 99, so this fourth file finds no name and has to stay where it is.
    WriteText(file, "fourth");
    EXPECT_FALSE(SaveFile::MoveAside(file, error, "20261226-114200"));
    EXPECT_NE(error.find("is taken"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(file), std::vector<uint8_t>({'f', 'o', 'u', 'r', 't', 'h'}));
    EXPECT_EQ(ReadBytes(folder / "profile.dat.broken-20261226-114200-99"), std::vector<uint8_t>({'o', 'l', 'd'}));
}

// Ties each getter to its file name and record type. A renamed file would not cause an error,
// since a missing file just gives defaults, so the values themselves are checked.
TEST_F(DataManagerTest, ReadsTheSaveFilesUnderTheirNames) {
    PutFixture("profile_named", "profile.dat");
    PutFixture("gameprogress", "game_10.dat");
    PutFixture("gameprops", "gameprops_6.dat");
    PutFixture("chat_cache", "teamchat_cache.dat");
    PutFixture("leaderboard", "team_rank.dat");
    PutFixture("star_match", "star_match.dat");
    PutFixture("npcstatus", "npcstatus.dat");
    PutFixture("lifebank", "lifebank.dat");
    PutFixture("groupinfo", "groupinfo.dat");
    LogCapture log;
    EXPECT_EQ(dm.GetProfile().playerName, "City_a1b2c3");
    EXPECT_EQ(dm.GetProgress(10).stars.size(), 3u);
    EXPECT_EQ(dm.GetGameProps(DataManager::m_mainGameId).at(103), 7);
    EXPECT_EQ(dm.GetTeamChatCache().list->size(), 2u);
    EXPECT_EQ(dm.GetTeamRankCache().selfData->rank, 12);
    // Both leaderboards use the same record type. With only team_rank.dat in the folder, an empty
    // player ranking shows that the two getters do not share a file.
    EXPECT_TRUE(dm.GetPlayerRankCache().dataList->list->empty()) << "player_rank.dat is another file";
    EXPECT_EQ(dm.GetStartMatchCache().size(), 2u);
    EXPECT_TRUE(dm.GetNpcStatus().at(7).unlocked);
    EXPECT_EQ(dm.GetLifeBankList().at(0).count, 2);
    EXPECT_EQ(dm.GetGroupInfo().name, "Knot Club");
    EXPECT_EQ(log.Count("error"), 0);
}

TEST_F(DataManagerTest, DeleteAllKeepsTheLeaderboardsAndTheStarMatch) {
    const std::vector<std::string> deleted = {
        "profile.dat", "accountinfo.dat", "groupinfo.dat", "teamchat_cache.dat", "blacklist.dat", "lifebank.dat",
        "calendar.dat", "npcstatus.dat", "discovery_element.dat", "discovery_pattern.dat", "mine_snapshot.dat",
        "sudoku_snapshot.dat", "gomoku_snapshot.dat", "timer.dat", "propTimer.dat", "game_0.dat", "game_10.dat",
        "gameprops_0.dat", "gameprops_6.dat",
        // A copy set aside holds the player's data too.
        "calendar.dat.broken-20260101-120000", "game_10.dat.broken-20260101-120000-1"};
    // A copy set aside follows the rule of the file it came from, so the star match's copy stays
    // with it.
    const std::vector<std::string> kept = {"player_rank.dat", "team_rank.dat", "star_match.dat",
                                           "star_match.dat.broken-20260101-120000"};
    for (const auto& name : deleted) WriteText(folder / name, "x");
    for (const auto& name : kept) WriteText(folder / name, "x");
    // profile.dat holds just an "x" here, so this load falls back to the defaults and the damaged
    // file is set aside. The check after DeleteAll that no copy is left depends on this step.
    PlayerProfile& cached = dm.GetProfile();
    cached.coins = 9;

    dm.DeleteAll();
    for (const auto& name : deleted) EXPECT_FALSE(Exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(Exists(name)) << name;
    // DeleteAll concerns the disk. Cached objects and references to them stay as they are, so a
    // save after it would write the old state again.
    EXPECT_EQ(dm.GetProfile().coins, 9) << "the cache stays";
    EXPECT_TRUE(AsideCopies(folder.Path(), "profile.dat").empty()) << "the damaged profile's copy went too";
    dm.DeleteAll();  // nothing left to delete is not an error
}

// Deleting the files is not enough: a save still waiting would bring its file back moments later.
// The queue is filled with saves of several kinds and DeleteAll is called in the middle of a
// flush, when some names are already on that flush's list.
TEST_F(DataManagerTest, DeleteAllDropsEveryQueuedSave) {
    PlayerProfile& p = dm.GetProfile();
    p.coins = 9;
    dm.SaveProfile(p);
    dm.SaveCalendar(dm.GetCalendar());
    dm.SaveGameProps(6, {{101, 2}});
    dm.SaveProgress(10, 1, 3);
    dm.SaveProgress(42, 1, 1);  // a slot outside the range has a file too
    dm.SaveNpcStatus(NpcStatus(4));
    dm.Tick(0.5f);  // the flush has started: one file is written, the others wait for their frames
    dm.WaitForWrites();
    // Exactly one entry proves that the flush is under way but not done, and that no temporary
    // file was left beside it.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

    dm.DeleteAll();
    EXPECT_TRUE(dm.QueuedFiles().empty());
    // What the frames, going to the background and quitting would write afterwards.
    for (int frame = 0; frame < 100; ++frame) dm.Tick(0.05f);
    // The loop above covers 100 × 0.05 = 5 s, or ten periods, and this call stands for quitting.
    // Neither may find anything to write.
    EXPECT_TRUE(dm.FlushAll());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
    EXPECT_TRUE(left.empty()) << left.front();

    // The store still works for whatever the page does next.
    dm.SaveProfile(p);
    EXPECT_TRUE(dm.FlushAll());
    EXPECT_EQ(ReadSaved<PlayerProfile>("profile.dat").coins, 9);
}

// The method takes a user id and the new name. It works on the caches that are in memory and
// queues them, but does not load a file just to rename someone in it.
TEST_F(DataManagerTest, UpdateMyNameInCacheRenamesInTheLoadedCachesOnly) {
    PutFixture("chat_cache", "teamchat_cache.dat");
    PutFixture("leaderboard", "player_rank.dat");
    LogCapture log;
    dm.UpdateMyNameInCache("u_9", "Bee");
    EXPECT_EQ(log.Count("loading"), 0) << "nothing is loaded for a rename";
    EXPECT_TRUE(dm.QueuedFiles().empty());

    ChatRecordList& chat = dm.GetTeamChatCache();
    LeaderboardCache& board = dm.GetPlayerRankCache();
    dm.UpdateMyNameInCache("u_9", "Bee");
    // "u_9" wrote the second message, so the first keeps its author, and the player's own row in
    // the ranking, which has another id, keeps its name.
    EXPECT_EQ((*chat.list)[0]->username, "Ann");
    EXPECT_EQ((*chat.list)[1]->username, "Bee");
    EXPECT_EQ(board.selfData->name, "City_a1b2c3");
    EXPECT_EQ(dm.QueuedFiles(), (std::vector<std::string>{"player_rank.dat", "teamchat_cache.dat"}));

    // The own row and the rows of the list are matched by id separately: "u_me" is found in
    // `selfData`, "u_top" in the first row of the list.
    dm.UpdateMyNameInCache("u_me", "Me2");
    EXPECT_EQ(board.selfData->name, "Me2");
    dm.UpdateMyNameInCache("u_top", "Top2");
    EXPECT_EQ((*board.dataList->list)[0].name, "Top2");

    board.dataList.reset();  // a page without its list: the own row is not touched either
    dm.UpdateMyNameInCache("u_me", "Me3");
    EXPECT_EQ(board.selfData->name, "Me2");
}

// DirtyTeamChatCache queues the chat without being given an object, so it has nothing to do until
// the chat has been loaded.
TEST_F(DataManagerTest, ChatAndOpponentQueueing) {
    dm.DirtyTeamChatCache();
    EXPECT_TRUE(dm.QueuedFiles().empty()) << "no chat loaded, nothing to write";
    ChatRecordList& chat = dm.GetTeamChatCache();
    auto record = std::make_shared<ChatRecord>();
    chat.Add(record);
    dm.DirtyTeamChatCache();
    // The cache shares this record through its pointer, so a change made after the chat was marked
    // still reaches the file at the flush.
    record->helped = true;
    dm.FlushAll();
    const auto saved = ReadSaved<ChatRecordList>("teamchat_cache.dat");
    ASSERT_EQ(saved.list->size(), 1u);
    EXPECT_TRUE((*saved.list)[0]->helped);

    NpcStatus npc(3);
    npc.win = 2;
    dm.SaveNpcStatus(npc);
    npc.win = 5;
    // The id is the key: the second save of opponent 3 replaces the first, and opponent 8 is
    // added, which makes two entries with 5 wins for the former.
    dm.SaveNpcStatus(npc);
    dm.SaveNpcStatus(NpcStatus(8));
    EXPECT_EQ(dm.GetNpcStatus().size(), 2u);
    EXPECT_EQ(dm.GetNpcStatus().at(3).win, 5);
}

// The saved values are copied into the cached object, which keeps its address. References handed
// out earlier therefore see the new coins, and `other` is no longer needed after the call.
TEST_F(DataManagerTest, SavingAnotherObjectCopiesItIntoTheCachedOne) {
    PlayerProfile& cached = dm.GetProfile();
    PlayerProfile other;
    other.coins = 999;
    dm.SaveProfile(other);
    EXPECT_EQ(&dm.GetProfile(), &cached);
    EXPECT_EQ(cached.coins, 999);
}

// An id out of range still gets a working slot, so the caller needs no special case; the warning
// in the log is the only sign of it.
TEST_F(DataManagerTest, IdsOutsideTheirRangeAreServedWithAWarning) {
    LogCapture log;
    dm.SaveGameProps(42, {{1, 1}});
    EXPECT_EQ(dm.GetGameProps(42).at(1), 1);
    dm.GetProgress(-1);
    EXPECT_TRUE(log.Has("progress id -1 is outside 0..10"));
}

// The root folder of Resources is global to the process, so it is remembered here and put back
// after each test. Otherwise later tests would look into a temporary folder that is gone.
class LevelFiles : public DataManagerTest {
protected:
    // The root has to be set before the empty level folder is passed, since that selects the
    // TextFile folder under the resources.
    void SetUp() override {
        DataManagerTest::SetUp();
        previousRoot = engine::Resources::Root();
        engine::Resources::SetRoot(folder.Path().string());
        std::filesystem::create_directories(folder / "TextFile");
        dm.SetLevelFolder({});  // the default: the resources' TextFile folder
    }
    void TearDown() override { engine::Resources::SetRoot(previousRoot); }
    std::string previousRoot;
};

// Level names are used without an extension throughout; the store adds `.bytes` on disk, and
// SavedLevelPath returns the path without it.
TEST_F(LevelFiles, SaveRenameAndLoadThroughTheResources) {
    GameProgress level;
    level.stars = {4, 4, 1};
    EXPECT_EQ(dm.SavedLevelPath("KnotwellMapData5"), folder / "TextFile" / "KnotwellMapData5");
    ASSERT_TRUE(dm.SaveLevelObject(level, "KnotwellMapData5"));
    EXPECT_TRUE(std::filesystem::exists(folder / "TextFile" / "KnotwellMapData5.bytes"));
    EXPECT_TRUE(dm.isExistFile("KnotwellMapData5"));
    EXPECT_FALSE(dm.isExistFile("KnotwellMapData6"));

    auto loaded = dm.LoadLevelObject<GameProgress>("KnotwellMapData5");
    ASSERT_TRUE(loaded) << loaded.ErrorMessage();
    ASSERT_TRUE(loaded.Value().has_value());
    EXPECT_EQ(loaded.Value()->stars, level.stars);

    GameProgress other;
    other.stars = {9};
    dm.SaveLevelObject(other, "KnotwellMapData6");
    // The target exists already with the stars {9}. Renaming replaces it, so level 6 must
    // afterwards hold {4, 4, 1}.
    ASSERT_TRUE(dm.ModifyLevelObjectName("KnotwellMapData5", "KnotwellMapData6"));
    EXPECT_FALSE(dm.isExistFile("KnotwellMapData5"));
    EXPECT_EQ(dm.LoadLevelObject<GameProgress>("KnotwellMapData6").Value()->stars, level.stars) << "replaced";

    LogCapture log;
    // KnotwellMapData5 was renamed away above, so there is no source left: the call returns false
    // and logs the error.
    EXPECT_FALSE(dm.ModifyLevelObjectName("KnotwellMapData5", "KnotwellMapData7"));
    EXPECT_TRUE(log.Has("error renaming KnotwellMapData5"));
}

// The result has two layers. A missing level is a success holding an empty optional, while a file
// that cannot be decoded is an error naming the level. Check the result first and the optional
// second.
TEST_F(LevelFiles, AMissingLevelIsNothingAndABrokenOneAnError) {
    auto missing = dm.LoadLevelObject<GameProgress>("KnotwellMapData64");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.Value().has_value());

    WriteText(folder / "TextFile" / "KnotwellMapData2.bytes", "garbage");
    auto broken = dm.LoadLevelObject<GameProgress>("KnotwellMapData2");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.ErrorMessage().find("KnotwellMapData2"), std::string::npos);

    // The cached form logs it and starts from the defaults.
    LogCapture log;
    std::shared_ptr<GameProgress> slot;
    // GetLevelData returns a reference and has no way to report an error, so the log line is the
    // only difference between a broken level and an empty one.
    EXPECT_TRUE(dm.GetLevelData(slot, "KnotwellMapData2").stars.empty());
    EXPECT_TRUE(log.Has("error deserializing KnotwellMapData2: "));
}

}  // namespace
}  // namespace persistence_test
