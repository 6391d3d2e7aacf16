// The shipped table binaries are read with these messages, so their field numbers and types are a
// wire contract: a renumbered or retyped column would silently read garbage.
#include "formats/proto/ConfigTables.pb.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;

// "1 mID int, 2 mName text, ..." from the message, in field number order.
std::string Columns(const Descriptor* row) {
    std::string out;
    // Looks fields up by number and counts up to the number of fields, so the numbers must have no
    // gaps. With fields 1, 2 and 4 the count is 3, the lookup of 3 fails, and the text ends in
    // "(no field 3)".
    for (int n = 1; n <= row->field_count(); ++n) {
        const FieldDescriptor* f = row->FindFieldByNumber(n);
        if (!f) return out + " (no field " + std::to_string(n) + ")";
        if (!out.empty()) out += ", ";
        out += std::to_string(n) + " " + f->name() + " ";
        // The label counts as well as the type: a required or repeated int32 comes out as
        // "unexpected int32" and fails the comparison.
        if (f->type() == FieldDescriptor::TYPE_INT32 && f->is_optional()) out += "int";
        else if (f->type() == FieldDescriptor::TYPE_STRING && f->is_optional()) out += "text";
        else out += std::string("unexpected ") + f->type_name();
    }
    return out;
}

// Works on descriptors, not on generated accessors, so a renamed or retyped column shows up as a
// difference between two readable strings and not as a compile error.
TEST(ConfigTables, EveryTableHoldsItsRowsInFieldOneWithTheShippedColumns) {
    struct Table {
        const char* table;
        const char* row;
        const char* columns;
    };
    // A table that is not listed here goes unchecked. A deliberate change to a column has to be
    // made in its string as well.
    const Table tables[] = {
        {"Localization", "LocalizationItem", "1 mID int, 2 mLanguage text, 3 mLanguageDes text, 4 mEnabled int"},
        {"Language", "LanguageItem", "1 mID int, 2 mValue text"},
        {"GameProps", "GamePropsItem",
         "1 mID int, 2 mName text, 3 mLocName int, 4 mLocText int, 5 mSprite text, 6 mCount int, 7 mPrice int, "
         "8 mPriceUnit text, 9 mStartLevel int, 10 mType int, 11 mElementId int"},
        {"Element", "ElementItem",
         "1 mID int, 2 mStartLevel int, 3 mIntroduction int, 4 mName text, 5 mIsGroup int, 6 mPrefab text"},
        {"ChestPool", "ChestPoolItem",
         "1 mID int, 2 mContent text, 3 mCount text, 4 mWeight text, 5 mSprite text, 6 mSpine text, 7 mText text"},
        {"WeeklyTask", "WeeklyTaskItem", "1 mID int, 2 mTargetCount int, 3 mContent text"},
        {"TeamBadge", "TeamBadgeItem", "1 mID int, 2 mImage text"},
        {"GameBuild", "GameBuildItem",
         "1 mID int, 2 mImgID int, 3 mName text, 4 mLocName int, 5 mParts text, 6 mRole int"},
        {"GameBuildPart", "GameBuildPartItem", "1 mID int, 2 mName text, 3 mLocName int, 4 mStarCount int"},
        {"GameRole", "GameRoleItem", "1 mID int, 2 mSprite text, 3 mPrefab text, 4 mName int"},
        {"GuideDialog", "GuideDialogItem", "1 mID int, 2 mBuildId int, 3 mLocChat int, 4 mRoleId int"},
        {"MergeSkin", "MergeSkinItem", "1 mID int, 2 mName int, 3 mBallsName text"},
        {"GomokuNpc", "GomokuNpcItem",
         "1 mID int, 2 mName text, 3 mLocName int, 4 mLocText int, 5 mSprite text, 6 mSprite2 text, "
         "7 mUnlockPrice int, 8 mUnlockUnit text, 9 mPlayPrice int, 10 mPlayUnit text, 11 mGrade int, 12 mSkill int"},
        {"SudokuArea", "SudokuAreaItem",
         "1 mID int, 2 mName text, 3 mIndex int, 4 mCount int, 5 mTextFile text"},
    };
    // Any message leads to the file that declares it; the lookups below search that one file, so
    // all the tables must be declared there at top level.
    const auto* file = knotwell::tables::GameProps::descriptor()->file();
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
    for (const Table& t : tables) {
        const Descriptor* table = file->FindMessageTypeByName(t.table);
        // The fatal checks guard the calls after them: field(0) needs at least one field, and
        // message_type() is null for a field that is not a message. A failure ends the test, so
        // later tables are not reached.
        ASSERT_NE(table, nullptr) << t.table;
        ASSERT_EQ(table->field_count(), 1) << t.table;
        const FieldDescriptor* rows = table->field(0);
        EXPECT_EQ(rows->number(), 1) << t.table;
        EXPECT_EQ(rows->name(), "mSzDataList") << t.table;
        EXPECT_TRUE(rows->is_repeated()) << t.table;
        ASSERT_EQ(rows->type(), FieldDescriptor::TYPE_MESSAGE) << t.table;
        EXPECT_EQ(rows->message_type()->name(), t.row) << t.table;
        EXPECT_EQ(Columns(rows->message_type()), t.columns) << t.row;
    }
}

// Bytes written by hand from the wire rules: a table is field 1 (length-delimited rows); an int is a
// plain varint, ten bytes when negative; an absent column reads as its default.
TEST(ConfigTables, DecodesHandWrittenWireBytes) {
    // A key byte is the field number times 8 plus the wire type: column 2 as text is 2 * 8 + 2 =
    // 0x12. "CELL" is a literal of its own because its C and E would otherwise be read as digits
    // of the hex escape. The columns stand in ascending order, as the serializer writes them; the
    // byte comparison at the end relies on that.
    const std::string row =
        "\x08\x65"                                        // 1 mID = 101
        "\x12\x04" "CELL"                                 // 2 mName
        "\x38\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"    // 7 mPrice = -1
        "\x48\x03";                                       // 9 mStartLevel = 3
    // The row is 2 + 6 + 11 + 2 = 21 bytes long. A length below 128 fits in one varint byte, so a
    // single char is enough; a longer row would need a real varint here.
    std::string bytes = "\x0a" + std::string(1, static_cast<char>(row.size())) + row;
    bytes += std::string("\x0a\x02\x08\x02", 4);  // a second row: mID = 2, nothing else

    knotwell::tables::GameProps table;
    ASSERT_TRUE(table.ParseFromString(bytes));
    ASSERT_EQ(table.mszdatalist_size(), 2);
    const auto& first = table.mszdatalist(0);
    EXPECT_EQ(first.mid(), 101);
    EXPECT_EQ(first.mname(), "CELL");
    EXPECT_EQ(first.mprice(), -1);
    EXPECT_EQ(first.mstartlevel(), 3);
    // Columns missing from the bytes read as 0 or as empty text.
    EXPECT_EQ(first.mlocname(), 0);
    EXPECT_EQ(first.msprite(), "");
    EXPECT_EQ(table.mszdatalist(1).mid(), 2);

    // Writing the same values gives the same bytes back.
    EXPECT_EQ(table.SerializeAsString(), bytes);
}

} // namespace
