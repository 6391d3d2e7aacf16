/*
 * Drives GameRes against small tables written into a temporary resources folder. Props builds a
 * table message, WriteTable stores it, LoadData decodes it into rows held per row class, and Names
 * flattens those rows so that one assertion compares keys and names together. A load is judged by
 * its returned bool, by the last line logged under "GameRes" and by the rows held afterwards. The
 * failure checks load a good table first, because a failed load must leave those rows in place.
 */
#include "config/AssetBundleMgr.h"
#include "config/ConfigItems.h"
#include "config/GameRes.h"
#include "formats/proto/ConfigTables.pb.h"
#include "tests/config/TempResources.h"

namespace {

namespace tables = knotwell::tables;

// Rows go in as listed, repeats included, which the repeated-key test needs. mCount is set to ten
// times the id, so id 2 carries 20 and a map keyed by mCount cannot be mistaken for one keyed by
// mID.
tables::GameProps Props(std::initializer_list<std::pair<int, const char*>> rows) {
    tables::GameProps table;
    for (const auto& [id, name] : rows) {
        auto* row = table.add_mszdatalist();
        row->set_mid(id);
        row->set_mname(name);
        row->set_mcount(id * 10);
    }
    return table;
}

// No rows held and an empty map both come out as an empty result here, so a test that must tell
// them apart asks has_value() itself.
std::map<int, std::string> Names(const std::optional<std::map<int, GamePropsItem>>& rows) {
    std::map<int, std::string> names;
    if (rows) {
        for (const auto& [id, row] : *rows) names[id] = row.mName;
    }
    return names;
}

using GameResTest = TempResources;

// Key 1 comes twice, first with "a" and then with "c". The later row overwrites the earlier one,
// so three written rows leave two held ones.
TEST_F(GameResTest, KeepsRowsByKeyAndALaterRepeatWins) {
    WriteTable("Props", Props({{1, "a"}, {2, "b"}, {1, "c"}}));
    GameRes res;
    EXPECT_FALSE(res.GetData<GamePropsItem>().has_value());

    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("Props", "mID", false, false)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] CsvBin loaded: Props");
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{1, "c"}, {2, "b"}}));
    EXPECT_EQ(res.GetData<GamePropsItem>()->at(2).mCount, 20);
    // Lookup by class name answers with something comparable to nullptr, null for a class with no
    // load behind it, while the typed GetData answers with an optional.
    ASSERT_NE(res.GetData("GamePropsItem"), nullptr);
    EXPECT_EQ(res.GetData("GamePropsItem")->size(), 2u);
    EXPECT_EQ(res.GetData("ElementItem"), nullptr);
}

// The second argument names the column that becomes the map key. With mCount the ids 1 and 2 turn
// into the keys 10 and 20.
TEST_F(GameResTest, TheKeyColumnIsChosenByName) {
    WriteTable("Props", Props({{1, "a"}, {2, "b"}}));
    GameRes res;
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("Props", "mCount", false, false)));
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{10, "a"}, {20, "b"}}));
}

// Both the row and the map around it are changed through the first copy. If either were shared
// with GameRes, the second call would show the new name or no row at all.
TEST_F(GameResTest, GetDataHandsOutIndependentCopies) {
    WriteTable("Props", Props({{101, "CELL"}}));
    GameRes res;
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("Props", "mID", false, false)));
    auto first = res.GetData<GamePropsItem>();
    first->at(101).mName = "changed";
    first->erase(101);
    auto second = res.GetData<GamePropsItem>();
    ASSERT_EQ(second->size(), 1u);
    EXPECT_EQ(second->at(101).mName, "CELL");
}

// Rows are held per row class, not per table name, so B meets the rows of A. With the third
// argument false B replaces them and row 1 disappears; with true row 1 stays, row 2 becomes "b2"
// and row 3 is added.
TEST_F(GameResTest, ASecondTableOfTheSameRowClassReplacesOrMerges) {
    WriteTable("A", Props({{1, "a1"}, {2, "a2"}}));
    WriteTable("B", Props({{2, "b2"}, {3, "b3"}}));
    GameRes res;
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("A", "mID", false, false)));
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("B", "mID", false, false)));
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{2, "b2"}, {3, "b3"}}));

    // Loading A again without merging drops row 3 left by the first B, so the merge below starts
    // from exactly rows 1 and 2.
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("A", "mID", false, false)));
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("B", "mID", true, false)));
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{1, "a1"}, {2, "b2"}, {3, "b3"}}));

    // Merging with nothing held yet simply starts the map.
    GameRes fresh;
    ASSERT_TRUE((fresh.LoadData<tables::GameProps, GamePropsItem>("B", "mID", true, false)));
    EXPECT_EQ(Names(fresh.GetData<GamePropsItem>()), (std::map<int, std::string>{{2, "b2"}, {3, "b3"}}));
}

