// Record classes shaped like the level and save records of the fixtures, declared through the
// mapping the way the game's own record classes are.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formats/nrbf/Record.h"

namespace nrbf_test {

using nrbf::ClassLayout;
using nrbf::Field;
using Text = std::optional<std::string>;

// Declares plain value records whose static Members() each return a ClassLayout: a class name as
// text, then Field entries that pair a member's name with a pointer to that member. The layout
// needs no instance, so the mapping can take the names and types from the type alone and reach the
// values through the pointers. Larger records hold smaller ones by value, in containers or through
// shared pointers, so one root leads to a whole tree. The equality operators compare such trees by
// content. A type held by value has to be defined above its holder.
enum class EnBottleType : int32_t { red = 0, blue = 1, yellow = 2, orange = 3, green = 4, purple = 5, red_special = 100 };

struct CableData {
    std::vector<int32_t> mPins;
    int32_t mPinTorsionalLevel = 0;
    int32_t mPinPutLevel = 0;
    // The enumerators are not dense: red_special is 100 while the others run from 0 to 5, so the
    // value does not fit as an index into a table of six. The fixed int32_t base also lets the
    // member hold numbers that have no enumerator, such as 6.
    EnBottleType mColor = EnBottleType::red;

    // The quoted names are separate from the C++ identifiers. Renaming a member leaves its string
    // as it was, and a new member is absent from the layout until a Field is added for it.
    static constexpr auto Members() {
        return ClassLayout("CableData", Field("mPins", &CableData::mPins),
                           Field("mPinTorsionalLevel", &CableData::mPinTorsionalLevel),
                           Field("mPinPutLevel", &CableData::mPinPutLevel), Field("mColor", &CableData::mColor));
    }
    // Covers every data member, including one that has no Field, so a member forgotten in
    // Members() can still make two records differ.
    bool operator==(const CableData&) const = default;
};

struct PinData {
    float fX = 0;
    float fY = 0;
    float fZ = 0;
    int32_t iType = 0;

    static constexpr auto Members() {
        return ClassLayout("PinData", Field("fX", &PinData::fX), Field("fY", &PinData::fY), Field("fZ", &PinData::fZ),
                           Field("iType", &PinData::iType));
    }
    // Floats are compared exactly, with no tolerance. A NaN coordinate makes a record unequal even
    // to its own copy, while 0.0 and -0.0 count as equal.
    bool operator==(const PinData&) const = default;
};

struct VectorData {
    float mX = 0;
    float mY = 0;
    float mZ = 0;

    static constexpr auto Members() {
        return ClassLayout("VectorData", Field("mX", &VectorData::mX), Field("mY", &VectorData::mY),
                           Field("mZ", &VectorData::mZ));
    }
    bool operator==(const VectorData&) const = default;
};

struct KeyData {
    int32_t mPinIndex = 0;
    // Held by value, so a key always has a rotation, (0, 0, 0) by default; a missing one cannot be
    // expressed.
    VectorData mRotationEuler;

    static constexpr auto Members() {
        return ClassLayout("KeyData", Field("mPinIndex", &KeyData::mPinIndex),
                           Field("mRotationEuler", &KeyData::mRotationEuler));
    }
    bool operator==(const KeyData&) const = default;
};

// monostate comes first in the variant, so a new element holds no data. Equality looks at the held
// alternative before the value: an element holding the integer 0 differs from one holding nothing.
struct ElementData {
    int32_t mElementID = 0;
    // A lock or a box holds a boxed pin index, a key its KeyData.
    std::variant<std::monostate, int32_t, KeyData> mElementData;

    static constexpr auto Members() {
        return ClassLayout("ElementData", Field("mElementID", &ElementData::mElementID),
                           Field("mElementData", &ElementData::mElementData));
    }
    bool operator==(const ElementData&) const = default;
};

struct StageData {
    // Copying a StageData copies the pointers, so both copies share their cables and pins, and a
    // change made through one shows in the other. A slot may also be null.
    std::vector<std::shared_ptr<CableData>> cables;
    std::vector<std::shared_ptr<PinData>> pins;
    // An absent value and an empty vector are different states and compare unequal. The same holds
    // for targetList below.
    std::optional<std::vector<ElementData>> mElements;
    std::optional<nrbf::List<nrbf::List<int32_t>>> targetList;
    float fCameraSize = 0;

