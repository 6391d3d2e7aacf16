// Level files: naming, the real fixture files into records, bad files, the JSON form, the level check,
// the shipped development levels, and the generated targets.
#include "engine/core/Random.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/StageDataJson.h"
#include "puzzle/board/StageTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <set>

namespace {

// Binary mode keeps the bytes as stored, with no newline translation. A file that cannot be opened
// gives an empty vector and no error, so DecodeFixture checks for emptiness before it decodes.
std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A function that returns a value cannot use the ASSERT macros, so failures here are recorded with
// EXPECT and an empty StageData comes back. The calling test keeps running, which is why the
// fixture tests assert a list's size before they index into it.
StageData DecodeFixture(const std::string& name) {
    auto bytes = ReadFixture(name + ".bytes");
    EXPECT_FALSE(bytes.empty()) << name;
    auto level = LevelFile::Decode(bytes);
    EXPECT_TRUE(level.Ok()) << name << ": " << level.ErrorMessage();
    return level.Ok() ? level.Value() : StageData{};
}

TEST(LevelFileName, LevelsRepeatAfterSixtyFour) {
    // Multiples of 64 are the edge: a bare remainder would turn 64, 128 and 0 into file 0, while
    // the files count from 1, so those three must give 64. Elsewhere the remainder is the answer,
    // as 130 - 2 * 64 = 2.
    const std::map<int, int> cases = {{1, 1}, {2, 2}, {63, 63}, {64, 64}, {65, 1}, {128, 64}, {129, 1}, {130, 2}, {0, 64}};
    for (auto [level, file] : cases) {
        EXPECT_EQ(LevelFile::FileNumber(level), file) << "level " << level;
    }
    // The name carries the wrapped number, not the level asked for, and has no leading zeros.
    EXPECT_EQ(LevelFile::FileName(130), "KnotwellMapData2");
}

TEST(LevelFixtures, BasicLevelReadsIntoRecords) {
    StageData level = DecodeFixture("level_basic");
    ASSERT_EQ(level.pins.size(), 4u);
    ASSERT_EQ(level.cables.size(), 3u);
    // The four values are fX, fY, fZ and iType, in that order. The stars matter: the lists hold
    // shared pointers, and comparing those would compare addresses.
    EXPECT_EQ(*level.pins[0], (PinData{-1.5f, 2.f, 0.f, 0}));
    EXPECT_EQ(*level.pins[3], (PinData{1.5f, -2.f, 0.25f, 102}));
    // A cable names its pins by position in level.pins, so this one runs over the first, second
    // and fourth pin.
    EXPECT_EQ(level.cables[0]->mPins, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(level.cables[1]->mPinTorsionalLevel, 1);
    EXPECT_EQ(level.cables[1]->mPinPutLevel, 1);
    EXPECT_EQ(level.cables[2]->mColor, EnBottleType::yellow_special);
    // An unset optional stands for a null in the file; a list that is there but empty is a
    // different state, which NullAndEmptyStayApart covers.
    EXPECT_FALSE(level.mElements.has_value());
    ASSERT_TRUE(level.targetList.has_value());
    EXPECT_EQ(*level.targetList, (TargetList{{2, 2, 5}, {0, 1, 102}}));
    // The raw member and the accessor agree once a size is stored. They part only when the member
    // is 0, where CameraSize() puts in a default of 10, as the level_elements fixture shows.
    EXPECT_FLOAT_EQ(level.fCameraSize, 9.5f);
    EXPECT_FLOAT_EQ(level.CameraSize(), 9.5f);
}

TEST(LevelFixtures, ElementsKeepTheirPayloads) {
    StageData level = DecodeFixture("level_elements");
    ASSERT_TRUE(level.mElements.has_value());
    ASSERT_EQ(level.mElements->size(), 3u);
    // Elements come back in file order, and these three references depend on it. The payload is a
    // variant: a lock or a box holds a plain pin index, a key holds a KeyData with a position.
    const ElementData& lock = *(*level.mElements)[0];
    const ElementData& box = *(*level.mElements)[1];
    const ElementData& key = *(*level.mElements)[2];
    EXPECT_EQ(lock.mElementID, ElementId::Lock);
    // PinIndex() and Key() hand back a pointer into the payload, null when the payload is of the
    // other kind, so the pointer is tested before it is read.
    ASSERT_NE(lock.PinIndex(), nullptr);
    EXPECT_EQ(*lock.PinIndex(), 1);
    EXPECT_EQ(box.mElementID, ElementId::Box);
    EXPECT_EQ(*box.PinIndex(), 3);
    EXPECT_EQ(key.mElementID, ElementId::Key);
    ASSERT_NE(key.Key(), nullptr);
    EXPECT_EQ(key.Key()->mRotationEuler, (VectorData{0.5f, -1.25f, 0.f}));
    EXPECT_FALSE(level.targetList.has_value());
    EXPECT_FLOAT_EQ(level.CameraSize(), 10.f);  // 0 means unset
}

TEST(LevelFixtures, NullAndEmptyStayApart) {
    StageData level = DecodeFixture("level_empty_targets");
    ASSERT_EQ(level.cables.size(), 2u);
    EXPECT_NE(level.cables[0], nullptr);
    // A null cable keeps its slot in the list. Dropping it would shift the indexes of the cables
    // behind it, and the paths in error messages count by those indexes.
    EXPECT_EQ(level.cables[1], nullptr);
    ASSERT_TRUE(level.mElements.has_value());
    EXPECT_TRUE(level.mElements->empty());
    ASSERT_TRUE(level.targetList.has_value());
    EXPECT_TRUE(level.targetList->empty());
}

TEST(LevelFixtures, SharedObjectsReadAsEqualRecords) {
    StageData level = DecodeFixture("level_repeated_refs");
    ASSERT_EQ(level.pins.size(), 3u);
    // The comparison is by value, so it holds whether the decoder hands out one shared record or
    // two equal ones.
    EXPECT_EQ(*level.pins[2], *level.pins[0]);
    EXPECT_EQ(level.cables[0]->mPins, level.cables[1]->mPins);
    // The two cables have equal pin lists, yet their other members are read for each cable on its
    // own.
    EXPECT_EQ(level.cables[1]->mPinPutLevel, 1);
}

TEST(LevelFixtures, CorruptFilesAreErrorsNotLevels) {
    for (const char* name : {"bad_empty.bytes", "bad_header.bytes", "bad_truncated.bytes"}) {
        // Refusal has to come back as a failed result with a message. An exception escaping Decode
        // would fail the test as well.
        auto level = LevelFile::Decode(ReadFixture(name));
        EXPECT_FALSE(level.Ok()) << name;
        EXPECT_FALSE(level.ErrorMessage().empty()) << name;
    }
    // A file of another record class is no level either.
    auto profile = LevelFile::Decode(ReadFixture("profile_default.bytes"));
    ASSERT_FALSE(profile.Ok());
    // The message has to name the class that was wanted, so that a valid file of the wrong kind
    // can be told from a damaged one.
    EXPECT_NE(profile.ErrorMessage().find("StageData"), std::string::npos) << profile.ErrorMessage();
    // Nor is one whose elements refer to its pins (one byte of level_elements.bytes changed): the game's
    // elements are shared objects, so this once read a PinData as an ElementData.
    std::vector<uint8_t> elementsAtPins = ReadFixture("level_elements.bytes");
    // The offset is tied to the exact layout of this fixture. Checking the old value first stops
    // the test if the fixture is ever regenerated with another layout, where changing byte 464
    // would damage something unrelated; at() throws if the file is shorter than that.
    ASSERT_EQ(elementsAtPins.at(464), 5) << "the mElements reference moved";
    elementsAtPins[464] = 4;
    auto confused = LevelFile::Decode(elementsAtPins);
    ASSERT_FALSE(confused.Ok());
    // The list reference itself still resolves, so the complaint is placed at the first entry,
    // whose class is wrong, and not at mElements as a whole.
    EXPECT_EQ(confused.ErrorMessage(), "$.mElements[0]: expected ElementData, found an object of PinData");
}

TEST(LevelJson, FixtureDumpsReadAsTheFilesDo) {
    for (const char* name : {"level_basic", "level_elements", "level_empty_targets", "level_repeated_refs"}) {
        std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name + ".json");
        auto json = nlohmann::ordered_json::parse(in);
        StageData fromJson;
        std::string error;
        ASSERT_TRUE(StageDataFromJson(json, fromJson, error)) << name << ": " << error;
        // SameLevel looks through the shared pointers; the two levels were built separately, so
        // their pointers differ even when the records are equal.
        EXPECT_TRUE(SameLevel(fromJson, DecodeFixture(name))) << name;
    }
}

TEST(LevelJson, RecordsSurviveJsonAndBytes) {
    for (const char* name : {"level_basic", "level_elements", "level_empty_targets", "level_repeated_refs"}) {
        // The level passes through four conversions in a row: records to text, text to records,
        // records to bytes, bytes to records. Each step takes the output of the one before, and
        // the comparison halfway tells whether a loss came from JSON or from the binary form.
        const StageData original = DecodeFixture(name);
        StageData back;
        std::string error;
        ASSERT_TRUE(StageDataFromJson(nlohmann::ordered_json::parse(StageDataToText(original)), back, error))
            << name << ": " << error;
        EXPECT_TRUE(SameLevel(back, original)) << name;
        auto bytes = LevelFile::Encode(back);
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        auto again = LevelFile::Decode(bytes.Value());
        ASSERT_TRUE(again.Ok()) << again.ErrorMessage();
        EXPECT_TRUE(SameLevel(again.Value(), original)) << name;
    }
}

TEST(LevelJson, FloatsKeepTheirShortestForm) {
    StageData level;
    // Neither number is exact as a float. Widened to double, 0.1f prints as 0.10000000149011612
    // and -2.35f as roughly -2.3499999, so the writer must choose the shortest digits that read
    // back to the same float.
    level.pins.push_back(std::make_shared<PinData>(PinData{0.1f, -2.35f, 0.f, 0}));
    level.fCameraSize = 9.5f;
    const std::string text = StageDataToText(level);
    // The comma closes the number in the search text. Without it, "0.1" would also match the start
    // of 0.10000000149011612 and the test would prove nothing.
    EXPECT_NE(text.find("\"fX\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"fY\":-2.35,"), std::string::npos) << text;
}

TEST(LevelJson, MistakesNameTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Many of these inputs have more than one mistake, so the table also fixes which is reported.
    // A wrong value or unknown member wins over a missing one: the first case lacks cables, fZ and
    // iType too, yet iTyp is named. Trouble inside a record also comes before a member missing
    // from the level around it, as in the last case, which has no pins.
    const Case cases[] = {
        {R"({"pins": [{"fX": 1, "fY": 2, "iTyp": 3}]})", "$.pins[0].iTyp: is not a member"},
        {R"({"pins": [{"fX": "left"}]})", R"($.pins[0].fX: expected a number, got "left")"},
        {R"({"pins": [{"fX": 1e39}]})", "$.pins[0].fX: 1e+39 does not fit a float"},
        {R"({"cables": [{"mPins": [0, 1.5]}]})", "$.cables[0].mPins[1]: expected a whole number, got 1.5"},
        // Whole numbers outside 32 bits: casting them was undefined (or wrapped 2^64 - 1 to -1).
        {R"({"cables": [{"mPins": [0, 1e20]}]})", "$.cables[0].mPins[1]: 1e+20 does not fit 32 bits"},
        {R"({"cables": [{"mPins": [0, 2147483648]}]})", "$.cables[0].mPins[1]: 2147483648 does not fit 32 bits"},
        {R"({"cables": [{"mPinPutLevel": -2147483649}]})", "$.cables[0].mPinPutLevel: -2147483649 does not fit 32 bits"},
        {R"({"cables": [{"mColor": 18446744073709551615}]})", "$.cables[0].mColor: 18446744073709551615 does not fit 32 bits"},
        {R"({"targetList": [[1, 1], "x"]})", R"($.targetList[1]: expected an array of whole numbers, got "x")"},
        {R"({"fCameraSize": 8, "extra": 1})", "$.extra: is not a member"},
        {R"([1, 2])", "$: expected an object, got an array of 2"},
        // An empty object is no level, and neither is a record that leaves a member out.
        {R"({})", "$: member cables is missing"},
        {R"({"cables": [], "pins": [{"fX": 1, "fY": 2, "fZ": 0}]})", "$.pins[0]: member iType is missing"},
        {R"({"cables": [{"mPins": [0, 1], "mPinTorsionalLevel": 0, "mPinPutLevel": 0}]})",
         "$.cables[0]: member mColor is missing"},
    };
    for (const Case& c : cases) {
        StageData level;
        std::string error;
        EXPECT_FALSE(StageDataFromJson(nlohmann::ordered_json::parse(c.json), level, error)) << c.json;
        // The whole message is compared, so path and wording are both part of what the reader
        // promises; changing either means changing this table.
        EXPECT_EQ(error, c.error) << c.json;
    }
    // A long bad value or member name is quoted short, not dumped whole.
    const std::string longText(100000, 'x');
    // nlohmann reads a braced list of pairs that start with a string as an object, so these are
    // three objects: a long string where an array belongs, a long member name, and a long array
    // where a number belongs.
    const nlohmann::ordered_json longValues[] = {
        {{"pins", longText}}, {{longText, 1}}, {{"fCameraSize", std::vector<int>(100000, 1)}}};
    for (const auto& json : longValues) {
        StageData level;
        std::string error;
        EXPECT_FALSE(StageDataFromJson(json, level, error));
        EXPECT_LT(error.size(), 100u) << error.substr(0, 100);
    }
}

TEST(LevelJson, WholeNumbersAndNotesRead) {
    // Members that start with an underscore or a dollar sign are passed over here, where other
    // unknown names are errors. The text also writes whole numbers as 1.0 and 2.0, which are
    // accepted because nothing is lost; 1.5 in the same place is refused.
    const char* text = R"({"_comment": "hi", "$class": "StageData",
        "cables": [{"mPins": [0, 1.0], "mPinTorsionalLevel": 0, "mPinPutLevel": 2.0, "mColor": 1}],
        "pins": [{"fX": -1, "fY": 0.5, "fZ": 0, "iType": 0}, {"fX": 1, "fY": 0.5, "fZ": 0, "iType": 0}],
        "mElements": null, "targetList": null, "fCameraSize": 8})";
    StageData level;
    std::string error;
    ASSERT_TRUE(StageDataFromText(text, level, error)) << error;
    EXPECT_EQ(level.cables[0]->mPins, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(level.cables[0]->mPinPutLevel, 2);
    EXPECT_FLOAT_EQ(level.pins[1]->fY, 0.5f);
}

