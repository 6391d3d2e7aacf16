// The render layers of the main scene as the game builds it (BuildJamScene): the board camera draws
// the board, the collect camera the collect area, and a ring that leaves the board is drawn in every
// frame of its flight, first by the board camera and then, once the collect area takes it over, by the
// collect camera.
#include "config/LocManager.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/CableRenderer.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/collect_area/CollectAreaScene.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/collect_area/JamCollectBoxItem.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 1.f / 60.f;

// Three flat rings of one colour side by side, ring i on pins 2i and 2i + 1, for the one transporter
// that wants them.
StageData ThreeRings() {
    // Ring centres lie at x = -2.6, 0 and 2.6 with a pin 0.55 to either side, so ring 1 has its
    // pins at -0.55 and 0.55, all at y = 2.
    StageData level;
    for (int i = 0; i < 3; ++i) {
        const float x = -2.6f + 2.6f * static_cast<float>(i);
        for (float dx : {-0.55f, 0.55f}) {
            auto pin = std::make_shared<PinData>();
            pin->fX = x + dx;
            pin->fY = 2.f;
            // The size is read before the push, so the six pins get types 0 to 5 in order.
            pin->iType = static_cast<int>(level.pins.size()) % 6;
            level.pins.push_back(pin);
        }
        auto cable = std::make_shared<CableData>();
        cable->mPins = {2 * i, 2 * i + 1};
        cable->mColor = static_cast<EnBottleType>(0);
        level.cables.push_back(cable);
    }
    level.fCameraSize = 8.f;
    // One transporter asking for three rings of colour 0, the colour of all three cables, so a
    // tapped ring has a transporter to board.
    level.targetList = {{0, 0, 0}};
    return level;
}

// Builds the real main scene on a board of its own and ticks it by hand. SetUp points the
// process-wide state (screen, resource root, data folder, preferences, page stack) at a temporary
// folder before the scene is built, and TearDown puts it back for the tests that follow. The tests
// then read from the render system which camera drew which renderer in the last frame.
class MainSceneLayers : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        CameraHandler::ResetStatics();
        // A fixed seed makes each run draw the same random numbers.
        Random::InitState(7);
        m_root = std::filesystem::temp_directory_path() / ("knotwell_layers_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "res" / "TextFile");
        std::filesystem::create_directories(m_root / "data");
        for (const auto& entry : std::filesystem::directory_iterator(KNOTWELL_RESOURCES_DIR)) {
            // Everything but the level folder is linked from the shipped resources; TextFile is a
            // real folder here, so the level written below lands in the temporary tree and not in
            // the shipped one.
            if (entry.path().filename() == "TextFile") continue;
            std::error_code ec;
            std::filesystem::create_directory_symlink(entry.path(), m_root / "res" / entry.path().filename(), ec);
        }
        Resources::SetRoot((m_root / "res").string());
        BoardMaterials::ClearCache();
        // Kept so that TearDown can hand the previous folder back.
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root / "data");
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_root / "data"));
        LocManager::Instance().Initlize();
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        RegisterPuzzlePageComponents();
        UIPage::ResetPageStack();
        // Sounds asked for by the pages go to a player that does nothing.
        UISound::SetPlayer([](std::string_view) {});
        DebugLog::SetEchoToStderr(false);
        JamPage::RequestedLevel = 0;
        engine.System<Input>();
        engine.System<RenderSystem>();

        auto bytes = LevelFile::Encode(ThreeRings());
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        // The level must be on disk before the scene is built and ticked, since the game reads it
        // through the resource root set above.
        std::ofstream(m_root / "res" / "TextFile" / (LevelFile::FileNameForNumber(1) + ".bytes"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
        scene = BuildJamScene(false);
        ASSERT_NE(scene.page, nullptr);
        ASSERT_NE(scene.area, nullptr);
        // One second of game time lets the page load the level and the board settle before the
        // stage is looked at.
        Frames(60);
        collectCamera = scene.stage->mBoxCamera.Get();
        ASSERT_NE(collectCamera, nullptr);
        // Three rings show that the level written above was loaded.
        ASSERT_EQ(scene.stage->GetLineControlList().size(), 3u);
    }

    void TearDown() override {
        // The scene goes first, while the data folder, preferences and resources it was built on
        // are still in place; anything that runs as its objects are destroyed still meets the
        // test's own folders.
        engine.Clear();
        UIPage::ResetPageStack();
        UISound::SetPlayer({});
        JamPage::RequestedLevel = 0;
        CameraHandler::ResetStatics();
        DebugLog::SetEchoToStderr(true);
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        BoardMaterials::ClearCache();
        std::filesystem::remove_all(m_root);
        Screen::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }

    // The cameras that emitted any of these renderers in the last frame.
    std::set<const Camera*> DrawnBy(const std::vector<Renderer*>& renderers) {
        // A set, so a camera that emitted several of the renderers counts once. An empty set means
        // that none of them was drawn in the last frame.
        std::set<const Camera*> out;
        for (const auto& e : engine.System<RenderSystem>().emitted()) {
            for (const Renderer* r : renderers) {
                if (e.renderer == r) out.insert(e.camera);
            }
        }
        return out;
    }

    static Renderer* Band(LineControlScript& ring) { return ring.GetComponent<CableRenderer>(); }

    LineControlScript* Ring(int i) {
        // Looks the ring up by its index and not by its place in the stage's list, so the order of
        // that list does not matter.
        for (LineControlScript* ring : scene.stage->GetLineControlList()) {
            if (ring->m_ringIndex == i) return ring;
        }
        return nullptr;
    }

    Engine engine;
    JamScene scene;
    // Looked up in SetUp after the first frames; owned by the scene, so not to be used after the
    // engine is cleared.
    Camera* collectCamera = nullptr;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousData;
};

