/*
 * Turns decoded protobuf table rows into plain records that no longer depend on the message. Each
 * FromMessage starts from a record of defaults, asks As whether the row is exactly the generated
 * type it expects, and copies the columns over only then. Strings are copied too, so a record
 * outlives the row it came from, even after GameRes::Clear. A new column needs its own copy line
 * here; without one the record silently keeps the default.
 */
#include "config/ConfigItems.h"

#include "formats/proto/ConfigTables.pb.h"

namespace tables = knotwell::tables;

namespace {

// The generated row behind `row`, or null when it is another message.
template <class T>
const T* As(const google::protobuf::Message& row) {
    // Generated classes have one descriptor each, so comparing addresses proves the type and makes
    // the static_cast valid. A message built at run time from an equal schema has another
    // descriptor and gives null. Rows stored by GameRes pass because it creates them with New() on
    // the decoded row, which keeps the class.
    return row.GetDescriptor() == T::descriptor() ? static_cast<const T*>(&row) : nullptr;
}

} // namespace

// A row of another type leaves mEnabled at 0, which reads as a language that is not offered.
LocalizationItem LocalizationItem::FromMessage(const google::protobuf::Message& row) {
    LocalizationItem r;
    if (const auto* p = As<tables::LocalizationItem>(row)) {
        r.mID = p->mid();
        r.mLanguage = p->mlanguage();
        r.mLanguageDes = p->mlanguagedes();
        r.mEnabled = p->menabled();
    }
    return r;
}

LanguageItem LanguageItem::FromMessage(const google::protobuf::Message& row) {
    LanguageItem r;
    if (const auto* p = As<tables::LanguageItem>(row)) {
        r.mID = p->mid();
        r.mValue = p->mvalue();
    }
    return r;
}

// The title and description arrive as text ids, not as text, so a caller still has to look them
// up.
GamePropsItem GamePropsItem::FromMessage(const google::protobuf::Message& row) {
    GamePropsItem r;
    if (const auto* p = As<tables::GamePropsItem>(row)) {
        r.mID = p->mid();
        r.mName = p->mname();
        r.mLocName = p->mlocname();
        r.mLocText = p->mloctext();
        r.mSprite = p->msprite();
        r.mCount = p->mcount();
        r.mPrice = p->mprice();
        r.mPriceUnit = p->mpriceunit();
        r.mStartLevel = p->mstartlevel();
        r.mType = p->mtype();
        r.mElementId = p->melementid();
    }
    return r;
}

// An mID of 0 does not reveal a mismatched row, since 0 is also the box's id; an empty mName or
// mPrefab is a better hint.
ElementItem ElementItem::FromMessage(const google::protobuf::Message& row) {
    ElementItem r;
    if (const auto* p = As<tables::ElementItem>(row)) {
        r.mID = p->mid();
        r.mStartLevel = p->mstartlevel();
        r.mIntroduction = p->mintroduction();
        r.mName = p->mname();
        r.mIsGroup = p->misgroup();
        r.mPrefab = p->mprefab();
    }
    return r;
}

// The three list columns are copied unsplit, and their groups belong together by position. With
// mContent "101#2#102#1/103#5", mCount "1/2" and mWeight "3#1/1", the first group is drawn from
// once, between two of item 101 at weight 3 and one of item 102 at weight 1; the second group is
// drawn from twice and holds only item 103.
ChestPoolItem ChestPoolItem::FromMessage(const google::protobuf::Message& row) {
    ChestPoolItem r;
    if (const auto* p = As<tables::ChestPoolItem>(row)) {
        r.mID = p->mid();
        r.mContent = p->mcontent();
        r.mCount = p->mcount();
        r.mWeight = p->mweight();
        r.mSprite = p->msprite();
        r.mSpine = p->mspine();
        r.mText = p->mtext();
    }
    return r;
}

// mContent stays as text in the same pair form as a single chest group: "101#2#102#1" stands for
// two of item 101 and one of item 102.
WeeklyTaskItem WeeklyTaskItem::FromMessage(const google::protobuf::Message& row) {
    WeeklyTaskItem r;
    if (const auto* p = As<tables::WeeklyTaskItem>(row)) {
        r.mID = p->mid();
        r.mTargetCount = p->mtargetcount();
        r.mContent = p->mcontent();
    }
    return r;
}

