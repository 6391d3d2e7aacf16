/*
 * Checks how NumericManager fills its maps from config tables read through a GameRes. That happens
 * in two independent steps: Load brings in items and elements, LoadFeatureTables brings in chest
 * pools, weekly tasks and team badges. The tests run on the shipped tables, on a folder holding a
 * single table, and on a copy of the shipped tables with one damaged. The rule behind them is that
 * an unreadable table empties only its own map, while the others load and nothing is thrown.
 */
#include "config/GameRes.h"
#include "config/NumericManager.h"
#include "formats/proto/ConfigTables.pb.h"
#include "tests/config/TempResources.h"

#include <algorithm>
#include <functional>

namespace {

// Against the tables the build compiled into resources/CsvBin/.
class NumericManagerShipped : public ::testing::Test {
protected:
    // The log is shared by the whole process. It is cleared here because the first test compares
    // it in full, and lines from earlier tests would break that comparison.
    void SetUp() override {
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        DebugLog::ClearLogs();
    }
    // Undoes both process-wide settings, so that later tests start from the default root and see
    // log output again.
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
    // Equal sizes show that no row was lost on the way from GameRes into the manager's own maps.
    EXPECT_EQ(numeric.GetGamePropsConfig().size(), res.GetData("GamePropsItem")->size());
    EXPECT_EQ(numeric.GetGameElementsConfig().size(), res.GetData("ElementItem")->size());

    // The hub's tables are not part of the boot load.
    for (int id = -1; id <= 40; ++id) EXPECT_FALSE(numeric.GetChestPoolItem(id).has_value()) << id;
    EXPECT_TRUE(numeric.GetWeeklyTaskList().empty());
    EXPECT_TRUE(numeric.mTeamBadgeDict.empty());
    // Comparing the complete log proves that exactly two tables were read, the items before the
    // elements. A table added to Load has to be added here too.
    EXPECT_EQ(DebugLog::Logs("GameRes"),
              (std::vector<std::string>{"[GameRes] CsvBin loaded: KNWProps", "[GameRes] CsvBin loaded: KNWElement"}));
}

TEST_F(NumericManagerShipped, FeatureTablesFillTheHubMaps) {
    GameRes res;
    NumericManager numeric;
    // Called without Load before it, which shows that the feature tables do not depend on the
    // items. The last check confirms that the items stay empty.
    numeric.LoadFeatureTables(res);

    ASSERT_TRUE(numeric.GetChestPoolItem(6).has_value());
    EXPECT_EQ(numeric.GetChestPoolItem(6)->mID, 6);
    const auto& ladder = numeric.GetWeeklyTaskList();
    ASSERT_EQ(ladder.size(), numeric.mWeeklyTaskDict.size());
    ASSERT_FALSE(ladder.empty());
    // The comparison is strict, so the list must be sorted by id and free of repeats. It starts at
    // 1 because each entry is compared with the one before it.
    for (size_t i = 1; i < ladder.size(); ++i) EXPECT_LT(ladder[i - 1].mID, ladder[i].mID);
    EXPECT_FALSE(numeric.mTeamBadgeDict.empty());
    EXPECT_FALSE(numeric.GetGamePropsItem(101).has_value());  // Load was not called
}

TEST_F(NumericManagerShipped, TheSharedInstanceLoadsThroughTheSharedGameRes) {
    // Load without an argument goes through GameRes::Instance(). Checking the rows in that object
    // as well shows that no private GameRes was used.
    NumericManager::Instance().Load();
    EXPECT_TRUE(NumericManager::Instance().GetGamePropsItem(103).has_value());
    EXPECT_NE(GameRes::Instance().GetData("ElementItem"), nullptr);
}

using NumericManagerMissing = TempResources;

TEST_F(NumericManagerMissing, AMissingTableLeavesItsMapEmpty) {
    knotwell::tables::GameProps props;
    // Only the id is set and the other fields keep their protobuf defaults, which is enough for
    // the row to be held and found.
    props.add_mszdatalist()->set_mid(101);
    WriteTable("KNWProps", props);

    GameRes res;
    NumericManager numeric;
    numeric.Load(res);
    EXPECT_TRUE(numeric.GetGamePropsItem(101).has_value());
    EXPECT_TRUE(numeric.GetGameElementsConfig().empty());
    EXPECT_FALSE(numeric.GetElementItem(2).has_value());
    // The elements are read after the items, so the missing table is the last thing logged.
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: KNWElement not exist !!!");

    // None of the feature tables exists in this folder. The call must still return normally and
    // leave its lookups empty.
    numeric.LoadFeatureTables(res);
    EXPECT_FALSE(numeric.GetChestPoolItem(6).has_value());
    EXPECT_TRUE(numeric.GetWeeklyTaskList().empty());
}

// A compiled table that does not decode (a broken build, a damaged install) is treated exactly as a
// missing one: logged, its map empty, every other table loaded, nothing thrown at the boot.
struct CorruptTable {
    const char* table;
    // A function rather than a map name, so each case can also look through the accessors. The
    // weekly task case, for example, checks both the map and the list returned by
    // GetWeeklyTaskList.
    std::function<bool(const NumericManager&)> mapIsEmpty;
};
// GoogleTest finds this overload through the type's namespace and uses it to show the parameter by
// table name. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CorruptTable& c, std::ostream* os) { *os << c.table; }

class NumericManagerCorrupt : public TempResources, public ::testing::WithParamInterface<CorruptTable> {
protected:
    void SetUp() override {
        TempResources::SetUp();
        // The shipped tables, with one of them garbage.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "CsvBin")) {
            std::filesystem::create_directories(m_root / "CsvBin");
            std::filesystem::copy_file(entry.path(), m_root / "CsvBin" / entry.path().filename());
        }
        // Has to follow the copying: it overwrites the good copy, whereas copy_file would throw if
        // the target already existed.
        WriteFile("CsvBin/" + std::string(GetParam().table) + ".bytes", "\xff\xff\xff\xff garbage");
    }
};

