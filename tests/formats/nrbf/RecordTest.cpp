// The declarative mapping: record classes read the fixtures with the values the fixtures hold, write
// them back as the standard writer did, keep every field through a write and read, and say which
// member is wrong when a stream does not fit the class.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/nrbf/Record.h"
#include "tests/formats/nrbf/NrbfTestSupport.h"
#include "tests/formats/nrbf/TestRecords.h"
#include "tools/nrbf/JsonDump.h"

namespace nrbf_test {
namespace {

using nrbf::DateTime;
using nrbf::DateTimeKind;
using nrbf::List;

// Reads a fixture for use inside an expression. The ASSERT macros return without a value and
// cannot be used in a function that returns T, so an error is recorded with ADD_FAILURE and a
// default T lets the calling test go on to its own checks.
template <class T>
T ReadFixtureAs(std::string_view name) {
    nrbf::Result<T> r = nrbf::ReadRecord<T>(LoadFixture(name));
    if (!r) {
        ADD_FAILURE() << name << ": " << r.ErrorMessage();
        return T{};
    }
    // The result is about to go out of scope, so the record is moved out of it and not copied.
    return std::move(r).Value();
}

TEST(NrbfRecord, ReadsTheLevelFixtures) {
    const StageData basic = ReadFixtureAs<StageData>("level_basic");
    ASSERT_EQ(basic.cables.size(), 3u);
    // Cables and pins are held by pointer; dereferencing compares the records, where comparing the
    // pointers would compare addresses.
    EXPECT_EQ(*basic.cables[0], (CableData{{0, 1, 3}, 0, 0, EnBottleType::yellow}));
    // The cast gives the enum the raw number 102, and the record must keep that number unchanged.
    EXPECT_EQ(*basic.cables[2], (CableData{{2, 3}, 0, 2, static_cast<EnBottleType>(102)}));
    ASSERT_EQ(basic.pins.size(), 4u);
    EXPECT_EQ(*basic.pins[0], (PinData{-1.5f, 2, 0, 0}));
    EXPECT_EQ(*basic.pins[3], (PinData{1.5f, -2, 0.25f, 102}));
    EXPECT_FALSE(basic.mElements.has_value());
    ASSERT_TRUE(basic.targetList.has_value());
    EXPECT_EQ(*basic.targetList, (List<List<int32_t>>{{2, 2, 5}, {0, 1, 102}}));
    EXPECT_EQ(basic.fCameraSize, 9.5f);

    const StageData elements = ReadFixtureAs<StageData>("level_elements");
    ASSERT_TRUE(elements.mElements.has_value());
    ASSERT_EQ(elements.mElements->size(), 3u);
    EXPECT_EQ((*elements.mElements)[0].mElementID, 2);
    // std::get throws when the variant holds another alternative, so these lines check which type
    // was chosen as well as the value.
    EXPECT_EQ(std::get<int32_t>((*elements.mElements)[0].mElementData), 1);
    EXPECT_EQ(std::get<int32_t>((*elements.mElements)[1].mElementData), 3);
    EXPECT_EQ(std::get<KeyData>((*elements.mElements)[2].mElementData), (KeyData{0, {0.5f, -1.25f, 0}}));
    EXPECT_FALSE(elements.targetList.has_value());
    EXPECT_EQ(elements.fCameraSize, 0.0f);

    const StageData empty = ReadFixtureAs<StageData>("level_empty_targets");
    ASSERT_EQ(empty.cables.size(), 2u);
    // A null slot in a list of pointers stays in place as a null pointer, so the list keeps its
    // size.
    EXPECT_EQ(empty.cables[1], nullptr);
    ASSERT_TRUE(empty.mElements.has_value());  // empty, not null
    EXPECT_TRUE(empty.mElements->empty());
    ASSERT_TRUE(empty.targetList.has_value());
    EXPECT_TRUE(empty.targetList->empty());

    const StageData shared = ReadFixtureAs<StageData>("level_repeated_refs");
    ASSERT_EQ(shared.pins.size(), 3u);
    // Comparing the pointers themselves asks for one shared object. The next line compares the
    // contents of two vectors, as arrays held by value cannot be shared.
    EXPECT_EQ(shared.pins[2], shared.pins[0]);
    EXPECT_EQ(shared.cables[1]->mPins, shared.cables[0]->mPins);
}

TEST(NrbfRecord, ReadsTheSaveFixtures) {
    PlayerProfile defaults;  // a new profile: constructor defaults, all texts absent
    // The one field that the fixture's profile has set differently from the constructor's
    // defaults.
    defaults.updateTimestamp = 1798761600;
    EXPECT_EQ(ReadFixtureAs<PlayerProfile>("profile_default"), defaults);

    const PlayerProfile named = ReadFixtureAs<PlayerProfile>("profile_named");
    // Four characters of three UTF-8 bytes each, escaped so that the expected text does not depend
    // on the encoding of this source file.
    EXPECT_EQ(named.playerAccount, "\xE6\xB5\x8B\xE8\xAF\x95\xE7\x8E\xA9\xE5\xAE\xB6");
    EXPECT_EQ(named.playerName, "City_a1b2c3");
    EXPECT_FALSE(named.playerId.has_value());
    EXPECT_EQ(named.coins, 1234);
    EXPECT_EQ(named.level, 17);

    EXPECT_EQ(ReadFixtureAs<GameProgress>("gameprogress").stars, (List<int32_t>{3, 1, 2}));
    EXPECT_EQ(ReadFixtureAs<GameProps>("gameprops"), (GameProps{{101, 3}, {102, 0}, {103, 7}}));
    // An empty dictionary must read as an empty map and not as an error.
    EXPECT_TRUE(ReadFixtureAs<GameProps>("gameprops_empty").empty());
    EXPECT_EQ(ReadFixtureAs<Discovery>("discovery"), (Discovery{{1, true}, {2, false}}));
    EXPECT_EQ(ReadFixtureAs<BlackList>("blacklist"), (BlackList{"u1", "u2"}));
    EXPECT_EQ(ReadFixtureAs<LifeBank>("lifebank"), (LifeBank{{2, "u_9"}}));
    EXPECT_EQ(ReadFixtureAs<StarMatch>("star_match"), (StarMatch{{"u_me", "City_a1b2c3", 4}, {"npc_3", "Lena", 6}}));
    EXPECT_EQ(ReadFixtureAs<NpcStatusMap>("npcstatus"), (NpcStatusMap{{7, {7, true, 3, 1}}}));

    const Timers timers = ReadFixtureAs<Timers>("timer");
    ASSERT_EQ(timers.size(), 2u);
    EXPECT_EQ(timers.at(3), DateTime::FromParts(2026, 12, 22, 10, 30, 0, DateTimeKind::Local));
    // The top two bits of the raw value hold the kind and the other 62 the ticks. Here the leading
    // hex digit 8 is binary 1000, so the kind bits are 10, Local; the raw value two lines down
    // starts with 0, so its kind is Unspecified.
    EXPECT_EQ(timers.at(3).raw, 0x88DF6016882B8400ull);
    EXPECT_EQ(timers.at(10).raw, 0x08C1220247E44000ull);
    EXPECT_EQ(timers.at(10).Kind(), DateTimeKind::Unspecified);

    const CalendarData calendar = ReadFixtureAs<CalendarData>("calendar");
    ASSERT_EQ(calendar.m_dates.size(), 2u);
    EXPECT_EQ(calendar.m_dates.at(20261221).scores, (std::vector<int32_t>{120, 0, 0, 0, 7}));
    EXPECT_EQ(calendar.m_dates.at(20261222).scores, (std::vector<int32_t>{0, 0, 45, 0, 0}));

    const ChatRecordList chat = ReadFixtureAs<ChatRecordList>("chat_cache");
    ASSERT_EQ(chat.list.size(), 2u);
    EXPECT_EQ(chat.cursor, "c_0001");
    EXPECT_FALSE(chat.list[0].userIdOne.has_value());
    EXPECT_EQ(chat.list[1].userIdOne, "");  // empty text, not absent
    EXPECT_EQ(chat.list[1].content->act, ChatContent::Act::AskForHelp);
    EXPECT_EQ(chat.list[1].content->RefMsgId, "");
    EXPECT_TRUE(chat.list[1].helped);
    EXPECT_EQ(chat.list[1].updateTime, DateTime::FromParts(2026, 12, 21, 19, 2, 0, DateTimeKind::Local));

    const LeaderboardCache board = ReadFixtureAs<LeaderboardCache>("leaderboard");
    ASSERT_EQ(board.dataList.list.size(), 1u);
    // Larger than the Int32 maximum of 2147483647, so a score cut to 32 bits would show.
    EXPECT_EQ(board.dataList.list[0].score, 5000000000);
    EXPECT_EQ(board.selfData.rank, 12);
    EXPECT_EQ(board.selfData.gName, "");
    // Text prints seven decimals, one for each power of ten down to the 100 ns tick.
    EXPECT_EQ(board.cacheTime.Text(), "2026-12-22T09:05:00.0000000");

    const AccountInfo account = ReadFixtureAs<AccountInfo>("accountinfo");
    EXPECT_EQ(account.timezone, "Europe/Berlin");
    EXPECT_FALSE(account.avatarUrl.has_value());
    EXPECT_EQ(account.level, 26);

    const GroupInfo group = ReadFixtureAs<GroupInfo>("groupinfo");
    EXPECT_TRUE(group.open);
    EXPECT_EQ(group.createTime, DateTime::FromParts(2026, 11, 30, 12, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(group.reqLevel, 25);
    EXPECT_EQ(group.credit, 9);
}

// Reading a fixture into its record class and writing that gives the fixture's bytes: the mapping
// lays out lists, dictionaries, comparers and ids as the standard writer does.
template <class T>
std::string RewriteDifference(const std::string& name) {
    // The fixture stays in memory as the expected output. Errors of either step are returned as
    // text, so the caller's comparison with an empty string prints the reason.
    const auto bytes = LoadFixture(name);
    nrbf::Result<T> record = nrbf::ReadRecord<T>(bytes);
    if (!record) return record.ErrorMessage();
    const nrbf::WriteResult written = nrbf::WriteRecord(record.Value());
    if (!written) return written.ErrorMessage();
    const auto& out = written.Value();
    if (out == bytes) return "";
    // Reached when the two differ. If one is merely longer, the offset is the length of the
    // shorter one, where the common part ends.
    const auto at = std::mismatch(bytes.begin(), bytes.end(), out.begin(), out.end()).first - bytes.begin();
    return "bytes differ from offset " + std::to_string(at);
}

struct Rewrite {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Rewrite& x, std::ostream* os) { *os << x.fixture; }
    const char* fixture;
    // A RewriteDifference for one record type. Storing it as a std::function gives the entries one
    // parameter type although each fixture maps to its own C++ class.
    std::function<std::string(const std::string&)> difference;
};

class NrbfRecordRewrite : public ::testing::TestWithParam<Rewrite> {};

TEST_P(NrbfRecordRewrite, GivesTheFixtureBytes) {
    EXPECT_EQ(GetParam().difference(GetParam().fixture), "");
}

// Each fixture name must be paired with the record class of its root object, or the read fails on
// the class name. level_repeated_refs is not listed: arrays held by value are written as copies,
// and SharedRecordsStayOneObject looks at that fixture instead.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, NrbfRecordRewrite,
    ::testing::Values(Rewrite{"level_basic", RewriteDifference<StageData>},
                      Rewrite{"level_elements", RewriteDifference<StageData>},
                      Rewrite{"level_empty_targets", RewriteDifference<StageData>},
                      Rewrite{"level_big", RewriteDifference<StageData>},
                      Rewrite{"profile_default", RewriteDifference<PlayerProfile>},
                      Rewrite{"profile_named", RewriteDifference<PlayerProfile>},
                      Rewrite{"gameprogress", RewriteDifference<GameProgress>},
                      Rewrite{"gameprops", RewriteDifference<GameProps>},
                      Rewrite{"gameprops_empty", RewriteDifference<GameProps>},
                      Rewrite{"timer", RewriteDifference<Timers>}, Rewrite{"blacklist", RewriteDifference<BlackList>},
                      Rewrite{"calendar", RewriteDifference<CalendarData>},
                      Rewrite{"chat_cache", RewriteDifference<ChatRecordList>},
                      Rewrite{"leaderboard", RewriteDifference<LeaderboardCache>},
                      Rewrite{"lifebank", RewriteDifference<LifeBank>},
                      Rewrite{"npcstatus", RewriteDifference<NpcStatusMap>},
                      Rewrite{"accountinfo", RewriteDifference<AccountInfo>},
                      Rewrite{"groupinfo", RewriteDifference<GroupInfo>},
                      Rewrite{"star_match", RewriteDifference<StarMatch>},
                      Rewrite{"discovery", RewriteDifference<Discovery>}),
    [](const auto& info) { return std::string(info.param.fixture); });

TEST(NrbfRecord, SharedRecordsStayOneObject) {
    // One PinData twice in `pins` is one object again after writing; arrays held by value are copies.
    const StageData shared = ReadFixtureAs<StageData>("level_repeated_refs");
    const nrbf::WriteResult written = nrbf::WriteRecord(shared);
    ASSERT_TRUE(written) << written.ErrorMessage();
    const nrbf::ReadResult back = nrbf::Read(written.Value());
    ASSERT_TRUE(back) << back.ErrorMessage();
    const auto json = nrbf::ToJson(back.Value());
    // The dump writes a repeated object as a "$ref" to the path where it first appeared, so this
    // entry shows that pins[2] and pins[0] were stored as one object. The next line finds a plain
    // array, which shows that mPins was stored a second time.
    EXPECT_EQ(json["pins"][2], (nlohmann::ordered_json{{"$ref", "$.pins[0]"}}));
    EXPECT_EQ(json["cables"][1]["mPins"], (nlohmann::ordered_json{0, 1, 2}));
}

// An ASSERT leaves just this helper, so one failing record does not keep the calls after it from
// running. Equality is that of the record type's own operator==.
template <class T>
void ExpectSameAfterWriteAndRead(const T& original) {
    const nrbf::WriteResult written = nrbf::WriteRecord(original);
    ASSERT_TRUE(written) << written.ErrorMessage();
    const nrbf::Result<T> back = nrbf::ReadRecord<T>(written.Value());
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_TRUE(back.Value() == original);
}

TEST(NrbfRecord, EveryFieldSurvivesWriteAndRead) {
    // Used twice in the pins list below, so the written stream holds a reference as well as whole
    // records.
    auto pin = std::make_shared<PinData>(PinData{-0.5f, 3.25f, 1e-3f, 104});
    StageData stage;
    // Covers a null between two records, an empty pin list, a negative number and an enum value
    // given as a bare number.
    stage.cables = {std::make_shared<CableData>(CableData{{4, 0, 2}, 2, 3, EnBottleType::purple}), nullptr,
                    std::make_shared<CableData>(CableData{{}, -1, 7, static_cast<EnBottleType>(103)})};
    stage.pins = {pin, std::make_shared<PinData>(PinData{1, 2, 3, 4}), pin};
    // The elements hold an Int32, a class and nothing at all, so the variant is written and read
    // in three different ways.
    stage.mElements = std::vector<ElementData>{{2, int32_t{1}}, {3, KeyData{9, {0.5f, -1.25f, 8}}}, {0, std::monostate{}}};
    stage.targetList = List<List<int32_t>>{{1, 2, 3}, {}, {100, 101, 102, 103, 104}};
    stage.fCameraSize = 12.75f;
    ExpectSameAfterWriteAndRead(stage);

    // Neighbouring fields hold different numbers, so two members swapped in the mapping would show
    // up. The third text is empty and must not come back as absent.
    PlayerProfile profile{"id", "acc", "", "City_x", "f", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1798761600};
    ExpectSameAfterWriteAndRead(profile);

    ChatContent help{ChatContent::Act::GiveHelp, "u_1", "m_9", 5, 2, 5, "\xE2\x9C\x93 done"};
    // The two times differ by one second and in kind, so neither can stand in for the other and
    // the kind must be kept.
    ChatRecord record{"ch", 4, DateTime::FromParts(2026, 1, 2, 3, 4, 5, DateTimeKind::Local), "g", "m", true, "room",
                      "u_7", DateTime::FromParts(2026, 1, 2, 3, 4, 6, DateTimeKind::Utc), "one", std::nullopt, "Ann",
                      help, true, false};
    // Keeps the defaults of ChatRecord except for its content, which is absent. Placed between two
    // copies of the full record, it also shows that values of one list entry do not leak into the
    // next.
    ChatRecord bare;
    bare.content = std::nullopt;
    ExpectSameAfterWriteAndRead(ChatRecordList{"cur", {record, bare, record}});

    // Both large numbers lie outside the range of an Int32, one of them below zero.
    RankRecord row{3, "u", "n", -5000000000, 1LL << 40, DateTime::FromTicks(1, DateTimeKind::Utc), "", std::nullopt, 7};
    // The tick values sit at the edges: 1 in the row, and kMaxTicks, the largest a DateTime takes,
    // in the cache time.
    ExpectSameAfterWriteAndRead(LeaderboardCache{{std::nullopt, {row, row}}, row, DateTime::FromTicks(DateTime::kMaxTicks)});

    ExpectSameAfterWriteAndRead(AccountInfo{"a", "b", "c", std::nullopt, "e", "f", "g", -1, 2, 3, 4});
    ExpectSameAfterWriteAndRead(GroupInfo{"a", "b", "c", "d", std::nullopt, true, 50, "f",
                                          DateTime::FromParts(2001, 2, 3), 1, 2, 3, 4, 5, 6});
    ExpectSameAfterWriteAndRead(CalendarData{{{20261221, {{1, 2, 3, 4, 5}}}, {20270101, {}}}});
    ExpectSameAfterWriteAndRead(GameProgress{{3, 3, 1, 0, 2, 3, 3, 3, 1}});
    // A negative key sorts before the positive one in the map, so the entries are written in
    // another order than they are listed here.
    ExpectSameAfterWriteAndRead(NpcStatusMap{{1, {1, false, 0, 9}}, {-4, {-4, true, 2, 2}}});
    ExpectSameAfterWriteAndRead(Timers{{3, DateTime::FromParts(2026, 12, 22, 10, 30, 0, DateTimeKind::Local)}, {10, {}}});
    // The repeated text must stay two entries, with the empty one between them.
    ExpectSameAfterWriteAndRead(BlackList{"u1", "", "u1"});
    // The map sorts its keys, so "a" is written before "b". The record classes are not needed for
    // this type: the mapping takes a plain map directly.
    ExpectSameAfterWriteAndRead(std::map<std::string, int64_t>{{"b", 2}, {"a", -1}});
}

// Mapping errors name the member that does not fit.
struct Misfit {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Misfit& x, std::ostream* os) { *os << x.name; }
    const char* name;
    const char* fixture;
    // Edits the decoded graph in place. It does nothing in the cases where reading as the wrong
    // class is itself the misfit.
    std::function<void(nrbf::Value&)> damage;
    // A ReadError for the class to read as; it returns the error text, which must equal the
    // message in full.
    std::function<std::string(const nrbf::Value&)> read;
    const char* message;
};

// The error of reading the damaged graph as T: from the object model, and from a stream of it
// (ReadRecord reads streams without the object model, and must say the same). Damage that no writer
// can store (a string in an Int32 member) is tried on the object model only.
template <class T>
std::string ReadError(const nrbf::Value& root) {
    const nrbf::Result<T> r = nrbf::FromValue<T>(root);
    const std::string fromModel = r ? "read without error" : r.ErrorMessage();
    const nrbf::WriteResult bytes = nrbf::Write(root);
    // When the writer refuses the damaged graph there are no bytes to read, so the object model's
    // answer stands alone.
    if (!bytes) return fromModel;
    const nrbf::Result<T> direct = nrbf::ReadRecord<T>(bytes.Value());
    const std::string fromStream = direct ? "read without error" : direct.ErrorMessage();
    // The combined text matches none of the expected messages, so a disagreement fails the test
    // and prints both versions.
    if (fromStream != fromModel) return "object model: " + fromModel + "; stream: " + fromStream;
    return fromModel;
}

// Returns a reference into the graph, so assigning to it damages the graph itself. The value must
// be an object that has the member, as neither pointer is checked.
nrbf::Value& MemberOf(nrbf::Value& v, std::string_view name) { return *v.AsObject()->Member(name); }
// The same for arrays: the value must be one, and the index must be within its slots.
nrbf::Value& ElementOf(nrbf::Value& v, size_t i) { return v.AsArray()->Elements()[i]; }

std::vector<Misfit> Misfits() {
    auto nothing = [](nrbf::Value&) {};
    // The expected paths follow the edits below. For dictionary_key_twice, gameprops holds the
    // keys 101, 102 and 103; turning the third into 101 repeats the first, so the error names
    // entry 2, where the repeat is found. For list_size_beyond_its_slots, _size becomes 9 while
    // the backing array keeps its 4 slots, so trusting the size would read past the array.
    return {
        {"root_of_another_class", "profile_default", nothing, ReadError<StageData>,
         "$: expected StageData, found an object of PlayerProfile"},
        {"record_where_a_dictionary_belongs", "level_basic", nothing, ReadError<GameProps>,
         "$: expected a Dictionary, found an object of StageData"},
        {"member_of_another_type", "level_basic",
         [](nrbf::Value& root) { MemberOf(ElementOf(MemberOf(root, "pins"), 1), "iType") = nrbf::Value("x"); },
         ReadError<StageData>, "$.pins[1].iType: expected Int32, found a string"},
        {"enum_from_a_float", "level_basic",
         [](nrbf::Value& root) { MemberOf(ElementOf(MemberOf(root, "cables"), 0), "mColor") = nrbf::Value(1.5f); },
         ReadError<StageData>, "$.cables[0].mColor: expected Int32, found Single"},
        {"missing_member", "level_basic",
         [](nrbf::Value& root) {
             // The layout may be shared with other objects, so the rename is made on a copy, and a
             // new object is built around it.
             auto info = std::make_shared<nrbf::ClassInfo>(root.AsObject()->Info());
             // Index 4 is the fifth stored member, fCameraSize. Its value stays in place, so only
             // the lookup by name can fail.
             info->memberNames[4] = "fCameraSizeRenamed";
             // The values are copied into the new object's vector before root is assigned, while
             // the old object that owns them is still alive.
             const auto values = root.AsObject()->Values();
             root = nrbf::Value(nrbf::MakeObject(info, std::vector<nrbf::Value>(values.begin(), values.end())));
         },
         ReadError<StageData>, "$: member fCameraSize is missing"},
        {"list_size_beyond_its_slots", "gameprogress",
         [](nrbf::Value& root) { MemberOf(MemberOf(root, "stars"), "_size") = nrbf::Value(int32_t{9}); },
         ReadError<GameProgress>, "$.stars: a List whose _size 9 exceeds its 4 slots"},
        {"list_element_of_another_class", "lifebank",
         [](nrbf::Value& root) { ElementOf(MemberOf(root, "_items"), 0) = nrbf::Value(nrbf::MakeObject(nrbf::MakeClassInfo("Other", "", {}, {}), {})); },
         ReadError<LifeBank>, "$._items[0]: expected LifeBankRecord, found an object of Other"},
        {"dictionary_key_twice", "gameprops",
         [](nrbf::Value& root) { MemberOf(ElementOf(MemberOf(root, "KeyValuePairs"), 2), "key") = nrbf::Value(int32_t{101}); },
         ReadError<GameProps>, "$.KeyValuePairs[2]: a key appears twice"},
        {"dictionary_value_of_another_type", "timer", nothing, ReadError<GameProps>,
         "$.KeyValuePairs[0].value: expected Int32, found DateTime"},
        {"no_variant_alternative", "level_elements",
         [](nrbf::Value& root) { MemberOf(ElementOf(MemberOf(root, "mElements"), 0), "mElementData") = nrbf::Value("x"); },
         ReadError<StageData>, "$.mElements[0].mElementData: no alternative takes a string"},
    };
}

class NrbfRecordMisfit : public ::testing::TestWithParam<Misfit> {};

TEST_P(NrbfRecordMisfit, NamesTheMember) {
    // Not const, because the damage is done to this graph. Each case loads its own, so edits do
    // not carry over.
    nrbf::ReadResult root = nrbf::Read(LoadFixture(GetParam().fixture));
    ASSERT_TRUE(root) << root.ErrorMessage();
    GetParam().damage(root.Value());
    // The whole message is compared, path included, unlike in the tests of damaged streams, which
    // look for a fragment.
    EXPECT_EQ(GetParam().read(root.Value()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Mapping, NrbfRecordMisfit, ::testing::ValuesIn(Misfits()),
                         [](const auto& info) { return std::string(info.param.name); });

// The game keeps its level's elements behind shared pointers, as it keeps its pins.
struct SharedElementsStage {
    std::vector<std::shared_ptr<CableData>> cables;
    std::vector<std::shared_ptr<PinData>> pins;
    std::optional<std::vector<std::shared_ptr<ElementData>>> mElements;
    std::optional<List<List<int32_t>>> targetList;
    float fCameraSize = 0;

    static constexpr auto Members() {
        using S = SharedElementsStage;
        // The first argument is the class name in the stream, not the C++ name, so this type reads
        // the same fixtures as StageData.
        return ClassLayout("StageData", Field("cables", &S::cables), Field("pins", &S::pins),
                           Field("mElements", &S::mElements), Field("targetList", &S::targetList),
                           Field("fCameraSize", &S::fCameraSize));
    }
};

// Another C++ record of the stored class PinData.
struct PinView {
    float fX = 0, fY = 0, fZ = 0;
    int32_t iType = 0;
    static constexpr auto Members() {
        return ClassLayout("PinData", Field("fX", &PinView::fX), Field("fY", &PinView::fY), Field("fZ", &PinView::fZ),
                           Field("iType", &PinView::iType));
    }
};

// Two members of the same C++ type, so one stored object may fill both.
struct TwoPins {
    std::shared_ptr<PinData> first, second;
    static constexpr auto Members() {
        return ClassLayout("TwoPins", Field("first", &TwoPins::first), Field("second", &TwoPins::second));
    }
};

// Uses the stored name TwoPins to accept a stream of that class, but gives the second member
// another C++ type. The stored class fits both members, so the class name alone cannot reveal the
// conflict.
struct PinAndView {
    std::shared_ptr<PinData> first;
    std::shared_ptr<PinView> second;
    static constexpr auto Members() {
        return ClassLayout("TwoPins", Field("first", &PinAndView::first), Field("second", &PinAndView::second));
    }
};

// level_elements.bytes with its `mElements` reference (offset 464, id 5) turned to id 4, the pins array.
std::vector<uint8_t> ElementsPointingAtPins() {
    std::vector<uint8_t> bytes = LoadFixture("level_elements");
    // The size is checked first so that the index is valid. If the fixture is ever made anew with
    // another layout, this reports it instead of changing an unrelated byte.
    if (bytes.size() <= 464 || bytes[464] != 5) {
        ADD_FAILURE() << "level_elements.bytes no longer has the mElements reference at offset 464";
        return {};
    }
    // Ids are stored low byte first, so for an id this small changing one byte is enough to
    // redirect the reference.
    bytes[464] = 4;
    return bytes;
}

template <class T>
std::string StreamReadError(const std::vector<uint8_t>& bytes) {
    const nrbf::Result<T> r = nrbf::ReadRecord<T>(bytes);
    return r ? "read without error" : r.ErrorMessage();
}

// A shared object is read into one C++ type. A second reference from a member of another type is an
// error, never a cast: a PinData behind an ElementData pointer reads past the PinData's memory.
TEST(NrbfRecord, ASharedObjectKeepsTheTypeItWasReadAs) {
    const auto pin = std::make_shared<PinData>(PinData{1.5f, -2, 0, 4});
    // Both members hold the same pointer, so the stream has one PinData and a reference to it.
    const nrbf::WriteResult onePinTwice = nrbf::WriteRecord(TwoPins{pin, pin});
    ASSERT_TRUE(onePinTwice) << onePinTwice.ErrorMessage();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // A plain function pointer is enough, as each entry is an instance of StreamReadError that
        // captures nothing.
        std::string (*read)(const std::vector<uint8_t>&);
        const char* message;
    };
    // The first two cases fail because the stored class is PinData where ElementData belongs,
    // whether elements are held by pointer or by value. In the third the class name is right for
    // both members, and the C++ type of the first read is what rules out the second.
    const Case cases[] = {
        {"elements_refer_to_the_pins", ElementsPointingAtPins(), StreamReadError<SharedElementsStage>,
         "$.mElements[0]: expected ElementData, found an object of PinData"},
        {"the_same_with_elements_held_by_value", ElementsPointingAtPins(), StreamReadError<StageData>,
         "$.mElements[0]: expected ElementData, found an object of PinData"},
        {"one_class_two_record_types", onePinTwice.Value(), StreamReadError<PinAndView>,
         "$.second: an object of PinData is shared with a member of another record type"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(c.bytes), c.message) << c.what;

    // Read as the type it was written as, it is still one object.
    const nrbf::Result<TwoPins> same = nrbf::ReadRecord<TwoPins>(onePinTwice.Value());
    ASSERT_TRUE(same) << same.ErrorMessage();
    // Equal pointers mean one object; the line below then compares its contents with the original.
    EXPECT_EQ(same.Value().first, same.Value().second);
    EXPECT_EQ(*same.Value().first, *pin);
}

struct PinHolder {
    PinData pin;  // first, so it has the holder's address
    int32_t count = 0;
    static constexpr auto Members() {
        return ClassLayout("PinHolder", Field("pin", &PinHolder::pin), Field("count", &PinHolder::count));
    }
};

// One pointer to a whole holder and one that can point at the pin inside it.
struct HolderAndPin {
    std::shared_ptr<PinHolder> holder;
    std::shared_ptr<PinData> pin;
    static constexpr auto Members() {
        return ClassLayout("HolderAndPin", Field("holder", &HolderAndPin::holder), Field("pin", &HolderAndPin::pin));
    }
};

// The writer tells shared objects apart by type as well: a pointer to a record's first member has the
// record's address, and must write the member, not the record again.
TEST(NrbfRecord, APointerIntoARecordWritesWhatItPointsAt) {
    auto holder = std::make_shared<PinHolder>(PinHolder{{1, 2, 3, 4}, 7});
    // The aliasing constructor shares ownership of the holder while pointing at its first member.
    // Both pointers then carry the same address with different types, so a table keyed by address
    // alone would take the pin for the holder already written.
    const HolderAndPin both{holder, std::shared_ptr<PinData>(holder, &holder->pin)};
    const nrbf::WriteResult written = nrbf::WriteRecord(both);
    ASSERT_TRUE(written) << written.ErrorMessage();
    const nrbf::Result<HolderAndPin> back = nrbf::ReadRecord<HolderAndPin>(written.Value());
    ASSERT_TRUE(back) << back.ErrorMessage();
    EXPECT_EQ(back.Value().holder->count, 7);
    // The pin comes back as an object of its own, since the holder stores its pin by value; its
    // contents are what must match.
    EXPECT_EQ(*back.Value().pin, (PinData{1, 2, 3, 4}));
}

// Members stored in another order than the record's are found by name. Streams in the record's own
// order are read by position, and the two kinds take turns here, so that neither way of reading
// is kept for the other.
TEST(NrbfRecord, MembersInAnotherOrderAreFoundByName) {
    using nrbf::PrimitiveType;
    using nrbf::TypeInfo;
    const PinData pin{1.5f, -2.f, 0.25f, 4};
    const nrbf::WriteResult inOrder = nrbf::WriteRecord(pin);
    const TypeInfo single = TypeInfo::Primitive(PrimitiveType::Single);
    // Names, types and the values further down are parallel lists, so all three must be in the
    // same new order: iType goes with Int32 and 4, fX comes last with 1.5.
    const auto reorderedInfo = nrbf::MakeClassInfo("PinData", std::string(nrbf::kRecordLibrary), {"iType", "fZ", "fY", "fX"},
                                                   {TypeInfo::Primitive(PrimitiveType::Int32), single, single, single});
    const nrbf::WriteResult reordered = nrbf::Write(nrbf::Value(nrbf::MakeObject(
        reorderedInfo, {nrbf::Value(int32_t{4}), nrbf::Value(0.25f), nrbf::Value(-2.f), nrbf::Value(1.5f)})));
    ASSERT_TRUE(inOrder) << inOrder.ErrorMessage();
    ASSERT_TRUE(reordered) << reordered.ErrorMessage();
    // Each stream is read twice, in turn, so each way of reading is tried again after the other
    // has been used.
    for (const auto* bytes : {&inOrder.Value(), &reordered.Value(), &inOrder.Value(), &reordered.Value()}) {
        const nrbf::Result<PinData> back = nrbf::ReadRecord<PinData>(*bytes);
        ASSERT_TRUE(back) << back.ErrorMessage();
        EXPECT_EQ(back.Value(), pin);
    }
}

// A record whose constructor reads a stream itself, while the stream it is part of is being read:
// the inner read must not use the outer one's tables.
int32_t GemsOfTheDefaultProfile() {
    const nrbf::Result<PlayerProfile> profile = nrbf::ReadRecord<PlayerProfile>(LoadFixture("profile_default"));
    // -1 marks a failed inner read, so the test can tell it from the fixture's value.
    return profile ? profile.Value().gems : -1;
}
struct ReadsOnConstruction {
    // The initializer runs whenever an object is constructed, which puts a complete read in the
    // middle of the outer one. The member is not in the layout, so the outer read does not
    // overwrite it.
    int32_t gems = GemsOfTheDefaultProfile();
    float fX = 0;
    static constexpr auto Members() { return ClassLayout("PinData", Field("fX", &ReadsOnConstruction::fX)); }
};
struct PinsReadingOnConstruction {
    std::vector<std::shared_ptr<ReadsOnConstruction>> pins;
    // Names one member of the stored class; the others in the stream are passed over without an
    // error.
    static constexpr auto Members() { return ClassLayout("StageData", Field("pins", &PinsReadingOnConstruction::pins)); }
};

TEST(NrbfRecord, AReadInsideAReadKeepsBothApart) {
    const nrbf::Result<PinsReadingOnConstruction> stage = nrbf::ReadRecord<PinsReadingOnConstruction>(LoadFixture("level_basic"));
    ASSERT_TRUE(stage) << stage.ErrorMessage();
    ASSERT_EQ(stage.Value().pins.size(), 4u);
    // The second pin is filled after inner reads have run, so its value shows that the outer read
    // went on from the right place. The gems on the next line show that the inner read gave its
    // own result.
    EXPECT_EQ(stage.Value().pins[1]->fX, 1.5f);
    EXPECT_EQ(stage.Value().pins[3]->gems, 20);
}

TEST(NrbfRecord, DamagedStreamGivesTheReadError) {
    const nrbf::Result<StageData> r = nrbf::ReadRecord<StageData>(LoadFixture("bad_truncated"));
    ASSERT_FALSE(r);
    // The damage lies in the stream and not in the mapping, so the record reader must report the
    // same kind of message as the object reader does for this fixture.
    EXPECT_NE(r.ErrorMessage().find("runs past the end"), std::string::npos) << r.ErrorMessage();
}

}  // namespace
}  // namespace nrbf_test