// {"root": {"cables": [], ..., "_0": [1, 1, ...], "_1": [{"$ref": "$._0"}, ...], ...}}: each note a list of
// references to the previous one, so `levels` notes of `width` entries expand to width^levels values.
std::string ReferenceChain(int levels, int width) {
    // The wrapper named root makes "$" in a reference mean the object inside it. With levels = 2
    // and width = 2 the text holds "_0": [1, 1], then "_1" with two references to _0, then "_2"
    // with two references to _1, so _2 alone unfolds to eight values.
    std::string text = R"({"root": {"cables": [], "pins": [], "mElements": null, "targetList": null, "fCameraSize": 0, "_0": [)";
    for (int i = 0; i < width; ++i) text += i ? ",1" : "1";
    text += "]";
    // The count starts at 1 because _0, the list of plain numbers that ends the chain, is already
    // written. Note l refers to note l - 1, so the chain has no cycle.
    for (int l = 1; l <= levels; ++l) {
        text += ", \"_" + std::to_string(l) + "\": [";
        for (int i = 0; i < width; ++i) text += (i ? "," : "") + std::string(R"({"$ref": "$._)") + std::to_string(l - 1) + "\"}";
        text += "]";
    }
    // Two braces close the level and the wrapper around it.
    return text + "}}";
}

