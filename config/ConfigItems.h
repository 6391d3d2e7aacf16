#pragma once

#include <string>

namespace google::protobuf {
class Message;
}

// The rows of the designer tables, as plain records with the column names as public fields. The game
// only reads them. Each row class knows its name (the key of GameRes's row maps) and copies itself out
// of the decoded table row; the wire format lives in formats/proto/ConfigTables.proto.
//
// FromMessage takes the generated message of the same name (knotwell::tables::<ClassName>); any other
// message gives a row of defaults.

struct LocalizationItem {
    static constexpr const char* ClassName = "LocalizationItem";
    int mID = 0;               // language id
    std::string mLanguage;     // name of the language's text table
    std::string mLanguageDes;  // the language's own name
    int mEnabled = 0;          // > 0 when the language is offered
    static LocalizationItem FromMessage(const google::protobuf::Message& row);
};

struct LanguageItem {
    static constexpr const char* ClassName = "LanguageItem";
    int mID = 0;  // text id
    std::string mValue;
    static LanguageItem FromMessage(const google::protobuf::Message& row);
};

struct GamePropsItem {
    static constexpr const char* ClassName = "GamePropsItem";
    int mID = 0;           // item id; the boosters are 101 to 103
    std::string mName;     // internal name
    int mLocName = 0;      // text id of the title
    int mLocText = 0;      // text id of the description
    std::string mSprite;   // icon, a picture under Sprite/
    int mCount = 0;        // items per purchase
    int mPrice = 0;        // price in coins
    std::string mPriceUnit;
    int mStartLevel = 0;   // first level at which the item is available
    int mType = 0;
    int mElementId = 0;
    static GamePropsItem FromMessage(const google::protobuf::Message& row);
};

struct ElementItem {
    static constexpr const char* ClassName = "ElementItem";
    int mID = 0;            // element id: box 0, lock 2, key 3
    int mStartLevel = 0;
    int mIntroduction = 0;  // text id
    std::string mName;
    int mIsGroup = 0;
    std::string mPrefab;    // object template under Prefab/
    static ElementItem FromMessage(const google::protobuf::Message& row);
};

struct ChestPoolItem {
    static constexpr const char* ClassName = "ChestPoolItem";
    int mID = 0;
    std::string mContent;  // groups split by "/", each "#"-separated item id and count pairs
    std::string mCount;    // draws per group, split by "/"
    std::string mWeight;   // per group one weight per item ("#"), groups split by "/"
    std::string mSprite;   // closed chest picture
    std::string mSpine;    // animated chest picture, may be empty
    std::string mText;
    static ChestPoolItem FromMessage(const google::protobuf::Message& row);
};

struct WeeklyTaskItem {
    static constexpr const char* ClassName = "WeeklyTaskItem";
    int mID = 0;
    int mTargetCount = 0;
    std::string mContent;  // rewards, "#"-separated item id and count pairs
    static WeeklyTaskItem FromMessage(const google::protobuf::Message& row);
};

struct TeamBadgeItem {
    static constexpr const char* ClassName = "TeamBadgeItem";
    int mID = 0;
    std::string mImage;
    static TeamBadgeItem FromMessage(const google::protobuf::Message& row);
};

struct GameBuildItem {
    static constexpr const char* ClassName = "GameBuildItem";
    int mID = 0;
    int mImgID = 0;
    std::string mName;
    int mLocName = 0;
    std::string mParts;  // star prices of the parts, "#"-separated
    int mRole = 0;
    static GameBuildItem FromMessage(const google::protobuf::Message& row);
};

struct GameBuildPartItem {
    static constexpr const char* ClassName = "GameBuildPartItem";
    int mID = 0;
    std::string mName;
    int mLocName = 0;
    int mStarCount = 0;
    static GameBuildPartItem FromMessage(const google::protobuf::Message& row);
};

struct GameRoleItem {
    static constexpr const char* ClassName = "GameRoleItem";
    int mID = 0;
    std::string mSprite;
    std::string mPrefab;
    int mName = 0;
    static GameRoleItem FromMessage(const google::protobuf::Message& row);
};

struct GuideDialogItem {
    static constexpr const char* ClassName = "GuideDialogItem";
    int mID = 0;
    int mBuildId = 0;
    int mLocChat = 0;
    int mRoleId = 0;
    static GuideDialogItem FromMessage(const google::protobuf::Message& row);
};

struct MergeSkinItem {
    static constexpr const char* ClassName = "MergeSkinItem";
    int mID = 0;
    int mName = 0;
    std::string mBallsName;
    static MergeSkinItem FromMessage(const google::protobuf::Message& row);
};

struct GomokuNpcItem {
    static constexpr const char* ClassName = "GomokuNpcItem";
    int mID = 0;
    std::string mName;
    int mLocName = 0;
    int mLocText = 0;
    std::string mSprite;
    std::string mSprite2;
    int mUnlockPrice = 0;
    std::string mUnlockUnit;
    int mPlayPrice = 0;
    std::string mPlayUnit;
    int mGrade = 0;
    int mSkill = 0;
    static GomokuNpcItem FromMessage(const google::protobuf::Message& row);
};

struct SudokuAreaItem {
    static constexpr const char* ClassName = "SudokuAreaItem";
    int mID = 0;
    std::string mName;
    int mIndex = 0;
    int mCount = 0;
    std::string mTextFile;
    static SudokuAreaItem FromMessage(const google::protobuf::Message& row);
};
