/*
 * Checks that collider components keep physics queries in step with the scene as objects move,
 * change parent or layer, are switched off or are destroyed. Tests place colliders on game objects
 * and query through the static Physics calls, mostly straight after a change, because a query must
 * not need a frame in between. Only the destruction test ticks the engine.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ColliderTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    // The screen size is static state outside the fixture, so it is put back for whichever test
    // runs next.
    void TearDown() override { Screen::Reset(); }
    Engine engine;
};

GameObject& Pin(const char* name, Vector3 at, float radius = 0.3f) {
    auto& go = GameObject::Create(name);
    go.transform().SetPosition(at);
    go.AddComponent<SphereCollider>().SetRadius(radius);
    return go;
}

TEST_F(ColliderTest, CollidersFollowTheirTransforms) {
    auto& pin = Pin("Pin", {0, 0, 0});
    Ray down({0, 0, -10}, {0, 0, 1});
    auto hit = Physics::Raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &pin);
    // The ray starts at z = -10 and the sphere's near side is at -0.3, so the distance is 10 - 0.3
    // = 9.7.
    EXPECT_NEAR(hit->distance, 9.7f, 1e-3f);

    pin.transform().SetPosition({5, 0, 0});  // no frame in between: the query syncs first
    EXPECT_FALSE(Physics::Raycast(down));
    EXPECT_TRUE(Physics::Raycast(Ray({5, 0, -10}, {0, 0, 1})));

    // A parent's move carries the child's collider.
    auto& parent = GameObject::Create("Root");
    // The root has not been moved yet, so the pin stays at x = 5; shifting the root by -5 then
    // brings it back under the first ray.
    pin.transform().SetParent(&parent.transform());
    parent.transform().SetPosition({-5, 0, 0});
    EXPECT_TRUE(Physics::Raycast(down));
}

TEST_F(ColliderTest, InactiveDisabledAndDestroyedCollidersAreNotHit) {
    auto& pin = Pin("Pin", {0, 0, 0});
    Ray down({0, 0, -10}, {0, 0, 1});
    pin.SetActive(false);
    EXPECT_FALSE(Physics::Raycast(down));
    pin.SetActive(true);
    EXPECT_TRUE(Physics::Raycast(down));
    pin.GetComponent<SphereCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(down));
    // Enabled again so that the next miss can come only from Destroy.
    pin.GetComponent<SphereCollider>()->SetEnabled(true);
    Destroy(pin);  // pending for the rest of the frame: already no hits
    EXPECT_FALSE(Physics::Raycast(down));
    engine.Tick(0.f);
    EXPECT_FALSE(Physics::Raycast(down));
}

// Bit n of the mask stands for layer n, and a layer change counts from the very next query.
TEST_F(ColliderTest, LayersMaskQueriesAndFollowChanges) {
    auto& pin = Pin("Pin", {0, 0, 0});
    pin.SetLayer(8);
    Ray down({0, 0, -10}, {0, 0, 1});
    EXPECT_FALSE(Physics::Raycast(down, INFINITY, 1u << 3));
    EXPECT_TRUE(Physics::Raycast(down, INFINITY, 1u << 8));
    pin.SetLayer(3);
    EXPECT_TRUE(Physics::Raycast(down, INFINITY, 1u << 3));
}

TEST_F(ColliderTest, CameraRayThroughAScreenPointHitsWhatIsDrawnThere) {
    auto& camGo = GameObject::Create("Cam");
    camGo.transform().SetPosition({0, 0, -10});
    auto& cam = camGo.AddComponent<Camera>();
    cam.SetOrthographicSize(5.f);
    auto& pin = Pin("Pin", {1.5f, -2.f, 0});
    // A round trip: the world position goes to pixels and back to a ray, which must meet the same
    // pin.
    Vector3 screen = cam.WorldToScreenPoint(pin.transform().position());
    auto hit = Physics::Raycast(cam.ScreenPointToRay({screen.x, screen.y}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), &pin);
    // The 100 pixels must exceed the pin's radius on screen, so a closer zoom or a larger pin
    // would turn this miss into a hit.
    EXPECT_FALSE(Physics::Raycast(cam.ScreenPointToRay({screen.x + 100, screen.y})));
}

TEST_F(ColliderTest, BoxSweepReportsEveryColliderNearestFirst) {
    // Created before the nearer pin, so creation order alone could not give the expected result.
    Pin("Far", {0, 6, 0});
    Pin("Near", {0, 2, 0});
    auto& band = GameObject::Create("Band");
    band.AddComponent<MeshCollider>().SetMesh({{-1, 3.9f, 0}, {1, 3.9f, 0}, {1, 4.1f, 0}, {-1, 4.1f, 0}},
                                               {0, 1, 2, 0, 2, 3});
    // Switching the collider off and on must not lose its mesh.
    band.GetComponent<MeshCollider>()->SetEnabled(false);
    band.GetComponent<MeshCollider>()->SetEnabled(true);
    // The box leads by 0.1, so it meets Near at 2 - 0.3 - 0.1 = 1.6, Band at 3.9 - 0.1 = 3.8 and
    // Far at 5.6. Band's two triangles still give one hit.
    auto hits = Physics::BoxCastAll({0, 0, 0}, {0.1f, 0.1f, 0.2f}, {0, 1, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Band");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Far");
    EXPECT_LT(hits[0].distance, hits[1].distance);

    // This sphere reaches down to y = 2.2 and Near reaches up to 2.3, so they overlap; Band starts
    // at 3.9, well above its top at 2.8.
    auto overlap = Physics::OverlapSphere({0, 2.5f, 0}, 0.3f);
    ASSERT_EQ(overlap.size(), 1u);
    EXPECT_EQ(overlap[0]->gameObject().name(), "Near");
}

}  // namespace
