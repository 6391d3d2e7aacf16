// The weighted draw of a chest's contents and the crediting of what it gives, on rows written here.
#include "meta/chest/ChestDraw.h"

#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

ChestPoolItem Row(std::string content, std::string count, std::string weight) {
    ChestPoolItem row;
    row.mID = 99;
    row.mContent = std::move(content);
    row.mCount = std::move(count);
    row.mWeight = std::move(weight);
    return row;
}

std::vector<int> Ids(const std::vector<ItemCount>& items) {
    std::vector<int> ids;
    for (const ItemCount& i : items) ids.push_back(i.id);
    return ids;
}

std::vector<ItemCount> DrawOnce(const ChestPoolItem& row, bool allowRepeat, uint64_t seed, int level = 1,
                                ChestDraw::UnlockLevelOf unlock = {}) {
    engine::RandomSource random(seed);
    auto result = ChestDraw::Draw(&row, allowRepeat, level, unlock, random);
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::vector<ItemCount>{});
}

constexpr int kSeeds = 200;

// A weightless item is never picked, however often the group draws.
TEST(ChestDraw, AnItemWithoutWeightIsNeverDrawn) {
    const ChestPoolItem row = Row("10#1#11#1", "1", "0#5");
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        EXPECT_EQ(DrawOnce(row, false, seed), (std::vector<ItemCount>{{11, 1}})) << "seed " << seed;
    }
}

// Without repeats a drawn item leaves its group, so asking for more draws than there are items gives
// each item once; with repeats every draw counts.
TEST(ChestDraw, RepeatsOnlyWhenAllowed) {
    const ChestPoolItem row = Row("1#10#2#20#3#30", "5", "1#1#1");
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        std::vector<int> ids = Ids(DrawOnce(row, false, seed));
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3})) << "seed " << seed;
    }
    bool repeated = false;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        std::vector<int> ids = Ids(DrawOnce(row, true, seed));
        ASSERT_EQ(ids.size(), 5u);
        std::sort(ids.begin(), ids.end());
        repeated = repeated || std::adjacent_find(ids.begin(), ids.end()) != ids.end();
    }
    EXPECT_TRUE(repeated);
}

// An item the player has not reached yet is dropped without using up a draw: the others still fill
// the group. At its level it is given again.
TEST(ChestDraw, LockedItemsAreNeverGivenAndTheOthersStillFill) {
    const ChestPoolItem row = Row("101#1#1#50#102#1", "2", "100#1#1");
    auto unlock = [](int id) { return id == 101 ? 30 : 0; };
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        std::vector<int> ids = Ids(DrawOnce(row, false, seed, 29, unlock));
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, (std::vector<int>{1, 102})) << "seed " << seed;
    }
    int given = 0;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const std::vector<int> ids = Ids(DrawOnce(row, false, seed, 30, unlock));
        given += static_cast<int>(std::count(ids.begin(), ids.end(), 101));
    }
    EXPECT_GT(given, kSeeds / 2);
}

// Items that weigh nothing can never come up: their group ends there instead of drawing forever, and
// the groups after it still draw. The result keeps the order of the groups.
TEST(ChestDraw, AGroupThatWeighsNothingEndsAndTheNextStillDraws) {
    const struct {
        const char* name;
        ChestPoolItem row;
        std::vector<ItemCount> expected;
    } cases[] = {
        {"all weights zero", Row("1#5#2#5/101#1", "3/1", "0#0/1"), {{101, 1}}},
        {"left over weighs zero", Row("1#5#2#5/101#1", "3/1", "4#0/1"), {{1, 5}, {101, 1}}},
        {"no draws", Row("1#5/101#1", "0/1", "1/1"), {{101, 1}}},
        {"group order kept", Row("1#5/101#1", "1/1", "1/1"), {{1, 5}, {101, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOnce(c.row, false, 7), c.expected);
    }
}

// Picks follow the weights: an item of weight 3 beside one of weight 1 comes up about three times
// in four.
TEST(ChestDraw, PicksFollowTheWeights) {
    const ChestPoolItem row = Row("1#1#2#1", "1", "1#3");
    int second = 0;
    constexpr int kDraws = 4000;
    for (uint64_t seed = 1; seed <= kDraws; ++seed) second += DrawOnce(row, false, seed)[0].id == 2 ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(second) / kDraws, 0.75, 0.03);
}

// A group whose item and weight counts differ spoils the whole row: nothing is given (not even the
// groups before it) and the designer's mistake is logged. A missing row gives nothing either.
TEST(ChestDraw, MismatchedCountsGiveNothing) {
    DebugLog::SetEchoToStderr(false);
    DebugLog::ClearLogs();
    const ChestPoolItem cases[] = {
        Row("1#5/101#1#102#1", "1/1", "1/1"),
        Row("1#5#2", "1", "1"),  // an odd field leaves no items for the one weight
    };
    for (const ChestPoolItem& row : cases) {
        engine::RandomSource random(3);
        EXPECT_FALSE(ChestDraw::Draw(&row, false, 1, {}, random).has_value());
    }
    const auto logs = DebugLog::Logs(ChestDraw::kModule);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), std::string("[OpenChestPage] error: ") + ChestDraw::MismatchText), 2);
    engine::RandomSource random(3);
    EXPECT_FALSE(ChestDraw::Draw(nullptr, false, 1, {}, random).has_value());
    DebugLog::SetEchoToStderr(true);
}

class ChestCreditTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() / ("knotwell_chest_credit_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        m_previous = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
    }
    void TearDown() override {
        DataManager::Instance().SetDataFolder(m_previous);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }
    std::filesystem::path m_root, m_previous;
};

// Coins, lives and stars are the profile's; boosters are the stock's. Neither lands in the other.
TEST_F(ChestCreditTest, ProfileAssetsGoToTheProfileAndBoostersToTheStock) {
    PlayerProfile& p = DataManager::Instance().GetProfile();
    const int coins = p.coins, stars = p.star;
    ChestDraw::Credit({{1, 150}, {101, 2}, {10, 3}, {102, 1}});
    EXPECT_EQ(p.coins, coins + 150);
    EXPECT_EQ(p.star, stars + 3);
    EXPECT_EQ(PropsManager::Count(101), 2);
    EXPECT_EQ(PropsManager::Count(102), 1);
    EXPECT_EQ(PropsManager::Count(1), 0);
}

}  // namespace
