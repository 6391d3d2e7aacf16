// Each row record copies every column from its decoded row, each into the field of the same name.
#include "config/ConfigItems.h"
#include "formats/proto/ConfigTables.pb.h"

#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

namespace {

namespace tables = knotwell::tables;
using google::protobuf::FieldDescriptor;

// Every int column holds 1000 + its field number and every text column its own name, so a column
// copied into the wrong field shows.
template <class T>
T Filled() {
    // The row is filled through protobuf reflection, so a column added to the table gets its value
    // with no change here. Its check in the test below still has to be written by hand.
    T row;
    const auto* d = row.GetDescriptor();
    const auto* r = row.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        // Only two column types are told apart: whatever is not int32 is set as a string. A table
        // with a column of another type, such as int64 or a repeated one, needs its own branch,
        // since SetString is valid only for a single string field.
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT32) r->SetInt32(&row, f, 1000 + f->number());
        else r->SetString(&row, f, f->name());
    }
    return row;
}

// The value Filled puts into the int column with this field number, so Int(4) is 1004. The offset
// keeps it well away from the 0 of a field that was never copied. The argument is the number from
// the table's schema, not the column's position.
int Int(int number) { return 1000 + number; }

// Each block fills one table's row, converts it and names the field expected for each value. The
// expectations are written out instead of being taken from the descriptor, so they also pin the
// schema: renumbering an int column or renaming a text one fails here.
TEST(ConfigItems, EveryColumnLandsInItsField) {
    {
        auto r = LocalizationItem::FromMessage(Filled<tables::LocalizationItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mLanguage, "mLanguage");
        EXPECT_EQ(r.mLanguageDes, "mLanguageDes");
        EXPECT_EQ(r.mEnabled, Int(4));
    }
    {
        auto r = LanguageItem::FromMessage(Filled<tables::LanguageItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mValue, "mValue");
    }
    {
        // Neighbouring columns of one type are the easy ones to swap. If mLocName and mLocText
        // changed places, the checks would see 1004 and 1003 instead of 1003 and 1004.
        auto r = GamePropsItem::FromMessage(Filled<tables::GamePropsItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mLocName, Int(3));
        EXPECT_EQ(r.mLocText, Int(4));
        EXPECT_EQ(r.mSprite, "mSprite");
        EXPECT_EQ(r.mCount, Int(6));
        EXPECT_EQ(r.mPrice, Int(7));
        EXPECT_EQ(r.mPriceUnit, "mPriceUnit");
        EXPECT_EQ(r.mStartLevel, Int(9));
        EXPECT_EQ(r.mType, Int(10));
        EXPECT_EQ(r.mElementId, Int(11));
    }
    {
        auto r = ElementItem::FromMessage(Filled<tables::ElementItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mStartLevel, Int(2));
        EXPECT_EQ(r.mIntroduction, Int(3));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mIsGroup, Int(5));
        EXPECT_EQ(r.mPrefab, "mPrefab");
    }
    {
        // mCount is text in this table, unlike the int mCount of GamePropsItem, so it is compared
        // with its own name.
        auto r = ChestPoolItem::FromMessage(Filled<tables::ChestPoolItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mContent, "mContent");
        EXPECT_EQ(r.mCount, "mCount");
        EXPECT_EQ(r.mWeight, "mWeight");
        EXPECT_EQ(r.mSprite, "mSprite");
        EXPECT_EQ(r.mSpine, "mSpine");
        EXPECT_EQ(r.mText, "mText");
    }
    {
        auto r = WeeklyTaskItem::FromMessage(Filled<tables::WeeklyTaskItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mTargetCount, Int(2));
        EXPECT_EQ(r.mContent, "mContent");
    }
    {
        auto r = TeamBadgeItem::FromMessage(Filled<tables::TeamBadgeItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mImage, "mImage");
    }
    {
        auto r = GameBuildItem::FromMessage(Filled<tables::GameBuildItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mImgID, Int(2));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mLocName, Int(4));
        EXPECT_EQ(r.mParts, "mParts");
        EXPECT_EQ(r.mRole, Int(6));
    }
    {
        auto r = GameBuildPartItem::FromMessage(Filled<tables::GameBuildPartItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mLocName, Int(3));
        EXPECT_EQ(r.mStarCount, Int(4));
    }
    {
        // mName is an int column here, while most other tables hold text under that name. The same
        // goes for MergeSkinItem below.
        auto r = GameRoleItem::FromMessage(Filled<tables::GameRoleItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mSprite, "mSprite");
        EXPECT_EQ(r.mPrefab, "mPrefab");
        EXPECT_EQ(r.mName, Int(4));
    }
    {
        auto r = GuideDialogItem::FromMessage(Filled<tables::GuideDialogItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mBuildId, Int(2));
        EXPECT_EQ(r.mLocChat, Int(3));
        EXPECT_EQ(r.mRoleId, Int(4));
    }
    {
        auto r = MergeSkinItem::FromMessage(Filled<tables::MergeSkinItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mName, Int(2));
        EXPECT_EQ(r.mBallsName, "mBallsName");
    }
    {
        // Two price and unit pairs lie side by side: 7 with mUnlockUnit, 9 with mPlayUnit.
        // Different numbers and names show a unit copied from the wrong pair, and likewise mSprite
        // against mSprite2.
        auto r = GomokuNpcItem::FromMessage(Filled<tables::GomokuNpcItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mLocName, Int(3));
        EXPECT_EQ(r.mLocText, Int(4));
        EXPECT_EQ(r.mSprite, "mSprite");
        EXPECT_EQ(r.mSprite2, "mSprite2");
        EXPECT_EQ(r.mUnlockPrice, Int(7));
        EXPECT_EQ(r.mUnlockUnit, "mUnlockUnit");
        EXPECT_EQ(r.mPlayPrice, Int(9));
        EXPECT_EQ(r.mPlayUnit, "mPlayUnit");
        EXPECT_EQ(r.mGrade, Int(11));
        EXPECT_EQ(r.mSkill, Int(12));
    }
    {
        auto r = SudokuAreaItem::FromMessage(Filled<tables::SudokuAreaItem>());
        EXPECT_EQ(r.mID, Int(1));
        EXPECT_EQ(r.mName, "mName");
        EXPECT_EQ(r.mIndex, Int(3));
        EXPECT_EQ(r.mCount, Int(4));
        EXPECT_EQ(r.mTextFile, "mTextFile");
    }
}

TEST(ConfigItems, AnotherRowMessageGivesDefaults) {
    // ElementItem also has mID and mName, filled here with 1001 and "mName". Getting 0 and an
    // empty text therefore shows that a row of the wrong type is turned down as a whole, and that
    // columns are not matched up by name or number.
    auto r = GamePropsItem::FromMessage(Filled<tables::ElementItem>());
    EXPECT_EQ(r.mID, 0);
    EXPECT_EQ(r.mName, "");
}

} // namespace
