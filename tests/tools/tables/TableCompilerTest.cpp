/*
 * Feeds small CSV texts to the table compiler and checks the protobuf rows and diagnostics that
 * come back. The tests on the sample table go through one helper, which bundles the result flag,
 * the filled message and the diagnostics so that a test can inspect them together. Names used in
 * place of numbers come from a separate table, which is loaded first and handed over by pointer.
 * Good input is checked field by field and by a round trip through the dump. Bad input is checked
 * by the position and wording of what is reported, for the compiler and then for the name table
 * itself.
 */
#include "tests/tools/tables/CompilerTestTable.pb.h"
#include "tools/tables/TableCompiler.h"

#include <gtest/gtest.h>

namespace {

using knotwell::test::Sample;
using knotwell::test::SampleItem;

struct Compiled {
    bool ok = false;
    Sample table;
    std::vector<Diagnostic> diagnostics;
};

// The name table is borrowed through a plain pointer, so it must outlive the call; null compiles
// without names. The table and diagnostics are returned by value and stay usable afterwards.
Compiled CompileSample(std::string_view csv, const NameTable* names = nullptr, std::string key = "mID") {
    Compiled out;
    TableCompileOptions options;
    options.keyColumn = std::move(key);
    options.names = names;
    out.ok = TableCompiler::Compile(csv, "sample.csv", out.table, options, out.diagnostics);
    return out;
}

NameTable Names(std::string_view csv) {
    NameTable names;
    std::vector<Diagnostic> diagnostics;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so can't
    // be used in a function that returns one.
    EXPECT_TRUE(names.Load(csv, "names.csv", diagnostics));
    return names;
}

TEST(TableCompiler, EveryCellKindReachesItsField) {
    // The first row fills each column and the second leaves several empty. In the last column, 1
    // and SHADE_LIGHT are two spellings of the same enum value.
    auto c = CompileSample(
        "mID,mBig,mSmall,mScale,mRatio,mOn,mText,mShade,mLevels,mTags,mShades\n"
        "1,-9000000000,4000000000,0.25,-1e-3,TRUE,\" padded, \"\"quoted\"\" \",SHADE_DARK,3|-4|5,a b|,1|SHADE_LIGHT\n"
        "2,+7,0,1,2.5,0,,1,,,\n");
    ASSERT_TRUE(c.ok) << (c.diagnostics.empty() ? "" : c.diagnostics[0].ToString());
    ASSERT_EQ(c.table.mszdatalist_size(), 2);
    const SampleItem& a = c.table.mszdatalist(0);
    EXPECT_EQ(a.mid(), 1);
    EXPECT_EQ(a.mbig(), -9000000000LL);
    // 4000000000 is above the int32 maximum of 2147483647, so this passes only if the cell is read
    // as unsigned.
    EXPECT_EQ(a.msmall(), 4000000000u);
    EXPECT_FLOAT_EQ(a.mscale(), 0.25f);
    EXPECT_DOUBLE_EQ(a.mratio(), -1e-3);
    EXPECT_TRUE(a.mon());
    EXPECT_EQ(a.mtext(), " padded, \"quoted\" ");  // text keeps its spaces
    EXPECT_EQ(a.mshade(), knotwell::test::SHADE_DARK);
    EXPECT_EQ(std::vector<int>(a.mlevels().begin(), a.mlevels().end()), (std::vector<int>{3, -4, 5}));
    // A separator at the end adds an empty last element: "a b|" gives two tags, while a wholly
    // empty list cell gives no elements, as mLevels in the second row shows.
    EXPECT_EQ(std::vector<std::string>(a.mtags().begin(), a.mtags().end()), (std::vector<std::string>{"a b", ""}));
    ASSERT_EQ(a.mshades_size(), 2);
    EXPECT_EQ(a.mshades(0), knotwell::test::SHADE_LIGHT);
    EXPECT_EQ(a.mshades(1), knotwell::test::SHADE_LIGHT);

    const SampleItem& b = c.table.mszdatalist(1);
    EXPECT_EQ(b.mbig(), 7);
    EXPECT_FALSE(b.mon());
    EXPECT_TRUE(b.has_msmall());   // a written 0 is kept
    EXPECT_FALSE(b.has_mtext());   // an empty cell is absent
    EXPECT_EQ(b.mshade(), knotwell::test::SHADE_LIGHT);
    EXPECT_EQ(b.mlevels_size(), 0);
}

TEST(TableCompiler, NotesBlankLinesAndMissingColumns) {
    // The column headed #why is a note and needs no matching field. The blank line and the row of
    // bare commas are skipped without an empty-key error, so of the four lines after the header
    // only the rows with keys 5 and 6 remain.
    auto c = CompileSample("#why,mID,mText\n\nanything,5,x\n,,\n,6,\n");
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.table.mszdatalist_size(), 2);
    EXPECT_EQ(c.table.mszdatalist(0).mid(), 5);
    EXPECT_FALSE(c.table.mszdatalist(0).has_mbig());  // not in the header: absent
    EXPECT_EQ(c.table.mszdatalist(1).mid(), 6);
}

