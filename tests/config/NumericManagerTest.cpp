#include "config/GameRes.h"
#include "config/NumericManager.h"
#include "formats/proto/ConfigTables.pb.h"
#include "tests/config/TempResources.h"

namespace {

// Against the tables the build compiled into resources/CsvBin/.
class NumericManagerShipped : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        DebugLog::ClearLogs();
    }
    void TearDown() override {
        DebugLog::SetEchoToStderr(true);
        engine::Resources::SetRoot("resources");
    }
};

TEST_F(NumericManagerShipped, LoadReadsItemsAndElementsOnly) {
    GameRes res;
    NumericManager numeric;
    numeric.Load(res);

    auto cell = numeric.GetGamePropsItem(101);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->mID, 101);
    EXPECT_EQ(cell->mName, "CELL");
    ASSERT_TRUE(numeric.GetElementItem(2).has_value());
    EXPECT_EQ(numeric.GetElementItem(2)->mName, "Lock");
    EXPECT_FALSE(numeric.GetGamePropsItem(104).has_value());
    EXPECT_EQ(numeric.GetGamePropsConfig().size(), res.GetData("GamePropsItem")->size());
    EXPECT_EQ(numeric.GetGameElementsConfig().size(), res.GetData("ElementItem")->size());

    // The hub's tables are not part of the boot load.
    for (int id = -1; id <= 40; ++id) EXPECT_FALSE(numeric.GetChestPoolItem(id).has_value()) << id;
    EXPECT_TRUE(numeric.GetWeeklyTaskList().empty());
    EXPECT_TRUE(numeric.mTeamBadgeDict.empty());
    EXPECT_EQ(DebugLog::Logs("GameRes"),
              (std::vector<std::string>{"[GameRes] CsvBin loaded: KNWProps", "[GameRes] CsvBin loaded: KNWElement"}));
}

TEST_F(NumericManagerShipped, FeatureTablesFillTheHubMaps) {
    GameRes res;
    NumericManager numeric;
    numeric.LoadFeatureTables(res);

    ASSERT_TRUE(numeric.GetChestPoolItem(6).has_value());
    EXPECT_EQ(numeric.GetChestPoolItem(6)->mID, 6);
    const auto& ladder = numeric.GetWeeklyTaskList();
    ASSERT_EQ(ladder.size(), numeric.mWeeklyTaskDict.size());
    ASSERT_FALSE(ladder.empty());
    for (size_t i = 1; i < ladder.size(); ++i) EXPECT_LT(ladder[i - 1].mID, ladder[i].mID);
    EXPECT_FALSE(numeric.mTeamBadgeDict.empty());
    EXPECT_FALSE(numeric.GetGamePropsItem(101).has_value());  // Load was not called
}

TEST_F(NumericManagerShipped, TheSharedInstanceLoadsThroughTheSharedGameRes) {
    NumericManager::Instance().Load();
    EXPECT_TRUE(NumericManager::Instance().GetGamePropsItem(103).has_value());
    EXPECT_NE(GameRes::Instance().GetData("ElementItem"), nullptr);
}

using NumericManagerMissing = TempResources;

TEST_F(NumericManagerMissing, AMissingTableLeavesItsMapEmpty) {
    knotwell::tables::GameProps props;
    props.add_mszdatalist()->set_mid(101);
    WriteTable("KNWProps", props);

    GameRes res;
    NumericManager numeric;
    numeric.Load(res);
    EXPECT_TRUE(numeric.GetGamePropsItem(101).has_value());
    EXPECT_TRUE(numeric.GetGameElementsConfig().empty());
    EXPECT_FALSE(numeric.GetElementItem(2).has_value());
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: KNWElement not exist !!!");

    numeric.LoadFeatureTables(res);
    EXPECT_FALSE(numeric.GetChestPoolItem(6).has_value());
    EXPECT_TRUE(numeric.GetWeeklyTaskList().empty());
}

} // namespace