    static constexpr auto Members() {
        return ClassLayout("StageData", Field("cables", &StageData::cables), Field("pins", &StageData::pins),
                           Field("mElements", &StageData::mElements), Field("targetList", &StageData::targetList),
                           Field("fCameraSize", &StageData::fCameraSize));
    }
};

// Pointees compared, not pointers.
template <class T>
bool SameItems(const std::vector<std::shared_ptr<T>>& a, const std::vector<std::shared_ptr<T>>& b) {
    // Has to come first: the loop is bounded by a's size alone, and this check keeps b[i] in
    // range.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The negations turn each pointer into a bool, so this rejects a pair where just one side
        // is null. Two nulls pass and count as equal.
        if (!a[i] != !b[i]) return false;
        // Testing a[i] is enough, since the line above has shown that b[i] is null exactly when
        // a[i] is.
        if (a[i] && !(*a[i] == *b[i])) return false;
    }
    return true;
}

// Written by hand because a defaulted operator would compare the shared pointers by address. A
// member added to StageData must be added here too, or differences in it go unnoticed. Sharing is
// not compared: two slots pointing at one cable equal two slots with separate but equal cables.
inline bool operator==(const StageData& a, const StageData& b) {
    return SameItems(a.cables, b.cables) && SameItems(a.pins, b.pins) && a.mElements == b.mElements &&
           a.targetList == b.targetList && a.fCameraSize == b.fCameraSize;
}

// Several numbers start at nonzero values, so a default profile is not an all-zero one: a test
// expecting 0 gems must set it, or it gets 20. The Text members start absent, which differs from
// holding an empty string.
struct PlayerProfile {
    Text playerId;
    Text playerAccount;
    Text playerAccount2;
    Text playerName;
    Text gender;
    int32_t gems = 20;
    int32_t coins = 200;
    int32_t hp = 100;
    int32_t build = 0;
    int32_t grade = 1;
    int32_t life = 5;
    int32_t energy = 200;
    int32_t credit = 10;
    int32_t level = 1;
    int32_t star = 0;
    int32_t cup = 0;
    int32_t usedStar = 0;
    int32_t reserved09 = 0;
    int64_t updateTimestamp = 0;

    static constexpr auto Members() {
        using P = PlayerProfile;
        return ClassLayout("PlayerProfile", Field("playerId", &P::playerId), Field("playerAccount", &P::playerAccount),
                           Field("playerAccount2", &P::playerAccount2), Field("playerName", &P::playerName),
                           Field("gender", &P::gender), Field("gems", &P::gems), Field("coins", &P::coins),
                           Field("hp", &P::hp), Field("build", &P::build), Field("grade", &P::grade),
                           Field("life", &P::life), Field("energy", &P::energy), Field("credit", &P::credit),
                           Field("level", &P::level), Field("star", &P::star), Field("cup", &P::cup),
                           Field("usedStar", &P::usedStar), Field("reserved09", &P::reserved09),
                           Field("updateTimestamp", &P::updateTimestamp));
    }
    bool operator==(const PlayerProfile&) const = default;
};

struct GameProgress {
    // A nrbf::List, where GameDateRecord uses std::vector for its integers. The mapping sees two
    // different types, so one cannot replace the other without changing what the layout declares.
    nrbf::List<int32_t> stars;

    static constexpr auto Members() { return ClassLayout("GameProgress", Field("stars", &GameProgress::stars)); }
    bool operator==(const GameProgress&) const = default;
};

struct GameDateRecord {
    static constexpr int32_t MAX = 5;  // static members are not stored
    // The parentheses matter: (MAX, 0) builds five zeros, while braces would build two elements, 5
    // and 0. Five is just the starting length; nothing here stops a vector of another size from
    // being assigned.
    std::vector<int32_t> scores = std::vector<int32_t>(MAX, 0);

    static constexpr auto Members() { return ClassLayout("GameDateRecord", Field("scores", &GameDateRecord::scores)); }
    bool operator==(const GameDateRecord&) const = default;
};

struct CalendarData {
    // Keys are unique and iterate in ascending order. Using [] with a key that is not there
    // inserts a record with five zero scores.
    std::map<int32_t, GameDateRecord> m_dates;

