/*
 * Checks how the two kinds of single-instance managers come to life, survive scene loads and end,
 * and how GlobalEventManager delivers events on top of one of them. Singleton keeps its objects
 * under "/Singleton" and refuses to create after quitting, while PageSingleton uses "/Single" and
 * can start from a stored template. Instances are static per class and the quitting flag is shared
 * by all, so the tests use separate probe classes and the fixture resets the flag. Destruction and
 * scene loads are checked after a tick, and Ref shows whether an object is gone.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "shell/GlobalEventManager.h"
#include "shell/PageSingleton.h"
#include "shell/Singleton.h"
#include "tests/shell/boot/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test has a manager class of its own, so the per-class instance never leaks between tests.
namespace probe {

// Each N is a distinct class with its own instance and its own counter, so a test needing a fresh
// manager can take an unused number.
template <int N>
class Manager : public Brisko::Singleton<Manager<N>> {
public:
    static inline int awakened = 0;
    void OnAwake() override { ++awakened; }
};

class CreatedManager : public Brisko::Singleton<CreatedManager> {};
class TwinManager : public Brisko::Singleton<TwinManager> {
public:
    static inline int awakened = 0;
    void OnAwake() override { ++awakened; }
};
class PlacedManager : public Brisko::Singleton<PlacedManager> {};
class QuitManager : public Brisko::Singleton<QuitManager> {};
class LocalManager : public Brisko::Singleton<LocalManager> {};

class PlainHub : public Brisko::PageSingleton<PlainHub> {};
class TemplateHub : public Brisko::PageSingleton<TemplateHub> {
public:
    int m_value = 0;
    // The name matches the one under which the component is registered and which the stored
    // template uses as its type.
    const char* TypeName() const override { return "TemplateHub"; }
};
class NoComponentHub : public Brisko::PageSingleton<NoComponentHub> {};
class DoomedHub : public Brisko::PageSingleton<DoomedHub> {};
class PlacedHub : public Brisko::PageSingleton<PlacedHub> {};

}  // namespace probe

namespace {

using namespace engine;
using shelltest::LogCapture;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Brisko::SingletonBase::Quitting = false;
        // An empty scene, which serves only to have the current one replaced.
        SceneManager::RegisterScene("Next", [](Scene&) {});
    }
    // Some tests set the flag through OnApplicationQuit, and leaving it set would stop later tests
    // from getting any manager.
    void TearDown() override { Brisko::SingletonBase::Quitting = false; }

    static void NextScene(Engine& engine) {
        SceneManager::LoadScene("Next");
        // The load takes effect during a tick, so callers can check the result as soon as this
        // returns.
        engine.Tick(0.02f);
    }

    Engine m_engine;
};

TEST_F(SingletonTest, MissingInstanceIsCreatedUnderThePersistentHolderAndKept) {
    LogCapture log;
    probe::CreatedManager* first = probe::CreatedManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "probe.CreatedManager");
    EXPECT_EQ(first->gameObject().Path(), "/Singleton/probe.CreatedManager");
    EXPECT_EQ(log.CountExact("[Singleton<probe.CreatedManager>] An instance is needed in the scene and no existing "
                             "instances were found, so a new instance will be created."),
              1);
    EXPECT_EQ(probe::CreatedManager::Instance(), first);
    EXPECT_TRUE(probe::CreatedManager::NotNull());

    NextScene(m_engine);
    EXPECT_EQ(probe::CreatedManager::Instance(), first) << "a persistent manager survives scene loads";
    // Still one message after the scene load: the manager was kept, not made again under the same
    // name.
    EXPECT_EQ(log.Count("a new instance will be created"), 1);
}

TEST_F(SingletonTest, NotNullNeverCreates) {
    EXPECT_FALSE(probe::Manager<1>::NotNull());
    // A search of the scene confirms that asking did not create an object behind the scenes.
    EXPECT_EQ(FindObjectOfType<probe::Manager<1>>(), nullptr);
}

TEST_F(SingletonTest, OfTwoObjectsTheFirstRemainsAndTheOtherIsDestroyedWithAWarning) {
    // Both come to life in one activation, as the managers of an instantiated template do.
    auto& parent = GameObject::Create("Managers");
    // Components added below an inactive parent do not wake yet. Both managers therefore exist
    // before either of them wakes, which is what makes the search find 2.
    parent.SetActive(false);
    auto& a = GameObject::Create("A", &parent.transform());
    auto& b = GameObject::Create("B", &parent.transform());
    auto& first = a.AddComponent<probe::TwinManager>();
    b.AddComponent<probe::TwinManager>();
    // The object is about to be destroyed, so it is watched through a Ref and not through a
    // pointer that would dangle.
    Ref<probe::TwinManager> second(b.GetComponent<probe::TwinManager>());

    LogCapture log;
    parent.SetActive(true);
    // The surplus object is gone only after a tick.
    m_engine.Tick(0.02f);

    EXPECT_EQ(log.CountExact("[Singleton<probe.TwinManager>] There should never be more than one Singleton of type "
                             "probe.TwinManager in the scene, but 2 were found. The first instance found will be "
                             "used, and all others will be destroyed."),
              1);
    EXPECT_EQ(probe::TwinManager::Instance(), &first);
    EXPECT_FALSE(second) << "the other one is destroyed";
    EXPECT_EQ(probe::TwinManager::awakened, 1) << "only the accepted instance runs OnAwake";
    EXPECT_EQ(FindObjectsOfType<probe::TwinManager>().size(), 1u);
}

TEST_F(SingletonTest, ASceneObjectIsTheInstanceAndALaterDuplicateRemovesItself) {
    LogCapture log;
    auto& placed = GameObject::Create("Placed").AddComponent<probe::PlacedManager>();
    EXPECT_EQ(probe::PlacedManager::Instance(), &placed);
    EXPECT_EQ(log.Count("a new instance will be created"), 0);

    // The instance is already settled here, so the newcomer is rejected when it wakes. No search
    // takes place, which is why the warning about several instances must not appear.
    Ref<probe::PlacedManager> late(GameObject::Create("Late").AddComponent<probe::PlacedManager>());
    m_engine.Tick(0.02f);
    EXPECT_FALSE(late);
    EXPECT_EQ(probe::PlacedManager::Instance(), &placed);
    EXPECT_EQ(log.Count("There should never be more than one"), 0) << "the duplicate was turned away, not found";

    NextScene(m_engine);
    EXPECT_EQ(probe::PlacedManager::Instance(), &placed) << "a placed root manager is persistent by default";
}

TEST_F(SingletonTest, ANonPersistentManagerGoesWithItsScene) {
    auto& go = GameObject::Create("Local");
    // The object stays inactive until _persistent is changed, since the flag has to be in place
    // when the manager wakes.
    go.SetActive(false);
    auto& local = go.AddComponent<probe::LocalManager>();
    local._persistent = false;
    go.SetActive(true);
    ASSERT_EQ(probe::LocalManager::Instance(), &local);

    NextScene(m_engine);
    // The stored instance no longer counts once its scene is gone, so the next request makes a new
    // one, this time under the persistent holder.
    EXPECT_FALSE(probe::LocalManager::NotNull());
    probe::LocalManager* fresh = probe::LocalManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject().Path(), "/Singleton/probe.LocalManager");
}

TEST_F(SingletonTest, AfterQuittingNoManagerIsCreated) {
    LogCapture log;
    Brisko::SingletonBase::OnApplicationQuit();
    EXPECT_EQ(probe::QuitManager::Instance(), nullptr);
    EXPECT_EQ(log.CountExact("[Singleton<probe.QuitManager>] Instance will not be returned because the application "
                             "is quitting."),
              1);
    EXPECT_EQ(FindObjectOfType<probe::QuitManager>(), nullptr);
    // Not even the holder object was made, so the refusal comes before any creation.
    EXPECT_EQ(GameObject::Find("/Singleton"), nullptr);
}

TEST_F(SingletonTest, ObjectsComingToLifeAfterQuittingRemoveThemselves) {
    Brisko::SingletonBase::OnApplicationQuit();
    // Here the object is made by hand and not through Instance, so it does come to life and then
    // has to remove itself. The counter below shows that OnAwake is not run for it.
    Ref<probe::Manager<2>> late(GameObject::Create("Late").AddComponent<probe::Manager<2>>());
    m_engine.Tick(0.02f);
    EXPECT_FALSE(late);
    EXPECT_EQ(probe::Manager<2>::awakened, 0);
}

// ---- PageSingleton

class PageSingletonTest : public SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // Ties the type name and the field name in the JSON to the class, so it must be done
        // before the template is instantiated.
        REGISTER_COMPONENT_AS(probe::TemplateHub, "TemplateHub", Field("m_value", &probe::TemplateHub::m_value));
        m_resources.Write("Prefab/TemplateHub.json",
                          R"({"name": "HubFromTemplate", "components": [{"type": "TemplateHub", "fields": {"m_value": 7}}]})");
        m_resources.Write("Prefab/Empty.json", R"({"name": "Empty"})");
        // Resource paths are looked up below this folder and are given without the .json ending,
        // as in "Prefab/TemplateHub".
        Resources::SetRoot(m_resources.Path().string());
    }

    // The folder lives as long as the fixture, so the templates stay readable throughout a test.
    shelltest::TempFolder m_resources;
};

TEST_F(PageSingletonTest, WithoutATemplateAPlainObjectIsMadeUnderSingle) {
    probe::PlainHub* hub = probe::PlainHub::GetInstance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().Path(), "/Single/probe.PlainHub");
    EXPECT_EQ(probe::PlainHub::GetInstance(), hub);
    NextScene(m_engine);
    EXPECT_EQ(probe::PlainHub::GetInstance(), hub);
}

TEST_F(PageSingletonTest, TheStoredTemplateIsInstantiatedWhenNamed) {
    probe::TemplateHub* hub = probe::TemplateHub::GetInstance("Prefab/TemplateHub");
    ASSERT_NE(hub, nullptr);
    // The member defaults to 0, so a 7 can only have come from the template.
    EXPECT_EQ(hub->m_value, 7);
    EXPECT_EQ(hub->gameObject().Path(), "/Single/HubFromTemplate(Clone)");
    NextScene(m_engine);
    // No path is needed once the instance exists.
    EXPECT_EQ(probe::TemplateHub::GetInstance(), hub);
}

TEST_F(PageSingletonTest, ATemplateWithoutTheComponentFallsBackToAPlainObject) {
    LogCapture log;
    probe::NoComponentHub* hub = probe::NoComponentHub::GetInstance("Prefab/Empty");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().Path(), "/Single/probe.NoComponentHub");
    EXPECT_EQ(log.Count("has no probe.NoComponentHub"), 1);
    m_engine.Tick(0.02f);
    // The template was instantiated before its component was found missing. That clone must not
    // stay behind next to the plain object.
    EXPECT_EQ(GameObject::Find("/Single/Empty(Clone)"), nullptr);
}

TEST_F(PageSingletonTest, ASceneObjectIsTakenAsItIs) {
    auto& placed = GameObject::Create("Placed").AddComponent<probe::PlacedHub>();
    // An object already in the scene wins over the template path, and the holder is not created
    // for it.
    EXPECT_EQ(probe::PlacedHub::GetInstance("Prefab/TemplateHub"), &placed);
    EXPECT_EQ(GameObject::Find("/Single"), nullptr);
}

TEST_F(PageSingletonTest, OnceDestroyedItIsNeverMadeAgain) {
    probe::DoomedHub* hub = probe::DoomedHub::GetInstance();
    ASSERT_NE(hub, nullptr);
    Ref<probe::DoomedHub> ref(hub);
    // The refusal that follows lasts for the class and not just for this object, so no other test
    // may use DoomedHub.
    probe::DoomedHub::DestroyInstance();
    // Already null before the tick that removes the object, so a half-destroyed hub is not handed
    // out.
    EXPECT_EQ(probe::DoomedHub::GetInstance(), nullptr);
    m_engine.Tick(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(probe::DoomedHub::GetInstance(), nullptr);
    EXPECT_EQ(FindObjectOfType<probe::DoomedHub>(), nullptr);
}

// ---- GlobalEventManager

class GlobalEventManagerTest : public SingletonTest {
protected:
    GlobalEventManager& Hub() { return *GlobalEventManager::GetInstance(); }
};

TEST_F(GlobalEventManagerTest, ACallbackSubscribedTwiceIsCalledOnce) {
    std::vector<std::pair<int, const void*>> calls;
    auto fun = EventElement::Make([&](int id, const void* args) { calls.emplace_back(id, args); });
    // Subscribing returns the hub, which allows the chain. The same element is passed twice and
    // must take up one place.
    Hub().SubscribeEvent(EVENT_GLOBAL_AD_CLOSED, fun).SubscribeEvent(EVENT_GLOBAL_AD_CLOSED, fun);
    EXPECT_EQ(Hub().Slot(EVENT_GLOBAL_AD_CLOSED)->Count(), 1u);

    EventArgs_AdInfo info;
    Hub().SetEvent(EVENT_GLOBAL_AD_CLOSED, &info);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, EVENT_GLOBAL_AD_CLOSED);
    // The arguments arrive as the sender's own pointer, with no copy made.
    EXPECT_EQ(calls[0].second, &info);
}

TEST_F(GlobalEventManagerTest, ResubscribingMovesTheCallbackToTheEnd) {
    std::vector<char> order;
    auto a = EventElement::Make([&](int, const void*) { order.push_back('a'); });
    auto b = EventElement::Make([&](int, const void*) { order.push_back('b'); });
    Hub().SubscribeEvent(EVENT_GLOBAL_AD_LOADED, a).SubscribeEvent(EVENT_GLOBAL_AD_LOADED, b);
    // The order goes from a, b to b, a: the old place is given up and the callback joins at the
    // end.
    Hub().SubscribeEvent(EVENT_GLOBAL_AD_LOADED, a);
    Hub().SetEvent(EVENT_GLOBAL_AD_LOADED, nullptr);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a'}));
}

TEST_F(GlobalEventManagerTest, SetEventOnAnEmptySlotDoesNothing) {
    int calls = 0;
    auto fun = EventElement::Make([&](int, const void*) { ++calls; });
    Hub().SubscribeEvent(EVENT_GLOBAL_AD_OPENED, fun);
    // This slot has no subscriber. The last call below reaches a slot that had one and lost it,
    // and both must be silent.
    Hub().SetEvent(EVENT_GLOBAL_AD_WATCHED, nullptr);
    Hub().UnSubscribeEvent(EVENT_GLOBAL_AD_OPENED, fun);
    Hub().SetEvent(EVENT_GLOBAL_AD_OPENED, nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(GlobalEventManagerTest, IdsOutsideTheSlotsAreRefused) {
    LogCapture log;
    int calls = 0;
    auto fun = EventElement::Make([&](int, const void*) { ++calls; });
    // Covers a negative id, the first value past the last slot and one far beyond it.
    for (int id : {-1, static_cast<int>(EVENT_GLOBAL_END), 1000}) {
        Hub().SubscribeEvent(id, fun).UnSubscribeEvent(id, fun);
        Hub().SetEvent(id, nullptr);
        EXPECT_EQ(Hub().Slot(id), nullptr);
    }
    EXPECT_EQ(calls, 0);
    // One message for each of the three ids. The chained calls still work, so a refused
    // subscription returns the hub as usual.
    EXPECT_EQ(log.Count("[GlobalEventManager] error: SubscribeEvent: no event slot"), 3);
}

TEST_F(GlobalEventManagerTest, ItLivesUnderSingleThroughSceneLoads) {
    GlobalEventManager* hub = GlobalEventManager::GetInstance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->gameObject().Path(), "/Single/GlobalEventManager");
    int calls = 0;
    // The test keeps no hold on this element, so the subscription itself has to keep the callback
    // alive across the scene load.
    hub->SubscribeEvent(EVENT_GLOBAL_AD_CHANGED, EventElement::Make([&](int, const void*) { ++calls; }));
    NextScene(m_engine);
    GlobalEventManager::GetInstance()->SetEvent(EVENT_GLOBAL_AD_CHANGED, nullptr);
    EXPECT_EQ(calls, 1);
}

}  // namespace
