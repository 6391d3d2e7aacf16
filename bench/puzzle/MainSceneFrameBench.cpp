// One frame of the game as it plays: the main scene that the game builds (BuildJamScene: the board and
// its camera, the collect area and its camera, the game page with its booster bar on the UI canvases),
// on the busiest shipped level (level 10: fifteen rings), with the UI laid out and drawn. A frame is
// what the game loop does before the backend draws: the engine's tick (input, UI events, physics,
// components, coroutines, tweens, the draw-list build of the cameras and the canvases) and the sort.
//
// Three states, each reported as the mean frame and the worst frame ("worst_us"):
// - settled: the level started and every tween done, pins bobbing;
// - pull: the free blue ring at the bottom of the board tapped: it slides off, flies into the collect
//   area and lands (two seconds from the tap), then the level starts again untimed;
// - spring-back: the twisted yellow ring tapped: it slides against the flat red ring and back.
// The budget is 0.5 ms a frame (Release with debug info).
#include "config/LocManager.h"
#include "config/RegisterConfigComponents.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/UISystem.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "services/AnalyticsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/RegisterGameUi.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.f / 60.f;
constexpr int kLevel = 10;
// Every run times the same frames (ten seconds of play), so the worst frames of two builds compare.
constexpr int kFramesPerRun = 600;
// The two pins of data/scripts/level10-pulls.txt: the free blue ring and the twisted yellow one.
const Vector2 kFreePin{0.f, -3.5f};
const Vector2 kTwistedPin{-4.f, 2.f};

// Text as wide as half its size a glyph: the page's labels are laid out and drawn, without fonts.
class HalfEmMeasurer : public engine::TextMeasurer {
public:
    engine::TextLayout Layout(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format,
                              float) override {
        size_t chars = 0;
        for (const auto& r : runs) chars += r.text.size();
        engine::TextLayout layout;
        layout.width = static_cast<float>(chars) * static_cast<float>(format.fontSize) * 0.5f;
        layout.height = static_cast<float>(format.fontSize);
        return layout;
    }
};

// Frame times of one benchmark run, for the worst one.
class FrameTimes {
public:
    template <class F>
    void Time(F&& frame) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (us > m_worst) {
            m_worst = us;
            m_worstAt = m_count;
        }
        m_total += us;
        ++m_count;
    }
    void Report(benchmark::State& state) const {
        state.counters["worst_us"] = m_worst;
        state.counters["worst_frame"] = static_cast<double>(m_worstAt);  // counted from the first timed frame
        state.counters["mean_us"] = m_count ? m_total / m_count : 0.0;
        state.counters["frames"] = static_cast<double>(m_count);
    }

private:
    double m_worst = 0.0;
    long m_worstAt = 0;
    double m_total = 0.0;
    long m_count = 0;
};

// The main scene on a real engine, with the game's own resources and a throw-away data folder.
class MainScene {
public:
    MainScene() {
        DebugLog::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        CameraHandler::ResetStatics();
        engine::Random::InitState(7);
        m_data = std::filesystem::temp_directory_path() / ("knotwell_main_frame_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_data);
        std::filesystem::create_directories(m_data);
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        BoardMaterials::ClearCache();
        DataManager::Instance().SetDataFolder(m_data);
        DataManager::Instance().GetProfile() = PlayerProfile{};
        PrefStore::Instance().Open(m_data);
        LocManager::Instance().Initlize();
        engine::RegisterUiComponents();
        RegisterGameUiComponents();
        RegisterConfigComponents();
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        RegisterPuzzlePageComponents();
        UIPage::ResetPageStack();
        UISound::SetPlayer([](std::string_view) {});
        m_engine.System<engine::Input>();
        m_render = &m_engine.System<engine::RenderSystem>();
        m_engine.System<engine::UISystem>().SetTextMeasurer(&m_measurer);
        m_engine.System<engine::EventSystem>();
        // What the boot has done before the main scene: the player's ticket is saved and the analytics
        // manager is up, so a level start here costs what it costs in the game, not a first run's
        // database commit.
        LocalSettings::TicketId();
        AnalyticsManager::Instance();
        JamPage::RequestedLevel = kLevel;
        m_scene = BuildJamScene();
        if (!m_scene.page || !m_scene.stage) {
            m_error = "the main scene did not build";
            return;
        }
        Settle();
        if (Rings().empty()) m_error = "level " + std::to_string(kLevel) + " has no rings";
    }
    ~MainScene() {
        m_engine.Clear();
        UIPage::ResetPageStack();
        UISound::SetPlayer({});
        JamPage::RequestedLevel = 0;
        CameraHandler::ResetStatics();
        PrefStore::Instance().Close();
        BoardMaterials::ClearCache();
        std::error_code ec;
        std::filesystem::remove_all(m_data, ec);
        engine::Screen::Reset();
    }

    const std::string& Error() const { return m_error; }

    void Frame() {
        m_engine.Tick(kDt);
        m_render->drawList().Sort();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The level's opening (camera tween, the page's new-game sequence) over and the taps open again.
    void Settle() {
        Frames(90);
        for (int i = 0; i < 600 && CameraHandler::InputStop; ++i) Frame();
        Frames(30);
    }
    // The level from the start again, as the lose box's closing does it.
    void Restart() {
        EventBus::NewGame.Invoke(0, kLevel);
        Settle();
    }

    std::vector<LineControlScript*> Rings() const { return m_scene.stage->GetLineControlList(); }

    // The pin nearest to a world point, and the ring on top of it.
    PointControlScript* PinNear(Vector2 at) const {
        PointControlScript* best = nullptr;
        float bestDistance = 0.5f;
        for (PointControlScript* pin : m_scene.stage->GetPointControlList()) {
            const Vector3 p = pin->transform().position();
            const float d = std::hypot(p.x - at.x, p.y - at.y);
            if (d < bestDistance) {
                bestDistance = d;
                best = pin;
            }
        }
        return best;
    }
    static LineControlScript* TopRing(const PointControlScript& pin) {
        LineControlScript* top = nullptr;
        CableNode* disc = nullptr;
        pin.GetTheHighestPut(top, disc);
        return top;
    }

    // A finger down on the pin for one frame (untimed by the caller); it lifts on the next Frame().
    void PressPin(const PointControlScript& pin) {
        const Vector3 s = m_scene.boardCamera->WorldToScreenPoint(pin.transform().position());
        const Vector2 at{s.x, s.y};
        engine::Input::FeedPointerDown(0, at);
        Frame();
        engine::Input::FeedPointerUp(0, at);
    }

    size_t Commands() const { return m_render->drawList().Size(); }

private:
    std::filesystem::path m_data;
    HalfEmMeasurer m_measurer;
    engine::Engine m_engine;
    engine::RenderSystem* m_render = nullptr;
    JamScene m_scene;
    std::string m_error;
};

void BM_MainSceneSettled(benchmark::State& state) {
    MainScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    FrameTimes times;
    for (auto _ : state) times.Time([&] { scene.Frame(); });
    times.Report(state);
    state.counters["rings"] = static_cast<double>(scene.Rings().size());
    state.counters["drawCommands"] = static_cast<double>(scene.Commands());
}
BENCHMARK(BM_MainSceneSettled)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerRun);

