/*
 * Tests Sequence, which places tweens, intervals and callbacks on one timeline and plays them as a
 * single tween. Tests build a sequence from SeqValue tweens, advance it with Engine::Tick, and
 * compare the values after each frame with a timeline worked out by hand. The cases cover
 * placement, loops, nesting, steps longer than the sequence, and killing or completing from
 * outside and from a callback. A sequence takes over the tweens given to it, so they must be added
 * before they run on their own and before the sequence itself has started.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A float driven by tweens. The getter and setter hold this, so the value must stay in place for
// as long as the engine may tick its tweens. The ease is linear so that expected values can be
// worked out in the head.
struct SeqValue {
    float v = 0.f;
    // Tells "not written at all" from "written with the same value", which v alone cannot show.
    int sets = 0;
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

class SequenceTest : public ::testing::Test {
protected:
    // Raises the limit on a frame's time step, so that steps of a second or more reach the tweens
    // in full.
    SequenceTest() { engine.time().maximumDeltaTime = 100.f; }
    std::vector<float> Sample(const SeqValue& x, int frames, float dt) {
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            engine.Tick(dt);
            out.push_back(x.v);
        }
        return out;
    }
    Engine engine;
};

TEST_F(SequenceTest, AppendedTweensStartFromWhereThePreviousEnded) {
    SeqValue x;
    Sequence s = Sequence().Append(x.To(1.f, 1.f)).Append(x.To(3.f, 1.f));
    EXPECT_FLOAT_EQ(s.Duration(), 2.f);
    // The second tween reads its start when its turn comes, finds 1 and covers 1 to 3 in one
    // second: 1.5, 2, 2.5, 3. Had it read the start when it was built, it would run from 0.
    EXPECT_EQ(Sample(x, 9, 0.25f), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.f, 1.5f, 2.f, 2.5f, 3.f, 3.f}));
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(engine.System<TweenManager>().ActiveCount(), 0u);
}

TEST_F(SequenceTest, JoinInsertIntervalsAndPrependPlaceTweensOnTheTimeline) {
    std::vector<std::string> starts;
    Sequence s;
    auto mark = [&](const char* name) {
        // Elapsed is read when the callback fires, not when mark is called. The handle s is
        // captured by reference and so must be declared before mark.
        return [&starts, &s, name] { starts.push_back(std::string(name) + "@" + std::to_string(s.Elapsed())); };
    };
    SeqValue a, b, c, d;
    // Before the shift, a and b start at 0, c at 1 + 0.5 = 1.5 and d at 0.25, with a length of 2.
    // PrependInterval(1) moves what is already there by one second, giving 1, 1, 2.5 and 1.25 and
    // a length of 3. The callback at 1.5 is inserted after the shift, so it stays at 1.5.
    s.Append(a.To(1.f, 1.f).OnStart(mark("a")))
        .Join(b.To(1.f, 0.5f).OnStart(mark("b")))
        .AppendInterval(0.5f)
        .Append(c.To(1.f, 0.5f).OnStart(mark("c")))
        .Insert(0.25f, d.To(1.f, 0.25f).OnStart(mark("d")))
        .PrependInterval(1.f)
        .AppendCallback(mark("end"))
        .InsertCallback(1.5f, mark("cb"));
    EXPECT_FLOAT_EQ(s.Duration(), 3.f);
    // Steps of 0.25 hit each start exactly, so the recorded times need no rounding.
    for (int i = 0; i < 14; ++i) engine.Tick(0.25f);
    EXPECT_EQ(starts, (std::vector<std::string>{"a@1.000000", "b@1.000000", "d@1.250000", "cb@1.500000",
                                                 "c@2.500000", "end@3.000000"}));
}

TEST(SequenceTableTest, LargeStepAppliesEverySkippedEndValueAndFiresEachCallbackOnce) {
    struct Case {
        const char* name;
        int loops;
        int expectedCallbacks;  // per callback
    };
    for (Case c : {Case{"once", 1, 1}, Case{"three restarts", 3, 3}}) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each case, so no tween or clock carries over from the one before.
        Engine local;
        SeqValue x, y, z;
        int cb1 = 0, cb2 = 0, childCompletes = 0, completes = 0;
        Sequence s = Sequence()
                         .Append(x.To(1.f, 1.f).OnComplete([&] { ++childCompletes; }))
                         .AppendCallback([&] { ++cb1; })
                         .Append(y.To(2.f, 1.f))
                         .InsertCallback(1.5f, [&] { ++cb2; })
                         .Append(z.To(3.f, 1.f))
                         .SetLoops(c.loops)
                         .SetUpdate(true)  // unscaled: a stall arrives as one long step
                         .OnComplete([&] { ++completes; });
        // One step of 60 s runs past the 3 s of a single pass and also past the 9 s of three, so
        // the whole playback happens inside this call.
        local.Tick(60.f);
        EXPECT_FLOAT_EQ(x.v, 1.f);
        EXPECT_FLOAT_EQ(y.v, 2.f);
        EXPECT_FLOAT_EQ(z.v, 3.f);
        EXPECT_EQ(cb1, c.expectedCallbacks);
        EXPECT_EQ(cb2, c.expectedCallbacks);
        // A child completes once per pass, so three restarts give three calls, while the sequence
        // reports its own completion once, at the very end.
        EXPECT_EQ(childCompletes, c.expectedCallbacks);
        EXPECT_EQ(completes, 1);
        EXPECT_FALSE(s.IsActive());
    }
}

TEST(SequenceTableTest, RestartRewindsAndYoyoPlaysBackSilently) {
    struct Case {
        const char* name;
        LoopType type;
        std::vector<float> expected;  // at 0.5 s steps
        int callbacks;
    };
    // Both cases take 2 s forward in four steps. Restart then begins again from 0, so its two
    // callbacks fire twice each, 4 in all. Yoyo runs back from 2 to 0 and its callbacks stay at
    // the 2 of the forward pass.
    const std::vector<Case> cases = {
        {"restart", LoopType::Restart, {0.5f, 1.f, 1.5f, 2.f, 0.5f, 1.f, 1.5f, 2.f}, 4},
        {"yoyo", LoopType::Yoyo, {0.5f, 1.f, 1.5f, 2.f, 1.5f, 1.f, 0.5f, 0.f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        local.time().maximumDeltaTime = 100.f;
        SeqValue x;
        int callbacks = 0;
        // Callbacks at both ends: a forward pass passes each once; the way back of a yoyo passes none.
        Sequence()
            .AppendCallback([&] { ++callbacks; })
            .Append(x.To(1.f, 1.f))
            .Append(x.To(2.f, 1.f))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type);
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            local.Tick(0.5f);
            seen.push_back(x.v);
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(callbacks, c.callbacks);
    }
}

TEST_F(SequenceTest, EndlessSequenceCarriesLeftoverTime) {
    SeqValue x;
    int starts = 0;
    Sequence s = Sequence().AppendCallback([&] { ++starts; }).Append(x.To(1.f, 1.f)).SetLoops(-1);
    // The total time modulo 1 is the expected value: frame 3 is at 1.125 s and shows 0.125, frame
    // 6 is at 2.25 s and shows 0.25. The callback at the front fires at 0, 1 and 2 s, hence 3
    // starts.
    EXPECT_EQ(Sample(x, 6, 0.375f), (std::vector<float>{0.375f, 0.75f, 0.125f, 0.5f, 0.875f, 0.25f}));
    EXPECT_EQ(starts, 3);
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(s.IsComplete());
}

TEST_F(SequenceTest, NestedSequencePlaysAsOneChild) {
    SeqValue x, y;
    Sequence inner = Sequence().Append(x.To(1.f, 0.5f)).Append(y.To(1.f, 0.5f));
    Sequence outer = Sequence().AppendInterval(0.5f).Append(inner).SetLoops(2, LoopType::Yoyo);
    // The inner sequence lasts 1 s, the interval adds 0.5 s, and two loops double that to 3 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 3.f);
    std::vector<std::pair<float, float>> seen;
    for (int i = 0; i < 6; ++i) {
        engine.Tick(0.5f);
        seen.emplace_back(x.v, y.v);
    }
    // The yoyo undoes the inner steps in reverse: y goes back first, then x, and the last 0.5 s is
    // the interval, where both rest at 0.
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{0, 0}, {1, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 0}}));
    EXPECT_TRUE(inner.IsComplete());
    EXPECT_FALSE(inner.IsActive()) << "killed with the sequence that owned it";
}

TEST_F(SequenceTest, KillAndCompleteReachTheChildren) {
    SeqValue x, y;
    int cb = 0;
    Tween childX = x.To(1.f, 1.f);
    Sequence s = Sequence().Append(childX).AppendCallback([&] { ++cb; }).Append(y.To(1.f, 1.f));
    engine.Tick(0.5f);
    // Completing at 0.5 s has to jump over the rest of the timeline: it fires the pending callback
    // and writes the end value of y, which had not started yet.
    s.Complete();
    EXPECT_FLOAT_EQ(x.v, 1.f);
    EXPECT_FLOAT_EQ(y.v, 1.f);
    EXPECT_EQ(cb, 1);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_TRUE(childX.IsComplete());

    SeqValue z;
    Tween childZ = z.To(1.f, 1.f);
    Sequence k = Sequence().Append(childZ);
    engine.Tick(0.5f);
    k.Kill();
    engine.Tick(0.5f);
    // Kill, unlike Complete, leaves the value where it was and marks the child dead but not
    // complete.
    EXPECT_FLOAT_EQ(z.v, 0.5f);
    EXPECT_FALSE(childZ.IsActive());
    EXPECT_FALSE(childZ.IsComplete());
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheRest) {
    SeqValue x;
    int later = 0;
    // Declared on its own first, because the callback below needs a handle it can refer to.
    Sequence s;
    s.AppendCallback([&] { s.Kill(); }).AppendCallback([&] { ++later; }).Append(x.To(1.f, 1.f));
    engine.Tick(2.f);
    // All three entries fall within the one 2 s step, so the kill has to take effect in the middle
    // of it: the second callback at the same time 0 is dropped and x is not written once.
    EXPECT_EQ(later, 0);
    EXPECT_EQ(x.sets, 0);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChildWhoseTargetDiesIsSkippedWhileTheSequenceGoesOn) {
    auto& target = GameObject::Create("T");
    SeqValue x, y;
    Sequence s = Sequence().Append(x.To(1.f, 1.f).SetTarget(target)).Join(y.To(1.f, 1.f));
    engine.Tick(0.25f);
    DestroyImmediate(target);
    // Taken after the target died, so that a single further write to x would show.
    int setsBefore = x.sets;
    engine.Tick(0.25f);
    engine.Tick(1.f);
    EXPECT_EQ(x.sets, setsBefore);
    EXPECT_FLOAT_EQ(y.v, 1.f);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, RefusesTweensThatAlreadyRunAndChangesAfterItStarted) {
    std::vector<std::string> warnings;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    Log::SetStderr(false);

    SeqValue x, y, z;
    Tween running = x.To(1.f, 1.f);
    engine.Tick(0.25f);
    Sequence s = Sequence().Append(running);  // already playing on its own: stays on its own
    EXPECT_FLOAT_EQ(s.Duration(), 0.f);
    Tween forever = y.To(1.f, 1.f).SetLoops(-1);
    s.Append(forever);  // nested loops can't be endless: plays once
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    s.Append(s);  // itself
    engine.Tick(0.25f);
    s.Append(z.To(1.f, 1.f));  // too late
    EXPECT_FLOAT_EQ(s.Duration(), 1.f);
    EXPECT_FLOAT_EQ(x.v, 0.5f);
    // One warning for each refusal or correction: the running tween, the endless child, the
    // sequence added to itself, and the append after the start.
    EXPECT_EQ(warnings.size(), 4u);

    Log::SetStderr(true);
    // The sink refers to the local warnings vector, so it has to go before the test returns.
    Log::RemoveSink(sink);
}

}  // namespace