TEST_F(MainSceneLayers, TheBoardsBandsAndTheCollectAreasCratesAreDrawnEachByItsOwnCamera) {
    const std::set<const Camera*> board{scene.boardCamera}, collect{collectCamera};
    for (int i = 0; i < 3; ++i) {
        LineControlScript* ring = Ring(i);
        ASSERT_NE(ring, nullptr) << i;
        EXPECT_EQ(DrawnBy({Band(*ring)}), board) << "band " << i;
    }
    // The crates of the collect row, each drawn by the collect camera alone.
    int crates = 0;
    for (const auto& item : scene.area->m_boxItemList) {
        JamCollectBoxItem* box = item.Get();
        // Empty slots and inactive crates are passed over; the count at the end makes sure that
        // five were really checked.
        if (!box || !box->gameObject().activeInHierarchy()) continue;
        auto renderers = box->gameObject().GetComponentsInChildren<Renderer>();
        ASSERT_FALSE(renderers.empty()) << box->gameObject().name();
        // The set covers all renderers of the crate together: it equals the collect camera alone
        // only if no other camera drew any part of it.
        EXPECT_EQ(DrawnBy(renderers), collect) << box->gameObject().name();
        ++crates;
    }
    EXPECT_EQ(crates, 5);
}

TEST_F(MainSceneLayers, AFlyingRingIsDrawnInEveryFrameOfItsFlight) {
    LineControlScript* ring = Ring(1);
    ASSERT_NE(ring, nullptr);
    PointControlScript* pin = nullptr;
    for (PointControlScript* p : scene.stage->GetPointControlList()) {
        // Ring i sits on pins 2i and 2i + 1, so pin 2 is the left pin of ring 1.
        if (p->mPointIndex == 2) pin = p;
    }
    ASSERT_NE(pin, nullptr);
    // Input takes screen points, so the pin's place on the board goes through the camera that
    // draws it.
    const Vector3 at = scene.boardCamera->WorldToScreenPoint(pin->transform().position());
    Input::FeedPointerDown(0, {at.x, at.y});
    // The tick between down and up lets the game see the press in one frame and the release in the
    // next.
    engine.Tick(kDt);
    Input::FeedPointerUp(0, {at.x, at.y});

    // From the tap until the ring has boarded the transporter and stood still for a while: every frame
    // one camera draws its band, the board's until the collect area takes it and the area's after.
    std::vector<const Camera*> drawers;
    bool collected = false;
    for (int frame = 0; frame < 150; ++frame) {
        engine.Tick(kDt);
        const auto by = DrawnBy({Band(*ring)});
        // Exactly one: an empty set would be a frame in which the ring vanishes, and two cameras
        // would draw it twice.
        ASSERT_EQ(by.size(), 1u) << "frame " << frame;
        drawers.push_back(*by.begin());
        // Latched, so it is enough that the ring was finished in some frame of the 150 (2.5
        // seconds).
        collected = collected || ring->isFinish;
    }
    EXPECT_TRUE(collected);
    EXPECT_EQ(drawers.front(), scene.boardCamera);
    EXPECT_EQ(drawers.back(), collectCamera);
    // One hand-over, never back.
    int changes = 0;
    // Each comparison adds 1 where the camera differs from the frame before. Board, board,
    // collect, collect gives 1; a flicker back to the board and over again would give 3.
    for (size_t i = 1; i < drawers.size(); ++i) changes += drawers[i] != drawers[i - 1];
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Band(*ring)->renderLayer(), CollectRenderLayer);
    // Its neighbours stay the board's.
    EXPECT_EQ(DrawnBy({Band(*Ring(0))}), std::set<const Camera*>{scene.boardCamera});
}

}  // namespace