// Frames from the finger's lift until two seconds later: the slide, the flight into the collect
// area and the landing. Then the level starts again, untimed.
void BM_MainScenePull(benchmark::State& state) {
    MainScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    constexpr int kFramesPerPull = 120;
    const size_t ringsBefore = scene.Rings().size();
    PointControlScript* pin = scene.PinNear(kFreePin);
    if (!pin || !MainScene::TopRing(*pin) || MainScene::TopRing(*pin)->IsCovered()) {
        state.SkipWithError("the free ring's pin is missing or covered");
        return;
    }
    scene.PressPin(*pin);
    FrameTimes times;
    int frame = 0, pulls = 0;
    for (auto _ : state) {
        times.Time([&] { scene.Frame(); });
        if (++frame < kFramesPerPull) continue;
        state.PauseTiming();
        const bool left = scene.Rings().size() + 1 == ringsBefore;
        scene.Restart();
        pin = scene.PinNear(kFreePin);
        if (left && pin) scene.PressPin(*pin);
        frame = 0;
        ++pulls;
        state.ResumeTiming();
        if (!left || !pin) {
            state.SkipWithError("the free ring did not leave the board");
            break;
        }
    }
    times.Report(state);
    state.counters["pulls"] = pulls;
}
BENCHMARK(BM_MainScenePull)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerRun);

// Frames while the twisted ring is on its way to the blocker and back; the wobbles after it settle
// untimed and the same ring is tapped again.
void BM_MainSceneSpringBack(benchmark::State& state) {
    MainScene scene;
    if (!scene.Error().empty()) {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    PointControlScript* pin = scene.PinNear(kTwistedPin);
    LineControlScript* ring = pin ? MainScene::TopRing(*pin) : nullptr;
    Vector3 target;
    LineControlScript* blocker = nullptr;
    if (!ring || !ring->CheckMoveHinder(0, target, blocker) || !blocker) {
        state.SkipWithError("the twisted ring is not blocked");
        return;
    }
    CameraHandler::InputStop = false;  // the check above stops the taps as a pull would
    scene.PressPin(*pin);
    FrameTimes times;
    int springs = 0, waited = 0;
    bool moved = false;
    for (auto _ : state) {
        times.Time([&] { scene.Frame(); });
        if (ring->isMoveing) {
            moved = true;
            continue;
        }
        // The finger lifts in the first frame, and the pull starts from the tap.
        if (!moved && ++waited < 5) continue;
        if (!moved) {
            state.SkipWithError("the twisted ring never moved");
            break;
        }
        moved = false;
        waited = 0;
        ++springs;
        state.PauseTiming();
        scene.Frames(120);  // wobbles and the pin's way down
        for (int i = 0; i < 600 && CameraHandler::InputStop; ++i) scene.Frame();
        // The ring back on the board, and a pin it is the top ring of to tap again.
        bool back = MainScene::TopRing(*pin) == ring;
        const auto rings = scene.Rings();
        if (!back && std::find(rings.begin(), rings.end(), ring) != rings.end()) {
            for (PointControlScript* p : ring->GetAllPointControl()) {
                if (MainScene::TopRing(*p) == ring) {
                    pin = p;
                    back = true;
                    break;
                }
            }
        }
        const bool ok = back && !CameraHandler::InputStop;
        if (ok) scene.PressPin(*pin);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError(back ? "the taps stayed stopped after the spring-back" : "the twisted ring did not come back");
            break;
        }
    }
    times.Report(state);
    state.counters["springs"] = springs;
}
BENCHMARK(BM_MainSceneSpringBack)->Unit(benchmark::kMicrosecond)->Iterations(kFramesPerRun);

}  // namespace

BENCHMARK_MAIN();
