// The stage's level editor on the real engine: a level loaded as ring models and saved back, the
// editing operations, renumbering files, the generator's layout, and colours and targets of a level.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "persistence/DataManager.h"
#include "puzzle/board/LevelLoader.h"
#include "puzzle/board/LevelStore.h"
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageDataJson.h"

#include <map>

namespace boardtest {
namespace {

// Each inner vector becomes one entry of the list: {{0, 1, 2}} is one entry asking for three
// rings, {{2}, {5}} is two entries of one ring each.
TargetList Targets(std::vector<std::vector<int32_t>> entries) {
    TargetList out;
    for (auto& e : entries) out.push_back(nrbf::List<int32_t>(e.begin(), e.end()));
    return out;
}

// A pin at the depth the editor gives pins when it saves. A level that is compared with its saved
// copy is built at this depth from the start, so that pin depth cannot make the two differ.
PinData SavedPin(float x, float y, int type) {
    PinData p = Pin(x, y, type);
    p.fZ = LevelTools::SavedPinZ;
    return p;
}

// Counts rings by colour and drops their order, so a test can check which colours are on the board
// without fixing which ring took which. Rings of colours 3 and 4 give {{3, 1}, {4, 1}}.
std::map<int, int> Colours(const std::vector<LineControlScript*>& rings) {
    std::map<int, int> out;
    for (auto* r : rings) ++out[static_cast<int>(r->m_Color)];
    return out;
}

// Tests put level files in place, open one with Edit, call the stage's editing operations and then
// look at one of two results: EditedLevel() for what the board holds now, or Saved() for what
// reached the file. An operation that is refused may leave the two different.
class Editor : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Any other id gets an empty name, which means the element has no template and is skipped.
        StageScript::ElementPrefab = [](int id) {
            switch (id) {
                case ElementId::Lock: return std::string("Prefab/element_lock");
                case ElementId::Key: return std::string("Prefab/element_key");
                case ElementId::Box: return std::string("Prefab/element_box");
                default: return std::string();
            }
        };
        // Level files and their JSON sources go to folders under this test's own root. A failure
        // here is fatal, so the test body does not run against some other folder.
        ASSERT_TRUE(LevelStore::UseFolders(store(), m_root / "edited", m_root / "sources"));
    }
    void TearDown() override {
        // The store is a singleton and the two folders are static, so they outlive the fixture.
        // Without this reset a later test would still be pointed at this test's folders.
        store().SetLevelFolder({});
        LevelStore::SourceFolder.clear();
        LevelLoader::LevelFolder.clear();
        BoardTest::TearDown();
    }
    static DataManager& store() { return DataManager::Instance(); }

    // The board scene in editing mode on `level`.
    void Edit(int level) {
        BoardSceneOptions options;
        options.level = level;
        // The level must not start by itself: the sink has to be attached and the editing flag set
        // before NewGame, which builds ring models or a playable board depending on that flag.
        options.startLevel = false;
        options.wallpaper = false;
        scene = BuildBoardScene(options);
        auto& sinkGo = GameObject::Create("CollectArea");
        sink = &sinkGo.AddComponent<RecordingSink>();
        scene.stage->mJamCollectArea = Ref<Component>(*sink);
        scene.stage->mIsInNewEditing = true;
        scene.stage->NewGame();
        // A third of a second at 60 frames a second, longer than the tenth of a second after which
        // a played level's elements arrive.
        Frames(20);
    }
    std::shared_ptr<StageData> Saved(int number) { return LevelStore::Load(store(), number); }
    // A one-ring level whose ring colour is the tag, so its content can be recognised after files
    // are renumbered. The target list asks for that same colour, because targets that do not match
    // the rings are refused. The tag must therefore be a real colour; the tests use 0 to 5.
    static StageData Tagged(int tag) {
        StageData level = Level({SavedPin(-1, 0, 0), SavedPin(1, 0, 0)}, {Cable({0, 1}, tag)});
        level.targetList = Targets({{tag}});
        return level;
    }
    // Gives -1 when the level does not load or has no cables, a value no test uses as a tag, so a
    // lost file cannot pass for a moved one.
    int TagOf(int number) {
        auto level = Saved(number);
        return level && !level->cables.empty() ? static_cast<int>(level->cables[0]->mColor) : -1;
    }
    static std::vector<std::string> ShapeNames() {
        std::vector<std::string> out;
        for (GameObject* shape : GameObject::FindGameObjectsWithTag("shape")) out.push_back(shape->name());
        return out;
    }
};

