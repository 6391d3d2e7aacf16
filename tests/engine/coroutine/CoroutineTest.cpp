/*
 * Checks when coroutines resume within a frame, what ends them, and what they can wait for. A
 * Runner component owns the coroutines; StartCoroutine runs a body up to its first wait, and later
 * ticks resume it after Update and before tweens and LateUpdate. Bodies write entries stamped with
 * the frame number into the shared g_log, while FrameGuard locals count destroyed coroutine
 * frames, so a test can tell a coroutine that ended from one that merely stopped resuming. Frames
 * drives the current engine, so one must be alive when it is called.
 */
#include "engine/core/Coroutine.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// Shared by the test bodies and the runners; table tests that read it also clear it for each row.
std::vector<std::string> g_log;

// Stamps the entry with the current frame, counted from 0, so work done before the first tick and
// work done in it both read @0.
void Mark(const std::string& what) { g_log.push_back(what + "@" + std::to_string(Time::frameCount())); }

// Counts frames destroyed: a local of this type dies exactly when its coroutine frame does.
struct FrameGuard {
    // The counter must outlive the coroutine frame, which may be destroyed as late as the engine
    // itself.
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

class Runner : public Component {
public:
    // Takes name and wait by value: parameters are moved into the coroutine frame, whereas a
    // reference to a temporary would dangle after the first suspension.
    template <class W>
    Coroutine AwaitOnce(std::string name, W wait) {
        Mark(name + ".begin");
        co_await std::move(wait);
        Mark(name + ".end");
    }

    // Resumes every frame until stopped, counting how often it ran.
    Coroutine Forever(int* resumes, int* destroyed) {
        FrameGuard guard{destroyed};
        while (true) {
            co_await Wait::Frame();
            // Counted after the wait, so the run up to the first suspension is not included.
            ++*resumes;
        }
    }

    Coroutine Child(std::string name, float seconds, int* destroyed) {
        FrameGuard guard{destroyed};
        Mark(name + ".begin");
        co_await Wait::Seconds(seconds);
        Mark(name + ".end");
    }

    // The child is called on childOwner, which may differ from the runner that starts this
    // coroutine, so a chain can span two owners.
    Coroutine Parent(Runner* childOwner, int* destroyed) {
        FrameGuard guard{destroyed};
        Mark("parent.begin");
        co_await childOwner->Child("child", 0.25f, destroyed);
        Mark("parent.after");
        co_await Wait::Frame();
        Mark("parent.end");
    }

    Coroutine AwaitTween(Tween tween, int* result) {
        // The await yields true for a completed tween and false for a killed one; the caller
        // presets another value to notice a coroutine that was never resumed.
        bool completed = co_await tween;
        *result = completed ? 1 : 0;
        Mark(completed ? "tween.completed" : "tween.killed");
    }

    Coroutine Throws() {
        // Waits first so that the exception is thrown while the scheduler resumes the body, not
        // inside StartCoroutine.
        co_await Wait::Frame();
        throw std::runtime_error("broken step");
    }

