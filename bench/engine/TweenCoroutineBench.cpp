// Cost of one frame of the engine with many running tweens, waiting coroutines or plain objects.
// The budget for each is 0.2 ms of a 16 ms frame.
#include "engine/core/Coroutine.h"
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

// Kept a multiple of 10, as the coroutine cases split it into objects with 10 coroutines each.
constexpr int kCount = 1000;
constexpr float kFrame = 1.f / 60.f;

// Counts its updates, so that a frame has some work per object. The coroutine cases use it too, so
// their times include 100 plain Update calls.
class Counter : public Component {
public:
    void Update() override { ++ticks; }
    int ticks = 0;

    // At kFrame per tick this wait takes about 60 million ticks to end.
    Coroutine Sleep() { co_await Wait::Seconds(1e6f); }
    Coroutine EveryFrame() {
        while (true) {
            co_await Wait::Frame();
            ++ticks;
        }
    }
};

void BM_FrameWithFloatTweens(benchmark::State& state) {
    Engine engine;
    // Sized once and never grown, since the tweens hold raw pointers into it.
    std::vector<float> values(kCount, 0.f);
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Durations run from 0.5 s to 1.499 s, so the tweens do not all turn round on the same
        // frame. The endless loops keep all of them running however many iterations are measured.
        DOTween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.5f + 0.001f * static_cast<float>(i))
            .SetEase(Ease::OutBack)
            .SetLoops(-1, LoopType::Yoyo);
    }
    // One tick outside the timed loop keeps the cost of the first frame out of the result.
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FrameWithFloatTweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWithTransformTweens(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) {
        auto& go = GameObject::Create("T");
        // Tweens a transform instead of a plain float, so the cost of setting positions is
        // included.
        go.transform().DOLocalMove(Vector3(1.f, 2.f, 0.f), 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
}
BENCHMARK(BM_FrameWithTransformTweens)->Unit(benchmark::kMicrosecond);

// A 1,000-tween sequence: one top-level tween whose children all run each frame.
void BM_FrameWithSequenceOfTweens(benchmark::State& state) {
    Engine engine;
    std::vector<float> values(kCount, 0.f);
    Sequence s;
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // Join starts each tween alongside the others, and all last 1 s, so none sits finished
        // while the rest run.
        s.Join(DOTween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.f, 1.f));
    }
    s.SetLoops(-1, LoopType::Yoyo);
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FrameWithSequenceOfTweens)->Unit(benchmark::kMicrosecond);

// 100 objects with 10 coroutines each, all waiting on a long timer: the cost of checking them.
void BM_FrameWithWaitingCoroutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount / 10; ++i) {
        auto& c = GameObject::Create("C").AddComponent<Counter>();
        for (int k = 0; k < 10; ++k) c.StartCoroutine(c.Sleep());
    }
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
}
BENCHMARK(BM_FrameWithWaitingCoroutines)->Unit(benchmark::kMicrosecond);

// The same, each resumed every frame.
void BM_FrameWithResumingCoroutines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount / 10; ++i) {
        auto& c = GameObject::Create("C").AddComponent<Counter>();
        // These never end. Each tick adds 11 to an object's count: 10 from its coroutines and 1
        // from Update.
        for (int k = 0; k < 10; ++k) c.StartCoroutine(c.EveryFrame());
    }
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
}
BENCHMARK(BM_FrameWithResumingCoroutines)->Unit(benchmark::kMicrosecond);

// The baseline: 1,000 Update calls with no tweens or coroutines.
void BM_FrameWithPlainObjects(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < kCount; ++i) GameObject::Create("G").AddComponent<Counter>();
    engine.Tick(kFrame);
    for (auto _ : state) engine.Tick(kFrame);
}
BENCHMARK(BM_FrameWithPlainObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
