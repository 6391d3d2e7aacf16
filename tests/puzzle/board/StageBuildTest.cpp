// The stage build from level files: what lands on the board, the camera and its limits, the targets
// handed to the collect area, bad levels, rebuilding, file wrap and the delayed elements.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/physics/Collider.h"
#include "engine/resources/ComponentRegistry.h"
#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/ElementScript.h"

#include <iterator>

namespace boardtest {
namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(KNOTWELL_NRBF_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using StageBuild = BoardTest;

TEST_F(StageBuild, FixtureLevelBuildsItsPinsRingsCameraAndTargets) {
    WriteBytes("TextFile/KnotwellMapData1.bytes", Fixture("level_basic.bytes"));
    Build(1);
    StageScript& stage = *scene.stage;

    const auto pins = stage.GetPointControlList();
    ASSERT_EQ(pins.size(), 4u);
    const Vector3 expected[] = {{-1.5f, 2.f, 0.f}, {1.5f, 2.f, 0.f}, {-1.5f, -2.f, 0.f}, {1.5f, -2.f, 0.f}};
    const int types[] = {0, 2, 5, 102};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pins[i]->mPointIndex, i);
        EXPECT_EQ(BottleType::ToInt(pins[i]->mType), types[i]);
        const Vector3 p = pins[i]->transform().position();
        EXPECT_NEAR(p.x, expected[i].x + StageScript::PinOffsetX, 1e-5f);
        EXPECT_NEAR(p.y, expected[i].y, 1e-5f);
        EXPECT_NEAR(p.z, StageScript::PinZ, 1e-5f);
    }

    const auto rings = stage.GetLineControlList();
    ASSERT_EQ(rings.size(), 3u);
    EXPECT_EQ(rings[0]->GetActiveDiscList().size(), 3u);
    EXPECT_EQ(rings[1]->mPinTorsionalLevel, 1);
    EXPECT_EQ(rings[2]->mPinPutLevel, 2);
    EXPECT_EQ(rings[2]->m_Color, EnBottleType::yellow_special);
    EXPECT_EQ(rings[2]->RingMaterial()->name(), "Cable_2_s");
    // Layer 2 lifts the ring's discs 0.2 toward the viewer; twist 1 widens the first two discs.
    EXPECT_NEAR(rings[2]->GetActiveDiscList()[0]->transform().position().z, StageScript::PinZ - 0.2f, 1e-5f);
    EXPECT_NEAR(rings[1]->GetActiveDiscList()[0]->radius, 0.192f * 1.1f, 1e-5f);
    // Each ring's band is a collider once its first rebuild has had its frame.
    for (LineControlScript* ring : rings) {
        auto* collider = ring->GetComponent<MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->indices().empty());
        EXPECT_GT(ring->GetComponent<CableComponent>()->Length(), 0.f);
    }
    // Pin 3 holds rings 0 and 2, in that order.
    ASSERT_EQ(pins[3]->mLineControlDiscDic.size(), 2u);
    EXPECT_EQ(pins[3]->mLineControlDiscDic[0].first.Get(), rings[0]);

    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 9.5f);
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 9.5f);
    EXPECT_FLOAT_EQ(CameraHandler::mMinCameraSize, 7.5f);
    EXPECT_FLOAT_EQ(stage.GetDefalutCameraSize(), 9.5f);

    ASSERT_EQ(sink->starts, 1);
    EXPECT_EQ(sink->boxes, (std::vector<int>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(sink->targets, (TargetList{{2, 2, 5}, {0, 1, 102}}));
}

TEST_F(StageBuild, UnsetCameraSizeMeansTenAndTargetsAreGenerated) {
    WriteBytes("TextFile/KnotwellMapData1.bytes", Fixture("level_elements.bytes"));
    Build(1);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 10.f);
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 10.f);
    EXPECT_FLOAT_EQ(CameraHandler::mMinCameraSize, 8.f);
    // Two rings: one entry of two rings of one colour.
    ASSERT_EQ(sink->targets.size(), 1u);
    ASSERT_EQ(sink->targets[0].size(), 2u);
    EXPECT_EQ(sink->targets[0][0], sink->targets[0][1]);
    // Not written back: the file still has none.
    scene.stage->NewGame();
    EXPECT_FALSE(LevelFile::Decode(Fixture("level_elements.bytes")).Value().targetList.has_value());
}

TEST_F(StageBuild, EmptyTargetListIsGeneratedAndNullCableSkipped) {
    WriteBytes("TextFile/KnotwellMapData1.bytes", Fixture("level_empty_targets.bytes"));
    Build(1);
    EXPECT_EQ(OnBoard(), 1);
    ASSERT_EQ(sink->targets.size(), 1u);
    EXPECT_EQ(sink->targets[0].size(), 1u);
    EXPECT_FALSE(DebugLog::Logs("StageScript").empty());
}