// Text that is no level costs little to refuse: nesting is measured before it is parsed, references
// share one budget of copies, and the message says where the text went wrong.
TEST(LevelJson, HostileTextIsRefusedCheaply) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // the start of the error
    };
    const Case cases[] = {
        {"200000 brackets", std::string(200000, '['), "line 1, column 65: nested deeper than 64 levels"},
        {"deep on line 3", "{\n\"pins\":\n" + std::string(100, '[') , "line 3, column 64: nested deeper than 64 levels"},
        {"syntax error", "{\"pins\": [1,}", "parse error at line 1, column 13: syntax error"},
        {"number past a double", R"({"fCameraSize": 1e400})", "number overflow"},
        {"reference chain of 1.6 KB", ReferenceChain(10, 10), ": references copy more than 100000 values in all"},
        {"reference to nowhere", R"({"root": {"cables": {"$ref": "$.pins"}}})", R"($.cables: reference "$.pins" names nothing)"},
    };
    for (const Case& c : cases) {
        StageData level;
        std::string error;
        EXPECT_FALSE(StageDataFromText(c.text, level, error)) << c.what;
        // The expected text is searched for, not compared whole, because some messages carry more
        // around it: the reference budget's message begins with the path of the member being
        // expanded, which the table leaves out.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_LT(error.size(), 300u) << c.what;
    }
    // Brackets inside strings are text, not nesting.
    StageData level;
    std::string error;
    // The escaped quote near the end is the hard part: a depth counter that took it for the end of
    // the string would read the rest of the text inside out. The thousand brackets before it would
    // pass the limit at once if they were counted.
    const std::string bracketsInANote = R"({"_note": ")" + std::string(1000, '[') + R"(\"[",
        "cables": [], "pins": [], "mElements": null, "targetList": null, "fCameraSize": 0})";
    EXPECT_TRUE(StageDataFromText(bracketsInANote, level, error)) << error;
    // A few references expand as they always did.
    EXPECT_TRUE(StageDataFromText(ReferenceChain(2, 10), level, error)) << error;

    // A tree built in code is measured too, without recursing into it.
    nlohmann::ordered_json deep = nlohmann::ordered_json::array();
    // The tree is built from the inside out, wrapping the previous value once per pass. Moving it
    // in and out keeps a pass cheap; copying would walk the whole chain each time, and
    // recursively.
    for (int i = 0; i < 100000; ++i) {
        nlohmann::ordered_json outer = nlohmann::ordered_json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_FALSE(StageDataFromJson(deep, level, error));
    // The path is the bare root, because the depth is judged for the whole tree before any member
    // is looked at.
    EXPECT_EQ(error, "$: nested deeper than 64 levels");
}

