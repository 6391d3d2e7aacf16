// A million random collect-area moves against the collect model: rings into boxes, box rings into
// transporters, departures. The level restarts whenever the boxes fill or the targets run out, as the
// game would.
#include "puzzle/collect/JamCollectModel.h"
#include "shell/DebugLog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int OperationCount = 1'000'000;
constexpr int BoxCount = 5;
constexpr int TargetCount = 40;
constexpr int ColourCount = 6;

// A slot holds a colour from 0 to 5, with 100 added for about one in twenty: colour 3 becomes 103
// when special.
std::vector<std::vector<int>> MakeTargets(std::mt19937& rng) {
    std::uniform_int_distribution<int> colour(0, ColourCount - 1);
    std::bernoulli_distribution special(0.05);
    std::vector<std::vector<int>> targets(TargetCount);
    for (auto& target : targets) {
        for (int slot = 0; slot < TpCapacity; ++slot) {
            target.push_back(colour(rng) + (special(rng) ? 100 : 0));
        }
    }
    return targets;
}

void BM_CollectModelRandomOperations(benchmark::State& state) {
    DebugLog::SetEchoToStderr(false);
    std::mt19937 rng(20240229);
    std::uniform_int_distribution<int> operation(0, 2);
    std::uniform_int_distribution<int> colour(0, ColourCount - 1);
    std::uniform_int_distribution<int> transporter(0, 1);
    std::bernoulli_distribution helpful(0.6);
    // Drawn once, before timing. Each restart replays these same targets, while the generator runs
    // on, so the moves differ from one iteration to the next.
    const std::vector<std::vector<int>> targets = MakeTargets(rng);

    int64_t departures = 0;
    int64_t restarts = 0;
    for (auto _ : state) {
        // The vector is shared with the model, which lets the benchmark empty the boxes from
        // outside.
        auto boxes = std::make_shared<std::vector<int>>(BoxCount, static_cast<int>(JamCollectBoxType::Empty));
        JamCollectModel model(boxes);
        model.NewGame(targets);
        model.SetDoubleTransporter();
        // Both lists live outside the operation loop, so the TryUpload calls reuse them instead of
        // constructing new ones.
        std::vector<int> boxIndexes;
        std::vector<int> slots;
        for (int i = 0; i < OperationCount; ++i) {
            const int index = transporter(rng);
            switch (operation(rng)) {
            case 0: {
                // Most rings are ones a transporter asks for, as when a player plays with some sense.
                int slot = -1;
                const int wanted = model.GetCurrentTpNullID(index);
                // A negative wanted id means there is nothing to ask for, and the colour is then
                // purely random. Otherwise the wanted id is taken 60% of the time, and the random
                // draw can still match it by luck.
                const int id = (wanted >= 0 && helpful(rng)) ? wanted : colour(rng);
                // Only a ring refused here goes on to Collect. If the boxes are full, the level
                // restarts first, and the same ring is then collected into the new one.
                if (!model.CheckIsUpload(id, index, slot)) {
                    if (model.CheckIsFull()) {
                        // Refilled in place: assigning a new vector to the pointer would leave the
                        // model's copy of it on the old one.
                        boxes->assign(BoxCount, static_cast<int>(JamCollectBoxType::Empty));
                        model.NewGame(targets);
                        model.SetDoubleTransporter();
                        ++restarts;
                    }
                    benchmark::DoNotOptimize(model.Collect(id));
                }
                break;
            }
            case 1:
                benchmark::DoNotOptimize(model.TryUpload(boxIndexes, slots, index));
                break;
            default:
                if (model.TryTransport(index)) {
                    ++departures;
                    // The flag is true when no target is left to follow the departed transporter.
                    model.ResetTransporter(index, model.NextTpId().empty());
                    // Running out of next targets is not enough to restart, since the last one
                    // loaded may still be waiting in transporter 0.
                    if (model.IsTpEmpty(0) && model.NextTpId().empty()) {
                        model.NewGame(targets);
                        model.SetDoubleTransporter();
                        ++restarts;
                    }
                }
                break;
            }
        }
        benchmark::DoNotOptimize(model.GetBoxNum());
    }
    // Counts single moves, so the rate reads as moves per second although one iteration covers a
    // million.
    state.SetItemsProcessed(state.iterations() * OperationCount);
    // Averaged over iterations: 90 departures in 3 iterations are reported as 30, the figure for
    // one run of a million moves.
    state.counters["departures"] = benchmark::Counter(static_cast<double>(departures), benchmark::Counter::kAvgIterations);
    state.counters["restarts"] = benchmark::Counter(static_cast<double>(restarts), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_CollectModelRandomOperations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
