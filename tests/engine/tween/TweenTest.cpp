/*
 * Tests the single tween: how it advances with the engine's clock, when it reads its start value,
 * how it loops, and how it ends by completing or being killed. Most tests drive a Value through
 * DOTween::To with a linear ease, step the engine with binary fractions, and compare the results
 * with hand-worked numbers. Tick counts are part of the expectations, because delays, loops and
 * leftover time are measured in them. Several tests act from inside callbacks, where tweens are
 * killed, made or completed while the manager is still walking through them. The last one runs
 * with no engine at all.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// A float the tweens drive, with a count of how often it was set.
struct Value {
    float v = 0.f;
    int sets = 0;
    // Getter and setter hold this, so a Value must not move or go away while the engine can still
    // tick its tween.
    Tween To(float end, float duration) {
        return DOTween::To([this] { return v; },
                           [this](float x) {
                               v = x;
                               ++sets;
                           },
                           end, duration)
            .SetEase(Ease::Linear);
    }
};

class TweenTest : public ::testing::Test {
protected:
    // Steps here are exact binary fractions, some longer than the engine's stall clamp.
    TweenTest() { engine.time().maximumDeltaTime = 100.f; }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    Engine engine;
};

TEST_F(TweenTest, RunsToItsEndAndCompletesOnce) {
    Value x;
    int completes = 0;
    Tween t = x.To(10.f, 1.f).OnComplete([&] { ++completes; });
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        engine.Tick(0.25f);
        seen.push_back(x.v);
    }
    // A quarter second covers 2.5 of 10. The last two frames show that nothing is written past the
    // end, and completes shows that the callback does not repeat.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 5.f, 7.5f, 10.f, 10.f, 10.f}));
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(t.IsActive());
    // A finished tween is dropped by the manager, not kept around idle.
    EXPECT_EQ(engine.System<TweenManager>().ActiveCount(), 0u);
}

// Counts from the moment it was made: a tween made in Update has seen none of that frame's time.
TEST_F(TweenTest, FirstStepCountsFromCreation) {
    struct Maker : Component {
        Value* x = nullptr;
        bool made = false;
        void Update() override {
            if (!made) x->To(1.f, 1.f);
            made = true;
        }
    };
    Value inUpdate, beforeFrame;
    // The pointer is set before the first tick, so Update finds it there when it runs.
    GameObject::Create("M").AddComponent<Maker>().x = &inUpdate;
    beforeFrame.To(1.f, 1.f);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(beforeFrame.v, 0.25f);
    // The tween was made during this frame's Update, so it must not be credited with the 0.25 s
    // that led up to it; beforeFrame was there already and gets it.
    EXPECT_FLOAT_EQ(inUpdate.v, 0.f);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(inUpdate.v, 0.25f);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenItStarts) {
    Value x;
    int starts = 0;
    x.To(10.f, 1.f).SetDelay(0.5f).OnStart([&] { ++starts; });
    engine.Tick(0.25f);
    EXPECT_EQ(x.sets, 0);
    x.v = 6.f;  // moved by someone else during the delay
    engine.Tick(0.25f);
    EXPECT_EQ(starts, 1);
    // The second tick ends the delay exactly. The tween starts with no time played, so it reads 6
    // and leaves it at 6.
    EXPECT_FLOAT_EQ(x.v, 6.f);
    engine.Tick(0.5f);
    // Half of the way from 6 to 10. A start read at creation would give 5.
    EXPECT_FLOAT_EQ(x.v, 8.f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float dt;
    // Its length also sets how many frames the case runs.
    std::vector<float> expected;  // after each frame
    int completeAfter;            // frame count after which it completed; -1: never
    int loopsEnded;               // OnStepComplete calls by the last frame
};

TEST(TweenLoopTest, LoopsAtAFixedStep) {
    // With a loop of 1 s, "leftover" reaches 1.125 s in frame 3 and shows 0.125, then ends at 3 s
    // in frame 8. "yoyo leftover" is at 1.5 s in frame 2, halfway back, and the 2.25 s of frame 3
    // stop at the end value 0. "incremental" starts its second loop at 1 and goes on to 2.
    const std::vector<LoopCase> cases = {
        {"restart", 2, LoopType::Restart, 0.25f, {0.25f, 0.5f, 0.75f, 1.f, 0.25f, 0.5f, 0.75f, 1.f, 1.f}, 8, 2},
        {"yoyo", 2, LoopType::Yoyo, 0.25f, {0.25f, 0.5f, 0.75f, 1.f, 0.75f, 0.5f, 0.25f, 0.f, 0.f}, 8, 2},
        {"incremental", 2, LoopType::Incremental, 0.25f, {0.25f, 0.5f, 0.75f, 1.f, 1.25f, 1.5f, 1.75f, 2.f, 2.f}, 8, 2},
        {"forever", -1, LoopType::Restart, 0.25f, {0.25f, 0.5f, 0.75f, 1.f, 0.25f, 0.5f, 0.75f, 1.f, 0.25f}, -1, 2},
        {"yoyo forever", -1, LoopType::Yoyo, 0.5f, {0.5f, 1.f, 0.5f, 0.f, 0.5f, 1.f}, -1, 3},
        // Leftover time crosses into the next loop instead of being dropped at the boundary.
        {"leftover", 3, LoopType::Restart, 0.375f, {0.375f, 0.75f, 0.125f, 0.5f, 0.875f, 0.25f, 0.625f, 1.f, 1.f}, 8, 3},
        {"yoyo leftover", 2, LoopType::Yoyo, 0.75f, {0.75f, 0.5f, 0.f}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case keeps the clock and the live tweens of one case out of the
        // next.
        Engine local;
        local.time().maximumDeltaTime = 100.f;
        Value x;
        int completes = 0, loopsEnded = 0;
        // Landing exactly on a loop's end and leaving it in the next frame ends that loop once.
        Tween t = x.To(1.f, 1.f)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completes; })
                      .OnStepComplete([&] { ++loopsEnded; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            local.Tick(c.dt);
            EXPECT_NEAR(x.v, c.expected[i], 1e-5f) << "after frame " << i + 1;
            // Completion is checked after each frame, not just at the end, so finishing one frame
            // early or late fails. A negative completeAfter means the tween must not complete at
            // all.
            bool shouldBeComplete = c.completeAfter >= 0 && static_cast<int>(i) + 1 >= c.completeAfter;
            EXPECT_EQ(t.IsComplete(), shouldBeComplete) << "after frame " << i + 1;
        }
        EXPECT_EQ(completes, c.completeAfter >= 0 ? 1 : 0);
        EXPECT_EQ(loopsEnded, c.loopsEnded);
    }
}

TEST_F(TweenTest, LargeStepPlaysEverySkippedLoopAndFiresEachCallbackOnce) {
    Value x;
    int steps = 0, completes = 0, updates = 0;
    x.To(1.f, 0.5f)
        .SetLoops(3, LoopType::Incremental)
        .SetUpdate(true)  // unscaled time is not clamped, so a long stall arrives as one step
        .OnStepComplete([&] { ++steps; })
        .OnUpdate([&] { ++updates; })
        .OnComplete([&] { ++completes; });
    // The three loops need 1.5 s and the step brings 10. The loop ends are reported one by one,
    // three times, but OnUpdate reports the frame and so fires once.
    engine.Tick(10.f);
    EXPECT_FLOAT_EQ(x.v, 3.f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 1);

    Value y;
    int ySteps = 0;
    y.To(1.f, 1.f).SetLoops(-1).SetUpdate(true).OnStepComplete([&] { ++ySteps; });
    engine.Tick(2.5f);
    EXPECT_EQ(ySteps, 2);
    // Of the 2.5 s, two full loops are used up and the remaining half second shows as 0.5.
    EXPECT_NEAR(y.v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZero) {
    Time::SetTimeScale(0.f);
    Value scaled, unscaled;
    scaled.To(1.f, 1.f);
    unscaled.To(1.f, 1.f).SetUpdate(true);
    int calls = 0;
    DOVirtual::DelayedCall(0.5f, [&] { ++calls; });           // unscaled by default
    // Adds 100 so that the sum tells which call fired: 1 is the unscaled one alone, 101 is both.
    DOVirtual::DelayedCall(0.5f, [&] { calls += 100; }, false);  // frozen with the game
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(scaled.v, 0.f);
    EXPECT_FLOAT_EQ(unscaled.v, 1.f);
    EXPECT_EQ(calls, 1);
    Time::SetTimeScale(1.f);
    // The scaled call had gathered no time while frozen, so it needs its full 0.5 s now.
    Run(2, 0.25f);
    EXPECT_EQ(calls, 101);
}

TEST_F(TweenTest, KillByTarget) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    Value xa, ya, xb;
    int aCompletes = 0;
    // The three tweens name their target in three ways: by object, by Ref and by instance id.
    // Killing by object has to find the first two.
    Tween ta1 = xa.To(1.f, 1.f).SetTarget(a).OnComplete([&] { ++aCompletes; });
    Tween ta2 = ya.To(1.f, 1.f).SetTarget(Ref<GameObject>(a));
    Tween tb = xb.To(1.f, 1.f).SetTarget(b.GetInstanceID());
    engine.Tick(0.25f);
    EXPECT_TRUE(DOTween::IsTweening(a));
    EXPECT_EQ(DOTween::Kill(a), 2);
    EXPECT_FALSE(DOTween::IsTweening(a));
    // Nothing is left to kill, so a second call is harmless and reports 0.
    EXPECT_EQ(DOTween::Kill(a), 0);
    engine.Tick(0.25f);
    // xa stays at the value of the first tick while xb, which has another target, moves on. A
    // plain kill also leaves OnComplete uncalled.
    EXPECT_FLOAT_EQ(xa.v, 0.25f);
    EXPECT_FLOAT_EQ(xb.v, 0.5f);
    EXPECT_EQ(aCompletes, 0);
    EXPECT_FALSE(ta1.IsComplete());
    EXPECT_TRUE(tb.IsActive());

    // complete = true sends them to their end first.
    Value xc;
    Tween tc = xc.To(5.f, 1.f).SetTarget(a).OnComplete([&] { ++aCompletes; });
    // No tick has passed since the tween was made, so completing has to work on a tween that has
    // not started.
    EXPECT_EQ(DOTween::Kill(a, true), 1);
    EXPECT_FLOAT_EQ(xc.v, 5.f);
    EXPECT_EQ(aCompletes, 1);
    EXPECT_TRUE(tc.IsComplete());
}

TEST(TweenTargetTest, DestroyedTargetNeverRunsAgain) {
    struct Case {
        const char* name;
        bool immediate;
    };
    for (Case c : {Case{"Destroy", false}, Case{"DestroyImmediate", true}}) {
        SCOPED_TRACE(c.name);
        Engine local;
        auto& target = GameObject::Create("T");
        Value x;
        int kills = 0;
        Tween t = x.To(1.f, 1.f).SetTarget(target).OnKill([&] { ++kills; });
        local.Tick(0.25f);
        // Taken before the target is destroyed, so a write during the very next tick counts as a
        // failure in both cases.
        int setsBefore = x.sets;
        if (c.immediate) DestroyImmediate(target);
        else Destroy(target);  // still there for this frame's update, gone at its end
        local.Tick(0.25f);
        local.Tick(0.25f);
        EXPECT_EQ(x.sets, setsBefore);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FALSE(t.IsComplete());
        // The tween ends as killed: OnKill fires once and is not repeated by the later tick.
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, CallbackThatDestroysItsOwnTargetIsSafe) {
    auto& go = GameObject::Create("T");
    Transform& tr = go.transform();
    int updates = 0;
    Tween t = tr.DOLocalMoveX(1.f, 1.f).OnUpdate([&] {
        ++updates;
        DestroyImmediate(go);
    });
    Run(3, 0.25f);
    // The object is gone after the first update. A second call would use a reference to a
    // destroyed object, so the tween must stop at once.
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillCallbacksMayKillAndMakeTweens) {
    auto& go = GameObject::Create("T");
    // Read while the object exists, because the callback of c needs the id after the object has
    // been destroyed.
    const ObjectId goId = go.GetInstanceID();
    Value a, b, c, made;
    int kills = 0;
    a.To(1.f, 1.f).SetTarget(go).OnKill([&] {
        ++kills;
        // Kills b and c from inside a kill. Each must still report once, and made comes after this
        // line, so KillAll does not reach it.
        DOTween::KillAll();
        made.To(1.f, 0.5f);
    });
    b.To(1.f, 1.f).OnKill([&] { ++kills; });
    c.To(1.f, 1.f).SetTarget(go).OnKill([&] {
        ++kills;
        DOTween::Kill(goId);  // by id: the object itself is gone by now
    });
    // Destroyed after the tweens ran, so the kills happen in the manager's end-of-frame pass.
    struct LateDestroyer : Component {
        GameObject* victim = nullptr;
        void LateUpdate() override {
            // Clears the pointer while using it, so the object is destroyed in one frame and not
            // asked for again in the next.
            if (victim) Destroy(*std::exchange(victim, nullptr));
        }
    };
    auto& destroyer = GameObject::Create("D").AddComponent<LateDestroyer>();
    engine.Tick(0.25f);
    destroyer.victim = &go;
    engine.Tick(0.25f);
    // One call each for a, b and c, although the kills are nested. The single tween left over is
    // made.
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(engine.System<TweenManager>().ActiveCount(), 1u);
    engine.Tick(0.25f);
    // Created at the end of the previous frame, made has now played 0.25 s of its 0.5 s.
    EXPECT_FLOAT_EQ(made.v, 0.5f);
}

TEST_F(TweenTest, TweensRunInCreationOrder) {
    Value x;
    std::vector<std::string> order;
    x.To(1.f, 1.f).OnUpdate([&] { order.push_back("a"); });
    x.To(2.f, 1.f).OnUpdate([&] { order.push_back("b"); });
    x.To(3.f, 1.f).OnUpdate([&] { order.push_back("c"); });
    engine.Tick(0.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    // Each reads its start when it starts, after the earlier ones wrote: 0 -> 0.5, then b from 0.5 to
    // 1.25, then c from 1.25 to 2.125 (the reverse order would leave 1.375).
    EXPECT_FLOAT_EQ(x.v, 2.125f);
}

TEST_F(TweenTest, PausePlayRelativeAndControlsFromOwnCallbacks) {
    Value x;
    Tween t = x.To(4.f, 1.f).SetRelative();
    // Changed after SetRelative but before the first tick: the offset of 4 is added to the value
    // found at the start, so the tween heads for 6.
    x.v = 2.f;
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(x.v, 3.f);  // from 2 towards 2 + 4
    t.Pause();
    Run(4, 0.25f);
    EXPECT_FLOAT_EQ(x.v, 3.f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    engine.Tick(0.25f);
    // The paused second is not made up for. Playing goes on from 3 and one more quarter of the
    // range of 4 leads to 4, not to the end.
    EXPECT_FLOAT_EQ(x.v, 4.f);

    // Killing or completing itself from its own callbacks.
    Value y;
    // Declared before it is assigned so that the callback can refer to it. The callback runs no
    // earlier than the next tick, when the handle is filled.
    Tween self;
    self = y.To(1.f, 1.f).OnUpdate([&] { self.Kill(); });
    Value z;
    int zCompletes = 0;
    Tween other;
    other = z.To(1.f, 1.f).OnUpdate([&] { other.Complete(); }).OnComplete([&] { ++zCompletes; });
    engine.Tick(0.25f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(self.IsComplete());
    EXPECT_FLOAT_EQ(z.v, 1.f);
    // Completing from inside OnUpdate must not be followed by a second completion when the tween's
    // own step carries on.
    EXPECT_EQ(zCompletes, 1);

    // Endless loops cannot be completed, only killed.
    Value w;
    Tween forever = w.To(1.f, 1.f).SetLoops(-1);
    // Has no end to jump to, so the call leaves the tween running.
    forever.Complete();
    EXPECT_TRUE(forever.IsActive());
    forever.Kill(true);
    EXPECT_FALSE(forever.IsActive());
}

TEST_F(TweenTest, GenericValueTypes) {
    Vector2 v2(0.f);
    Vector3 v3(0.f);
    Color c(0.f, 0.f, 0.f, 1.f);
    Color faded(1.f, 0.5f, 0.25f, 1.f);
    DOTween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2.f, 4.f), 1.f).SetEase(Ease::Linear);
    DOTween::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(1.f, 2.f, 3.f), 1.f).SetEase(Ease::Linear);
    DOTween::ToColor([&] { return c; }, [&](Color v) { c = v; }, Color(1.f, 1.f, 1.f, 0.f), 1.f)
        .SetEase(Ease::Linear);
    DOTween::ToAlpha([&] { return faded; }, [&](Color v) { faded = v; }, 0.f, 1.f).SetEase(Ease::Linear);
    // Starts outside the range 10 to 20, so a callback that did not run would show.
    float virt = -1.f;
    DOVirtual::Float(10.f, 20.f, 1.f, [&](float v) { virt = v; }).SetEase(Ease::Linear);
    engine.Tick(0.25f);
    EXPECT_FLOAT_EQ(v2.x, 0.5f);
    EXPECT_FLOAT_EQ(v2.y, 1.f);
    EXPECT_FLOAT_EQ(v3.z, 0.75f);
    // Each channel goes a quarter of its way, alpha included: 1 to 0 gives 0.75. ToAlpha below
    // must leave the other three channels as they were.
    EXPECT_EQ(c, Color(0.25f, 0.25f, 0.25f, 0.75f));
    EXPECT_EQ(faded, Color(1.f, 0.5f, 0.25f, 0.75f));
    EXPECT_FLOAT_EQ(virt, 12.5f);
}

TEST_F(TweenTest, BadInputIsReportedAndHarmless) {
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&](LogLevel, std::string_view text) { warnings.emplace_back(text); });
    Log::SetStderr(false);
    Value x;
    Tween t = x.To(3.f, -1.f);  // runs as zero length: lands on the end value at once
    // The step is shorter than one would expect a tween to need, but a zero-length tween is
    // finished by whatever time the first tick brings.
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(x.v, 3.f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_FALSE(warnings.empty());

    Tween empty;
    // A handle without a tween accepts the whole chain and ignores it, so callers need not check
    // it first.
    empty.SetEase(Ease::OutBack).SetLoops(2).Kill();
    EXPECT_FALSE(empty.IsActive());

    Log::SetStderr(true);
    Log::RemoveSink(sink);
}

TEST(TweenWithoutEngineTest, IsDeadOnArrival) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Log::SetStderr(false);
    // Creation looks up the current engine, so engines of earlier tests must be gone by now;
    // otherwise the checks below would prove nothing.
    ASSERT_EQ(Engine::TryCurrent(), nullptr);
    float v = 0.f;
    Tween t = DOTween::To([&] { return v; }, [&](float x) { v = x; }, 1.f, 1.f);
    EXPECT_FALSE(t.IsActive());
    // The failure is logged as one error, and the caller still gets a handle that can be used but
    // is inactive.
    EXPECT_EQ(errors.size(), 1u);
    Log::SetStderr(true);
    Log::RemoveSink(sink);
}

}  // namespace
