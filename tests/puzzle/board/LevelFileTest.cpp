// Level files: naming, the real fixture files into records, bad files, the JSON form, the level check,
// the shipped development levels, and the generated targets.
#include "engine/core/Random.h"
#include "puzzle/LevelFile.h"
#include "puzzle/StageDataJson.h"
#include "puzzle/StageTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

std::vector<uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

StageData DecodeFixture(const std::string& name) {
    auto bytes = ReadFixture(name + ".bytes");
    EXPECT_FALSE(bytes.empty()) << name;
    auto level = LevelFile::Decode(bytes);
    EXPECT_TRUE(level.Ok()) << name << ": " << level.ErrorMessage();
    return level.Ok() ? level.Value() : StageData{};
}

TEST(LevelFileName, LevelsRepeatAfterSixtyFour) {
    const std::map<int, int> cases = {{1, 1}, {2, 2}, {63, 63}, {64, 64}, {65, 1}, {128, 64}, {129, 1}, {130, 2}, {0, 64}};
    for (auto [level, file] : cases) {
        EXPECT_EQ(LevelFile::FileNumber(level), file) << "level " << level;
    }
    EXPECT_EQ(LevelFile::FileName(130), "KnotwellMapData2");
}

TEST(LevelFixtures, BasicLevelReadsIntoRecords) {
    StageData level = DecodeFixture("level_basic");
    ASSERT_EQ(level.pins.size(), 4u);
    ASSERT_EQ(level.cables.size(), 3u);
    EXPECT_EQ(*level.pins[0], (PinData{-1.5f, 2.f, 0.f, 0}));
    EXPECT_EQ(*level.pins[3], (PinData{1.5f, -2.f, 0.25f, 102}));
    EXPECT_EQ(level.cables[0]->mPins, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(level.cables[1]->mPinTorsionalLevel, 1);
    EXPECT_EQ(level.cables[1]->mPinPutLevel, 1);
    EXPECT_EQ(level.cables[2]->mColor, EnBottleType::yellow_special);
    EXPECT_FALSE(level.mElements.has_value());
    ASSERT_TRUE(level.targetList.has_value());
    EXPECT_EQ(*level.targetList, (TargetList{{2, 2, 5}, {0, 1, 102}}));
    EXPECT_FLOAT_EQ(level.fCameraSize, 9.5f);
    EXPECT_FLOAT_EQ(level.CameraSize(), 9.5f);
}

TEST(LevelFixtures, ElementsKeepTheirPayloads) {
    StageData level = DecodeFixture("level_elements");
    ASSERT_TRUE(level.mElements.has_value());
    ASSERT_EQ(level.mElements->size(), 3u);
    const ElementData& lock = *(*level.mElements)[0];
    const ElementData& box = *(*level.mElements)[1];
    const ElementData& key = *(*level.mElements)[2];
    EXPECT_EQ(lock.mElementID, ElementId::Lock);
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
    EXPECT_EQ(level.cables[1], nullptr);
    ASSERT_TRUE(level.mElements.has_value());
    EXPECT_TRUE(level.mElements->empty());
    ASSERT_TRUE(level.targetList.has_value());
    EXPECT_TRUE(level.targetList->empty());
}

TEST(LevelFixtures, SharedObjectsReadAsEqualRecords) {
    StageData level = DecodeFixture("level_repeated_refs");
    ASSERT_EQ(level.pins.size(), 3u);
    EXPECT_EQ(*level.pins[2], *level.pins[0]);
    EXPECT_EQ(level.cables[0]->mPins, level.cables[1]->mPins);
    EXPECT_EQ(level.cables[1]->mPinPutLevel, 1);
}

TEST(LevelFixtures, CorruptFilesAreErrorsNotLevels) {
    for (const char* name : {"bad_empty.bytes", "bad_header.bytes", "bad_truncated.bytes"}) {
        auto level = LevelFile::Decode(ReadFixture(name));
        EXPECT_FALSE(level.Ok()) << name;
        EXPECT_FALSE(level.ErrorMessage().empty()) << name;
    }
    // A file of another record class is no level either.
    auto profile = LevelFile::Decode(ReadFixture("profile_default.bytes"));
    ASSERT_FALSE(profile.Ok());
    EXPECT_NE(profile.ErrorMessage().find("StageData"), std::string::npos) << profile.ErrorMessage();
}

TEST(LevelJson, FixtureDumpsReadAsTheFilesDo) {
    for (const char* name : {"level_basic", "level_elements", "level_empty_targets", "level_repeated_refs"}) {
        std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name + ".json");
        auto json = nlohmann::ordered_json::parse(in);
        StageData fromJson;
        std::string error;
        ASSERT_TRUE(StageDataFromJson(json, fromJson, error)) << name << ": " << error;
        EXPECT_TRUE(SameLevel(fromJson, DecodeFixture(name))) << name;
    }
}