// Three pins in a row at x = 0, 1 and 2, with one blue ring over the first two. The records are
// allocated anew on each call, so a case can spoil its level without touching the next one.
// Targets and elements stay unset.
StageData SmallLevel() {
    StageData level;
    for (int i = 0; i < 3; ++i) level.pins.push_back(std::make_shared<PinData>(PinData{float(i), 0.f, 0.f, 0}));
    CableData c;
    c.mPins = {0, 1};
    c.mColor = EnBottleType::blue;
    level.cables.push_back(std::make_shared<CableData>(c));
    return level;
}

TEST(LevelCheck, FindsWhatTheBuildWouldSkip) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since none of these lambdas captures anything.
        void (*spoil)(StageData&);
        const char* problem;
    };
    // One flaw is applied per case, but it can have consequences: with pin 1 null, the ring still
    // names it, and the null pin must be the first problem listed.
    const Case cases[] = {
        {"sound", [](StageData&) {}, nullptr},
        {"missing pin", [](StageData& l) { l.cables[0]->mPins = {0, 7}; },
         "$.cables[0].mPins[1]: names pin 7, which is not on the board"},
        {"negative pin", [](StageData& l) { l.cables[0]->mPins = {-1, 0}; },
         "$.cables[0].mPins[0]: names pin -1, which is not on the board"},
        {"null pin", [](StageData& l) { l.pins[1] = nullptr; }, "$.pins[1] is null"},
        {"one pin", [](StageData& l) { l.cables[0]->mPins = {2}; }, "$.cables[0].mPins: fewer than two pins"},
        {"pin twice", [](StageData& l) { l.cables[0]->mPins = {0, 1, 0}; }, "$.cables[0].mPins: wraps one pin twice"},
        {"null cable", [](StageData& l) { l.cables.push_back(nullptr); }, "$.cables[1] is null"},
        {"no colour", [](StageData& l) { l.cables[0]->mColor = static_cast<EnBottleType>(7); },
         "$.cables[0].mColor: 7 is no ring colour"},
        {"targets", [](StageData& l) { l.targetList = TargetList{{0}}; },
         "$.targetList: the targets ask for other colours than the rings have"},
    };
    for (const Case& c : cases) {
        StageData level = SmallLevel();
        c.spoil(level);
        // Check returns a list of problems, empty for a sound level. The test looks at the first
        // entry and leaves open how many follow.
        const auto problems = LevelFile::Check(level);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_EQ(problems[0], c.problem) << c.what;
        // The game builds around these: the file still decodes.
        auto bytes = LevelFile::Encode(level);
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        EXPECT_TRUE(LevelFile::Decode(bytes.Value()).Ok()) << c.what;
    }
}

