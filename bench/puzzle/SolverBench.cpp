// The level solver and the pull rules without the engine: solving each development level (with the
// difficulty figures, as knotwell-levels solve does), every level in one go, verify's whole pass over
// data/levels (solve and screen fit), and deciding every pin of the busiest board from a cold start.
#include "puzzle/board/StageDataJson.h"
#include "puzzle/tools/BoardFit.h"
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The development levels by file number.
const std::map<int, StageData>& Levels() {
    static const std::map<int, StageData> levels = [] {
        std::map<int, StageData> out;
        const std::filesystem::path dir = std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "data" / "levels";
        for (int n = 1; n <= 64; ++n) {
            std::ifstream in(dir / ("KnotwellMapData" + std::to_string(n) + ".json"));
            if (!in) continue;
            std::stringstream text;
            text << in.rdbuf();
            StageData level;
            std::string error;
            if (StageDataFromText(text.str(), level, error)) out.emplace(n, std::move(level));
        }
        return out;
    }();
    return levels;
}

SolveReport SolveOne(const StageData& level) {
    return Solve(BoardFromStage(level), CollectStart::ForLevel(TargetsOf(level)));
}

void BM_SolveLevel(benchmark::State& state) {
    const auto it = Levels().find(static_cast<int>(state.range(0)));
    if (it == Levels().end()) {
        state.SkipWithError("no such level");
        return;
    }
    SolveReport report;
    for (auto _ : state) {
        report = SolveOne(it->second);
        benchmark::DoNotOptimize(report);
    }
    state.counters["pulls"] = report.Pulls();
    state.counters["states"] = static_cast<double>(report.states);
    state.counters["won"] = report.Won() ? 1 : 0;
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// The winning order alone (the autoplay's and the hint's question), without the difficulty figures.
void BM_OrderOnly(benchmark::State& state) {
    const auto it = Levels().find(static_cast<int>(state.range(0)));
    if (it == Levels().end()) {
        state.SkipWithError("no such level");
        return;
    }
    SolveOptions options;
    options.figures = false;
    SolveReport report;
    for (auto _ : state) {
        report = Solve(BoardFromStage(it->second), CollectStart::ForLevel(TargetsOf(it->second)), options);
        benchmark::DoNotOptimize(report);
    }
    state.counters["pulls"] = report.Pulls();
    state.counters["states"] = static_cast<double>(report.states);
}
BENCHMARK(BM_OrderOnly)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SolveEveryLevel(benchmark::State& state) {
    int won = 0;
    for (auto _ : state) {
        won = 0;
        for (const auto& [n, level] : Levels()) won += SolveOne(level).Won() ? 1 : 0;
    }
    state.counters["levels"] = static_cast<double>(Levels().size());
    state.counters["won"] = won;
}
BENCHMARK(BM_SolveEveryLevel)->Unit(benchmark::kMillisecond);

// What knotwell-levels verify does for each level, less reading the files.
void BM_VerifyLevelFolder(benchmark::State& state) {
    int good = 0;
    for (auto _ : state) {
        good = 0;
        for (const auto& [n, level] : Levels()) {
            const bool won = SolveOne(level).Won();
            const bool fits = CheckBoardFit(BoardFromStage(level), level.CameraSize()).fits;
            good += won && fits ? 1 : 0;
        }
    }
    state.counters["good"] = good;
}
BENCHMARK(BM_VerifyLevelFolder)->Unit(benchmark::kMillisecond);

// Every pin of the busiest board decided once on a fresh board: band ribbons built, sweeps run.
void BM_DecideEveryPinCold(benchmark::State& state) {
    const StageData* busiest = nullptr;
    for (const auto& [n, level] : Levels()) {
        if (!busiest || level.cables.size() > busiest->cables.size()) busiest = &level;
    }
    if (!busiest) {
        state.SkipWithError("no levels");
        return;
    }
    int blocked = 0;
    for (auto _ : state) {
        const board_rules::Board board = BoardFromStage(*busiest);
        blocked = 0;
        for (int pin = 0; pin < board.PinCount(); ++pin) {
            blocked += board.Decide({pin}).kind == board_rules::PullKind::Blocked ? 1 : 0;
        }
    }
    state.counters["blocked"] = blocked;
}
BENCHMARK(BM_DecideEveryPinCold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