// A level file that decodes but holds what the board cannot take (written here without the check).
std::vector<uint8_t> Unbuildable(void (*spoil)(StageData&)) {
    StageData level = Level({Pin(-1, 0), Pin(1, 0)}, {Cable({0, 1}, 0)});
    spoil(level);
    auto bytes = LevelFile::Encode(level);
    return bytes.Ok() ? bytes.Value() : std::vector<uint8_t>{};
}

std::vector<uint8_t> ElementsReferringToPins() {
    std::vector<uint8_t> bytes = Fixture("level_elements.bytes");
    if (bytes.size() > 464) bytes[464] = 4;  // mElements -> the pins array
    return bytes;
}

TEST_F(StageBuild, BadLevelFilesLeaveTheBoardEmptyWithALogLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const Case cases[] = {
        {"missing", {}, "is missing"},
        {"truncated", Fixture("bad_truncated.bytes"), "does not decode"},
        {"wrong header", Fixture("bad_header.bytes"), "does not decode"},
        {"empty file", Fixture("bad_empty.bytes"), "does not decode"},
        {"another record", Fixture("profile_default.bytes"), "does not decode"},
        {"elements that are pins", ElementsReferringToPins(), "$.mElements[0]: expected ElementData"},
        {"a pin far out", Unbuildable([](StageData& l) { l.pins[1]->fX = 1e4f; }), "$.pins[1].fX: 10000 is outside"},
        {"a pin at NaN", Unbuildable([](StageData& l) { l.pins[0]->fY = NAN; }), "$.pins[0].fY: nan is not a finite"},
        {"an infinite camera", Unbuildable([](StageData& l) { l.fCameraSize = INFINITY; }), "$.fCameraSize: inf"},
        {"a layer of 2^31 - 1", Unbuildable([](StageData& l) { l.cables[0]->mPinPutLevel = 2147483647; }),
         "$.cables[0].mPinPutLevel: 2147483647 is outside"},
    };
    int level = 1;
    for (const Case& c : cases) {
        if (std::string(c.what) != "missing") WriteBytes("TextFile/KnotwellMapData" + std::to_string(level) + ".bytes", c.bytes);
        DebugLog::ClearLogs();
        if (!scene.stage) Build(level);
        scene.stage->mLevel = level;
        scene.stage->NewGame();
        Frames(10);
        EXPECT_EQ(OnBoard(), 0) << c.what;
        EXPECT_TRUE(scene.stage->GetPointControlList().empty()) << c.what;
        EXPECT_EQ(scene.stage->mStageData, nullptr) << c.what;
        const auto lines = DebugLog::Logs("StageScript");
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines.back().find(c.logged), std::string::npos) << c.what << ": " << lines.back();
        ++level;
    }
}

TEST_F(StageBuild, ALevelWithoutAGoodFilePlaysTheNearestFileBelowIt) {
    // Files 1 and 2 are good, 3 is broken and 4 and up are missing (a player ahead of the shipped files).
    WriteLevel(1, Level({Pin(-2, 0), Pin(2, 0)}, {Cable({0, 1}, 0)}));
    WriteLevel(2, Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)}, {Cable({0, 1}, 1), Cable({1, 2}, 2)}));
    WriteBytes("TextFile/KnotwellMapData3.bytes", Fixture("bad_truncated.bytes"));
    struct Case {
        int level;
        size_t rings;        // the board of the file that was played
        const char* warned;  // what the log says, empty when the level's own file played
    };
    const Case cases[] = {
        {2, 2, ""},
        {3, 2, "playing KnotwellMapData2 instead"},   // broken: the good file below
        {4, 1, "playing KnotwellMapData1 instead"},   // missing: the shipped files round again, 1, 2, 3 ...
        {5, 2, "playing KnotwellMapData2 instead"},
        {6, 2, "playing KnotwellMapData2 instead"},   // ... where 3 is broken, so 2
        {65, 1, ""},  // the level files repeat after 64
    };
    for (const Case& c : cases) {
        DebugLog::ClearLogs();
        if (!scene.stage) Build(c.level);
        scene.stage->mLevel = c.level;
        scene.stage->NewGame();
        Frames(10);
        EXPECT_EQ(scene.stage->GetLineControlList().size(), c.rings) << "level " << c.level;
        const auto lines = DebugLog::Logs("StageScript");
        if (*c.warned) {
            ASSERT_FALSE(lines.empty()) << "level " << c.level;
            EXPECT_NE(lines.back().find(c.warned), std::string::npos) << lines.back();
        } else {
            EXPECT_TRUE(lines.empty()) << "level " << c.level << ": " << lines.front();
        }
    }
}

