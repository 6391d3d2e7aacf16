// The board: building the largest development level (pins, rings, their bands and colliders) and the
// box sweep of one pull attempt on it.
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LevelLoader.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/board/StageScript.h"
#include "shell/DebugLog.h"

#include <benchmark/benchmark.h>

namespace {

// The development level with the most rings.
int LargestLevel() {
    // Level 0 is never tried, so returning it means no usable level was found; both benchmarks
    // skip on it.
    int best = 0;
    size_t rings = 0;
    for (int n = 1; n <= LevelFile::FileCount; ++n) {
        const std::string name = LevelFile::FileNameForNumber(n);
        if (!engine::Resources::Exists(std::string(LevelFile::ResourceFolder) + name)) continue;
        auto level = LevelLoader::LoadLevelObject(name);
        // The strict comparison keeps the lowest-numbered level on a tie. Since the count starts
        // at 0, a level without rings is never chosen.
        if (level && level->cables.size() > rings) {
            rings = level->cables.size();
            best = n;
        }
    }
    return best;
}

// The engine is declared before the scene, so it is constructed first and destroyed last.
struct Board {
    engine::Engine engine;
    BoardScene scene;
    int level = 0;

    Board() {
        DebugLog::SetEchoToStderr(false);
        engine::Screen::SetSize(1080, 1920);
        // The root has to be set before LargestLevel runs, because that search looks the level
        // files up through Resources.
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        RegisterPuzzleBoardComponents();
        level = LargestLevel();
        BoardSceneOptions options;
        options.level = level;
        options.wallpaper = false;
        // Starting the level is left to the benchmarks, which call NewGame themselves, so one can
        // time it and the other can keep it out of its timing.
        options.startLevel = false;
        scene = BuildBoardScene(options);
    }
    ~Board() { engine.Clear(); }
};

void BM_StageBuildLargestLevel(benchmark::State& state) {
    Board board;
    if (board.level == 0) {
        state.SkipWithError("no development levels in resources/TextFile (build knotwell_levels_data)");
        return;
    }
    for (auto _ : state) {
        board.scene.stage->NewGame();
        board.engine.Tick(1.f / 60.f);  // the rings' colliders are made after their first frame
    }
    state.counters["rings"] = static_cast<double>(board.scene.stage->GetLineControlList().size());
    state.counters["level"] = board.level;
}
BENCHMARK(BM_StageBuildLargestLevel)->Unit(benchmark::kMillisecond);

void BM_PullSweep(benchmark::State& state) {
    Board board;
    if (board.level == 0) {
        state.SkipWithError("no development levels in resources/TextFile (build knotwell_levels_data)");
        return;
    }
    board.scene.stage->NewGame();
    // The sweep needs colliders to hit, and those exist only after the first frame, so these ticks
    // come before the timed loop.
    for (int i = 0; i < 3; ++i) board.engine.Tick(1.f / 60.f);
    // A twisted ring (its pulls are the ones that sweep for blockers), else the first ring.
    LineControlScript* ring = nullptr;
    for (LineControlScript* r : board.scene.stage->GetLineControlList()) {
        // The strict comparison keeps the earliest ring among equal twists: levels 0, 2, 1, 2 pick
        // the second ring, and all zeros pick the first.
        if (!ring || r->mPinTorsionalLevel > ring->mPinTorsionalLevel) ring = r;
    }
    engine::Vector3 target;
    LineControlScript* blocker = nullptr;
    for (auto _ : state) {
        // No tick runs in this loop, so the time is that of the check alone.
        benchmark::DoNotOptimize(ring->CheckMoveHinder(0, target, blocker));
        benchmark::DoNotOptimize(blocker);
    }
    // The flag is static and outlives this board, so it is cleared here rather than carried into a
    // later benchmark in the same process.
    CameraHandler::InputStop = false;
    state.counters["blocked"] = blocker ? 1 : 0;
}
BENCHMARK(BM_PullSweep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
