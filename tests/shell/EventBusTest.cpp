/*
 * Raises events and compares the calls that arrive, and their order, with an expected list. Plain
 * listeners write to one shared list of strings, so that calls from several objects and events can
 * be compared as a single sequence. Some listeners change the event or raise another one while
 * being called, which is where delivery rules matter most. Later tests use scene components that
 * are destroyed in the middle of a raise, and a slot that passes an id with an untyped argument
 * pointer.
 */
#include "engine/core/Engine.h"
#include "shell/EventArgs.h"
#include "shell/EventBus.h"
#include "shell/EventElement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

// An aggregate filled by position, as in {"adder", &event, &late, &victim}, so the order of the
// fields matters. The event pointer must be set whenever one of the two listener pointers below it
// is, because On_NewGame goes through it without a check.
struct Listener {
    std::string name;
    eIntInt* event = nullptr;
    Listener* addDuringCall = nullptr;
    Listener* removeDuringCall = nullptr;
    bool raiseNested = false;

    void On_NewGame(int area, int level) {
        // The call is recorded before anything else happens, so calls caused by this listener come
        // after its own entry.
        g_calls.push_back(name + ":" + std::to_string(area) + "," + std::to_string(level));
        if (addDuringCall) event->Add(addDuringCall, &Listener::On_NewGame);
        if (removeDuringCall) event->Remove(removeDuringCall, &Listener::On_NewGame);
        if (raiseNested) {
            // Cleared before the raise, so a call that came back here would not start another one.
            raiseNested = false;
            EventBus::GameState.Invoke(3, 20, 0);
        }
    }
    void Other(int, int) { g_calls.push_back(name + ":other"); }
};

class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        event.Clear();
    }
    eIntInt event;
};

TEST_F(EventBusTest, DeliversInAddOrderAndRemovesTheExactPair) {
    Listener a{"a"}, b{"b"};
    event.Add(&a, &Listener::On_NewGame);
    event.Add(&b, &Listener::On_NewGame);
    event.Add(&a, &Listener::Other);
    event.Invoke(0, 7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:0,7", "b:0,7", "a:other"}));
    g_calls.clear();
    // A registration is identified by object and method together.
    event.Remove(&a, &Listener::On_NewGame);  // a's other method stays
    event.Remove(&b, &Listener::Other);       // never added: nothing happens
    event.Invoke(1, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:1,2", "a:other"}));
}

TEST_F(EventBusTest, ChangesDuringARaiseTakeEffectNextTime) {
    Listener late{"late"}, victim{"victim"};
    Listener adder{"adder", &event, &late, &victim};
    event.Add(&adder, &Listener::On_NewGame);
    event.Add(&victim, &Listener::On_NewGame);
    event.Invoke(0, 1);
    // The victim was removed during this raise but is still called; the newcomer waits.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder:0,1", "victim:0,1"}));
    g_calls.clear();
    // The second raise would otherwise add the late listener again and hide whether the first
    // change took effect.
    adder.addDuringCall = nullptr;
    adder.removeDuringCall = nullptr;
    event.Invoke(0, 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"adder:0,2", "late:0,2"}));
}

TEST_F(EventBusTest, NestedRaisesAreDeliveredAtOnce) {
    Listener nested{"n", &event};
    nested.raiseNested = true;
    // GameState is static and outlives the test, so the returned handle is needed to take the
    // lambda off again.
    int handle = EventBus::GameState.Add([](int s, int p, int steps) {
        g_calls.push_back("state:" + std::to_string(s) + "," + std::to_string(p) + "," + std::to_string(steps));
    });
    Listener after{"after"};
    event.Add(&nested, &Listener::On_NewGame);
    event.Add(&after, &Listener::On_NewGame);
    event.Invoke(0, 3);
    // The nested event is finished before the outer one goes on, so its entry stands between "n"
    // and "after" and is not queued behind them.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"n:0,3", "state:3,20,0", "after:0,3"}));
    EventBus::GameState.Remove(handle);
    g_calls.clear();
    EventBus::GameState.Invoke(4, 0, 0);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventBusTest, NoListenersDoesNothing) {
    event.Invoke(1, 1);
    EventBus::ClickPin.Invoke();
    EXPECT_TRUE(g_calls.empty());
}

class PinLike : public engine::Component {
public:
    void On_UnPin(engine::Component* pin) { hits.push_back(pin); }
    void OnDestroy() override { destroyed = true; }
    std::vector<engine::Component*> hits;
    bool destroyed = false;
};

TEST_F(EventBusTest, DestroyedSceneTargetsAreSkippedEvenMidRaise) {
    engine::Engine engine;
    eObj unpin;
    auto& a = engine::GameObject::Create("A").AddComponent<PinLike>();
    auto& b = engine::GameObject::Create("B").AddComponent<PinLike>();
    // The reference is used to ask whether the component is still alive, which the plain reference
    // b cannot tell.
    engine::Ref<PinLike> bRef(b);
    // Added first so that it runs before b's turn: b is alive when the raise begins and gone when
    // its entry is reached.
    int killer = unpin.Add([&](engine::Component*) { engine::DestroyImmediate(b.gameObject()); });
    unpin.Add(&b, &PinLike::On_UnPin);  // b forgot to remove itself
    unpin.Add(&a, &PinLike::On_UnPin);
    unpin.Invoke(&a);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(a.hits.size(), 1u);
    // Must go before the next raise, as its lambda would use b, which no longer exists.
    unpin.Remove(killer);
    unpin.Invoke(&a);
    EXPECT_EQ(a.hits.size(), 2u);
}

TEST(EventElementTest, ChainAddsRemovesAndRaises) {
    EventElement slot;
    std::vector<int> got;
    auto f = EventElement::Make([&](int id, const void* args) {
        // Packs id and argument into one number: 6 * 100 + 4 = 604. The cast is unchecked, so the
        // struct passed to Invoke has to be the type named here.
        got.push_back(id * 100 + static_cast<const EventArgs_AdInfo*>(args)->mAdIndex);
    });
    slot.Add(f);
    EXPECT_EQ(slot.Count(), 1u);
    EventArgs_AdInfo info;
    info.mAdIndex = 4;
    slot.Invoke(EVENT_GLOBAL_AD_CLOSED, &info);
    EXPECT_EQ(got, (std::vector<int>{604}));
    slot.Remove(f);
    // Removing the same handler twice must do no harm.
    slot.Remove(f);
    EXPECT_TRUE(slot.Empty());
    slot.Invoke(EVENT_GLOBAL_AD_CLOSED, &info);
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
