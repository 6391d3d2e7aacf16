// One frame of a full late-game board (40 rings over three layers): the engine's tick (input, physics
// sync, coroutines, tweens, the rings' and pins' components, the draw-list build of the render system)
// and the sort the SDL layer does before drawing. Three board states: settled, a ring sliding off the
// board (its band, middle points and collider rebuilt every frame), and a blocked pull springing back.
// The budget is 0.5 ms a frame in a Release build.
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/board/StageData.h"
#include "puzzle/board/StageScript.h"
#include "shell/DebugLog.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 1.f / 60.f;
constexpr int kColumns = 7;
constexpr int kRows = 9;
constexpr int kRings = 40;

struct Cell {
    int c = 0;
    int r = 0;
};

int PinIndex(Cell cell) { return cell.r * kColumns + cell.c; }

// Ring outlines in wrapping order, as grid offsets: none crosses itself.
const std::vector<std::vector<Cell>>& Shapes(int pins) {
    static const std::array<std::vector<std::vector<Cell>>, 6> shapes = {{
        {},
        {},
        {{{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{0, 0}, {1, 1}}, {{1, 0}, {0, 1}}, {{0, 0}, {2, 0}}, {{0, 0}, {0, 2}}},
        {{{0, 0}, {1, 0}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {2, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 2}}},
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{0, 0}, {2, 0}, {2, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 2}, {0, 2}},
         {{1, 0}, {2, 1}, {1, 2}, {0, 1}}},
        {{{1, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}, {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}},
    }};
    return shapes[static_cast<size_t>(pins)];
}

// The spring-back pair, an X in one grid cell: a twisted ring alone on its two pins, on the bottom
// layer, and a flat ring on the layer above lying across its way.
constexpr Cell kTwistFrom{1, 4};
constexpr Cell kTwistTo{2, 5};
constexpr Cell kCrossFrom{2, 4};
constexpr Cell kCrossTo{1, 5};

// A late level: 63 pins on a grid that fills the board camera (size 10), 40 rings of 2 to 5 pins over
// layers 0 to 2 sharing pins (at most three rings a pin), a few twisted two-pin rings, six colours and
// two special rings. Seeded, so every run plays the same board.
StageData FortyRingLevel() {
    StageData level;
    level.fCameraSize = 10.f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto pin = std::make_shared<PinData>();
            pin->fX = -3.9f + 1.3f * static_cast<float>(c);
            pin->fY = 5.f - 1.35f * static_cast<float>(r);
            pin->iType = (r * kColumns + c) % 6;
            level.pins.push_back(pin);
        }
    }
    std::vector<int> held(level.pins.size(), 0);
    const int reservedA = PinIndex(kTwistFrom), reservedB = PinIndex(kTwistTo);
    auto addRing = [&](const std::vector<Cell>& cells, int layer, int twist, int colour) {
        auto cable = std::make_shared<CableData>();
        for (Cell cell : cells) {
            cable->mPins.push_back(PinIndex(cell));
            ++held[static_cast<size_t>(PinIndex(cell))];
        }
        cable->mPinPutLevel = layer;
        cable->mPinTorsionalLevel = twist;
        cable->mColor = static_cast<EnBottleType>(colour);
        level.cables.push_back(cable);
    };

    std::minstd_rand random(2024);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Pins per ring for each layer: big loops at the bottom, short bands on top.
    const std::array<std::vector<int>, 3> sizes = {{{3, 4, 4, 5, 5}, {2, 2, 3, 3, 4}, {2, 2, 2, 3}}};
    const std::array<int, 3> perLayer = {14, 14, 12};
    int made = 0;
    for (int layer = 0; layer < 3; ++layer) {
        for (int k = 0; k < perLayer[static_cast<size_t>(layer)]; ++k, ++made) {
            const int colour = made == 9 || made == 30 ? 100 + made % 6 : made % 6;
            if (layer == 0 && k == 0) {
                addRing({kTwistFrom, kTwistTo}, 0, 1, colour);
                continue;
            }
            if (layer == 1 && k == 0) {
                addRing({kCrossFrom, kCrossTo}, 1, 0, colour);
                continue;
            }
            // The top layer's first band is a flat two-pin ring: the one the pull benchmark slides off.
            const int pins = layer == 2 && k == 0 ? 2 : sizes[static_cast<size_t>(layer)][static_cast<size_t>(
                                                            pick(static_cast<int>(sizes[static_cast<size_t>(layer)].size())))];
            const int twist = pins == 2 && layer > 0 && k > 0 && k % 3 == 0 ? 1 + k % 2 : 0;
            for (int attempt = 0; attempt < 500; ++attempt) {
                const auto& options = Shapes(pins);
                const auto& shape = options[static_cast<size_t>(pick(static_cast<int>(options.size())))];
                const Cell at{pick(kColumns), pick(kRows)};
                std::vector<Cell> cells;
                bool fits = true;
                for (Cell offset : shape) {
                    const Cell cell{at.c + offset.c, at.r + offset.r};
                    const int index = PinIndex(cell);
                    if (cell.c >= kColumns || cell.r >= kRows || index == reservedA || index == reservedB ||
                        held[static_cast<size_t>(index)] >= 3) {
                        fits = false;
                        break;
                    }
                    cells.push_back(cell);
                }
                if (!fits) continue;
                addRing(cells, layer, twist, colour);
                break;
            }
        }
    }
    return level;
}

