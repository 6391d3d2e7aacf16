// The designer tables as they ship: the rows other features read exist and agree with each other.
#include "config/GameRes.h"
#include "config/NumericManager.h"
#include "config/SpriteManager.h"
#include "shell/GameConst.h"
#include "shell/ItemCount.h"
#include "tests/config/TempResources.h"
#include "tools/tables/CsvReader.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// Gives one part more than there are separators, so lists split this way can be matched by
// position. "a//b" gives "a", "" and "b". Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) parts.push_back(part);
    // getline reports nothing after a final separator, so "2/" would come back as one part. The
    // empty last part is added by hand to make it two.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

// One group of a chest row: the items and their weights.
struct ChestGroup {
    // This group's part of mCount. ChestRowsAreWellFormedAndGiveKnownItems holds it between 1 and
    // the number of items.
    int draws = 0;
    std::vector<ItemCount> items;
    // Matched to items by index and kept as text. Nothing here makes the two lists equally long,
    // so compare their sizes before indexing one by the other.
    std::vector<std::string> weights;
};

// Splits the three '/' lists of a row and joins them by position, with mCount deciding how many
// groups there are. A count of "2/1" gives two groups. If content or weight has only one part, the
// second group keeps an empty list there, and parts beyond the counts are dropped. A count that
// does not start with a number makes std::stoi throw, which fails the calling test.
std::vector<ChestGroup> Groups(const ChestPoolItem& chest) {
    const auto counts = Split(chest.mCount, '/');
    const auto contents = Split(chest.mContent, '/');
    const auto weights = Split(chest.mWeight, '/');
    std::vector<ChestGroup> groups;
    for (size_t g = 0; g < counts.size(); ++g) {
        ChestGroup group;
        group.draws = std::stoi(counts[g]);
        if (g < contents.size()) group.items = ItemCount::ParseList(contents[g]);
        if (g < weights.size()) group.weights = Split(weights[g], '#');
        groups.push_back(group);
    }
    return groups;
}

// Loads the shipped tables once for the whole suite, and the tests share them through the statics.
// Tests must only read them, since a change would be seen by every test that runs later.
class ShippedTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The root is set before the load so that the shipped folder is read and not the default
        // one.
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        // Old lines are dropped first, because EveryTableLoads compares the saved log line by
        // line.
        DebugLog::ClearLogs();
        s_res = new GameRes;
        s_numeric = new NumericManager;
        s_numeric->Load(*s_res);
        s_numeric->LoadFeatureTables(*s_res);
        // Saved right after the two load calls, so later logging or clearing cannot change what
        // EveryTableLoads sees.
        s_log = DebugLog::Logs("GameRes");
        DebugLog::SetEchoToStderr(true);
    }
    static void TearDownTestSuite() {
        delete s_numeric;
        delete s_res;
        // The resource root is shared by the whole process, so the default goes back for the
        // suites that follow.
        engine::Resources::SetRoot("resources");
    }

    const NumericManager& Numeric() const { return *s_numeric; }

    // An unknown id gives one shared default row, which is static so that the returned reference
    // stays valid. The result alone does not tell a missing row from a plain one, so tests that
    // need the row ask HasProps first.
    const GamePropsItem& Props(int id) const {
        static const GamePropsItem none;
        auto it = Numeric().mGamePropsDict.find(id);
        return it == Numeric().mGamePropsDict.end() ? none : it->second;
    }
    bool HasProps(int id) const { return Numeric().mGamePropsDict.contains(id); }

    // Every item of every group of a chest.
    std::vector<ItemCount> ChestItems(int chestId) const {
        std::vector<ItemCount> items;
        // at() throws for an unknown chest, so callers first assert that the row exists.
        for (const ChestGroup& g : Groups(Numeric().mChestPoolDict.at(chestId)))
            items.insert(items.end(), g.items.begin(), g.items.end());
        return items;
    }

    static GameRes* s_res;
    static NumericManager* s_numeric;
    static std::vector<std::string> s_log;
};

GameRes* ShippedTables::s_res = nullptr;
NumericManager* ShippedTables::s_numeric = nullptr;
std::vector<std::string> ShippedTables::s_log;

TEST_F(ShippedTables, EveryTableLoads) {
    // The whole list is compared, so a table that is missing, loaded twice or loaded in another
    // order fails, and so does any further line from GameRes.
    EXPECT_EQ(s_log, (std::vector<std::string>{
                         "[GameRes] CsvBin loaded: KNWProps", "[GameRes] CsvBin loaded: KNWElement",
                         "[GameRes] CsvBin loaded: KNWChestPool", "[GameRes] CsvBin loaded: KNWWeeklyTask",
                         "[GameRes] CsvBin loaded: KNWTeamBadge"}));
}

