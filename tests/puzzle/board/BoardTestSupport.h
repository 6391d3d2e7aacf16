// The board under test: a running engine, the board scene of BuildBoardScene, and a throw-away resource
// folder that shares the game's templates, materials and art but holds the test's own level files.
// Taps go through the real input path: pointer samples into engine::Input at the screen point of a
// pin, the gesture recognizer, the board camera's handler, EventBus.CameraClick and the stage's ray.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/ICollectSink.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/board/StageScript.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace boardtest {

using namespace engine;

// Records what the stage hands over, in order.
class RecordingSink : public Component, public ICollectSink {
public:
    // Boxes and targets hold the latest start only; the count shows whether the stage started more
    // than once.
    void StartLevel(const std::vector<int>& b, const TargetList& t) override {
        ++starts;
        boxes = b;
        targets = t;
    }
    void Collect(LineControlScript& ring) override {
        collected.emplace_back(ring);
        // The position is taken now because the carrier can move on after the hand-over. Without a
        // carrier it is NaN, which equals nothing, so a comparison fails instead of matching a
        // default. Entry i belongs to collected[i].
        carrierAtHandOver.push_back(ring.mRingObj ? ring.mRingObj->transform().position() : Vector3(NAN));
    }
    int starts = 0;
    std::vector<int> boxes;
    TargetList targets;
    std::vector<Ref<LineControlScript>> collected;
    std::vector<Vector3> carrierAtHandOver;
};

inline PinData Pin(float x, float y, int type = 0) {
    PinData p;
    p.fX = x;
    p.fY = y;
    p.iType = type;
    return p;
}

// The pins are indices into the level's pin list: Cable({0, 1}, 2) wraps the first two pins in
// colour 2, on layer 0 and untwisted.
inline CableData Cable(std::vector<int32_t> pins, int colour, int layer = 0, int twist = 0) {
    CableData c;
    c.mPins = std::move(pins);
    c.mColor = static_cast<EnBottleType>(colour);
    c.mPinPutLevel = layer;
    c.mPinTorsionalLevel = twist;
    return c;
}

// Each pin and cable is copied into its own shared object, in the given order, which is what the
// cables' pin indices refer to. Targets are left at their default for the caller to fill in.
inline StageData Level(std::vector<PinData> pins, std::vector<CableData> cables, float cameraSize = 8.f) {
    StageData level;
    for (auto& p : pins) level.pins.push_back(std::make_shared<PinData>(p));
    for (auto& c : cables) level.cables.push_back(std::make_shared<CableData>(c));
    level.fCameraSize = cameraSize;
    return level;
}