// The game's templates, materials and art under a throw-away resource folder that holds our level.
class ResourceFolder {
public:
    ResourceFolder() {
        m_root = std::filesystem::temp_directory_path() / ("knotwell_board_frame_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "TextFile");
        for (const char* folder : {"Prefab", "Particle", "Material", "Sprite", "Audio"}) {
            std::error_code ec;
            std::filesystem::create_directory_symlink(std::filesystem::path(KNOTWELL_RESOURCES_DIR) / folder,
                                                      m_root / folder, ec);
        }
    }
    ~ResourceFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    bool WriteLevel(int fileNumber, const StageData& level, std::string& error) {
        auto bytes = LevelFile::Encode(level);
        if (!bytes.Ok()) {
            error = bytes.ErrorMessage();
            return false;
        }
        const auto path = m_root / ("TextFile/" + LevelFile::FileNameForNumber(fileNumber) + ".bytes");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
        return true;
    }
    std::string Root() const { return m_root.string(); }

private:
    std::filesystem::path m_root;
};

// The board as the game runs it: input, rendering and the board scene on a real engine.
class Board {
public:
    Board() {
        DebugLog::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        CameraHandler::ResetStatics();
        engine::Random::InitState(7);
        if (!m_folder.WriteLevel(1, FortyRingLevel(), m_error)) return;
        engine::Resources::SetRoot(m_folder.Root());
        BoardMaterials::ClearCache();
        RegisterPuzzleBoardComponents();
        StageScript::ElementPrefab = [](int) { return std::string(); };
        m_engine.System<engine::Input>();
        m_render = &m_engine.System<engine::RenderSystem>();
        BoardSceneOptions options;
        options.level = 1;
        options.startLevel = false;
        options.wallpaper = false;
        m_scene = BuildBoardScene(options);
        Reset();
        if (static_cast<int>(Rings().size()) != kRings) {
            m_error = "the board has " + std::to_string(Rings().size()) + " rings, not " + std::to_string(kRings);
        }
    }
    ~Board() {
        m_engine.Clear();
        StageScript::ElementPrefab = nullptr;
        CameraHandler::ResetStatics();
        engine::Resources::SetRoot("resources");
        BoardMaterials::ClearCache();
        engine::Screen::Reset();
    }

    const std::string& Error() const { return m_error; }

    // A fresh board, settled: camera tween done, every ring's collider made.
    void Reset() {
        m_scene.stage->NewGame();
        for (int i = 0; i < 40; ++i) Frame();
    }

    // What the game loop does each frame before handing the list to the backend.
    void Frame() {
        m_engine.Tick(kDt);
        m_render->drawList().Sort();
    }

    size_t VerticesDrawn() const {
        size_t n = 0;
        for (const auto& cmd : m_render->drawList().Commands()) {
            if (const auto* mesh = std::get_if<engine::MeshCommand>(&cmd.content)) n += mesh->Mesh().vertices.size();
        }
        return n;
    }

    std::vector<LineControlScript*> Rings() const { return m_scene.stage->GetLineControlList(); }

    // The pin a finger would take `ring` off by, or null: one of its pins on which it is the top ring.
    PointControlScript* PinToPull(LineControlScript& ring) const {
        if (ring.IsCovered()) return nullptr;
        for (PointControlScript* pin : ring.GetAllPointControl()) {
            LineControlScript* top = nullptr;
            CableNode* disc = nullptr;
            pin->GetTheHighestPut(top, disc);
            if (top == &ring) return pin;
        }
        return nullptr;
    }

    // A finger on the pin: down this frame (untimed by the caller), up on the next Frame().
    void PressPin(const PointControlScript& pin) {
        const Vector3 s = m_scene.camera->WorldToScreenPoint(pin.transform().position());
        m_pressAt = {s.x, s.y};
        engine::Input::FeedPointerDown(0, m_pressAt);
        Frame();
        engine::Input::FeedPointerUp(0, m_pressAt);
    }