// Two rings over pin 1, a three-pin ring over it on layer 1, a twisted ring, a lock and a box.
StageData MixedLevel() {
    // Cable takes pins, colour, layer and twist, so the last ring has colour 2, layer 0 and twist
    // 1. Rings 0 and 1 share pin 1, rings 1 and 2 share pin 3.
    StageData level = Level({SavedPin(-2, 0, 0), SavedPin(0, 0, 1), SavedPin(2, 0, 2), SavedPin(0, 2, 3), SavedPin(0, -2, 4)},
                            {Cable({0, 1}, 0), Cable({1, 2, 3}, 1, 1), Cable({3, 4}, 2, 0, 1)});
    // One ring each of colours 0, 1 and 2, exactly what the three cables supply. A test that
    // recolours a ring has to change this list too before it saves.
    level.targetList = Targets({{0, 1, 2}});
    ElementData lock;
    lock.mElementID = ElementId::Lock;
    // An element's data is the index of the pin it sits on: the lock is on pin 2 and the box below
    // on pin 4.
    lock.mElementData = int32_t{2};
    ElementData box;
    box.mElementID = ElementId::Box;
    box.mElementData = int32_t{4};
    level.mElements = std::vector<std::shared_ptr<ElementData>>{std::make_shared<ElementData>(lock),
                                                                 std::make_shared<ElementData>(box)};
    return level;
}

TEST_F(Editor, ALevelLoadsAsModelsAndSavesBackEqual) {
    const StageData level = MixedLevel();
    WriteLevel(1, level);
    Edit(1);
    EXPECT_EQ(ShapeNames(), (std::vector<std::string>{"2Side_0(Clone)", "3Side_1(Clone)", "2Side_NZ_1(Clone)"}));
    // Each model has its own pin objects, 2 + 3 + 2 = 7 here. Pins 1 and 3 each stand in two
    // models, which leaves five distinct pins.
    EXPECT_EQ(scene.stage->GetPointControlList().size(), 5u);  // pin 1 stands in two models: listed once
    EXPECT_EQ(scene.stage->GetLineControlList().size(), 3u);
    ASSERT_NE(scene.stage->EditorPinAt({0, 2, 0}), nullptr);
    Frames(60);  // the camera has come to the level's size
    ASSERT_TRUE(scene.stage->SaveLevelDataInEditor()) << scene.stage->mToolMessage;
    auto saved = Saved(1);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(SameLevel(*saved, level)) << StageDataToText(*saved);
    for (const auto& pin : saved->pins) EXPECT_FLOAT_EQ(pin->fZ, 0.192f);
    // The JSON source beside it holds the same level.
    EXPECT_TRUE(std::filesystem::exists(m_root / "sources" / "KnotwellMapData1.json"));
}

TEST_F(Editor, TheGamePlaysWhatTheEditorSaved) {
    WriteLevel(1, MixedLevel());
    Edit(1);
    LineControlScript* first = scene.stage->EditorRings().front();
    scene.stage->EditorSetRing(first, EnBottleType::purple, 0, 0);
    StageData edited = scene.stage->EditedLevel();
    edited.targetList = Targets({{5, 1, 2}});
    // `edited` is a local copy, so changing it does not reach the stage; the save takes its
    // targets from mStageData. Ring 0 went from colour 0 to 5, hence {5, 1, 2} in place of {0, 1,
    // 2}.
    scene.stage->mStageData->targetList = edited.targetList;
    ASSERT_TRUE(scene.stage->SaveLevelDataInEditor()) << scene.stage->mToolMessage;

    scene.stage->mIsInNewEditing = false;
    scene.stage->NewGame();
    Frames(20);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("shape").empty());
    ASSERT_EQ(OnBoard(), 3);
    EXPECT_EQ(RingAt(0)->m_Color, EnBottleType::purple);
    EXPECT_EQ(sink->targets, Targets({{5, 1, 2}}));
}