TEST(LevelJson, RecordsSurviveJsonAndBytes) {
    for (const char* name : {"level_basic", "level_elements", "level_empty_targets", "level_repeated_refs"}) {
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
    level.pins.push_back(std::make_shared<PinData>(PinData{0.1f, -2.35f, 0.f, 0}));
    level.fCameraSize = 9.5f;
    const std::string text = StageDataToText(level);
    EXPECT_NE(text.find("\"fX\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"fY\":-2.35,"), std::string::npos) << text;
}

TEST(LevelJson, MistakesNameTheirPlace) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {R"({"pins": [{"fX": 1, "fY": 2, "iTyp": 3}]})", "pins[0].iTyp"},
        {R"({"pins": [{"fX": "left"}]})", "pins[0].fX"},
        {R"({"cables": [{"mPins": [0, 1.5]}]})", "cables[0].mPins[1]"},
        {R"({"targetList": [[1, 1], "x"]})", "targetList[1]"},
        {R"({"fCameraSize": 8, "extra": 1})", "extra"},
        {R"([1, 2])", "level"},
    };
    for (const Case& c : cases) {
        StageData level;
        std::string error;
        EXPECT_FALSE(StageDataFromJson(nlohmann::ordered_json::parse(c.json), level, error)) << c.json;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.json << " -> " << error;
    }
    // Notes are not members.
    StageData level;
    std::string error;
    EXPECT_TRUE(StageDataFromJson(nlohmann::ordered_json::parse(R"({"_comment": "hi", "fCameraSize": 8})"), level, error));
}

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
        void (*spoil)(StageData&);
        const char* problem;
    };
    const Case cases[] = {
        {"sound", [](StageData&) {}, nullptr},
        {"missing pin", [](StageData& l) { l.cables[0]->mPins = {0, 7}; }, "names pin 7"},
        {"negative pin", [](StageData& l) { l.cables[0]->mPins = {-1, 0}; }, "names pin -1"},
        {"null pin", [](StageData& l) { l.pins[1] = nullptr; }, "pin 1 is null"},
        {"one pin", [](StageData& l) { l.cables[0]->mPins = {2}; }, "fewer than two pins"},
        {"pin twice", [](StageData& l) { l.cables[0]->mPins = {0, 1, 0}; }, "one pin twice"},
        {"null cable", [](StageData& l) { l.cables.push_back(nullptr); }, "cable 1 is null"},
        {"no colour", [](StageData& l) { l.cables[0]->mColor = static_cast<EnBottleType>(7); }, "colour 7"},
        {"targets", [](StageData& l) { l.targetList = TargetList{{0}}; }, "other colours"},
    };
    for (const Case& c : cases) {
        StageData level = SmallLevel();
        c.spoil(level);
        const auto problems = LevelFile::Check(level);
        if (!c.problem) {
            EXPECT_TRUE(problems.empty()) << c.what << ": " << (problems.empty() ? "" : problems[0]);
            continue;
        }
        ASSERT_FALSE(problems.empty()) << c.what;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << c.what << ": " << problems[0];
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
        ASSERT_TRUE(StageDataFromJson(nlohmann::ordered_json::parse(in), level, error)) << entry.path() << ": " << error;
        const auto problems = LevelFile::Check(level);
        EXPECT_TRUE(problems.empty()) << entry.path() << ": " << (problems.empty() ? "" : problems[0]);
        // Stored targets: a level without them would ask for random colours its rings may not have.
        ASSERT_TRUE(level.targetList && !level.targetList->empty()) << entry.path();
        for (const auto& t : *level.targetList) EXPECT_EQ(t.size(), 3u) << entry.path();
    }
    EXPECT_GE(count, 10);
}

TEST(CalculateTarget, ThreeRingsPerColourWithoutRepeatsUntilAllSixAreUsed) {
    struct Case {
        int rings;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {{0, {}}, {1, {1}}, {3, {3}}, {7, {3, 3, 1}}, {13, {3, 3, 3, 3, 1}},
                          {20, {3, 3, 3, 3, 3, 3, 2}}};
    for (const Case& c : cases) {
        for (uint64_t seed = 1; seed <= 25; ++seed) {
            engine::RandomSource random(seed);
            const TargetList targets = StageTargets::Calculate(c.rings, random);
            ASSERT_EQ(targets.size(), c.sizes.size()) << c.rings << " rings";
            std::set<int> firstSix;
            for (size_t i = 0; i < targets.size(); ++i) {
                EXPECT_EQ(targets[i].size(), c.sizes[i]) << c.rings << " rings, entry " << i;
                const std::set<int> colours(targets[i].begin(), targets[i].end());
                ASSERT_EQ(colours.size(), 1u) << "one colour per entry";
                const int colour = *colours.begin();
                EXPECT_TRUE(colour >= 0 && colour <= 5) << colour;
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
    for (int i = 0; i < 5 && !differs; ++i) differs = StageTargets::Calculate(18, c) != first;
    EXPECT_TRUE(differs);
}

}  // namespace