TEST_F(ShippedTables, BoostersAreSoldAndUnlockEarlyOneLevelApart) {
    const std::pair<int, const char*> boosters[] = {{101, "CELL"}, {102, "JIANDAO"}, {103, "DOUBLEBO"}};
    std::set<int> startLevels;
    for (const auto& [id, name] : boosters) {
        // ASSERT ends the test here. Going on would check the default row and bury the real cause
        // under further failures.
        ASSERT_TRUE(HasProps(id)) << id;
        const GamePropsItem& row = Props(id);
        EXPECT_EQ(row.mName, name);  // the free-gift preference is "Free" + this name
        EXPECT_GT(row.mPrice, 0) << id;
        EXPECT_GT(row.mCount, 0) << id;
        EXPECT_GT(row.mStartLevel, 1) << id;  // level 1 teaches the board alone
        // Strictly below, so all three boosters are already unlocked when the weekly task opens
        // and may appear among its rewards.
        EXPECT_LT(row.mStartLevel, GameConst::WeeklyTaskOpenLevel) << id;
        EXPECT_NE(row.mLocName, 0) << id;
        EXPECT_NE(row.mLocText, 0) << id;  // the booster introduction needs a description
        EXPECT_FALSE(row.mSprite.empty()) << id;
        // A set drops duplicates, so start levels such as 4, 6 and 6 would leave two entries and
        // fail the size check below.
        startLevels.insert(row.mStartLevel);
    }
    // The game page introduces one booster per level.
    EXPECT_EQ(startLevels.size(), 3u);
}

TEST_F(ShippedTables, ElementsHaveTemplatesAndTheirOwnIntroductionLevels) {
    std::set<int> startLevels;
    for (int id : {0, 2, 3}) {
        // The optional is asserted before the next line dereferences it.
        ASSERT_TRUE(Numeric().GetElementItem(id).has_value()) << id;
        const ElementItem row = *Numeric().GetElementItem(id);
        EXPECT_FALSE(row.mPrefab.empty()) << id;
        EXPECT_NE(row.mIntroduction, 0) << id;
        EXPECT_GT(row.mStartLevel, 1) << id;
        startLevels.insert(row.mStartLevel);
        // An element may not share its start level with any item either. Items at level 0 never
        // clash, because an element's level must be above 1.
        for (const auto& [propsId, props] : Numeric().mGamePropsDict)
            EXPECT_NE(props.mStartLevel, row.mStartLevel) << "element " << id << " and item " << propsId;
    }
    // The introduction walk stops at the first row of the level, so each element needs its own.
    EXPECT_EQ(startLevels.size(), 3u);
    // A key is only useful once locks are known.
    EXPECT_LT(Numeric().GetElementItem(2)->mStartLevel, Numeric().GetElementItem(3)->mStartLevel);
}

TEST_F(ShippedTables, TheCurrenciesAndTheChallengeItemHaveRows) {
    for (int id : {0, 1, 5, 10, 35}) {
        ASSERT_TRUE(HasProps(id)) << id;
        EXPECT_NE(Props(id).mLocName, 0) << id;
        EXPECT_FALSE(Props(id).mSprite.empty()) << id;
        EXPECT_EQ(Props(id).mStartLevel, 0) << id;  // never held back by a chest draw
    }
}

TEST_F(ShippedTables, ChestRowsAreWellFormedAndGiveKnownItems) {
    // With an empty table the loop below would pass without checking anything.
    ASSERT_FALSE(Numeric().mChestPoolDict.empty());
    for (const auto& [id, chest] : Numeric().mChestPoolDict) {
        const auto groups = Groups(chest);
        ASSERT_FALSE(groups.empty()) << id;
        // Groups takes its number from mCount, so spare content or weight parts are accepted while
        // missing ones fail.
        EXPECT_GE(Split(chest.mContent, '/').size(), groups.size()) << id;
        EXPECT_GE(Split(chest.mWeight, '/').size(), groups.size()) << id;
        EXPECT_FALSE(chest.mSprite.empty()) << id;
        for (const ChestGroup& g : groups) {
            EXPECT_GT(g.draws, 0) << id;
            ASSERT_FALSE(g.items.empty()) << id;
            // Has to be an ASSERT, because the loop below uses the index of an item to read its
            // weight.
            ASSERT_EQ(g.items.size(), g.weights.size()) << "chest " << id << ": counts of content and weight";
            EXPECT_LE(g.draws, static_cast<int>(g.items.size())) << "chest " << id << " draws more than it holds";
            int total = 0;
            for (size_t i = 0; i < g.items.size(); ++i) {
                EXPECT_TRUE(HasProps(g.items[i].id)) << "chest " << id << " gives unknown item " << g.items[i].id;
                EXPECT_GT(g.items[i].count, 0) << id;
                const int weight = std::stoi(g.weights[i]);
                EXPECT_GE(weight, 0) << id;
                total += weight;
            }
            // A single zero weight is allowed but a group of nothing but zeros is not: "0#5" adds
            // up to 5 and passes, "0#0" fails.
            EXPECT_GT(total, 0) << id;
        }
    }
}

