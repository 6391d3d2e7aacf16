/*
 * Checks a callback list that holds both free lambdas and methods bound to components, and calls
 * them in the order they were added. Listeners append to the shared g_calls, so a test compares
 * the whole call sequence as text. The harder cases change the list from inside a running Invoke:
 * adding, removing, clearing, or destroying a listener's target.
 */
#include "engine/core/Engine.h"
#include "engine/input/ListenerList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Global, so it outlives each test; SetUp clears it to keep one test's calls out of the next.
std::vector<std::string> g_calls;

class Listener : public Component {
public:
    explicit Listener(std::string name = "L") : m_name(std::move(name)) {}
    void OnValue(int v) { g_calls.push_back(m_name + ":" + std::to_string(v)); }
    // A second method with the same signature lets a test tell removal of one pair from removal of
    // a whole target.
    void OnOther(int v) { g_calls.push_back(m_name + " other:" + std::to_string(v)); }
    std::string m_name;
};

class ListenerListTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Engine engine;
    ListenerList<int> list;
};

TEST_F(ListenerListTest, CallsInAddOrderAndRemovesByIdOrByPair) {
    auto& a = GameObject::Create("A").AddComponent<Listener>("a");
    auto& b = GameObject::Create("B").AddComponent<Listener>("b");
    list.Add(&a, &Listener::OnValue);
    // A lambda has no target and method to name it by, so the returned id is what removes it.
    int lambda = list.Add([](int v) { g_calls.push_back("fn:" + std::to_string(v)); });
    list.Add(&b, &Listener::OnValue);
    list.Add(&a, &Listener::OnOther);
    list.Invoke(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "fn:1", "b:1", "a other:1"}));

    g_calls.clear();
    list.Remove(lambda);
    list.Remove(&a, &Listener::OnValue);  // the other method of the same target stays
    list.Invoke(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:2", "a other:2"}));
    // Drops the remaining OnOther entry of a, which leaves b alone.
    list.RemoveAll(&a);
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(ListenerListTest, ChangesDuringInvokeTakeEffectSafely) {
    // Captured by reference, since an id is known only once its Add has returned.
    int late = 0;
    int second = 0;
    list.Add([&](int) {
        g_calls.push_back("first");
        list.Add([&](int) { g_calls.push_back("added"); });  // runs from the next pass on
        list.Remove(second);                                 // already skipped in this pass
    });
    second = list.Add([&](int) { g_calls.push_back("second"); });
    late = list.Add([&](int) {
        g_calls.push_back("third");
        list.Remove(late);  // removing itself while running
    });
    list.Invoke(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "third"}));
    g_calls.clear();
    // The first listener adds another "added" in this pass too. That one waits for the next pass,
    // so the word appears once, and removing the id of second again changes nothing.
    list.Invoke(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(ListenerListTest, DestroyedTargetIsSkippedEvenMidInvoke) {
    auto& a = GameObject::Create("A").AddComponent<Listener>("a");
    auto& bObject = GameObject::Create("B");
    auto& b = bObject.AddComponent<Listener>("b");
    list.Add([&](int) { DestroyImmediate(bObject); });
    list.Add(&a, &Listener::OnValue);
    list.Add(&b, &Listener::OnValue);
    list.Invoke(5);  // would be a use-after-free if b were called
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:5"}));
    // The destroyed target's entry is gone from the count: the destroying lambda and a remain.
    EXPECT_EQ(list.Count(), 2u);
}

}  // namespace

namespace {

TEST(ListenerListClearTest, ClearOutsideAndInsideARaiseLeavesNoListener) {
    engine::ListenerList<int> list;
    int calls = 0;
    for (int i = 0; i < 5; ++i) list.Add([&](int) { ++calls; });
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    list.Invoke(1);
    EXPECT_EQ(calls, 0);

    // Cleared by its own first listener: a removed listener is not called again, not even in this raise.
    list.Add([&](int) {
        ++calls;
        list.Clear();
    });
    list.Add([&](int) { ++calls; });
    list.Invoke(1);
    // The list is already empty here, so calls stays at the 1 counted before the clear.
    list.Invoke(1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(calls, 1);
}

}  // namespace
