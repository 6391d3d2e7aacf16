// The save records: each real save file reads into its record class with the values it holds and is
// written back byte for byte; and the records' own operations.
#include "persistence/AccountInfo.h"
#include "persistence/AccountInfoList.h"
#include "persistence/CalendarData.h"
#include "persistence/ChatRecordList.h"
#include "persistence/GameProgress.h"
#include "persistence/GroupInfo.h"
#include "persistence/GroupInfoList.h"
#include "persistence/LeaderboardCache.h"
#include "persistence/LocalTime.h"
#include "persistence/PlayerProfile.h"
#include "persistence/SaveCollections.h"
#include "shell/ClassExt.h"
#include "tests/persistence/PersistenceTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <chrono>
#include <functional>

namespace persistence_test {
namespace {

using nrbf::DateTime;
using nrbf::DateTimeKind;

// Reads real save files into their record classes, checks the values and writes them back, then
// tests the operations of the records in memory. Fixture bytes go through nrbf::ReadRecord to a
// typed record and through nrbf::WriteRecord back to bytes, which must equal the original; the
// value tests use the same reader to compare single fields. Absent texts and empty texts are kept
// apart throughout, because the files tell them apart. The remaining tests need no file for the
// most part and pin down limits, such as counts that stop at the int32 ends, score slots out of
// range and leap days.
template <class T>
T ReadFixture(std::string_view name) {
    nrbf::Result<T> r = nrbf::ReadRecord<T>(ReadBytes(FixturePath(name)));
    if (!r) ADD_FAILURE() << name << ": " << r.ErrorMessage();
    // After a failed read the caller gets a default record and runs on. The failure is already
    // recorded above; ASSERT macros cannot be used here because they return without a value.
    return r ? std::move(r).Value() : T{};
}

// Compares chat lists by content. The list holds pointers, and comparing those would call two
// separately read but equal lists different.
bool SameChat(const ChatRecordList& a, const ChatRecordList& b) {
    if (a.cursor != b.cursor || a.list.has_value() != b.list.has_value()) return false;
    if (!a.list) return true;
    // The form with both end iterators also gives false for lists of different length. For each
    // pair, both pointers must be null or both set, and only set ones are dereferenced: null
    // against a record fails at the first half of the test.
    return std::equal(a.list->begin(), a.list->end(), b.list->begin(), b.list->end(),
                      [](const auto& x, const auto& y) { return !x == !y && (!x || *x == *y); });
}

template <class T>
bool Same(const T& a, const T& b) {
    // With if constexpr the branch not taken is not instantiated, so a plain == is never compiled
    // for ChatRecordList.
    if constexpr (std::is_same_v<T, ChatRecordList>) {
        return SameChat(a, b);
    } else {
        return a == b;
    }
}

// Reads the fixture, writes the record and reads that again: "" when the bytes are the fixture's and
// the second read equals the first.
template <class T>
std::string RoundTrip(std::string_view name) {
    const auto bytes = ReadBytes(FixturePath(name));
    nrbf::Result<T> first = nrbf::ReadRecord<T>(bytes);
    if (!first) return "read: " + first.ErrorMessage();
    const nrbf::WriteResult written = nrbf::WriteRecord(first.Value());
    if (!written) return "write: " + written.ErrorMessage();
    nrbf::Result<T> second = nrbf::ReadRecord<T>(written.Value());
    if (!second) return "read back: " + second.ErrorMessage();
    // Checked before the bytes, so a value lost in writing is reported as such. Bytes that differ
    // after this point mean the record compares equal but is laid out differently in the file.
    if (!Same(first.Value(), second.Value())) return "the record changed through write and read";
    if (written.Value() != bytes) {
        // The offset is the length of the common start. If the written data matches but stops
        // after 90 of 100 bytes, it reports 90; if it has extra bytes at the end, it reports the
        // fixture's size.
        const auto at = std::mismatch(bytes.begin(), bytes.end(), written.Value().begin(), written.Value().end()).first;
        return "bytes differ from offset " + std::to_string(at - bytes.begin());
    }
    return "";
}

struct Fixture {
    const char* name;
    // Holds RoundTrip for one record class. Wrapping it this way hides the class, so that fixtures
    // of different records fit in one parameter list.
    std::function<std::string(std::string_view)> roundTrip;
};

class SaveFixture : public ::testing::TestWithParam<Fixture> {};

// Comparing with an empty text instead of a bool makes the failure output show which step went
// wrong and why.
TEST_P(SaveFixture, ReadsAndWritesBackTheSameBytes) { EXPECT_EQ(GetParam().roundTrip(GetParam().name), ""); }

// The fixture name serves twice: it selects the file to read and names the test, so it must also
// be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, SaveFixture,
    ::testing::Values(Fixture{"profile_default", RoundTrip<PlayerProfile>}, Fixture{"profile_named", RoundTrip<PlayerProfile>},
                      Fixture{"gameprogress", RoundTrip<GameProgress>}, Fixture{"gameprops", RoundTrip<GamePropsMap>},
                      Fixture{"gameprops_empty", RoundTrip<GamePropsMap>}, Fixture{"timer", RoundTrip<TimerMap>},
                      Fixture{"blacklist", RoundTrip<BlackList>}, Fixture{"calendar", RoundTrip<CalendarData>},
                      Fixture{"chat_cache", RoundTrip<ChatRecordList>}, Fixture{"leaderboard", RoundTrip<LeaderboardCache>},
                      Fixture{"lifebank", RoundTrip<LifeBankList>}, Fixture{"npcstatus", RoundTrip<NpcStatusMap>},
                      Fixture{"accountinfo", RoundTrip<AccountInfo>}, Fixture{"groupinfo", RoundTrip<GroupInfo>},
                      Fixture{"star_match", RoundTrip<StarMatchList>}, Fixture{"discovery", RoundTrip<DiscoveryMap>}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFixtureValues, Profiles) {
    const auto fresh = ReadFixture<PlayerProfile>("profile_default");
    EXPECT_FALSE(fresh.playerName.has_value());
    EXPECT_EQ(fresh.gems, 20);
    EXPECT_EQ(fresh.coins, 200);
    EXPECT_EQ(fresh.level, 1);
    // A new profile takes its timestamp from the clock, so this fixed number shows that the file's
    // value replaced the one set on construction.
    EXPECT_EQ(fresh.updateTimestamp, 1798761600);

    const auto named = ReadFixture<PlayerProfile>("profile_named");
    EXPECT_EQ(named.playerAccount, "测试玩家");
    EXPECT_EQ(named.playerName, "City_a1b2c3");
    // The id is absent in the file and must stay absent; an empty text here would be written back
    // as different bytes.
    EXPECT_FALSE(named.playerId.has_value());
    EXPECT_EQ(named.coins, 1234);
    EXPECT_EQ(named.level, 17);
    EXPECT_EQ(named.energy, 200);
}

TEST(SaveFixtureValues, CollectionsAndSmallRecords) {
    EXPECT_EQ(ReadFixture<GameProgress>("gameprogress").stars, (nrbf::List<int32_t>{3, 1, 2}));
    // Item 102 has a count of 0 and is still an entry, so zero counts must not be dropped on
    // reading.
    EXPECT_EQ(ReadFixture<GamePropsMap>("gameprops"), (GamePropsMap{{101, 3}, {102, 0}, {103, 7}}));
    EXPECT_TRUE(ReadFixture<GamePropsMap>("gameprops_empty").empty());
    EXPECT_EQ(ReadFixture<BlackList>("blacklist"), (BlackList{"u1", "u2"}));
    EXPECT_EQ(ReadFixture<DiscoveryMap>("discovery"), (DiscoveryMap{{1, true}, {2, false}}));

    const auto timers = ReadFixture<TimerMap>("timer");
    ASSERT_EQ(timers.size(), 2u);
    // The raw 64-bit value is compared instead of the ticks, so the kind stored with the time has
    // to match as well.
    EXPECT_EQ(timers.at(3).raw, 0x88DF6016882B8400ull);
    EXPECT_EQ(timers.at(10).raw, 0x08C1220247E44000ull);

    const auto lifeBank = ReadFixture<LifeBankList>("lifebank");
    // Fatal, because the index below would otherwise reach past the end of an empty list.
    ASSERT_EQ(lifeBank.size(), 1u);
    EXPECT_EQ(lifeBank[0].count, 2);
    EXPECT_EQ(lifeBank[0].source, "u_9");

    const auto npcs = ReadFixture<NpcStatusMap>("npcstatus");
    ASSERT_EQ(npcs.count(7), 1u);
    EXPECT_EQ(npcs.at(7).id, 7);
    EXPECT_TRUE(npcs.at(7).unlocked);
    EXPECT_EQ(npcs.at(7).win, 3);
    EXPECT_EQ(npcs.at(7).lose, 1);

    const auto match = ReadFixture<StarMatchList>("star_match");
    ASSERT_EQ(match.size(), 2u);
    EXPECT_EQ(match[1].userId, "npc_3");
    EXPECT_EQ(match[1].name, "Lena");
    EXPECT_EQ(match[1].stars, 6);

    const auto calendar = ReadFixture<CalendarData>("calendar");
    ASSERT_EQ(calendar.m_dates.size(), 2u);
    // The day is keyed by its date as a number, year * 10000 + month * 100 + day, and has five
    // score slots.
    EXPECT_EQ(calendar.m_dates.at(20261221).scores, (std::vector<int32_t>{120, 0, 0, 0, 7}));
    EXPECT_EQ(calendar.m_dates.at(20261222).GetGameScore(2), 45);
    // The hour plays no part in finding the day. The total is 120 + 7 = 127 from the slots checked
    // above.
    EXPECT_EQ(calendar.GetDateRecord(DateTime::FromParts(2026, 12, 21, 18, 0)).TotalScore(), 127);
}

TEST(SaveFixtureValues, TeamRecords) {
    const auto account = ReadFixture<AccountInfo>("accountinfo");
    EXPECT_EQ(account.Id, "u_me");
    EXPECT_FALSE(account.avatarUrl.has_value());
    EXPECT_EQ(account.timezone, "Europe/Berlin");
    EXPECT_EQ(account.level, 26);
    EXPECT_EQ(account.credit, 4);
    EXPECT_EQ(account.state, 1);

    const auto group = ReadFixture<GroupInfo>("groupinfo");
    EXPECT_EQ(group.name, "Knot Club");
    EXPECT_TRUE(group.open);
    EXPECT_EQ(group.createTime, DateTime::FromParts(2026, 11, 30, 12, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(group.reqLevel, 25);
    EXPECT_EQ(group.score, 1500);
    EXPECT_TRUE(group.HasTeam());

    const auto board = ReadFixture<LeaderboardCache>("leaderboard");
    // Each link is tested before the next is followed, and the check is fatal because the lines
    // below dereference all three.
    ASSERT_TRUE(board.dataList && board.dataList->list && board.selfData);
    EXPECT_EQ(board.dataList->cursor, "p2");
    ASSERT_EQ(board.dataList->list->size(), 1u);
    // Above the int32 limit of 2147483647, so this fails if the score passes through a 32-bit
    // integer anywhere on the way.
    EXPECT_EQ((*board.dataList->list)[0].score, 5'000'000'000);
    EXPECT_EQ((*board.dataList->list)[0].gName, "Knots");
    EXPECT_EQ(board.selfData->rank, 12);
    EXPECT_EQ(board.selfData->gId, "") << "an empty text stays empty, not absent";
    EXPECT_EQ(board.cacheTime.raw, 0x88DF600AA8554600ull);

    const auto chat = ReadFixture<ChatRecordList>("chat_cache");
    EXPECT_EQ(chat.cursor, "c_0001");
    ASSERT_TRUE(chat.list);
    ASSERT_EQ(chat.list->size(), 2u);
    // The first star opens the optional list, the second follows the pointer stored in it. The
    // size check above covers the index, and the second record is the one with content.
    const ChatRecord& ask = *(*chat.list)[1];
    EXPECT_EQ(ask.senderId, "u_9");
    // This record has an empty userIdOne and the first record has none at all, so one file covers
    // both forms.
    EXPECT_EQ(ask.userIdOne, "");
    EXPECT_FALSE((*chat.list)[0]->userIdOne.has_value());
    EXPECT_TRUE(ask.helped);
    EXPECT_EQ(ask.updateTime.raw, 0x88DF5F94E44DC400ull);
    ASSERT_TRUE(ask.content);
    EXPECT_EQ(ask.content->act, ChatContent::Act::AskForHelp);
    EXPECT_EQ(ask.content->itemId, 5);
    EXPECT_EQ(ask.content->max, 5);
    EXPECT_EQ(ask.content->msg, "need lives");
}

TEST(SaveFixtureValues, AFileOfAnotherRecordIsRefused) {
    const nrbf::Result<PlayerProfile> r = nrbf::ReadRecord<PlayerProfile>(ReadBytes(FixturePath("calendar")));
    ASSERT_FALSE(r);
    // The message has to name the record that was asked for, so that a log line tells which save
    // could not be read.
    EXPECT_NE(r.ErrorMessage().find("PlayerProfile"), std::string::npos) << r.ErrorMessage();
}

TEST(PlayerProfileRecord, NewProfileDefaults) {
    // The clock is read before and after construction, and the profile's timestamp must lie
    // between the two. The bounds are inclusive because all three readings can be equal.
    const int64_t before = ClassExt::ToUnixTimestamp(std::chrono::system_clock::now());
    const PlayerProfile p;
    const int64_t after = ClassExt::ToUnixTimestamp(std::chrono::system_clock::now());
    EXPECT_EQ(p.gems, 20);
    EXPECT_EQ(p.coins, 200);
    EXPECT_EQ(p.hp, 100);
    EXPECT_EQ(p.build, 0);
    EXPECT_EQ(p.grade, 1);
    EXPECT_EQ(p.life, 5);
    EXPECT_EQ(p.energy, 200);
    EXPECT_EQ(p.credit, 10);
    EXPECT_EQ(p.level, 1);
    EXPECT_EQ(p.star, 0);
    EXPECT_FALSE(p.playerName.has_value());
    EXPECT_GE(p.updateTimestamp, before);
    EXPECT_LE(p.updateTimestamp, after);
}

struct Reward {
    int id;
    int count;
    std::function<int32_t(const PlayerProfile&)> field;  // null: no field changes
};

TEST(PlayerProfileRecord, AddRewardChangesTheNamedFieldOnly) {
    // Ids 7, 101 and -1 have no field in the profile, and adding them must change nothing. The
    // negative count for id 1 shows that a reward can also take away: 200 - 50 = 150 coins.
    const std::vector<Reward> cases = {
        {0, 3, [](const auto& p) { return p.gems; }},      {1, -50, [](const auto& p) { return p.coins; }},
        {2, 4, [](const auto& p) { return p.hp; }},        {3, 5, [](const auto& p) { return p.build; }},
        {4, 6, [](const auto& p) { return p.grade; }},     {5, 1, [](const auto& p) { return p.life; }},
        {6, 7, [](const auto& p) { return p.energy; }},    {8, 8, [](const auto& p) { return p.credit; }},
        {9, 2, [](const auto& p) { return p.level; }},     {10, 9, [](const auto& p) { return p.star; }},
        {11, 10, [](const auto& p) { return p.cup; }},     {7, 5, nullptr},
        {101, 3, nullptr},                                  {-1, 3, nullptr},
    };
    for (const Reward& c : cases) {
        PlayerProfile p;
        // A copy, not a second new profile: the timestamp comes from the clock and could differ
        // between two constructions.
        const PlayerProfile before = p;
        p.AddReward(ItemCount(c.id, c.count));
        if (!c.field) {
            EXPECT_EQ(p, before) << "id " << c.id;
            continue;
        }
        EXPECT_EQ(c.field(p), c.field(before) + c.count) << "id " << c.id;
        // Undo through the same field: everything else must be untouched.
        p.AddReward(ItemCount(c.id, -c.count));
        EXPECT_EQ(p, before) << "id " << c.id;
    }
}

TEST(PlayerProfileRecord, AddRewardStopsAtTheEndsOfTheCountInsteadOfWrapping) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Edge {
        const char* what;
        int32_t life;
        int32_t count;
        int32_t expected;
    };
    // In 32-bit arithmetic the lowest value less one would wrap round to the highest, and the
    // highest plus one to the lowest. The results must stop at the end instead. The last two rows
    // stay within range, so they must be exact: the lowest plus the highest is -1.
    const Edge cases[] = {
        {"a damaged life less one does not become endless lives", kMin, -1, kMin},
        {"the lowest count plus the lowest reward", kMin, kMin, kMin},
        {"a full count plus one stays full, not a debt", kMax, 1, kMax},
        {"the highest count plus the highest reward", kMax, kMax, kMax},
        {"away from the ends it is plain addition", kMin, 6, kMin + 6},
        {"both ends meet in the middle", kMin, kMax, -1},
    };
    for (const Edge& c : cases) {
        PlayerProfile p;
        p.life = c.life;
        p.AddReward(ItemCount(enGameProps::LIFE, c.count));
        EXPECT_EQ(p.life, c.expected) << c.what;
    }
    PlayerProfile rich;
    rich.coins = kMax;
    // The text is a flat list of id and count pairs, here coins twice. Both additions start from a
    // full count and must leave it there.
    rich.AddRewards(ItemCount::ParseList("1#500#1#500"));
    EXPECT_EQ(rich.coins, kMax);
}

TEST(PlayerProfileRecord, AddRewardsAppliesEachInOrderWithoutClamping) {
    PlayerProfile p;
    // Coins go 200 - 250 = -50, then + 20 = -30. Stopping at zero after the first step would give
    // 20 instead. Gems go from 20 to 25.
    p.AddRewards(ItemCount::ParseList("1#-250#1#20#0#5"));
    EXPECT_EQ(p.coins, -30);
    EXPECT_EQ(p.gems, 25);
    p.AddRewards({});
    EXPECT_EQ(p.coins, -30);
}

// Levels count from 1. Level 1 on an empty list appends 3; level 9 is past the end and appends 2
// as the second element, with no filling between; level 1 again overwrites the 3 with 1; level 0
// is ignored. That leaves {1, 2}.
TEST(GameProgressRecord, UpdateLevelStarSetsOrAppendsOne) {
    GameProgress g;
    g.UpdateLevelStar(1, 3);
    g.UpdateLevelStar(9, 2);  // far ahead: still one element
    g.UpdateLevelStar(1, 1);
    g.UpdateLevelStar(0, 5);
    EXPECT_EQ(g.stars, (nrbf::List<int32_t>{1, 2}));
}

TEST(CalendarRecords, DayScoresAndBounds) {
    GameDateRecord day;
    // Valid slots are 0 to 4. Setting 5 or -1 is ignored, and reading either gives 0 without an
    // error.
    day.SetGameScore(5, 10);
    day.SetGameScore(-1, 10);
    EXPECT_EQ(day.TotalScore(), 0);
    EXPECT_EQ(day.GetGameScore(-1), 0);
    EXPECT_EQ(day.GetGameScore(5), 0);
    day.SetGameScore(0, 4);
    day.SetGameScore(4, 6);
    // Two slots now hold a score, 4 and 6, which gives two stars and a total of 10.
    EXPECT_EQ(day.Stars(), 2);
    EXPECT_EQ(day.TotalScore(), 10);

    CalendarData calendar;
    const auto when = DateTime::FromParts(2027, 3, 4, 23, 59, 0, DateTimeKind::Local);
    // 2027 * 10000 + 3 * 100 + 4. The late hour and the local kind must not move the date to the
    // next day.
    EXPECT_EQ(CalendarData::DateKey(when), 20270304);
    EXPECT_EQ(calendar.AddScore(when, 2, 30), 30);
    // 30 + 5 in the same slot. The two times differ in hour and in kind but share the date, and
    // AddScore returns the slot's new value.
    EXPECT_EQ(calendar.AddScore(DateTime::FromParts(2027, 3, 4, 8, 0), 2, 5), 35) << "same day, same record";
    EXPECT_TRUE(calendar.GetDateRecord(DateTime::FromParts(2027, 3, 5)).scores == std::vector<int32_t>(5, 0));
    EXPECT_EQ(calendar.m_dates.size(), 1u) << "reading a day does not enter it";

    // The return value is the score as if the slot had started at 0, although nothing is stored. A
    // caller cannot tell from it that the game number was out of range.
    EXPECT_EQ(calendar.AddScore(DateTime::FromParts(2027, 3, 6), 9, 7), 7) << "a game outside the slots";
    ASSERT_EQ(calendar.m_dates.count(20270306), 1u) << "but the day is entered";
    EXPECT_EQ(calendar.m_dates.at(20270306).TotalScore(), 0);
}

TEST(ChatRecordListRecord, AddKeepsAtMostTheLimitPlusOne) {
    ChatRecordList chat;
    for (int i = 0; i < 150; ++i) {
        auto r = std::make_shared<ChatRecord>();
        r->messageId = std::to_string(i);
        chat.Add(r);
        ASSERT_LE(chat.list->size(), 101u);
    }
    // Of the messages 0 to 149 the newest 101 remain, and 149 - 101 + 1 = 49 is the oldest of
    // them. New records go to the back and old ones leave from the front.
    EXPECT_EQ(chat.list->size(), 101u);
    EXPECT_EQ(chat.list->front()->messageId, "49");
    EXPECT_EQ(chat.list->back()->messageId, "149");
}

TEST(ChatRecordListRecord, RemoveTakesThatVeryRecordAndClearDropsTheCursor) {
    ChatRecordList chat;
    chat.cursor = "c";
    auto a = std::make_shared<ChatRecord>();
    // Added first, so a removal that compared by value would meet the twin before the record that
    // was asked for.
    auto twin = std::make_shared<ChatRecord>(*a);  // equal, but another record
    chat.Add(twin);
    chat.Add(a);
    chat.Remove(a.get());
    ASSERT_EQ(chat.list->size(), 1u);
    EXPECT_EQ(chat.list->front(), twin);
    // Removing a record that is no longer in the list does nothing. The pointer is still valid,
    // because `a` keeps the record alive.
    chat.Remove(a.get());
    EXPECT_EQ(chat.list->size(), 1u);
    chat.Clear();
    EXPECT_FALSE(chat.cursor.has_value());
    // The list is emptied but still present, while the cursor becomes absent.
    EXPECT_TRUE(chat.list->empty());
}

TEST(TeamRecords, ClearOperations) {
    AccountInfo account = ReadFixture<AccountInfo>("accountinfo");
    account.Clear();
    EXPECT_EQ(account.Id, "");
    EXPECT_EQ(account.avatarUrl, "") << "absent becomes empty";
    EXPECT_EQ(account.level, 0);
    // The fixture has state 1 and level 26, so the values here come from Clear and not from the
    // file.
    EXPECT_EQ(account.state, 2);

    // Read before the Clear calls, as the lower bound for the times they set.
    const auto before = LocalTime::Now();
    GroupInfo group;
    group.Clear();
    EXPECT_EQ(group.name, "");
    EXPECT_TRUE(group.open);
    EXPECT_EQ(group.maxCount, 50);
    EXPECT_EQ(group.state, 3);
    // Clear stamps the team with the current local time, not the zero date.
    EXPECT_GE(group.createTime.Ticks(), before.Ticks());
    EXPECT_EQ(group.createTime.Kind(), DateTimeKind::Local);
    EXPECT_FALSE(group.HasTeam());

    RankRecordList page;
    page.cursor = "p3";
    page.list->push_back(RankRecord{});
    page.Clear();
    EXPECT_EQ(page.cursor, "p3") << "a rank page keeps its cursor";
    EXPECT_TRUE(page.list->empty());

    AccountInfoList members;
    members.cursor = "m";
    members.list.push_back(account);
    members.Clear();
    // Unlike the rank page above, the member and team lists drop their cursor when cleared.
    EXPECT_FALSE(members.cursor.has_value());
    EXPECT_TRUE(members.list.empty());
    GroupInfoList teams;
    teams.cursor = "t";
    teams.Clear();
    EXPECT_FALSE(teams.cursor.has_value());

    LeaderboardCache board = ReadFixture<LeaderboardCache>("leaderboard");
    board.Clear();
    EXPECT_TRUE(board.dataList->list->empty());
    EXPECT_EQ(board.dataList->cursor, "p2");
    EXPECT_EQ(board.selfData->userId, "");
    EXPECT_GE(board.selfData->time.Ticks(), before.Ticks());
    // Clear sets the cache time about a year back, so the cache counts as old at once. The hour on
    // top allows for the time that passes between `before` and the call.
    EXPECT_LT(board.cacheTime.Ticks(), LocalTime::AddYears(before, -1).Ticks() + 3600LL * DateTime::kTicksPerSecond);
}

TEST(TeamRecords, NewLeaderboardIsAYearStale) {
    const auto now = LocalTime::Now();
    const LeaderboardCache board;
    const auto years = static_cast<int>(LocalTime::DateOf(now).year()) - static_cast<int>(LocalTime::DateOf(board.cacheTime).year());
    EXPECT_EQ(years, 1);
    // The day is not compared: on 29 February, a year back is 28 February.
    EXPECT_EQ(LocalTime::DateOf(now).month(), LocalTime::DateOf(board.cacheTime).month());
    EXPECT_EQ(RankRecord{}.time.raw, 0u) << "a new row's time is the zero date";
}

TEST(TeamRecords, AccountsOrderByLevelThenCredit) {
    AccountInfo a, b;
    a.level = 3;
    b.level = 3;
    a.credit = 1;
    b.credit = 4;
    // Only the sign is checked, as with other three-way comparisons. Levels are equal at 3, so the
    // credits 1 and 4 decide, and swapping the two sides must swap the sign.
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_GT(b.CompareTo(a), 0);
    b.credit = 1;
    EXPECT_EQ(a.CompareTo(b), 0);
    b.level = 2;
    b.credit = 100;
    // Level 3 beats level 2 although the credits are 1 against 100, so the two are not added or
    // weighed together.
    EXPECT_GT(a.CompareTo(b), 0) << "level first";
}

TEST(LocalTimeHelpers, AddYearsKeepsTheWallClockAndClampsLeapDays) {
    const auto leap = DateTime::FromParts(2028, 2, 29, 10, 30, 0, DateTimeKind::Local);
    // 2027 has no 29 February, so the date falls back to the 28th and does not run on to 1 March.
    // The time 10:30 and the local kind stay as they are.
    EXPECT_EQ(LocalTime::AddYears(leap, -1), DateTime::FromParts(2027, 2, 28, 10, 30, 0, DateTimeKind::Local));
    // 2032 is a leap year, so the 29th exists and is kept.
    EXPECT_EQ(LocalTime::AddYears(leap, 4), DateTime::FromParts(2032, 2, 29, 10, 30, 0, DateTimeKind::Local));
    // The last second of a year still belongs to 31 December; any rounding or shift of the time
    // would give the year 2000.
    const auto date = LocalTime::DateOf(DateTime::FromParts(1999, 12, 31, 23, 59, 59));
    EXPECT_EQ(date, std::chrono::year{1999} / 12 / 31);
}

}  // namespace
}  // namespace persistence_test