TEST_F(ShippedTables, DailyGiftChestsGiveEverythingTheyShow) {
    for (int day = 0; day < 7; ++day) {
        // Days 0 to 6 map to chests 6 to 12.
        const int id = 6 + day;
        ASSERT_TRUE(Numeric().GetChestPoolItem(id).has_value()) << id;
        const ChestPoolItem chest = *Numeric().GetChestPoolItem(id);
        const auto groups = Groups(chest);
        // The collected view lists the row's "#" pairs, so the chest must draw exactly those.
        ASSERT_EQ(groups.size(), 1u) << id;
        // Drawing as many items as the group holds is how a weighted chest is made to give all of
        // them.
        EXPECT_EQ(groups[0].draws, static_cast<int>(groups[0].items.size())) << id;
        // Groups reads only the content before the first '/' when there is one count. The whole
        // field has to parse to the same list, so nothing is shown that the draw leaves out.
        EXPECT_EQ(ItemCount::ParseList(chest.mContent), groups[0].items) << id;
        for (const ItemCount& item : groups[0].items) {
            EXPECT_TRUE(item.id == 0 || item.id == 1 || item.id >= 20) << "day " << day + 1 << ": item " << item.id << " has no picture";
            // An item may unlock at the very level the daily gift opens, but not later.
            EXPECT_LE(Props(item.id).mStartLevel, GameConst::DailyGiftOpenLevel) << id;
        }
        EXPECT_FALSE(chest.mText.empty()) << id;
    }
    // The seventh day is the big one.
    auto coins = [&](int id) {
        int sum = 0;
        // Only item 1 counts as coins; any other item adds 0.
        for (const ItemCount& item : ChestItems(id)) sum += item.id == 1 ? item.count : 0;
        return sum;
    };
    // Chests 6 to 11 are days one to six, and each must hold strictly fewer coins than chest 12.
    // The loop above has already asserted that all seven rows exist.
    for (int id = 6; id < 12; ++id) EXPECT_LT(coins(id), coins(12)) << id;
}

TEST_F(ShippedTables, StarMatchPrizesShrinkWithThePlace) {
    // Starts at the largest int so that first place passes the comparison with any ordinary prize.
    int previousCoins = std::numeric_limits<int>::max();
    for (int place = 0; place < 5; ++place) {
        // Places one to five map to chests 13 to 17.
        const int id = 13 + place;
        ASSERT_TRUE(Numeric().GetChestPoolItem(id).has_value()) << id;
        int coins = 0;
        for (const ItemCount& item : ChestItems(id)) {
            EXPECT_LE(Props(item.id).mStartLevel, GameConst::StarMatchOpenLevel) << id;
            // Adds up the coins of every group in the row, whatever the draws and weights are.
            if (item.id == 1) coins += item.count;
        }
        EXPECT_GT(coins, 0) << id;
        // Strictly less, so a tie fails too: 500, 300, 300 is reported at place 3.
        EXPECT_LT(coins, previousCoins) << "place " << place + 1;
        previousCoins = coins;
    }
}

TEST_F(ShippedTables, TheWeeklyLadderClimbsAndPaysKnownItems) {
    const auto& ladder = Numeric().GetWeeklyTaskList();
    ASSERT_GE(ladder.size(), 3u);
    // Starting at 0 makes the first target positive, and the strict comparison rejects repeated
    // steps: 10, 20, 20 fails at the third task.
    int previous = 0;
    for (const WeeklyTaskItem& task : ladder) {
        EXPECT_GT(task.mTargetCount, previous) << task.mID;
        previous = task.mTargetCount;
        const auto rewards = ItemCount::ParseList(task.mContent);
        ASSERT_FALSE(rewards.empty()) << task.mID;
        for (const ItemCount& reward : rewards) {
            EXPECT_TRUE(HasProps(reward.id)) << task.mID;
            EXPECT_GT(reward.count, 0) << task.mID;
            EXPECT_LE(Props(reward.id).mStartLevel, GameConst::WeeklyTaskOpenLevel) << task.mID;
        }
    }
}

TEST_F(ShippedTables, TeamBadgesStartAtTheDefaultBadge) {
    const auto& badges = Numeric().mTeamBadgeDict;
    ASSERT_FALSE(badges.empty());
    int expected = 0;
    for (const auto& [id, badge] : badges) {
        // The counter follows the rows as they are iterated, so ids must come as 0, 1, 2 without a
        // gap. With 0, 1, 3, 4 both 3 and 4 are reported, since the count stays one behind.
        EXPECT_EQ(id, expected++);  // 0 is the badge of a team that chose none
        EXPECT_FALSE(badge.mImage.empty()) << id;
    }
}