// Holds the engine, the scene and the throw-away folder of one test. A level file has to be
// written before Build reads it, and the tap and lookup helpers need a built scene.
class BoardTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        CameraHandler::ResetStatics();
        // A fixed seed, so random choices repeat from run to run.
        Random::InitState(7);
        // The process id keeps parallel runs apart. A parameterised test's name contains a slash,
        // which makes a nested folder; create_directories below makes both levels.
        m_root = std::filesystem::temp_directory_path() /
                 ("knotwell_board_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "TextFile");
        // TextFile is left out of the links on purpose: it is a real folder, so levels written by
        // a test do not land in the game's resources.
        for (const char* folder : {"Prefab", "Particle", "Material", "Sprite", "Audio", "Model"}) {
            std::error_code ec;
            std::filesystem::create_directory_symlink(std::filesystem::path(KNOTWELL_RESOURCES_DIR) / folder,
                                                      m_root / folder, ec);
        }
        Resources::SetRoot(m_root.string());
        // Materials cached under the previous root are dropped once the new root is set.
        BoardMaterials::ClearCache();
        RegisterPuzzleBoardComponents();
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
        StageScript::ElementPrefab = [](int) { return std::string(); };
    }

    void TearDown() override {
        // The scene goes first, while the hooks, the resource root and the folder it was built
        // with are still in place.
        engine.Clear();
        StageScript::ElementPrefab = nullptr;
        StageScript::OnWipeOutFinished = nullptr;
        CameraHandler::ResetStatics();
        DebugLog::SetEchoToStderr(true);
        Resources::SetRoot("resources");
        BoardMaterials::ClearCache();
        // remove_all deletes the symlinks themselves and does not follow them, so the shared art
        // stays.
        std::filesystem::remove_all(m_root);
        Screen::Reset();
    }

    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes) {
        const auto path = m_root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    void WriteLevel(int fileNumber, const StageData& level) {
        auto bytes = LevelFile::Encode(level);
        // A failed assertion leaves only this function; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        WriteBytes("TextFile/" + LevelFile::FileNameForNumber(fileNumber) + ".bytes", bytes.Value());
    }

    // The board scene with a recording collect area; the level is built and the camera has settled.
    void Build(int level = 1) {
        BoardSceneOptions options;
        options.level = level;
        // The level is not started by the scene builder, so that the sink is attached before
        // NewGame runs and can receive the start.
        options.startLevel = false;
        options.wallpaper = false;
        scene = BuildBoardScene(options);
        auto& sinkGo = GameObject::Create("CollectArea");
        sink = &sinkGo.AddComponent<RecordingSink>();
        scene.stage->mJamCollectArea = Ref<Component>(*sink);
        scene.stage->NewGame();
        Frames(40);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }

    // Until no ring is on its way and taps are open again (at most `limit` frames).
    void Settle(int limit = 600) {
        // Busy means taps are stopped or a ring still on the stage's list is moving. Two more
        // frames run once both are over. The default limit of 600 frames is ten seconds of game
        // time.
        for (int i = 0; i < limit; ++i) {
            bool busy = CameraHandler::InputStop;
            for (LineControlScript* ring : scene.stage->GetLineControlList()) busy = busy || ring->isMoveing;
            if (!busy) {
                Frames(2);
                return;
            }
            engine.Tick(kDt);
        }
        ADD_FAILURE() << "the board did not settle";
    }

    Vector2 ScreenOf(const Vector3& world) const {
        Vector3 s = scene.camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A finger down and up on the screen point, a frame apart.
    void TapScreen(Vector2 at) {
        // The tick between the samples puts press and release in separate frames, and the shared
        // point keeps the gesture a tap, not a drag.
        Input::FeedPointerDown(0, at);
        engine.Tick(kDt);
        Input::FeedPointerUp(0, at);
        engine.Tick(kDt);
    }
    // Aims through the camera as it stands now, so the pin and the camera should be at rest.
    void Tap(PointControlScript& pin) { TapScreen(ScreenOf(pin.transform().position())); }
    void TapPin(int index) {
        PointControlScript* pin = PinAt(index);
        ASSERT_NE(pin, nullptr) << "no pin " << index;
        Tap(*pin);
    }

    // Matches the pin's own index, not its place among the children, and passes true to take in
    // inactive pins: released pins are hidden but can still be looked up.
    PointControlScript* PinAt(int index) const {
        GameObject* root = GameObject::Find("/PinRoot");
        if (!root) return nullptr;
        for (auto* pin : root->GetComponentsInChildren<PointControlScript>(true)) {
            if (pin->mPointIndex == index) return pin;
        }
        return nullptr;
    }
    // Finds the ring by its object's name, "ring3" for cable 3; null when there is no such object.
    LineControlScript* RingAt(int cableIndex) const {
        GameObject* ring = GameObject::Find("/CableRoot/ring" + std::to_string(cableIndex));
        return ring ? ring->GetComponent<LineControlScript>() : nullptr;
    }
    int OnBoard() const { return static_cast<int>(scene.stage->GetLineControlList().size()); }

    // Declared before the scene, so it is destroyed after it. The sink is a plain pointer to a
    // component the engine's objects own, and is not valid once the engine is cleared.
    Engine engine;
    std::filesystem::path m_root;
    BoardScene scene;
    RecordingSink* sink = nullptr;
};

}  // namespace boardtest