TEST(TableCompiler, NamesStandForNumbersInIntegerCells) {
    NameTable names = Names("Name,Value\nKEY_A,4100\nKEY_NEG,-2\n");
    // KEY_A stands in the key, in a list and in a text cell, so one row shows both where a name is
    // replaced by 4100 and where it is kept as written.
    auto c = CompileSample("mID,mBig,mLevels,mText\nKEY_A,KEY_NEG,KEY_A|1,KEY_A\n", &names);
    ASSERT_TRUE(c.ok) << (c.diagnostics.empty() ? "" : c.diagnostics[0].ToString());
    EXPECT_EQ(c.table.mszdatalist(0).mid(), 4100);
    EXPECT_EQ(c.table.mszdatalist(0).mbig(), -2);
    EXPECT_EQ(c.table.mszdatalist(0).mlevels(0), 4100);
    EXPECT_EQ(c.table.mszdatalist(0).mtext(), "KEY_A");  // text cells are never looked up
}

TEST(TableCompiler, DumpCompilesBackToTheSameTable) {
    // The text cell holds a comma, quotes and a line break, and the second row's text starts with
    // spaces; the dump has to quote and keep these for the second compile to agree.
    auto first = CompileSample(
        "mID,mBig,mSmall,mScale,mRatio,mOn,mText,mShade,mLevels,mTags,mShades\n"
        "1,-5,7,0.1,3.14159,true,\"a,b \"\"c\"\"\nd\",SHADE_DARK,1|2,x|y z,SHADE_NONE\n"
        "2,,,,,,  lead,,,,\n");
    ASSERT_TRUE(first.ok);
    const std::string dumped = TableCompiler::Dump(first.table);
    auto second = CompileSample(dumped);
    ASSERT_TRUE(second.ok) << dumped;
    // Comparing the serialized bytes also catches a field that changes between absent and a
    // written zero, which comparing values alone would miss.
    EXPECT_EQ(second.table.SerializeAsString(), first.table.SerializeAsString()) << dumped;
}

// Each bad input names its place; the whole table is refused.
TEST(TableCompiler, ErrorsNameFileLineAndColumn) {
    // With a name table present, the message for a bad integer ends in "nor a known name"; without
    // one, that part is left out.
    NameTable names = Names("Name,Value\nKEY_A,1\n");
    struct Case {
        const char* csv;
        int line, column;
        // Only a fragment, searched for within the message, so the wording around it may change.
        const char* message;
    };
    // A row that is too long is reported at its first extra field, "1,a,b" at column 5; one that
    // is too short just past its end, "1,a" at column 4.
    const Case cases[] = {
        {"", 1, 1, "no header row"},
        {"mID,mFoo\n1,2\n", 1, 5, "unknown column 'mFoo'"},
        {"mID,mText,mText\n1,a,b\n", 1, 11, "appears twice (first at column 5)"},
        {"mID,,mText\n", 1, 5, "empty column name"},
        {"mID,mPoint\n", 1, 5, "is a message"},
        {"mText\nx\n", 1, 1, "key column 'mID' is missing"},
        {"mID,mText\n1,a,b\n", 2, 5, "row has 3 fields, the header has 2"},
        {"mID,mText\n1,a\n,b\n", 3, 1, "empty mID: every row needs its key"},
        {"mID,mText\n1,a\n  ,b\n", 3, 1, "empty mID"},
        {"mID,mText,mOn\n1,a\n", 2, 4, "row has 2 fields, the header has 3"},
        {"mID,mBig\n1,12x\n", 2, 3, "'12x' is not a whole number (column mBig)"},
        {"mID\n2147483648\n", 2, 1, "out of range for int32"},
        {"mID,mSmall\n1,-1\n", 2, 3, "0 or more"},
        {"mID,mScale\n1,1e39\n", 2, 3, "out of range for float"},
        {"mID,mRatio\n1,nan\n", 2, 3, "is not a number"},
        {"mID,mOn\n1,yes\n", 2, 3, "not true, false, 1 or 0"},
        {"mID,mShade\n1,SHADE_PINK\n", 2, 3, "not a value of Shade (SHADE_NONE, SHADE_LIGHT, SHADE_DARK)"},
        {"mID,mShade\n1,7\n", 2, 3, "not a value of Shade"},
        {"mID,mLevels\n1,1|x|3\n", 2, 3, "'x' is not a whole number, nor a known name (column mLevels, value 2)"},
        {"mID,mText\n1,\"\xC3\x28\"\n", 2, 3, "not valid UTF-8"},
        {"mID,mText\n1,\"ab\xC3\"\n", 2, 3, "not valid UTF-8"},  // cut off at the end
        {"mID,mText\n1,a\n\n1,b\n", 4, 1, "duplicate mID 1 (first at line 2)"},
        {"mID,mText\n1,\"ab\"c\n", 2, 7, "after the closing quote"},
        {"mID,mText\n1,a\"b\n", 2, 4, "quote inside an unquoted field"},
        {"mID,mText\n1,\"never closed\n", 2, 3, "not closed"},
        {"mID,mBig\nKEY_B,1\n", 2, 1, "'KEY_B' is not a whole number, nor a known name"},
    };
    for (const Case& c : cases) {
        auto result = CompileSample(c.csv, &names);
        EXPECT_FALSE(result.ok) << c.csv;
        // Must be an ASSERT: front() on an empty vector is undefined.
        ASSERT_FALSE(result.diagnostics.empty()) << c.csv;
        const Diagnostic& d = result.diagnostics.front();
        EXPECT_EQ(d.file, "sample.csv");
        EXPECT_EQ(d.line, c.line) << c.csv << " -> " << d.ToString();
        EXPECT_EQ(d.column, c.column) << c.csv << " -> " << d.ToString();
        EXPECT_NE(d.message.find(c.message), std::string::npos) << c.csv << " -> " << d.ToString();
    }
}