TEST_F(StageBuild, CablesNamingPinsThatAreNotThereAreSkipped) {
    StageData level = Level({Pin(-2, 0), Pin(0, 0), Pin(2, 0)},
                            {Cable({0, 1}, 0), Cable({1, 9}, 1), Cable({-3, 2}, 2), Cable({2, 2}, 3), Cable({1}, 4),
                             Cable({1, 2}, 5)});
    level.pins.push_back(nullptr);  // pin 3: null
    level.cables.push_back(std::make_shared<CableData>(Cable({0, 3}, 1)));
    level.cables.push_back(nullptr);
    WriteLevel(1, level);
    Build(1);
    const auto rings = scene.stage->GetLineControlList();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0]->m_Color, EnBottleType::red);
    EXPECT_EQ(rings[1]->m_Color, EnBottleType::purple);
    EXPECT_EQ(scene.stage->GetPointControlList().size(), 3u);
    // One line per skipped cable, and one for the null pin.
    EXPECT_EQ(DebugLog::Logs("StageScript").size(), 7u);
    // What is left plays: both rings come off.
    TapPin(0);
    Settle();
    TapPin(2);
    Settle();
    EXPECT_EQ(OnBoard(), 0);
}

TEST_F(StageBuild, BuildingAgainLeavesOneLevel) {
    WriteLevel(1, Level({Pin(-2, 1), Pin(2, 1), Pin(-2, -1), Pin(2, -1)}, {Cable({0, 1}, 0), Cable({2, 3}, 1, 1)}));
    Build(1);
    TapPin(0);  // one ring on its way out when the rebuild comes
    Frames(3);
    scene.stage->NewGame();
    Frames(30);
    scene.stage->NewGame();
    Frames(30);
    EXPECT_EQ(GameObject::Find("/PinRoot")->transform().childCount(), 4);
    EXPECT_EQ(scene.stage->GetPointControlList().size(), 4u);
    EXPECT_EQ(OnBoard(), 2);
    int rings = 0, discs = 0;
    for (int i = 0; i < GameObject::Find("/CableRoot")->transform().childCount(); ++i) {
        GameObject& child = GameObject::Find("/CableRoot")->transform().GetChild(i)->gameObject();
        if (child.GetComponent<LineControlScript>()) ++rings;
        if (child.GetComponent<CableNode>()) ++discs;
    }
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(discs, 4);
    EXPECT_FALSE(CameraHandler::InputStop);
    EXPECT_EQ(sink->starts, 3);
}

TEST_F(StageBuild, LevelsPastSixtyFourPlayTheFilesAgain) {
    WriteLevel(1, Level({Pin(-1, 0), Pin(1, 0)}, {Cable({0, 1}, 0)}));
    WriteLevel(64, Level({Pin(-1, 0), Pin(1, 0), Pin(0, 2)}, {Cable({0, 1}, 0), Cable({1, 2}, 1)}));
    Build(65);
    EXPECT_EQ(OnBoard(), 1);
    scene.stage->mLevel = 128;
    scene.stage->NewGame();
    EXPECT_EQ(OnBoard(), 2);
}

class RecordingElement : public ElementScript {
public:
    void SetDisplay(const ElementData& data, StageScript& stage) override {
        ids.push_back(data.mElementID);
        pinCountSeen = static_cast<int>(stage.GetPointControlList().size());
    }
    static inline std::vector<int> ids;
    static inline int pinCountSeen = -1;
};

TEST_F(StageBuild, ElementsComeATenthOfASecondAfterTheBoard) {
    REGISTER_COMPONENT(RecordingElement);
    RecordingElement::ids.clear();
    {
        std::ofstream(m_root / "TextFile" / "element.json") << R"({"components": [{"type": "RecordingElement"}]})";
    }
    // Box and lock have a template, the key's id has none and is skipped.
    StageScript::ElementPrefab = [](int id) { return id == ElementId::Key ? std::string() : std::string("TextFile/element"); };
    WriteBytes("TextFile/KnotwellMapData1.bytes", Fixture("level_elements.bytes"));
    BoardSceneOptions options;
    options.startLevel = false;
    options.wallpaper = false;
    scene = BuildBoardScene(options);
    scene.stage->NewGame();
    Frames(3);  // 0.05 s
    EXPECT_EQ(GameObject::Find("/ElementRoot")->transform().childCount(), 0);
    Frames(6);  // 0.15 s
    EXPECT_EQ(GameObject::Find("/ElementRoot")->transform().childCount(), 2);
    EXPECT_EQ(RecordingElement::ids, (std::vector<int>{ElementId::Lock, ElementId::Box}));
    EXPECT_EQ(RecordingElement::pinCountSeen, 3);
    // A rebuild before the elements are due never lets the old level's elements in.
    RecordingElement::ids.clear();
    scene.stage->NewGame();
    Frames(1);
    scene.stage->NewGame();
    Frames(12);
    EXPECT_EQ(RecordingElement::ids.size(), 2u);
    EXPECT_EQ(GameObject::Find("/ElementRoot")->transform().childCount(), 2);
}

}  // namespace
}  // namespace boardtest