    void Update() override {
        if (logUpdates) Mark("Update");
    }
    void LateUpdate() override {
        if (logUpdates) Mark("LateUpdate");
    }
    bool logUpdates = false;
};

Runner& MakeRunner(const std::string& name = "R", Transform* parent = nullptr) {
    return GameObject::Create(name, parent).AddComponent<Runner>();
}

// Uses the current engine, so table tests with one engine per row can share it.
void Frames(int frames, float dt = 0.1f) {
    for (int i = 0; i < frames; ++i) Engine::Current().Tick(dt);
}

// Each case makes its own engine (table cases make one per row).
class CoroutineTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

// ---- waits ----

struct WaitCase {
    const char* name;
    // Only creates the coroutine; the body does not run until the result is passed to
    // StartCoroutine.
    std::function<Coroutine(Runner&)> start;
    float timeScale;
    float dt;
    int frames;
    std::vector<std::string> expected;
};

TEST_F(CoroutineTest, WaitsResumeInTheFrameTheyAreDue) {
    bool flag = false;
    // Frames count from 0, so a 0.5 s wait with 0.1 s ticks is due in the fifth tick, frame 4. At
    // half speed a tick adds 0.05 s and the tenth tick, frame 9, is needed. Realtime ignores the
    // scale: 0.3 s pass by frame 2 even when time is frozen.
    const std::vector<WaitCase> cases = {
        // 0.1 steps sum to 0.5 only within rounding: the wait must not slip a frame.
        {"seconds", [](Runner& r) { return r.AwaitOnce("w", Wait::Seconds(0.5f)); }, 1.f, 0.1f, 8,
         {"w.begin@0", "w.end@4"}},
        {"seconds at half speed", [](Runner& r) { return r.AwaitOnce("w", Wait::Seconds(0.5f)); }, 0.5f, 0.1f, 12,
         {"w.begin@0", "w.end@9"}},
        {"seconds frozen", [](Runner& r) { return r.AwaitOnce("w", Wait::Seconds(0.1f)); }, 0.f, 0.1f, 20,
         {"w.begin@0"}},
        {"realtime frozen", [](Runner& r) { return r.AwaitOnce("w", Wait::Realtime(0.3f)); }, 0.f, 0.1f, 8,
         {"w.begin@0", "w.end@2"}},
        {"zero seconds is a frame", [](Runner& r) { return r.AwaitOnce("w", Wait::Seconds(0.f)); }, 1.f, 0.1f, 3,
         {"w.begin@0", "w.end@1"}},
        {"frame", [](Runner& r) { return r.AwaitOnce("w", Wait::Frame()); }, 1.f, 0.1f, 3, {"w.begin@0", "w.end@1"}},
        // 0.01 s frames: the first 0.02 s physics step falls in the second frame.
        {"fixed step", [](Runner& r) { return r.AwaitOnce("w", Wait::FixedStep()); }, 1.f, 0.01f, 4,
         {"w.begin@0", "w.end@1"}},
        {"until", [&flag](Runner& r) { return r.AwaitOnce("w", Wait::Until([&flag] { return flag; })); }, 1.f, 0.1f,
         6, {"w.begin@0", "w.end@3"}},
        {"until already true",
         [](Runner& r) { return r.AwaitOnce("w", Wait::Until([] { return true; })); }, 1.f, 0.1f, 1,
         {"w.begin@0", "w.end@0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per row restarts the frame count at 0, which the expected stamps rely on.
        Engine local;
        g_log.clear();
        flag = false;
        Time::SetTimeScale(c.timeScale);
        Runner& r = MakeRunner();
        r.StartCoroutine(c.start(r));
        for (int i = 0; i < c.frames; ++i) {
            // Set before the tick of frame 3, so the row waiting on the flag ends in that very
            // frame.
            if (i == 3) flag = true;
            local.Tick(c.dt);
        }
        EXPECT_EQ(g_log, c.expected);
    }
}

TEST_F(CoroutineTest, FixedStepWaitResumesInsideThePhysicsStep) {
    Engine engine;
    Runner& r = MakeRunner();
    bool inFixedStep = false;
    long long step = -1;
    // Captures live in the lambda object and not in the coroutine frame, so co must stay alive as
    // long as the coroutine can still resume.
    auto co = [&]() -> Coroutine {
        co_await Wait::FixedStep();
        inFixedStep = Time::State().inFixedStep;
        step = Time::State().fixedStepCount;
        // A second wait made inside a step is not satisfied by that same step; it takes the step
        // of the next tick.
        co_await Wait::FixedStep();
        step = Time::State().fixedStepCount;
    };
    r.StartCoroutine(co());
    engine.Tick(0.02f);
    EXPECT_TRUE(inFixedStep);
    EXPECT_EQ(step, 1);
    engine.Tick(0.02f);
    EXPECT_EQ(step, 2);
}

TEST_F(CoroutineTest, ResumesAfterUpdateInStartOrderBeforeTweensAndLateUpdate) {
    Engine engine;
    Runner& a = MakeRunner("A");
    Runner& b = MakeRunner("B");
    a.logUpdates = true;
    // Started in the order B, A, B although A was created first, so the expected log can only come
    // from start order and not from grouping by owner.
    b.StartCoroutine(b.AwaitOnce("first", Wait::Frame()));
    a.StartCoroutine(a.AwaitOnce("second", Wait::Frame()));
    b.StartCoroutine(b.AwaitOnce("third", Wait::Frame()));
    float x = 0.f;
    // Lasts 10 s, far longer than the two ticks, so it is still updating in the frame that is
    // checked.
    DOTween::To([&] { return x; }, [&](float v) { x = v; }, 1.f, 10.f).OnUpdate([] { Mark("tween"); });
    engine.Tick(0.1f);
    // Drops the first frame, in which the waits made before it are not yet due.
    g_log.clear();
    engine.Tick(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Update@1", "first.end@1", "second.end@1", "third.end@1", "tween@1",
                                               "LateUpdate@1"}));
}

TEST_F(CoroutineTest, CoroutineStartedByACoroutineWaitsForTheNextPass) {
    Engine engine;
    Runner& r = MakeRunner();
    bool go = false;
    auto outer = [&]() -> Coroutine {
        co_await Wait::Frame();
        Mark("outer");
        // The inner body begins at once, inside this call and still in frame 1; just its wait is
        // left for the next pass.
        r.StartCoroutine(r.AwaitOnce("inner", Wait::Until([&] { return go; })));
        go = true;  // ready already, but a coroutine started in this pass is first checked in the next
    };
    r.StartCoroutine(outer());
    Frames(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"outer@1", "inner.begin@1", "inner.end@2"}));
}