TEST_F(Editor, PinsOnOneSpotAreWrittenOnce) {
    WriteLevel(1, Tagged(0));
    Edit(1);
    ASSERT_NE(scene.stage->EditorAddRing({{1, 1, 0}, {2, 1, 0}}, EnBottleType::blue, 0, 0), nullptr);
    // 0.15 from (1, 1): the same pin.
    ASSERT_NE(scene.stage->EditorAddRing({{1.1f, 1.1f, 0}, {1, 2, 0}, {2, 2, 0}}, EnBottleType::green, 1, 0), nullptr);
    EXPECT_EQ(ShapeNames().back(), "3Side_1(Clone)");
    const StageData level = scene.stage->EditedLevel();
    ASSERT_EQ(level.cables.size(), 3u);
    // The rings name 2 + 2 + 3 = 7 pins and one is shared, so six are written. Numbers follow
    // first use: the loaded ring has 0 and 1, the second 2 and 3, and the third reuses 2 before
    // adding 4 and 5.
    EXPECT_EQ(level.pins.size(), 6u);
    EXPECT_EQ(level.cables[1]->mPins[0], level.cables[2]->mPins[0]);
    EXPECT_EQ(level.cables[2]->mPins, (std::vector<int32_t>{2, 4, 5}));
    for (const auto& pin : level.pins) EXPECT_FLOAT_EQ(pin->fZ, 0.192f);
    EXPECT_EQ(scene.stage->EditorPins().size(), 6u);
}