    // The class name carries a dotted prefix that the C++ type lacks, so it cannot be derived from
    // the struct's name.
    static constexpr auto Members() { return ClassLayout("Brisko.CalendarData", Field("m_dates", &CalendarData::m_dates)); }
    bool operator==(const CalendarData&) const = default;
};

struct NpcStatus {
    // NpcStatusMap keys these records by an int32_t as well, and nothing here makes the key and
    // this id agree.
    int32_t id = 0;
    bool unlocked = false;
    int32_t win = 0;
    int32_t lose = 0;

    static constexpr auto Members() {
        return ClassLayout("NpcStatus", Field("id", &NpcStatus::id), Field("unlocked", &NpcStatus::unlocked),
                           Field("win", &NpcStatus::win), Field("lose", &NpcStatus::lose));
    }
    bool operator==(const NpcStatus&) const = default;
};

struct LifeBankRecord {
    int32_t count = 0;
    Text source;

    static constexpr auto Members() {
        return ClassLayout("LifeBankRecord", Field("count", &LifeBankRecord::count), Field("source", &LifeBankRecord::source));
    }
    bool operator==(const LifeBankRecord&) const = default;
};

struct StarMatchRecord {
    Text userId;
    Text name;
    int32_t stars = 0;

    static constexpr auto Members() {
        return ClassLayout("StarMatchRecord", Field("userId", &StarMatchRecord::userId),
                           Field("name", &StarMatchRecord::name), Field("stars", &StarMatchRecord::stars));
    }
    bool operator==(const StarMatchRecord&) const = default;
};

struct RankRecord {
    int32_t rank = 0;
    Text userId;
    Text name;
    // score and credit are 64-bit here but int32_t in AccountInfo and GroupInfo, so copying them
    // across can narrow the value.
    int64_t score = 0;
    int64_t credit = 0;
    nrbf::DateTime time;
    Text gId;
    Text gName;
    int32_t gBadge = 0;

    static constexpr auto Members() {
        using R = RankRecord;
        return ClassLayout("RankRecord", Field("rank", &R::rank), Field("userId", &R::userId), Field("name", &R::name),
                           Field("score", &R::score), Field("credit", &R::credit), Field("time", &R::time),
                           Field("gId", &R::gId), Field("gName", &R::gName), Field("gBadge", &R::gBadge));
    }
    bool operator==(const RankRecord&) const = default;
};

struct RankRecordList {
    Text cursor;
    nrbf::List<RankRecord> list;

    static constexpr auto Members() {
        return ClassLayout("RankRecordList", Field("cursor", &RankRecordList::cursor), Field("list", &RankRecordList::list));
    }
    bool operator==(const RankRecordList&) const = default;
};

// Everything is nested by value, so a default cache still contains a selfData with rank 0 rather
// than none. Equality reaches down through the list and includes cacheTime: the same ranks cached
// at different times are unequal.
struct LeaderboardCache {
    RankRecordList dataList;
    RankRecord selfData;
    nrbf::DateTime cacheTime;

    static constexpr auto Members() {
        return ClassLayout("LeaderboardCache", Field("dataList", &LeaderboardCache::dataList),
                           Field("selfData", &LeaderboardCache::selfData), Field("cacheTime", &LeaderboardCache::cacheTime));
    }
    bool operator==(const LeaderboardCache&) const = default;
};

struct AccountInfo {
    Text Id;
    Text username;
    Text displayName;
    Text avatarUrl;
    Text langTag;
    Text location;
    Text timezone;
    int32_t level = 0;
    int32_t score = 0;
    int32_t credit = 0;
    int32_t state = 0;

    static constexpr auto Members() {
        using A = AccountInfo;
        return ClassLayout("AccountInfo", Field("Id", &A::Id), Field("username", &A::username),
                           Field("displayName", &A::displayName), Field("avatarUrl", &A::avatarUrl),
                           Field("langTag", &A::langTag), Field("location", &A::location), Field("timezone", &A::timezone),
                           Field("level", &A::level), Field("score", &A::score), Field("credit", &A::credit),
                           Field("state", &A::state));
    }
    bool operator==(const AccountInfo&) const = default;
};