// ---- the owner ends them ----

struct OwnerCase {
    const char* name;
    // Run from another component's Update, with the runner and its parent still alive at that
    // moment.
    std::function<void(Runner&, GameObject& parent)> act;
};

TEST_F(CoroutineTest, OwnerLeavingEndsItsCoroutinesWithoutResuming) {
    const std::vector<OwnerCase> cases = {
        {"Destroy", [](Runner& r, GameObject&) { Destroy(r.gameObject()); }},
        {"DestroyImmediate", [](Runner& r, GameObject&) { DestroyImmediate(r.gameObject()); }},
        {"destroy the component", [](Runner& r, GameObject&) { Destroy(r); }},
        {"deactivate", [](Runner& r, GameObject&) { r.gameObject().SetActive(false); }},
        {"deactivate the parent", [](Runner&, GameObject& parent) { parent.SetActive(false); }},
        {"disable", [](Runner& r, GameObject&) { r.SetEnabled(false); }},
        {"destroy the parent", [](Runner&, GameObject& parent) { Destroy(parent); }},
        {"disable and enable again at once", [](Runner& r, GameObject&) {
             // The runner is enabled again before the coroutine pass of this frame, so a check of
             // its state at that point would miss the change. The coroutine must end all the same.
             r.SetEnabled(false);
             r.SetEnabled(true);
         }},
        {"deactivate and activate again at once", [](Runner& r, GameObject&) {
             r.gameObject().SetActive(false);
             r.gameObject().SetActive(true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        auto& parent = GameObject::Create("P");
        Runner& r = MakeRunner("R", &parent.transform());
        int resumes = 0, destroyed = 0;
        r.StartCoroutine(r.Forever(&resumes, &destroyed));
        Ref<GameObject> parentRef(parent);
        // Several rows destroy the runner or its parent, so afterwards they may be reached only
        // through handles that turn null.
        Ref<Runner> runnerRef(r);
        Frames(3);
        ASSERT_EQ(resumes, 2) << "a frame wait made before the first frame resumes from the second on";
        // The owner goes during Update; its coroutine must not run in that frame's pass.
        Runner& killer = MakeRunner("K");
        struct Once : Component {
            std::function<void()> fn;
            void Update() override {
                // Empties fn before calling it, so the action runs in one frame and is not
                // repeated on objects that may be gone by then.
                if (fn) std::exchange(fn, nullptr)();
            }
        };
        auto& once = killer.gameObject().AddComponent<Once>();
        once.fn = [&] { c.act(r, parent); };
        Frames(1);
        EXPECT_EQ(resumes, 2);
        EXPECT_EQ(destroyed, 1) << "the frame is destroyed by the end of the frame the owner left in";
        // Switches back on whatever survived, so the last check covers owners that return as well
        // as those that were destroyed.
        if (GameObject* p = parentRef.Get()) p->SetActive(true);
        if (Runner* alive = runnerRef.Get()) {
            alive->gameObject().SetActive(true);
            alive->SetEnabled(true);
        }
        Frames(3);
        EXPECT_EQ(resumes, 2) << "coming back does not revive it";
    }
}

TEST_F(CoroutineTest, NestedCoroutineRunsToItsEndBeforeTheParentGoesOn) {
    Engine engine;
    Runner& r = MakeRunner();
    int destroyed = 0;
    // The child needs 0.25 s, which the third tick passes with 0.3 s, so it ends in frame 2. The
    // parent goes on in the same pass and its own frame wait ends in frame 3.
    r.StartCoroutine(r.Parent(&r, &destroyed));
    Frames(5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"parent.begin@0", "child.begin@0", "child.end@2", "parent.after@2",
                                               "parent.end@3"}));
    // One guard in the parent's frame and one in the child's.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(CoroutineTest, OwnerDyingWhileNestedEndsTheWholeChain) {
    struct Case {
        const char* name;
        bool destroyChildOwner;
    };
    for (Case c : {Case{"parent's owner dies", false}, Case{"nested coroutine's owner dies", true}}) {
        SCOPED_TRACE(c.name);
        Engine local;
        g_log.clear();
        Runner& a = MakeRunner("A");
        Runner& b = MakeRunner("B");
        int destroyed = 0;
        // The parent coroutine belongs to A while the nested one runs on B, so each row can remove
        // one owner and leave the other alive.
        a.StartCoroutine(a.Parent(&b, &destroyed));
        Frames(1);
        DestroyImmediate(c.destroyChildOwner ? b.gameObject() : a.gameObject());
        Frames(5);
        // No end entry from either body: the survivor's half is not resumed when the other half is
        // cut off.
        EXPECT_EQ(g_log, (std::vector<std::string>{"parent.begin@0", "child.begin@0"}));
        EXPECT_EQ(destroyed, 2) << "both frames are destroyed";
    }
}

// ---- stopping ----

TEST_F(CoroutineTest, StopCoroutineAndStopAllEndOnlyWhatTheyName) {
    // Declared before the engine: the frames still running when it goes count into them.
    int ra = 0, rb = 0, ro = 0, da = 0, db = 0, dother = 0;
    Engine engine;
    Runner& r = MakeRunner("R");
    Runner& other = MakeRunner("O");
    CoroutineHandle a = r.StartCoroutine(r.Forever(&ra, &da));
    CoroutineHandle b = r.StartCoroutine(r.Forever(&rb, &db));
    CoroutineHandle o = other.StartCoroutine(other.Forever(&ro, &dother));
    Frames(2);
    r.StopCoroutine(a);
    EXPECT_EQ(da, 1) << "stopping destroys the frame at once";
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    r.StopCoroutine(o);  // not ours: refused
    EXPECT_TRUE(o.IsRunning());
    Frames(1);
    // The first tick resumes nothing, so two ticks give one resume. The stopped coroutine stays
    // there while the other reaches two in the third tick.
    EXPECT_EQ(ra, 1);
    EXPECT_EQ(rb, 2);
    r.StopAllCoroutines();
    Frames(1);
    EXPECT_EQ(rb, 2);
    EXPECT_EQ(db, 1);
    EXPECT_EQ(ro, 3);
    // Only the other runner's coroutine is left, as StopAllCoroutines ends just those of the
    // runner it is called on.
    EXPECT_EQ(engine.System<CoroutineScheduler>().RunningCount(), 1u);
}

TEST_F(CoroutineTest, CoroutineStoppingItselfEndsAtItsNextWait) {
    Engine engine;
    Runner& r = MakeRunner();
    // Assigned when StartCoroutine returns. The body first reads it after a wait, by which time it
    // is set.
    CoroutineHandle self;
    int destroyed = 0;
    auto co = [&]() -> Coroutine {
        FrameGuard guard{&destroyed};
        co_await Wait::Frame();
        // The body is executing, so its frame cannot be destroyed here; it runs on to its next
        // wait and ends there.
        r.StopCoroutine(self);
        Mark("after stop");
        co_await Wait::Frame();
        Mark("never");
    };
    self = r.StartCoroutine(co());
    Frames(3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"after stop@1"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(self.IsRunning());
}

// ---- awaiting tweens and other coroutines ----

TEST_F(CoroutineTest, AwaitingATweenTellsCompletedFromKilled) {
    struct Case {
        const char* name;
        std::function<void(Tween&, GameObject& target)> act;  // at frame 1
        int expected;
        std::string mark;
    };
    // The tween that runs out passes 0.25 s in the third tick, frame 2, but tweens update after
    // the coroutine pass, so the waiter learns of it in frame 3.
    const std::vector<Case> cases = {
        {"runs out", [](Tween&, GameObject&) {}, 1, "tween.completed@3"},
        {"killed", [](Tween& t, GameObject&) { t.Kill(); }, 0, "tween.killed@1"},
        {"completed early", [](Tween& t, GameObject&) { t.Complete(); }, 1, "tween.completed@1"},
        {"target destroyed", [](Tween&, GameObject& go) { DestroyImmediate(go); }, 0, "tween.killed@1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        g_log.clear();
        Runner& r = MakeRunner("R");
        auto& target = GameObject::Create("T");
        Tween t = target.transform().DOLocalMoveX(1.f, 0.25f);
        // Neither 0 nor 1, so a coroutine that was never resumed does not look like a killed
        // tween.
        int result = -1;
        r.StartCoroutine(r.AwaitTween(t, &result));
        Frames(1);
        c.act(t, target);
        Frames(4);
        EXPECT_EQ(result, c.expected);
        // A single entry also shows that the waiter was resumed once and not again in the frames
        // that follow.
        EXPECT_EQ(g_log, std::vector<std::string>{c.mark});
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(CoroutineTest, AwaitingAHandleWaitsUntilThatCoroutineEnds) {
    Engine engine;
    Runner& r = MakeRunner();
    int destroyed = 0;
    CoroutineHandle child = r.StartCoroutine(r.Child("child", 0.25f, &destroyed));
    auto waiter = [&]() -> Coroutine {
        // The child was started on its own and is merely watched here, unlike in Parent, where the
        // await itself sets the nested coroutine going.
        co_await child;
        Mark("waiter");
    };
    r.StartCoroutine(waiter());
    Frames(4);
    // The child comes first in start order, so its waiter is woken in the same pass.
    EXPECT_EQ(g_log, (std::vector<std::string>{"child.begin@0", "child.end@2", "waiter@2"}));
}

// ---- bad input ----

TEST_F(CoroutineTest, InactiveOwnerStartsNothingAndAnExceptionEndsOnlyItsCoroutine) {
    int resumes = 0, destroyed = 0;  // outlive the engine, whose running frames count into them
    Engine engine;
    std::vector<std::string> errors;
    // Collects errors only, so the counts below are not disturbed by messages of other levels.
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Log::SetStderr(false);

    Runner& r = MakeRunner();
    r.gameObject().SetActive(false);
    CoroutineHandle h = r.StartCoroutine(r.Forever(&resumes, &destroyed));
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(destroyed, 0) << "the body never started, so its locals never existed";
    // The refused start is reported as one error, besides returning an invalid handle.
    EXPECT_EQ(errors.size(), 1u);
    r.gameObject().SetActive(true);

    CoroutineHandle bad = r.StartCoroutine(r.Throws());
    CoroutineHandle good = r.StartCoroutine(r.Forever(&resumes, &destroyed));
    // The first tick resumes neither. The second makes one coroutine throw, and the other goes on
    // to three resumes.
    Frames(4);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(good.IsRunning());
    EXPECT_EQ(resumes, 3);
    // Asserted and not just expected, because the next line reads the second entry.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("broken step"), std::string::npos);

    Log::SetStderr(true);
    // The sink refers to the local errors vector, so it must not stay registered once the test has
    // returned.
    Log::RemoveSink(sink);
}

TEST_F(CoroutineTest, FramesStillWaitingDieWithTheEngine) {
    int resumes = 0, destroyed = 0;
    {
        // The inner scope destroys the engine before the counter is read.
        Engine local;
        Runner& r = MakeRunner();
        r.StartCoroutine(r.Forever(&resumes, &destroyed));
        r.StartCoroutine(r.Parent(&r, &destroyed));
        Frames(1);
    }
    // The endless coroutine, the parent and its nested child were all still waiting, which makes
    // three frames.
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