TeamBadgeItem TeamBadgeItem::FromMessage(const google::protobuf::Message& row) {
    TeamBadgeItem r;
    if (const auto* p = As<tables::TeamBadgeItem>(row)) {
        r.mID = p->mid();
        r.mImage = p->mimage();
    }
    return r;
}

// mParts is copied unsplit; "1#2#3" describes three parts costing 1, 2 and 3 stars.
GameBuildItem GameBuildItem::FromMessage(const google::protobuf::Message& row) {
    GameBuildItem r;
    if (const auto* p = As<tables::GameBuildItem>(row)) {
        r.mID = p->mid();
        r.mImgID = p->mimgid();
        r.mName = p->mname();
        r.mLocName = p->mlocname();
        r.mParts = p->mparts();
        r.mRole = p->mrole();
    }
    return r;
}

GameBuildPartItem GameBuildPartItem::FromMessage(const google::protobuf::Message& row) {
    GameBuildPartItem r;
    if (const auto* p = As<tables::GameBuildPartItem>(row)) {
        r.mID = p->mid();
        r.mName = p->mname();
        r.mLocName = p->mlocname();
        r.mStarCount = p->mstarcount();
    }
    return r;
}

// mName is an integer here, unlike the string column of the same name in GamePropsItem or
// ElementItem, so the two cannot be handled alike.
GameRoleItem GameRoleItem::FromMessage(const google::protobuf::Message& row) {
    GameRoleItem r;
    if (const auto* p = As<tables::GameRoleItem>(row)) {
        r.mID = p->mid();
        r.mSprite = p->msprite();
        r.mPrefab = p->mprefab();
        r.mName = p->mname();
    }
    return r;
}

GuideDialogItem GuideDialogItem::FromMessage(const google::protobuf::Message& row) {
    GuideDialogItem r;
    if (const auto* p = As<tables::GuideDialogItem>(row)) {
        r.mID = p->mid();
        r.mBuildId = p->mbuildid();
        r.mLocChat = p->mlocchat();
        r.mRoleId = p->mroleid();
    }
    return r;
}

// mName is a number in this table as well; mBallsName is the string column.
MergeSkinItem MergeSkinItem::FromMessage(const google::protobuf::Message& row) {
    MergeSkinItem r;
    if (const auto* p = As<tables::MergeSkinItem>(row)) {
        r.mID = p->mid();
        r.mName = p->mname();
        r.mBallsName = p->mballsname();
    }
    return r;
}

// Each price has its own unit column, so mUnlockPrice goes with mUnlockUnit and mPlayPrice with
// mPlayUnit; keep the pairs together when changing this.
GomokuNpcItem GomokuNpcItem::FromMessage(const google::protobuf::Message& row) {
    GomokuNpcItem r;
    if (const auto* p = As<tables::GomokuNpcItem>(row)) {
        r.mID = p->mid();
        r.mName = p->mname();
        r.mLocName = p->mlocname();
        r.mLocText = p->mloctext();
        r.mSprite = p->msprite();
        r.mSprite2 = p->msprite2();
        r.mUnlockPrice = p->munlockprice();
        r.mUnlockUnit = p->munlockunit();
        r.mPlayPrice = p->mplayprice();
        r.mPlayUnit = p->mplayunit();
        r.mGrade = p->mgrade();
        r.mSkill = p->mskill();
    }
    return r;
}

// Only the value of mTextFile is copied; no file is opened here.
SudokuAreaItem SudokuAreaItem::FromMessage(const google::protobuf::Message& row) {
    SudokuAreaItem r;
    if (const auto* p = As<tables::SudokuAreaItem>(row)) {
        r.mID = p->mid();
        r.mName = p->mname();
        r.mIndex = p->mindex();
        r.mCount = p->mcount();
        r.mTextFile = p->mtextfile();
    }
    return r;
}
