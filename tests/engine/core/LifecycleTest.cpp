/*
 * Checks when component hooks run: over the first frames, through activation and enabling, and
 * when objects are destroyed or components added in the middle of a frame. Recorder components
 * append their tag and hook name to the shared g_calls list, and the tests compare that list with
 * the exact expected order. Tests clear it between phases so that a comparison covers one phase,
 * and they tick with zero time where physics steps would only add noise.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by the recorders of a test, so calls from different objects land in one list in the order
// they happened.
std::vector<std::string> g_calls;

// Logs each hook it overrides under its tag, which tells several recorders apart in the shared
// list.
class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "R") : m_tag(std::move(tag)) {}
    void Awake() override { g_calls.push_back(m_tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(m_tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(m_tag + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(m_tag + ".FixedUpdate"); }
    void Update() override {
        g_calls.push_back(m_tag + ".Update");
        // Runs after Update is logged, so whatever the callback triggers appears behind this
        // recorder's own Update entry.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_calls.push_back(m_tag + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(m_tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(m_tag + ".OnDestroy"); }
    std::function<void()> onUpdate;
    std::string m_tag;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list is global and outlives a test, so entries from an earlier one have to be dropped
    // here.
    void SetUp() override { g_calls.clear(); }
    Engine engine;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFirstFrames) {
    auto& go = GameObject::Create("A");
    go.AddComponent<Recorder>("A");
    // Both hooks run inside AddComponent on an active object, before any tick; Start waits for the
    // first frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    engine.Tick(0.02f);  // exactly one physics step owed
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTimeAndClamp) {
    auto& go = GameObject::Create("A");
    auto& r = go.AddComponent<Recorder>("A");
    (void)r;
    auto countFixed = [] {
        int n = 0;
        for (auto& c : g_calls) n += c == "A.FixedUpdate";
        return n;
    };
    engine.Tick(0.05f);  // 2 steps, 0.01 left over
    EXPECT_EQ(countFixed(), 2);
    g_calls.clear();
    engine.Tick(0.01f);  // leftover + 0.01 = one more step
    EXPECT_EQ(countFixed(), 1);
    g_calls.clear();
    // The earlier ticks add up to 0.06 s, exactly three steps, so nothing is left over that could
    // cause a step while time is frozen.
    Time::SetTimeScale(0.f);
    engine.Tick(0.1f);
    EXPECT_EQ(countFixed(), 0);
    Time::SetTimeScale(1.f);
    g_calls.clear();
    engine.Tick(10.f);  // a stall: at most five steps, not five hundred
    EXPECT_EQ(countFixed(), engine.time().maxFixedStepsPerFrame);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto& go = GameObject::Create("A");
    // The object must be inactive before the component is added, otherwise Awake would run inside
    // AddComponent.
    go.SetActive(false);
    go.AddComponent<Recorder>("A");
    EXPECT_TRUE(g_calls.empty());
    engine.Tick(0.016f);
    EXPECT_TRUE(g_calls.empty());
    go.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    g_calls.clear();
    go.SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable"}));
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    child.AddComponent<Recorder>("C");
    g_calls.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"C.OnDisable"}));
    g_calls.clear();
    child.SetActive(false);  // already inactive in the hierarchy: no hooks
    // The child switched itself off meanwhile, so activating the parent does not make it active in
    // the hierarchy and no OnEnable follows.
    parent.SetActive(true);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LifecycleTest, DestroyDuringUpdateIsDeferredToFrameEnd) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    auto& ra = a.AddComponent<Recorder>("A");
    b.AddComponent<Recorder>("B");
    // Gets both Start calls out of the way, and zero time owes no physics step, so the next frame
    // logs just updates and the destruction.
    engine.Tick(0.f);
    Ref<GameObject> bref(b);
    ra.onUpdate = [&] { Destroy(*bref); };
    g_calls.clear();
    engine.Tick(0.f);
    // B was marked during A's Update: it gets no Update or LateUpdate, then leaves at the end of the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Update", "A.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    EXPECT_FALSE(bref);
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateSkipsTheVictim) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    auto& ra = a.AddComponent<Recorder>("A");
    b.AddComponent<Recorder>("B");
    engine.Tick(0.f);
    Ref<GameObject> bref(b);
    ra.onUpdate = [&] {
        if (bref) DestroyImmediate(*bref);
    };
    g_calls.clear();
    engine.Tick(0.f);
    // The victim's hooks run inside the DestroyImmediate call, so they sit between A's Update and
    // LateUpdate and not at the end of the frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Update", "B.OnDisable", "B.OnDestroy", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto& a = GameObject::Create("A");
    Ref<GameObject> ref(a);
    // The delay is counted in game time: after the first tick 0.05 s have passed and the object is
    // not even marked, and the second tick reaches 0.1 s.
    Destroy(a, 0.1f);
    engine.Tick(0.05f);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(ref->IsDestroyPending());
    engine.Tick(0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RefTestsFalseAfterDestroyAndNeverResolvesToNewcomer) {
    auto& a = GameObject::Create("A");
    auto& comp = a.AddComponent<Recorder>("A");
    Ref<GameObject> goRef(a);
    Ref<Recorder> compRef(comp);
    DestroyImmediate(a);
    EXPECT_FALSE(goRef);
    // Destroying the object takes its components along, so a handle to a component dies too.
    EXPECT_FALSE(compRef);
    // The freed slots are reused; the old handles must stay dead.
    auto& b = GameObject::Create("B");
    b.AddComponent<Recorder>("B");
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(goRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartWaits) {
    auto& a = GameObject::Create("A");
    auto& r = a.AddComponent<Recorder>("A");
    r.SetEnabled(false);
    // Drops the hooks logged by adding and disabling the component, leaving only what the ticks
    // cause.
    g_calls.clear();
    engine.Tick(0.f);
    EXPECT_TRUE(g_calls.empty());
    r.SetEnabled(true);
    engine.Tick(0.f);
    // OnEnable comes from SetEnabled itself. Start was held back while the component was disabled
    // and now runs in the next tick, ahead of Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    auto& a = GameObject::Create("A");
    auto& r = a.AddComponent<Recorder>("A");
    engine.Tick(0.f);
    bool added = false;
    r.onUpdate = [&] {
        // The callback runs in every frame, so without this flag a further component would be
        // added each time.
        if (!added) {
            added = true;
            a.AddComponent<Recorder>("N");
        }
    };
    g_calls.clear();
    engine.Tick(0.f);
    // N wakes inside AddComponent but gets neither Update nor LateUpdate in this frame, since it
    // has not started yet.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Update", "N.Awake", "N.OnEnable", "A.LateUpdate"}));
    g_calls.clear();
    engine.Tick(0.f);
    EXPECT_EQ(g_calls[0], "N.Start");
}

}  // namespace