TEST_P(NumericManagerCorrupt, IsLoggedAndTreatedAsMissing) {
    const CorruptTable& c = GetParam();
    GameRes res;
    NumericManager numeric;
    EXPECT_NO_THROW(numeric.Load(res));
    EXPECT_NO_THROW(numeric.LoadFeatureTables(res));

    EXPECT_TRUE(c.mapIsEmpty(numeric));
    const std::vector<std::pair<const char*, bool>> maps = {
        {"KNWProps", numeric.mGamePropsDict.empty()},    {"KNWElement", numeric.mElementDict.empty()},
        {"KNWChestPool", numeric.mChestPoolDict.empty()}, {"KNWWeeklyTask", numeric.mWeeklyTaskDict.empty()},
        {"KNWTeamBadge", numeric.mTeamBadgeDict.empty()}};
    for (const auto& [table, empty] : maps) {
        // The name is wrapped in a std::string so that the text is compared. Two const char* would
        // be compared by address.
        if (std::string(table) != c.table) { EXPECT_FALSE(empty) << table << " must still load"; }
    }
    const auto lines = DebugLog::Logs("GameRes");
    // The prefix stops after "not a " because what follows is the table's message type, which
    // differs from case to case.
    const std::string expected = "[GameRes] error: LoadData " + std::string(c.table) + ": not a ";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(expected); }), 1)
        << LastLog("GameRes");
    // The count above covers the damaged table; this one runs over all lines, so a second table
    // wrongly reported as missing would raise it to 2.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("treated as missing") != std::string::npos; }), 1);
}

// The last argument names each case after its table, so a failing one can be recognised and run
// alone. GoogleTest requires these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Tables, NumericManagerCorrupt,
    ::testing::Values(CorruptTable{"KNWProps", [](const NumericManager& n) { return n.GetGamePropsConfig().empty(); }},
                      CorruptTable{"KNWElement", [](const NumericManager& n) { return n.GetGameElementsConfig().empty(); }},
                      CorruptTable{"KNWChestPool", [](const NumericManager& n) { return n.mChestPoolDict.empty(); }},
                      CorruptTable{"KNWWeeklyTask",
                                   [](const NumericManager& n) { return n.mWeeklyTaskDict.empty() && n.GetWeeklyTaskList().empty(); }},
                      CorruptTable{"KNWTeamBadge", [](const NumericManager& n) { return n.mTeamBadgeDict.empty(); }}),
    [](const auto& info) { return std::string(info.param.table); });

} // namespace