// Every text id a row uses has a name in the names file, and every name there is used by a row.
TEST_F(ShippedTables, TextIdsAreTheNamedOnes) {
    std::ifstream in(KNOTWELL_TEXT_IDS_CSV);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<CsvRecord> records;
    CsvError error;
    ASSERT_TRUE(CsvReader::Parse(text.str(), records, error));
    std::map<int, std::string> named;
    // Record 0 is skipped as the heading.
    for (size_t i = 1; i < records.size(); ++i) {
        // Field 1 is the id and field 0 its name. Blank records are passed over before std::stoi,
        // which throws on text without a number. If an id is listed twice, the later name replaces
        // the earlier one.
        if (!records[i].IsBlank()) named[std::stoi(records[i].fields[1].text)] = records[i].fields[0].text;
    }
    std::set<int> used;
    for (const auto& [id, row] : Numeric().mGamePropsDict) {
        for (int textId : {row.mLocName, row.mLocText}) {
            // 0 stands for no text in an item row and needs no name. Element rows below get no
            // such exemption.
            if (textId == 0) continue;
            used.insert(textId);
            EXPECT_TRUE(named.contains(textId)) << "item " << id << " uses text " << textId;
        }
    }
    for (const auto& [id, row] : Numeric().mElementDict) {
        used.insert(row.mIntroduction);
        EXPECT_TRUE(named.contains(row.mIntroduction)) << "element " << id;
    }
    // The reverse direction: a name left behind after its row was removed or renumbered is
    // reported here.
    for (const auto& [value, name] : named) EXPECT_TRUE(used.contains(value)) << name << " is used by no row";
}

// Gives one entry per row, keeping duplicates and empty names. PicturesExist compares counts
// against this list, and PictureNamesAreResourcePaths needs the empty names so that it can reject
// them.
std::vector<std::string> PictureNames(const NumericManager& numeric) {
    std::vector<std::string> names;
    for (const auto& [id, row] : numeric.mGamePropsDict) names.push_back(row.mSprite);
    for (const auto& [id, row] : numeric.mChestPoolDict) names.push_back(row.mSprite);
    for (const auto& [id, row] : numeric.mTeamBadgeDict) names.push_back(row.mImage);
    return names;
}

TEST_F(ShippedTables, PictureNamesAreResourcePaths) {
    // regex_match has to cover the whole name: "ui2/gold" passes, while "UI/gold", "/gold",
    // "gold.svg" and an empty name fail.
    const std::regex form("[a-z0-9_]+(/[a-z0-9_]+)*");
    for (const std::string& name : PictureNames(Numeric())) EXPECT_TRUE(std::regex_match(name, form)) << name;
    // Template names allow no '/', so each is a single name directly under Prefab.
    const std::regex prefab("[a-z0-9_]+");
    for (const auto& [id, row] : Numeric().mElementDict) EXPECT_TRUE(std::regex_match(row.mPrefab, prefab)) << row.mPrefab;
}

// Until the art for these rows lands (none of it is there) these skip, and PictureNamesAreResourcePaths
// checks only the names; once any of it is there, all of it must be.
TEST_F(ShippedTables, PicturesExist) {
    engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
    // A picture cached by an earlier test could hide a file that is missing here.
    SpriteManager::ClearCache();
    std::vector<std::string> missing;
    const auto names = PictureNames(Numeric());
    for (const std::string& name : names) {
        if (!SpriteManager::GetSprite(name)) missing.push_back(name);
    }
    SpriteManager::ClearCache();
    // Both lists hold one entry per row, so equal sizes mean that nothing was found. With three
    // names and one picture present, the other two are reported as failures.
    if (missing.size() == names.size()) GTEST_SKIP() << "none of the tables' pictures is under resources/Sprite yet";
    for (const std::string& name : missing) ADD_FAILURE() << "no picture Sprite/" << name;
}

TEST_F(ShippedTables, ElementTemplatesExist) {
    engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
    std::vector<std::string> missing;
    for (const auto& [id, row] : Numeric().mElementDict) {
        if (!engine::Resources::Exists("Prefab/" + row.mPrefab)) missing.push_back(row.mPrefab);
    }
    // The same all-or-nothing rule as for the pictures: once one template exists, each missing one
    // is a failure.
    if (missing.size() == Numeric().mElementDict.size()) GTEST_SKIP() << "no element templates under resources/Prefab yet";
    for (const std::string& name : missing) ADD_FAILURE() << "no template Prefab/" << name;
}

} // namespace