TEST(TableCompiler, NamesWithoutANameTableAreNotNumbers) {
    auto c = CompileSample("mID\nKEY_A\n");
    ASSERT_FALSE(c.ok);
    // Compares the whole string, so this also fixes the printed layout of file, line, column,
    // severity and message.
    EXPECT_EQ(c.diagnostics[0].ToString(), "sample.csv:2:1: error: 'KEY_A' is not a whole number (column mID)");
}

TEST(TableCompiler, ReportsEveryBadCellNotOnlyTheFirst) {
    auto c = CompileSample("mID,mBig\n1,a\n2,b\n3,4\n");
    ASSERT_FALSE(c.ok);
    ASSERT_EQ(c.diagnostics.size(), 2u);
    EXPECT_EQ(c.diagnostics[1].line, 3);
}

TEST(TableCompiler, RefusesAMessageWithoutRows) {
    knotwell::test::NotATable notATable;
    std::vector<Diagnostic> diagnostics;
    EXPECT_FALSE(TableCompiler::Compile("mID\n1\n", "x.csv", notATable, {}, diagnostics));
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_NE(diagnostics[0].message.find("no repeated row message"), std::string::npos);
}

TEST(NameTable, RejectsMalformedAndRepeatedNames) {
    struct Case {
        const char* csv;
        int line, column;
        const char* message;
    };
    // Names and values must both be unique: the last case repeats the value 1 under a new name and
    // is reported at the value, column 7, after the six characters of "KEY_B,".
    const Case cases[] = {
        {"Id,Value\n", 1, 1, "header \"Name,Value\""},
        {"Name,Value\n9KEY,1\n", 2, 1, "is not a name"},
        {"Name,Value\nKEY_A,one\n", 2, 7, "not a whole 32-bit number"},
        {"Name,Value\nKEY_A,1\nKEY_A,2\n", 3, 1, "already defined at line 2"},
        {"Name,Value\nKEY_A,1\nKEY_B,1\n", 3, 7, "already taken by KEY_A"},
    };
    for (const Case& c : cases) {
        // A new table for each case, since KEY_A recurs and the check for emptiness must reflect
        // this load alone.
        NameTable names;
        std::vector<Diagnostic> diagnostics;
        EXPECT_FALSE(names.Load(c.csv, "names.csv", diagnostics)) << c.csv;
        ASSERT_FALSE(diagnostics.empty()) << c.csv;
        EXPECT_EQ(diagnostics[0].line, c.line) << diagnostics[0].ToString();
        EXPECT_EQ(diagnostics[0].column, c.column) << diagnostics[0].ToString();
        EXPECT_NE(diagnostics[0].message.find(c.message), std::string::npos) << diagnostics[0].ToString();
        EXPECT_TRUE(names.Empty());  // nothing of a bad file is kept
    }
    // Across files too.
    NameTable names;
    std::vector<Diagnostic> diagnostics;
    ASSERT_TRUE(names.Load("Name,Value\nKEY_A,1\n", "a.csv", diagnostics));
    // Loads into the same table, so the clash is with a name from a.csv, and the message has to
    // give that file as well as the line.
    EXPECT_FALSE(names.Load("Name,Value\nKEY_A,2\n", "b.csv", diagnostics));
    EXPECT_NE(diagnostics.back().message.find("already defined at a.csv:2"), std::string::npos);
    // The refused second file has not replaced the value from the first.
    EXPECT_EQ(names.Find("KEY_A"), 1);
}

} // namespace