struct GroupInfo {
    Text Id;
    Text name;
    Text description;
    Text avatarUrl;
    Text langTag;
    bool open = false;
    int32_t maxCount = 0;
    Text creatorId;
    nrbf::DateTime createTime;
    int32_t count = 0;
    int32_t state = 0;
    int32_t badge = 0;
    int32_t reqLevel = 0;
    int32_t score = 0;
    int32_t credit = 0;

    static constexpr auto Members() {
        using G = GroupInfo;
        // Each string must sit beside its own member. Swapping two pointers of the same type, such
        // as score and credit, still compiles, and writing then reading through this one layout
        // would cancel the swap out; data with known values is needed to reveal it.
        return ClassLayout("GroupInfo", Field("Id", &G::Id), Field("name", &G::name), Field("description", &G::description),
                           Field("avatarUrl", &G::avatarUrl), Field("langTag", &G::langTag), Field("open", &G::open),
                           Field("maxCount", &G::maxCount), Field("creatorId", &G::creatorId),
                           Field("createTime", &G::createTime), Field("count", &G::count), Field("state", &G::state),
                           Field("badge", &G::badge), Field("reqLevel", &G::reqLevel), Field("score", &G::score),
                           Field("credit", &G::credit));
    }
    bool operator==(const GroupInfo&) const = default;
};

struct ChatContent {
    // The base type is fixed, so act can hold a number beyond 3, and a switch over it cannot rely
    // on the four enumerators alone.
    enum class Act : int32_t { Chat = 0, AskForHelp = 1, GiveHelp = 2, GroupEvent = 3 };
    Act act = Act::Chat;
    Text toId;
    Text RefMsgId;
    int32_t itemId = 0;
    int32_t count = 0;
    int32_t max = 0;
    Text msg;

    static constexpr auto Members() {
        using C = ChatContent;
        return ClassLayout("ChatContent", Field("act", &C::act), Field("toId", &C::toId), Field("RefMsgId", &C::RefMsgId),
                           Field("itemId", &C::itemId), Field("count", &C::count), Field("max", &C::max),
                           Field("msg", &C::msg));
    }
    bool operator==(const ChatContent&) const = default;
};

struct ChatRecord {
    Text channelId;
    int32_t code = 0;
    nrbf::DateTime createTime;
    Text groupId;
    Text messageId;
    bool persistent = false;
    Text roomName;
    Text senderId;
    nrbf::DateTime updateTime;
    Text userIdOne;
    Text userIdTwo;
    Text username;
    // Absent content differs from a present ChatContent with default members. Being held by value,
    // it is copied with the record, unlike the cables and pins of StageData.
    std::optional<ChatContent> content;
    bool deleted = false;
    bool helped = false;

    static constexpr auto Members() {
        using C = ChatRecord;
        return ClassLayout("ChatRecord", Field("channelId", &C::channelId), Field("code", &C::code),
                           Field("createTime", &C::createTime), Field("groupId", &C::groupId),
                           Field("messageId", &C::messageId), Field("persistent", &C::persistent),
                           Field("roomName", &C::roomName), Field("senderId", &C::senderId),
                           Field("updateTime", &C::updateTime), Field("userIdOne", &C::userIdOne),
                           Field("userIdTwo", &C::userIdTwo), Field("username", &C::username),
                           Field("content", &C::content), Field("deleted", &C::deleted), Field("helped", &C::helped));
    }
    bool operator==(const ChatRecord&) const = default;
};

// The cursor takes part in equality, so two lists with the same records but different cursors are
// unequal. Order counts as well when the records are compared as a sequence.
struct ChatRecordList {
    Text cursor;
    nrbf::List<ChatRecord> list;

    static constexpr auto Members() {
        return ClassLayout("ChatRecordList", Field("cursor", &ChatRecordList::cursor), Field("list", &ChatRecordList::list));
    }
    bool operator==(const ChatRecordList&) const = default;
};

// Roots that are core collections.
using GameProps = std::map<int32_t, int32_t>;
using Timers = std::map<int32_t, nrbf::DateTime>;
using Discovery = std::map<int32_t, bool>;
using NpcStatusMap = std::map<int32_t, NpcStatus>;
using BlackList = nrbf::List<std::string>;
using LifeBank = nrbf::List<LifeBankRecord>;
using StarMatch = nrbf::List<StarMatchRecord>;

}  // namespace nrbf_test