// Values the board cannot be built from: the check names the member, and a level file or JSON level
// holding one does not load at all, so the game refuses it as it refuses a missing file.
TEST(LevelCheck, RefusesValuesTheBoardCannotTake) {
    // Both are constexpr so that lambdas without a capture can still use their values.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // std::function is needed here because some cases capture the two helpers below, and a
        // capturing lambda does not convert to a function pointer.
        std::function<void(StageData&)> spoil;
        const char* problem;  // nullptr: within the limits
    };
    // The return type is spelled out as a reference. Left to deduction, the lambda would return a
    // copy, and spoiling it would leave the level unchanged.
    auto pin = [](StageData& l, size_t i) -> PinData& { return *l.pins[i]; };
    // Entry 1 is the key that the loop below adds second; std::get throws if that payload were
    // anything but a KeyData.
    auto key = [](StageData& l) -> KeyData& { return std::get<KeyData>((*l.mElements)[1]->mElementData); };
    // Ranges include both ends. A camera size has three outcomes below the range: 0 means unset
    // and passes, a negative value gets its own message, and a tiny positive one is outside 3 to
    // 100. Resizing to 1001 pins also adds null entries, so that case shows that the count is
    // reported ahead of them.
    const Case cases[] = {
        {"a pin far out", [&](StageData& l) { pin(l, 1).fX = 1e4f; }, "$.pins[1].fX: 10000 is outside -100 to 100"},
        {"a pin at NaN", [&](StageData& l) { pin(l, 0).fY = nan; }, "$.pins[0].fY: nan is not a finite number"},
        {"a pin at infinity", [&](StageData& l) { pin(l, 2).fX = -inf; }, "$.pins[2].fX: -inf is not a finite number"},
        {"a pin near the float limit", [&](StageData& l) { pin(l, 2).fY = 3e38f; },
         "$.pins[2].fY: 3e+38 is outside -100 to 100"},
        {"the ignored z too", [&](StageData& l) { pin(l, 0).fZ = inf; }, "$.pins[0].fZ: inf is not a finite number"},
        {"camera NaN", [](StageData& l) { l.fCameraSize = nan; }, "$.fCameraSize: nan is not a finite number"},
        {"camera infinite", [](StageData& l) { l.fCameraSize = inf; }, "$.fCameraSize: inf is not a finite number"},
        {"camera huge", [](StageData& l) { l.fCameraSize = 3e38f; }, "$.fCameraSize: 3e+38 is outside 3 to 100"},
        {"camera tiny", [](StageData& l) { l.fCameraSize = 1e-30f; }, "$.fCameraSize: 1e-30 is outside 3 to 100"},
        {"camera negative", [](StageData& l) { l.fCameraSize = -5.f; }, "$.fCameraSize: -5 is negative (0 means unset)"},
        {"layer overflowing the sorting order", [](StageData& l) { l.cables[0]->mPinPutLevel = 2147483647; },
         "$.cables[0].mPinPutLevel: 2147483647 is outside 0 to 100"},
        {"negative layer", [](StageData& l) { l.cables[0]->mPinPutLevel = -1; },
         "$.cables[0].mPinPutLevel: -1 is outside 0 to 100"},
        {"twist", [](StageData& l) { l.cables[0]->mPinTorsionalLevel = 11; },
         "$.cables[0].mPinTorsionalLevel: 11 is outside 0 to 10"},
        {"negative twist", [](StageData& l) { l.cables[0]->mPinTorsionalLevel = -2147483647 - 1; },
         "$.cables[0].mPinTorsionalLevel: -2147483648 is outside 0 to 10"},
        {"element id", [](StageData& l) { (*l.mElements)[0]->mElementID = 1000; },
         "$.mElements[0].mElementID: 1000 is outside 0 to 999"},
        {"negative element id", [](StageData& l) { (*l.mElements)[0]->mElementID = -1; },
         "$.mElements[0].mElementID: -1 is outside 0 to 999"},
        {"element pin", [](StageData& l) { (*l.mElements)[0]->mElementData = int32_t{-1}; },
         "$.mElements[0].mElementData: -1 is outside 0 to 999"},
        {"key pin", [&](StageData& l) { key(l).mPinIndex = 5000; },
         "$.mElements[1].mElementData.mPinIndex: 5000 is outside 0 to 999"},
        {"key position", [&](StageData& l) { key(l).mRotationEuler.mY = nan; },
         "$.mElements[1].mElementData.mRotationEuler.mY: nan is not a finite number"},
        {"too many pins", [](StageData& l) { l.pins.resize(1001); }, "$.pins: 1001 entries, more than 1000"},
        {"at every limit", [&](StageData& l) {
             // Both ends of the coordinate range and the top of the others are set on one level,
             // so a limit that left out its own boundary value would show up here.
             pin(l, 0).fX = -100.f;
             pin(l, 1).fY = 100.f;
             l.cables[0]->mPinPutLevel = 100;
             l.cables[0]->mPinTorsionalLevel = 10;
             (*l.mElements)[0]->mElementID = 999;
             (*l.mElements)[0]->mElementData = int32_t{999};
             l.fCameraSize = 100.f;
         }, nullptr},
        {"smallest camera", [](StageData& l) { l.fCameraSize = 3.f; }, nullptr},
        {"unset camera", [](StageData& l) { l.fCameraSize = 0.f; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageData level = SmallLevel();
        // The shared base must be within the limits before it is spoiled, so that the first
        // problem found is the one the case put in.
        level.fCameraSize = 8.f;
        // The optional has to hold a list before anything can be added to it, and both elements
        // must be there before spoil runs, because several cases reach into them.
        level.mElements.emplace();
        level.mElements->push_back(std::make_shared<ElementData>(ElementData{ElementId::Lock, int32_t{1}}));
        level.mElements->push_back(std::make_shared<ElementData>(ElementData{ElementId::Key, KeyData{0, {0.5f, -1.f, 0.f}}}));
        c.spoil(level);

        const auto problems = LevelFile::Check(level);
        const auto limits = LevelFile::CheckLimits(level);
        // Encoding does not enforce the limits, which is what lets the test produce a file with a
        // bad value. The refusal has to come from Decode.
        auto bytes = LevelFile::Encode(level);
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        auto decoded = LevelFile::Decode(bytes.Value());
        StageData fromJson;
        std::string jsonError;
        const bool jsonRead = StageDataFromText(StageDataToText(level), fromJson, jsonError);
        if (!c.problem) {
            // Cases within the limits are judged by CheckLimits and by both readers; what the
            // wider Check says about them is not looked at.
            EXPECT_TRUE(limits.empty()) << limits.front();
            EXPECT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
            EXPECT_TRUE(jsonRead) << jsonError;
            continue;
        }
        ASSERT_FALSE(problems.empty());
        // Check reports limit problems as well and puts this one first, so its first entry, that
        // of CheckLimits and the decoder's message are all the same text.
        EXPECT_EQ(problems[0], c.problem);
        ASSERT_FALSE(limits.empty());
        EXPECT_EQ(limits[0], c.problem);
        // Both ways into the game refuse it and name the member. JSON has no NaN or infinity (the
        // text holds null there), so that way names the member with its own complaint.
        ASSERT_FALSE(decoded.Ok());
        EXPECT_EQ(decoded.ErrorMessage(), c.problem);
        EXPECT_FALSE(jsonRead);
        // The member's path is whatever comes before the first colon, such as $.pins[1].fX.
        // Finding it at position 0 means that the JSON error starts with it, and the added colon
        // keeps a longer path from matching.
        const std::string member = std::string(c.problem).substr(0, std::string(c.problem).find(':'));
        EXPECT_EQ(jsonError.rfind(member + ":", 0), 0u) << jsonError;
    }
}

TEST(DevelopmentLevels, EveryLevelIsSoundAndAsksForItsRings) {
    const std::filesystem::path dir = std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "data" / "levels";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        std::ifstream in(entry.path());
        StageData level;
        std::string error;
        // Reading applies the limits too, so a level with a value out of range stops the test
        // here; Check then looks for flaws that still load, such as a ring that names a pin not on
        // the board.
        ASSERT_TRUE(StageDataFromJson(nlohmann::ordered_json::parse(in), level, error)) << entry.path() << ": " << error;
        const auto problems = LevelFile::Check(level);
        EXPECT_TRUE(problems.empty()) << entry.path() << ": " << (problems.empty() ? "" : problems[0]);
        // Stored targets: a level without them would ask for random colours its rings may not have.
        ASSERT_TRUE(level.targetList && !level.targetList->empty()) << entry.path();
        for (const auto& t : *level.targetList) EXPECT_EQ(t.size(), 3u) << entry.path();
    }
    // Without a lower bound, a directory with no level files would pass, since the loop would have
    // nothing to judge.
    EXPECT_GE(count, 10);
}