TEST_F(Editor, MovingAPinTakesItsRingsAndLockAlongAndDeletingItDropsShortRings) {
    WriteLevel(1, MixedLevel());
    Edit(1);
    PointControlScript* centre = scene.stage->EditorPinAt({0, 0, 0});
    ASSERT_NE(centre, nullptr);
    scene.stage->EditorSetLock(centre, true);
    scene.stage->EditorMovePin(centre, {0.5f, -1.f, 0});
    Frames(5);
    StageData level = scene.stage->EditedLevel();
    // The moved pin stands in two models. If only one copy had moved, the old spot would still
    // count as a pin and there would be six.
    ASSERT_EQ(level.pins.size(), 5u);
    EXPECT_FLOAT_EQ(level.pins[1]->fX, 0.5f);
    EXPECT_FLOAT_EQ(level.pins[1]->fY, -1.f);
    EXPECT_EQ(level.cables[0]->mPins, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(level.cables[1]->mPins, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(level.mElements);
    ASSERT_EQ(level.mElements->size(), 3u);
    EXPECT_EQ(*(*level.mElements)[2]->PinIndex(), 1);  // the new lock followed its pin

    // The box off pin 4, then pin 1 goes: the two-pin ring over it goes too, the three-pin ring keeps two.
    scene.stage->EditorSetBox(scene.stage->EditorPinAt({0, -2, 0}), false);
    // Ring {0, 1} is left with one pin and is dropped, ring {1, 2, 3} becomes {2, 3}, and ring {3,
    // 4} is untouched. So the first cable now is the one of colour 1, and pins 2, 3 and 4 remain.
    scene.stage->EditorDeletePin(scene.stage->EditorPinAt({0.5f, -1.f, 0}));
    Frames(5);
    level = scene.stage->EditedLevel();
    ASSERT_EQ(level.cables.size(), 2u);
    EXPECT_EQ(level.cables[0]->mPins.size(), 2u);
    EXPECT_EQ(static_cast<int>(level.cables[0]->mColor), 1);
    EXPECT_EQ(level.pins.size(), 3u);  // pin 0 went with its ring's model
    ASSERT_TRUE(level.mElements);
    ASSERT_EQ(level.mElements->size(), 1u);  // the lock on pin 2; the new lock went with its pin
    EXPECT_EQ((*level.mElements)[0]->mElementID, ElementId::Lock);
    EXPECT_EQ(scene.stage->EditorRings().size(), 2u);
}

TEST_F(Editor, InsertingAtFiveMovesNineToTenFirst) {
    // Files 5 to 9 carry tags 0 to 4, and the edited board will carry 5. The shift has to start at
    // the top: moving 5 to 6 first would overwrite tag 1 before it had been moved on.
    for (int n = 5; n <= 9; ++n) ASSERT_TRUE(LevelStore::Save(store(), n, Tagged(n - 5)));
    Edit(5);
    scene.stage->EditorSetRing(scene.stage->EditorRings().front(), EnBottleType::purple, 0, 0);
    scene.stage->mStageData->targetList = Targets({{5}});
    ASSERT_TRUE(scene.stage->InsertLevel()) << scene.stage->mToolMessage;
    EXPECT_EQ(TagOf(5), 5);
    for (int n = 6; n <= 10; ++n) EXPECT_EQ(TagOf(n), n - 6) << "level " << n;

    // A board the check refuses moves nothing.
    scene.stage->mStageData->targetList = Targets({{1, 1}});
    EXPECT_FALSE(scene.stage->InsertLevel());
    EXPECT_NE(scene.stage->mToolMessage.find("not inserted"), std::string::npos);
    // Levels now end at 10, so a second shift would have created file 11. Its absence shows that
    // the check runs before any file is moved.
    EXPECT_FALSE(LevelStore::Exists(store(), 11));
}

TEST_F(Editor, ExchangeTakesAWholeNumberOnly) {
    ASSERT_TRUE(LevelStore::Save(store(), 1, Tagged(1)));
    ASSERT_TRUE(LevelStore::Save(store(), 2, Tagged(2)));
    Edit(1);
    scene.stage->EditorSetRing(scene.stage->EditorRings().front(), EnBottleType::purple, 0, 0);
    scene.stage->mStageData->targetList = Targets({{5}});
    // Nothing, a word, a fraction, trailing letters, zero, a negative number and one too large for
    // a 32-bit int. The whole text has to be a number from 1 up; spaces around it are accepted, as
    // " 2 " shows below.
    for (const char* text : {"", "two", "2.5", "2x", "0", "-2", "99999999999"}) {
        EXPECT_FALSE(scene.stage->ExchangeLevel(text)) << text;
    }
    // Still the old tag, not the board's purple: a refused exchange does not save the edit either.
    EXPECT_EQ(TagOf(1), 1);
    EXPECT_FALSE(scene.stage->ExchangeLevel("3"));  // no file to exchange with
    ASSERT_TRUE(scene.stage->ExchangeLevel(" 2 ")) << scene.stage->mToolMessage;
    // File 1 takes what file 2 held, and file 2 takes the edited board (5) rather than the old
    // content of file 1 (1). The current level number stays where it was.
    EXPECT_EQ(TagOf(1), 2);
    EXPECT_EQ(TagOf(2), 5);
    EXPECT_EQ(scene.stage->mLevel, 1);
    // A second later the game starts again on the current level, which now holds old level 2.
    Frames(70);
    ASSERT_EQ(scene.stage->EditorRings().size(), 1u);
    EXPECT_EQ(scene.stage->EditorRings().front()->m_Color, EnBottleType::yellow);
}

TEST_F(Editor, GenerateColorWithoutTargetsOnlyLinksPins) {
    // No target list is set, so there are no colours to hand out and the rings must keep 3 and 4.
    // They meet on the pin at (1, 0).
    StageData level = Level({SavedPin(-1, 0, 0), SavedPin(1, 0, 0), SavedPin(1, 2, 0)}, {Cable({0, 1}, 3), Cable({1, 2}, 4, 1)});
    WriteLevel(1, level);
    Edit(1);
    ASSERT_TRUE(scene.stage->GenerateColor());
    EXPECT_EQ(Colours(scene.stage->EditorRings()), (std::map<int, int>{{3, 1}, {4, 1}}));
    LineControlScript* a = scene.stage->EditorRings()[0];
    LineControlScript* b = scene.stage->EditorRings()[1];
    int shared = 0;
    for (GameObject* shape : GameObject::FindGameObjectsWithTag("shape")) {
        for (auto* pin : shape->GetComponentsInChildren<PointControlScript>(true)) {
            if (glm::distance(pin->transform().position(), Vector3(1, 0, 0)) > 0.01f) continue;
            // Both models have their own copy of the shared pin, and each copy must know both
            // rings, not just the ring of its own model. That is why two matches are expected.
            EXPECT_TRUE(pin->HoldsRing(*a) && pin->HoldsRing(*b));
            ++shared;
        }
    }
    EXPECT_EQ(shared, 2);

    // With targets the rings take their colours; outside editing nothing happens.
    scene.stage->mStageData->targetList = Targets({{2}, {5}});
    ASSERT_TRUE(scene.stage->GenerateColor());
    EXPECT_EQ(Colours(scene.stage->EditorRings()), (std::map<int, int>{{2, 1}, {5, 1}}));
    scene.stage->mIsInNewEditing = false;
    EXPECT_FALSE(scene.stage->GenerateColor());
}

TEST_F(Editor, TargetsFromPinsAreRefusedWhenTheRingsLackThem) {
    // Three red pins, three red rings in a triangle: the pins' targets fit.
    StageData fits = Level({SavedPin(-1, 0, 0), SavedPin(1, 0, 0), SavedPin(0, 1.5f, 0)},
                           {Cable({0, 1}, 0), Cable({1, 2}, 0, 1), Cable({2, 0}, 0, 2)});
    WriteLevel(1, fits);
    Edit(1);
    ASSERT_TRUE(scene.stage->GenerateNewTarget()) << scene.stage->mToolMessage;
    // The targets come from the pin types, three of type 0, and a successful call also writes them
    // to the level file without a separate save.
    EXPECT_EQ(Saved(1)->targetList, Targets({{0, 0, 0}}));
    EXPECT_EQ(sink->targets, Targets({{0, 0, 0}}));
    EXPECT_EQ(sink->boxes, std::vector<int>(5, -1));

    // Blue rings on red pins: nothing stored, nothing written.
    for (LineControlScript* ring : scene.stage->EditorRings()) scene.stage->EditorSetRing(ring, EnBottleType::blue, ring->mPinPutLevel, 0);
    // The accepted call above has already started the collect area, so the refused one is measured
    // against this count rather than against zero.
    const int starts = sink->starts;
    EXPECT_FALSE(scene.stage->GenerateNewTarget());
    EXPECT_EQ(scene.stage->mToolMessage,
              "targets from the pins not used: the targets ask for red x3 but the rings are blue x3");
    EXPECT_EQ(sink->starts, starts);
    EXPECT_EQ(Saved(1)->targetList, Targets({{0, 0, 0}}));
    // The file keeps its red rings although the board's are blue now: the refusal comes before
    // anything is written.
    EXPECT_EQ(static_cast<int>(Saved(1)->cables[0]->mColor), 0);
}

TEST_F(Editor, CalculatedTargetsRestartTheCollectAreaEmpty) {
    WriteLevel(1, MixedLevel());
    Edit(1);
    scene.stage->OnCalculateTargetClick();
    EXPECT_EQ(sink->boxes, std::vector<int>(5, -1));
    ASSERT_EQ(sink->targets.size(), 1u);
    EXPECT_EQ(sink->targets[0].size(), 3u);  // three rings
}

TEST_F(Editor, AGeneratedBoardIsSavedAsTheCurrentLevelAndShownForEditing) {
    Edit(3);  // no file yet: an empty board
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("shape").empty());
    ASSERT_TRUE(scene.stage->GenerateLevel3()) << scene.stage->mToolMessage;
    Frames(5);
    // Nothing here calls the save; the generator has to write the file itself, under the level
    // number being edited.
    auto saved = Saved(3);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(LevelTools::RefuseReasons(*saved).empty());
    ASSERT_TRUE(saved->targetList && !saved->targetList->empty());
    EXPECT_EQ(ShapeNames().size(), saved->cables.size());
    for (const auto& cable : saved->cables) EXPECT_EQ(cable->mPins.size(), 2u);
    // Types come in runs of three and wrap after six: pins 0 to 2 have type 0, pins 3 to 5 type 1,
    // pins 15 to 17 type 5, and pin 18 starts again at 0.
    for (size_t i = 0; i < saved->pins.size(); ++i) EXPECT_EQ(saved->pins[i]->iType, static_cast<int>(i / 3 % 6));
    EXPECT_EQ(scene.stage->GetPointControlList().size(), saved->pins.size());
}

TEST_F(Editor, EditingALevelWithoutAFileLeavesTheBoardEmpty) {
    Edit(4);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("shape").empty());
    EXPECT_FALSE(scene.stage->mStageData);
    bool logged = false;
    // Searches all the stage's lines, so the test does not depend on this message being the last
    // one logged.
    for (const auto& line : DebugLog::Logs("StageScript")) logged = logged || line.find("StageData is null") != std::string::npos;
    EXPECT_TRUE(logged);
    // With no level loaded there is nothing to save, so the call has to return false instead of
    // writing an empty file.
    EXPECT_FALSE(scene.stage->SaveLevelDataInEditor());
}

}  // namespace
}  // namespace boardtest
