/*
 * Checks the pool that hands out instances of a template and takes them back for reuse. Request
 * gives an active object under the wanted parent; Return switches it off and parks it under a
 * hidden object, from where a later Request for the same template takes it again. The pool parks
 * only objects it knows as its own and destroys the others it is given. Ref is used where an
 * object may be destroyed, since it then reads as false while a raw pointer would dangle.
 */
#include "UiFrameworkTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "ui/GameObjPool.h"

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class GameObjPoolTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The scale of 2 makes it visible whether a reused object keeps its template's scale or is
        // reset to 1.
        icon = Template::FromJson(Json{{"name", "FlyIcon"}, {"transform", {{"scale", 2}}}}, "FlyIcon");
        other = Template::FromJson(Json{{"name", "Trail"}}, "Trail");
        pool = &GameObjPool::Create();
        parent = &GameObject::Create("Flights").transform();
    }

    Template icon, other;
    GameObjPool* pool = nullptr;
    Transform* parent = nullptr;
};

TEST_F(GameObjPoolTest, ReturnedObjectsComeBackFirstReturnedFirst) {
    GameObject* a = pool->Request(icon, parent);
    GameObject* b = pool->Request(icon, parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Position and rotation are spoilt on purpose: a reused object must come back with both at
    // zero.
    a->transform().SetLocalPosition({5.f, 6.f, 7.f});
    a->transform().SetLocalEulerAngles({0.f, 0.f, 45.f});
    pool->Return(*a);
    pool->Return(*b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent()->name(), "Hidden");
    EXPECT_EQ(pool->ParkedCount(icon), 2u);

    GameObject* first = pool->Request(icon, parent);
    GameObject* second = pool->Request(icon, parent);
    // Parked objects form a queue: a went in before b, so a comes out first.
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(&first->parent()->transform(), parent);
    EXPECT_EQ(first->transform().localPosition(), Vector3(0.f));
    EXPECT_NEAR(first->transform().localEulerAngles().z, 0.f, 1e-4f);
    EXPECT_EQ(first->transform().localScale(), Vector3(2.f));  // kept from the template
    // Another template never gets these.
    GameObject* trail = pool->Request(other, parent);
    EXPECT_NE(trail, a);
    EXPECT_NE(trail, b);
}

TEST_F(GameObjPoolTest, ForeignObjectsAreDestroyedOnReturn) {
    GameObjPool& elsewhere = GameObjPool::Create();
    // This one comes from the same template but another pool, so matching the template is not
    // enough to be parked here.
    Ref<GameObject> foreign(elsewhere.Request(icon, parent));
    Ref<GameObject> plain(GameObject::Create("NotPooled"));
    pool->Return(*foreign);
    pool->Return(*plain);
    // Destruction shows in the Refs only after a frame has run.
    Frame();
    EXPECT_FALSE(foreign);
    EXPECT_FALSE(plain);
    EXPECT_EQ(pool->ParkedCount(icon), 0u);
}

TEST_F(GameObjPoolTest, DelayedReturnParksLaterAndSkipsDestroyedObjects) {
    GameObject* kept = pool->Request(icon, parent);
    Ref<GameObject> gone(pool->Request(icon, parent));
    pool->Return(*kept, 0.5f);
    pool->Return(*gone, 0.5f);
    Seconds(0.3f);
    EXPECT_TRUE(kept->activeSelf());
    // Destroyed 0.3 s into its 0.5 s delay, so the pending return finds no object when its time
    // comes and must skip it.
    Destroy(*gone);
    Seconds(0.3f);
    EXPECT_FALSE(kept->activeSelf());
    EXPECT_FALSE(gone);
    // Only the surviving object is counted; the skipped one leaves no empty entry behind.
    EXPECT_EQ(pool->ParkedCount(icon), 1u);
    // No delay: at once.
    GameObject* now = pool->Request(icon, parent);
    // No frame runs before the check, so a zero delay has to park inside the call.
    pool->Return(*now, 0.f);
    EXPECT_FALSE(now->activeSelf());
}

TEST_F(GameObjPoolTest, ClearDestroysParkedObjectsAndForgetsThoseOut) {
    Ref<GameObject> parked(pool->Request(icon, parent));
    // Both are requested before either is returned; otherwise this request would just get the
    // parked object back.
    Ref<GameObject> out(pool->Request(icon, parent));
    pool->Return(*parked);
    pool->Clear();
    Frame();
    EXPECT_FALSE(parked);
    ASSERT_TRUE(out);
    // Clear made the pool forget this object, so its return is handled like that of a foreign one:
    // destroyed, not parked.
    pool->Return(*out);
    Frame();
    EXPECT_FALSE(out);
    // And the pool goes on working.
    GameObject* fresh = pool->Request(icon, parent);
    ASSERT_NE(fresh, nullptr);
    pool->Return(*fresh);
    EXPECT_EQ(pool->ParkedCount(icon), 1u);
}

TEST_F(GameObjPoolTest, RequestByNameAndSharedPools) {
    EXPECT_EQ(pool->Request("Prefab/no_such_thing", parent), nullptr);
    // Putting the template into the cache by hand lets the name resolve without a prefab of that
    // name.
    pool->m_templateCache["icon"] = icon;
    GameObject* go = pool->Request("icon", parent);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "FlyIcon(Clone)");

    GameObjPool& shared = GameObjPool::Shared();
    EXPECT_EQ(&GameObjPool::Shared(), &shared);
    EXPECT_EQ(shared.gameObject().parent(), nullptr);
    GameObjPool& ui = GameObjPool::UIShared();
    // The UI pool lives under the canvas while the shared one sits at the scene root, so they are
    // two separate pools.
    EXPECT_EQ(ui.gameObject().parent(), GameObject::Find("/Canvas"));
    EXPECT_NE(&ui, &shared);
    ASSERT_TRUE(ui.m_hiddenRoot);
    // The hidden root is itself inactive, so whatever is parked under it cannot be active in the
    // hierarchy.
    EXPECT_FALSE(ui.m_hiddenRoot->activeSelf());
}

}  // namespace