TEST(CalculateTarget, ThreeRingsPerColourWithoutRepeatsUntilAllSixAreUsed) {
    struct Case {
        int rings;
        std::vector<size_t> sizes;
    };
    // Rings are handed out in threes and the last entry takes the remainder: 7 gives 3, 3 and 1.
    // Twenty rings fill six entries with 18 and leave 2 for a seventh, the one case here that
    // needs a colour again.
    const Case cases[] = {{0, {}}, {1, {1}}, {3, {3}}, {7, {3, 3, 1}}, {13, {3, 3, 3, 3, 1}},
                          {20, {3, 3, 3, 3, 3, 3, 2}}};
    for (const Case& c : cases) {
        // The colours are drawn at random, so each rule is tried on 25 seeds for every ring count.
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            engine::RandomSource random(seed);
            const TargetList targets = StageTargets::Calculate(c.rings, random);
            // The counts must match before the loop below uses i to index the expected sizes.
            ASSERT_EQ(targets.size(), c.sizes.size()) << c.rings << " rings";
            std::set<int> firstSix;
            for (size_t i = 0; i < targets.size(); ++i) {
                EXPECT_EQ(targets[i].size(), c.sizes[i]) << c.rings << " rings, entry " << i;
                const std::set<int> colours(targets[i].begin(), targets[i].end());
                ASSERT_EQ(colours.size(), 1u) << "one colour per entry";
                const int colour = *colours.begin();
                EXPECT_TRUE(colour >= 0 && colour <= 5) << colour;
                // There are six colours, 0 to 5, so the first six entries can all differ and a
                // seventh must repeat one. The set is new for each sequence, and insert reports
                // false when a colour is already in it.
                if (i < 6) {
                    EXPECT_TRUE(firstSix.insert(colour).second) << "colour " << colour << " again at " << i;
                }
            }
        }
    }
}

TEST(CalculateTarget, SameSeedSameSequence) {
    engine::RandomSource a(42), b(42), c(43);
    const TargetList first = StageTargets::Calculate(18, a);
    EXPECT_EQ(first, StageTargets::Calculate(18, b));
    bool differs = false;
    // Eighteen rings make six entries of different colours, which allows 720 orders, so two seeds
    // may agree once by chance. The third generator gets up to five draws, each continuing from
    // the last, and one difference is enough.
    for (int i = 0; i < 5 && !differs; ++i) differs = StageTargets::Calculate(18, c) != first;
    EXPECT_TRUE(differs);
}

}  // namespace