    // Ring of cable index `index` in the level file.
    LineControlScript* RingAt(int index) const {
        engine::GameObject* go = engine::GameObject::Find("/CableRoot/ring" + std::to_string(index));
        return go ? go->GetComponent<LineControlScript>() : nullptr;
    }

private:
    ResourceFolder m_folder;
    engine::Engine m_engine;
    engine::RenderSystem* m_render = nullptr;
    BoardScene m_scene;
    Vector2 m_pressAt{0.f};
    std::string m_error;
};

void SetCounters(benchmark::State& state, const Board& board, double vertices) {
    state.counters["rings"] = static_cast<double>(board.Rings().size());
    state.counters["vertices"] = benchmark::Counter(vertices, benchmark::Counter::kAvgIterations);
}

void BM_BoardFrameIdle(benchmark::State& state) {
    Board board;
    if (!board.Error().empty()) {
        state.SkipWithError(board.Error().c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) board.Frame();  // past the pins' start delays: every bob running
    double vertices = 0;
    for (auto _ : state) {
        board.Frame();
        vertices += static_cast<double>(board.VerticesDrawn());
    }
    SetCounters(state, board, vertices);
}
BENCHMARK(BM_BoardFrameIdle)->Unit(benchmark::kMicrosecond);

// The top layer's flat two-pin band (level cable 28) taken off by a tap on one of its pins: timed from
// the frame of the finger's lift to the frame the band leaves the board, then a fresh board.
void BM_BoardFramePull(benchmark::State& state) {
    Board board;
    if (!board.Error().empty()) {
        state.SkipWithError(board.Error().c_str());
        return;
    }
    constexpr int kPullRing = 28;
    LineControlScript* ring = nullptr;
    auto startPull = [&]() -> bool {
        ring = board.RingAt(kPullRing);
        PointControlScript* pin = ring ? board.PinToPull(*ring) : nullptr;
        if (!pin) return false;
        board.PressPin(*pin);
        return true;
    };
    if (!startPull()) {
        state.SkipWithError("the pull ring is covered or missing");
        return;
    }
    double vertices = 0;
    int slides = 0, frames = 0;
    for (auto _ : state) {
        board.Frame();
        vertices += static_cast<double>(board.VerticesDrawn());
        ++frames;
        if (!ring->isFinish) continue;
        ++slides;
        state.PauseTiming();
        board.Reset();
        const bool ok = startPull();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the pull could not be started again");
            break;
        }
    }
    if (slides == 0 && frames > 0 && !ring->isMoveing) state.SkipWithError("the ring never slid");
    SetCounters(state, board, vertices);
    state.counters["framesPerSlide"] = slides > 0 ? static_cast<double>(frames) / slides : 0.0;
}
BENCHMARK(BM_BoardFramePull)->Unit(benchmark::kMicrosecond);

// The twisted ring under the flat one (level cables 0 and 14): the slide to the blocker, the half
// second against it and the way back, timed while the ring is moving; the wobbles after it settle
// untimed and the same board is pulled again.
void BM_BoardFrameSpringBack(benchmark::State& state) {
    Board board;
    if (!board.Error().empty()) {
        state.SkipWithError(board.Error().c_str());
        return;
    }
    LineControlScript* ring = board.RingAt(0);
    PointControlScript* pin = ring ? board.PinToPull(*ring) : nullptr;
    engine::Vector3 target;
    LineControlScript* blocker = nullptr;
    if (!pin || !ring->CheckMoveHinder(0, target, blocker) || !blocker) {
        state.SkipWithError("the twisted ring is not blocked");
        return;
    }
    CameraHandler::InputStop = false;
    board.PressPin(*pin);
    double vertices = 0;
    int springs = 0, frames = 0;
    for (auto _ : state) {
        board.Frame();
        vertices += static_cast<double>(board.VerticesDrawn());
        ++frames;
        if (ring->isMoveing) continue;
        ++springs;
        state.PauseTiming();
        for (int i = 0; i < 120; ++i) board.Frame();  // wobbles and the pin's way down
        const bool ok = board.RingAt(0) == ring && ring->GetActiveDiscList().size() == 2 && !CameraHandler::InputStop;
        if (ok) board.PressPin(*pin);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the ring did not come back");
            break;
        }
    }
    SetCounters(state, board, vertices);
    state.counters["framesPerSpring"] = springs > 0 ? static_cast<double>(frames) / springs : 0.0;
}
BENCHMARK(BM_BoardFrameSpringBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