TEST_F(GameResTest, AFailedLoadLogsAndKeepsThePreviousRows) {
    WriteTable("Props", Props({{1, "a"}}));
    WriteFile("CsvBin/Picture.png", "\x89PNG\r\n\x1a\n");
    // In the protobuf wire format a byte with its top bit set announces another one, so these four
    // end inside the first field tag and parsing fails.
    WriteFile("CsvBin/Garbage.bytes", "\xff\xff\xff\xff");
    GameRes res;
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("Props", "mID", false, false)));

    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Missing", "mID", false, false)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: Missing not exist !!!");

    // A resource named Picture exists, but as an image. That gives its own message, distinct from
    // the "not exist" of a name with no file.
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Picture", "mID", false, false)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: LoadData Picture Error !!!  Please Check FileName!!!");

    // A table that does not decode is a missing one: nothing thrown, so the boot goes on.
    bool loaded = true;
    EXPECT_NO_THROW((loaded = res.LoadData<tables::GameProps, GamePropsItem>("Garbage", "mID", false, false)));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(LastLog("GameRes"),
              "[GameRes] error: LoadData Garbage: not a GameProps table (4 bytes of the resource CsvBin/Garbage); "
              "treated as missing, its features use their defaults. Rebuild the tables (tools/tables) or reinstall");
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Garbage", "mID", true, false))) << "merging too";

    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{1, "a"}}));
}

// Both refusals come from comparing names and types, not from the data: mName exists but holds
// text, and GameProps rows cannot fill an ElementItem. The null lookups at the end show that a
// refused load leaves no empty entry behind.
TEST_F(GameResTest, RefusesAKeyThatIsNoIntColumnAndAMismatchedRowClass) {
    WriteTable("Props", Props({{1, "a"}}));
    GameRes res;
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Props", "mName", false, false)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: LoadData Props: GamePropsItem has no int column mName");
    EXPECT_FALSE((res.LoadData<tables::GameProps, ElementItem>("Props", "mID", false, false)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: LoadData Props: table GameProps does not hold ElementItem rows");
    EXPECT_EQ(res.GetData("GamePropsItem"), nullptr);
    EXPECT_EQ(res.GetData("ElementItem"), nullptr);
}

// The fourth argument picks the table package over CsvBin. KNWPacked exists in both places, with
// row 7 in the package and row 8 built in, so the held id tells which one was read.
TEST_F(GameResTest, ReadsFromTheTablePackageWhenAsked) {
    const std::string bytes = Props({{7, "packaged"}}).SerializeAsString();
    WriteFile("assets/StreamingAssets", "table\n");
    WriteFile("assets/table/KNWPacked.bytes", bytes);
    WriteFile("assets/table/Picture.png", "\x89PNG\r\n\x1a\n");
    WriteFile("assets/table/Broken.bytes", "\xff\xff\xff\xff");
    WriteTable("KNWPacked", Props({{8, "built in"}}));
    // AssetBundleMgr keeps static state that outlives a test. It is emptied before use, and again
    // at the end so that later tests do not see this package.
    AssetBundleMgr::Clear();
    AssetBundleMgr::SetAssetFolder(m_root / "assets");
    ASSERT_TRUE(AssetBundleMgr::InitlizeAssetBundle());

    GameRes res;
    ASSERT_TRUE((res.LoadData<tables::GameProps, GamePropsItem>("KNWPacked", "mID", false, true)));
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{7, "packaged"}}));
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("KNWOther", "mID", false, true)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: KNWOther not exist !!!");
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Picture", "mID", false, true)));
    EXPECT_EQ(LastLog("GameRes"), "[GameRes] error: LoadData Picture Error !!!  Please Check FileName!!!");
    EXPECT_FALSE((res.LoadData<tables::GameProps, GamePropsItem>("Broken", "mID", false, true)));
    EXPECT_NE(LastLog("GameRes").find("LoadData Broken: not a GameProps table (4 bytes of the table package's Broken)"),
              std::string::npos)
        << LastLog("GameRes");
    EXPECT_EQ(Names(res.GetData<GamePropsItem>()), (std::map<int, std::string>{{7, "packaged"}}));
    AssetBundleMgr::Clear();
}

} // namespace
