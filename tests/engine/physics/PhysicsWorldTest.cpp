#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace engine {
namespace {

const Quaternion kNoRotation = glm::identity<Quaternion>();
const Vector3 kForward(0.f, 0.f, 1.f);  // from the camera into the board

// A flat rectangle in the board plane at depth z: a piece of band.
struct Sheet {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices{0, 1, 2, 0, 2, 3};
};

Sheet FlatSheet(float x0, float y0, float x1, float y1, float z) {
    return {{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}};
}

class PhysicsWorldTest : public ::testing::Test {
protected:
    ColliderHandle Sphere(const Vector3& at, float radius, int layer = 0, std::uint64_t user = 0) {
        const ColliderHandle h = world.AddSphere(radius, layer, user);
        EXPECT_TRUE(world.SetPose(h, at, kNoRotation));
        return h;
    }
    ColliderHandle Band(const Sheet& sheet, int layer = 0, std::uint64_t user = 0) {
        const ColliderHandle h = world.AddMesh(sheet.vertices, sheet.indices, layer, user);
        EXPECT_TRUE(h.IsValid()) << world.LastError();
        return h;
    }
    // The box the ring sweeps from a pin: thin in the board plane, 0.2 deep either side.
    std::vector<RaycastHit> Sweep(const Vector3& from, const Vector3& direction, float maxDistance = INFINITY,
                                  std::uint32_t mask = PhysicsWorld::kAllLayers) {
        return world.BoxCastAll(from, {0.01f, 0.01f, 0.2f}, kNoRotation, direction, maxDistance, mask);
    }

    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, RayFindsTheNearestColliderAndWhereItHits) {
    const ColliderHandle farPin = Sphere({0.f, 0.f, 0.5f}, 0.3f, 0, 11);
    const ColliderHandle band = Band(FlatSheet(-1.f, -0.1f, 1.f, 0.1f, 0.f), 0, 22);
    const ColliderHandle nearPin = Sphere({0.5f, 0.f, -1.f}, 0.3f, 0, 33);

    struct Case {
        const char* name;
        float x, y;
        ColliderHandle expected;
        float z;
        Vector3 normal;
    };
    // Just inside the near pin's rim, seen from the camera; and the far pin 0.2 off its centre.
    const float rim = 0.3f - 1e-3f, rimDepth = std::sqrt(0.09f - rim * rim), sideDepth = std::sqrt(0.09f - 0.04f);
    // clang-format off
    const std::vector<Case> cases = {
        {"through the near pin",            0.5f,          0.f,  nearPin, -1.3f,             {0.f, 0.f, -1.f}},
        {"near pin's rim",                  0.5f + rim,    0.f,  nearPin, -1.f - rimDepth,   {rim / 0.3f, 0.f, -rimDepth / 0.3f}},
        {"just past the rim onto the band", 0.5f + 0.301f, 0.f,  band,    0.f,               {0.f, 0.f, -1.f}},
        {"band over the far pin",           0.f,           0.f,  band,    0.f,               {0.f, 0.f, -1.f}},
        {"far pin beside the band",         0.f,           0.2f, farPin,  0.5f - sideDepth,  {0.f, 0.2f / 0.3f, -sideDepth / 0.3f}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RaycastHit> hit = world.Raycast({c.x, c.y, -100.f}, kForward, 200.f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_EQ(hit->userValue, world.GetUserValue(c.expected));
        EXPECT_NEAR(hit->point.z, c.z, 1e-5f);
        EXPECT_NEAR(hit->point.x, c.x, 1e-5f);
        EXPECT_NEAR(hit->distance, c.z + 100.f, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.f, 1e-3f);
    }
    EXPECT_FALSE(world.Raycast({3.f, 3.f, -100.f}, kForward, 200.f).has_value());
}

TEST_F(PhysicsWorldTest, RaySolvesBoxesAndCapsulesExactly) {
    const ColliderHandle box = world.AddBox({0.5f, 0.25f, 0.1f});
    // Turned a quarter about the view axis: now 0.25 wide in x.
    ASSERT_TRUE(world.SetPose(box, {0.f, 0.f, 1.f}, glm::angleAxis(glm::radians(90.f), kForward)));
    const ColliderHandle capsule = world.AddCapsule(0.2f, 1.f);  // tips at y = +-0.5
    ASSERT_TRUE(world.SetPose(capsule, {3.f, 0.f, 0.f}, kNoRotation));

    struct Case {
        const char* name;
        Vector3 origin, direction;
        ColliderHandle expected;
        float distance;
        Vector3 normal;
    };
    const float capDepth = std::sqrt(0.04f - 0.01f);  // 0.1 off the capsule's axis, on its end sphere
    const std::vector<Case> cases = {
        {"box face", {0.f, 0.4f, -5.f}, kForward, box, 5.f - 0.1f + 1.f, {0.f, 0.f, -1.f}},
        {"box side after rotation", {-5.f, 0.f, 1.f}, {1.f, 0.f, 0.f}, box, 5.f - 0.25f, {-1.f, 0.f, 0.f}},
        {"capsule side", {3.f, 0.1f, -5.f}, kForward, capsule, 5.f - 0.2f, {0.f, 0.f, -1.f}},
        {"capsule tip from above", {3.f, 5.f, 0.f}, {0.f, -1.f, 0.f}, capsule, 5.f - 0.5f, {0.f, 1.f, 0.f}},
        {"capsule cap off axis",
         {3.1f, 5.f, 0.f},
         {0.f, -1.f, 0.f},
         capsule,
         5.f - 0.3f - capDepth,
         {0.5f, capDepth / 0.2f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RaycastHit> hit = world.Raycast(c.origin, c.direction, 100.f);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.f, 1e-4f);
    }
    // Beside the rotated box (it was 0.5 wide in x before the turn) and past the capsule's tip.
    EXPECT_FALSE(world.Raycast({0.3f, 0.f, -5.f}, kForward, 100.f).has_value());
    EXPECT_FALSE(world.Raycast({3.f, 0.71f, -5.f}, kForward, 100.f).has_value());
    // A ray from inside a primitive does not hit it.
    EXPECT_FALSE(world.Raycast({3.f, 0.f, 0.f}, kForward, 100.f).has_value());
}

TEST_F(PhysicsWorldTest, RayRespectsLengthLayersAndEnabled) {
    const ColliderHandle nearBand = Band(FlatSheet(-1.f, -1.f, 1.f, 1.f, -0.5f), 3);
    const ColliderHandle farBand = Band(FlatSheet(-1.f, -1.f, 1.f, 1.f, 0.5f), 5);
    const Vector3 origin(0.f, 0.f, -10.f);

    struct Case {
        const char* name;
        float maxDistance;
        std::uint32_t mask;
        std::optional<ColliderHandle> expected;
    };
    const std::vector<Case> cases = {
        {"all layers", 200.f, PhysicsWorld::kAllLayers, nearBand},
        {"unlimited", INFINITY, PhysicsWorld::kAllLayers, nearBand},
        {"too short", 9.4f, PhysicsWorld::kAllLayers, std::nullopt},
        {"just long enough", 9.5001f, PhysicsWorld::kAllLayers, nearBand},
        {"near layer masked out", 200.f, ~(1u << 3), farBand},
        {"only the far layer but too short", 10.f, 1u << 5, std::nullopt},
        {"no layers", 200.f, 0u, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RaycastHit> hit = world.Raycast(origin, kForward, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.expected.has_value());
        if (hit) {
            EXPECT_EQ(hit->collider, *c.expected);
        }
    }

    ASSERT_TRUE(world.SetEnabled(nearBand, false));
    EXPECT_FALSE(world.IsEnabled(nearBand));
    std::optional<RaycastHit> hit = world.Raycast(origin, kForward, 200.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, farBand);
    ASSERT_TRUE(world.SetEnabled(nearBand, true));
    ASSERT_TRUE(world.SetLayer(nearBand, 5));
    hit = world.Raycast(origin, kForward, 200.f, 1u << 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, nearBand);
}

TEST_F(PhysicsWorldTest, BoxSweepReportsEveryColliderOnceNearestFirst) {
    // Bands crossing the sweep's way (x = 1, 2, 3, 4) at several depths around the box (z = 0).
    const ColliderHandle third = Band(FlatSheet(3.f, -1.f, 3.2f, 1.f, 0.1f));
    const ColliderHandle first = Band(FlatSheet(1.f, -1.f, 1.2f, 1.f, 0.f));
    const ColliderHandle twoLayersUp = Band(FlatSheet(2.f, -1.f, 2.2f, 1.f, -0.2f));  // exactly on the box's face
    const ColliderHandle tooDeep = Band(FlatSheet(2.5f, -1.f, 2.7f, 1.f, 0.21f));
    const ColliderHandle pin = Sphere({4.f, 0.f, 0.f}, 0.15f);
    const ColliderHandle behind = Band(FlatSheet(-2.f, -1.f, -1.8f, 1.f, 0.f));
    const ColliderHandle aside = Band(FlatSheet(1.5f, 0.5f, 1.7f, 1.f, 0.f));  // beside the way, not across it
    const ColliderHandle distant = Band(FlatSheet(9.f, -1.f, 9.2f, 1.f, 0.f));

    // A band is two triangles and the sweep meets both at the same edge: still one hit each.
    const std::vector<RaycastHit> hits = Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 8.f);
    ASSERT_EQ(hits.size(), 4u);
    const std::vector<ColliderHandle> order = {first, twoLayersUp, third, pin};
    const std::vector<float> distance = {1.f - 0.01f, 2.f - 0.01f, 3.f - 0.01f, 4.f - 0.15f - 0.01f};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(hits[i].collider, order[i]);
        EXPECT_NEAR(hits[i].distance, distance[i], 2.f * PhysicsWorld::kSweepContactSlop);
        EXPECT_NEAR(hits[i].point.x, distance[i] + 0.01f, 2.f * PhysicsWorld::kSweepContactSlop);
        EXPECT_LT(hits[i].normal.x, -0.9f);  // facing back along the sweep
    }
    for (ColliderHandle missed : {tooDeep, behind, aside, distant}) {
        for (const RaycastHit& hit : hits) EXPECT_NE(hit.collider, missed);
    }

    // Without a length limit the sweep runs past the last collider; a mask narrows it.
    EXPECT_EQ(Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}).size(), 5u);
    ASSERT_TRUE(world.SetLayer(third, 7));
    const std::vector<RaycastHit> masked = Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, INFINITY, 1u << 7);
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].collider, third);
}

TEST_F(PhysicsWorldTest, BoxSweepAlongADiagonal) {
    const ColliderHandle ahead = Band(FlatSheet(2.f, 2.f, 2.5f, 2.5f, 0.05f));
    Band(FlatSheet(2.f, -2.5f, 2.5f, -2.f, 0.05f));  // off to the side of the way
    const std::vector<RaycastHit> hits = Sweep({0.f, 0.f, 0.f}, glm::normalize(Vector3(1.f, 1.f, 0.f)));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, ahead);
    // The box's corner (0.01, 0.01) reaches the band's corner (2, 2) first.
    EXPECT_NEAR(hits[0].distance, (2.f - 0.01f) * std::sqrt(2.f), 3.f * PhysicsWorld::kSweepContactSlop);
}

TEST_F(PhysicsWorldTest, BoxSweepTurnsTheBoxByItsRotation) {
    // A box long in x, turned to lie across the way (long in y): it reaches a band beside the way that
    // the unturned box passes, and meets one ahead with its thin side.
    const ColliderHandle beside = Band(FlatSheet(1.f, 0.25f, 1.2f, 0.3f, 0.f));
    const Vector3 halfExtents(0.3f, 0.01f, 0.2f);
    const Quaternion turned = glm::angleAxis(glm::radians(90.f), kForward);
    const std::vector<RaycastHit> hits = world.BoxCastAll({0.f, 0.f, 0.f}, halfExtents, turned, {1.f, 0.f, 0.f}, 5.f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider, beside);
    EXPECT_NEAR(hits[0].distance, 1.f - 0.01f, 2.f * PhysicsWorld::kSweepContactSlop);
    EXPECT_TRUE(world.BoxCastAll({0.f, 0.f, 0.f}, halfExtents, kNoRotation, {1.f, 0.f, 0.f}, 5.f).empty());
}

TEST_F(PhysicsWorldTest, BoxSweepReportsWhatItStartsInAtDistanceZero) {
    // The pull's sweep starts on the pin, inside the bands that run over it. Whichever way the box
    // moves, even away, those come first at distance 0; a band just out of the box's depth does not.
    const ColliderHandle under = Band(FlatSheet(-0.5f, -0.5f, 0.5f, 0.5f, 0.f));
    const ColliderHandle twoLayersUp = Band(FlatSheet(-0.5f, -0.5f, 0.5f, 0.5f, -0.2f));
    Band(FlatSheet(-0.5f, -0.5f, 0.5f, 0.5f, 0.21f));
    const ColliderHandle pin = Sphere({0.f, 0.f, 0.f}, 0.1f);
    const ColliderHandle ahead = Band(FlatSheet(2.f, -0.5f, 2.2f, 0.5f, 0.1f));
    for (const Vector3 direction : {Vector3(1.f, 0.f, 0.f), glm::normalize(Vector3(1.f, 1.f, 0.f)),
                                    Vector3(0.f, -1.f, 0.f), kForward, -kForward}) {
        SCOPED_TRACE(std::to_string(direction.x) + "," + std::to_string(direction.y) + "," +
                     std::to_string(direction.z));
        const std::vector<RaycastHit> hits = Sweep({0.f, 0.f, 0.f}, direction, 0.005f);
        ASSERT_EQ(hits.size(), 3u);
        // Ties at distance 0 come in creation order.
        EXPECT_EQ(hits[0].collider, under);
        EXPECT_EQ(hits[1].collider, twoLayersUp);
        EXPECT_EQ(hits[2].collider, pin);
        for (const RaycastHit& hit : hits) {
            EXPECT_EQ(hit.distance, 0.f);
            EXPECT_EQ(hit.point, Vector3(0.f));
            EXPECT_NEAR(glm::length(hit.normal + direction), 0.f, 1e-6f);
        }
    }
    const std::vector<RaycastHit> far = Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f});
    ASSERT_EQ(far.size(), 4u);
    EXPECT_EQ(far[3].collider, ahead);
}

TEST_F(PhysicsWorldTest, OverlapSphereFindsWhatItTouches) {
    const ColliderHandle pin = Sphere({1.f, 0.f, 0.f}, 0.2f);
    const ColliderHandle box = world.AddBox({0.1f, 0.1f, 0.1f});
    ASSERT_TRUE(world.SetPose(box, {0.f, 1.f, 0.f}, glm::angleAxis(glm::radians(45.f), kForward)));
    const ColliderHandle capsule = world.AddCapsule(0.1f, 1.f, 2);
    ASSERT_TRUE(world.SetPose(capsule, {-1.f, 0.f, 0.f}, kNoRotation));
    const ColliderHandle band = Band(FlatSheet(-0.3f, -1.f, 0.3f, -0.8f, 0.f));

    struct Case {
        const char* name;
        Vector3 centre;
        float radius;
        std::uint32_t mask;
        std::vector<ColliderHandle> expected;
    };
    const float diagonal = 0.1f * std::sqrt(2.f);  // the turned box's corner points along y
    const std::vector<Case> cases = {
        {"reaches the pin", {0.5f, 0.f, 0.f}, 0.301f, PhysicsWorld::kAllLayers, {pin}},
        {"short of the pin", {0.5f, 0.f, 0.f}, 0.299f, PhysicsWorld::kAllLayers, {}},
        {"reaches the turned box's corner", {0.f, 1.f - diagonal - 0.2f, 0.f}, 0.201f, PhysicsWorld::kAllLayers, {box}},
        {"short of the turned box's corner", {0.f, 1.f - diagonal - 0.2f, 0.f}, 0.199f, PhysicsWorld::kAllLayers, {}},
        {"capsule side", {-1.3f, 0.4f, 0.f}, 0.201f, PhysicsWorld::kAllLayers, {capsule}},
        {"capsule masked out", {-1.3f, 0.4f, 0.f}, 0.201f, ~(1u << 2), {}},
        {"above the band face", {0.f, -0.9f, -0.5f}, 0.501f, PhysicsWorld::kAllLayers, {band}},
        {"short of the band face", {0.f, -0.9f, -0.5f}, 0.499f, PhysicsWorld::kAllLayers, {}},
        {"everything, in creation order", {0.f, 0.f, 0.f}, 2.f, PhysicsWorld::kAllLayers, {pin, box, capsule, band}},
        {"inside the pin", {1.f, 0.f, 0.f}, 0.01f, PhysicsWorld::kAllLayers, {pin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.OverlapSphere(c.centre, c.radius, c.mask), c.expected);
    }
}

TEST_F(PhysicsWorldTest, MovingAColliderMovesItInEveryQuery) {
    const ColliderHandle pin = Sphere({0.f, 0.f, 0.f}, 0.2f);
    ASSERT_TRUE(world.Raycast({0.f, 0.f, -10.f}, kForward, 100.f).has_value());

    ASSERT_TRUE(world.SetPose(pin, {5.f, 0.f, 0.f}, kNoRotation));
    EXPECT_FALSE(world.Raycast({0.f, 0.f, -10.f}, kForward, 100.f).has_value());
    EXPECT_TRUE(world.OverlapSphere({0.f, 0.f, 0.f}, 0.5f).empty());
    EXPECT_TRUE(Sweep({0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}).empty());
    std::optional<RaycastHit> hit = world.Raycast({5.f, 0.f, -10.f}, kForward, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 10.f - 0.2f, 1e-5f);
    EXPECT_EQ(Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}).size(), 1u);

    // Scale grows a sphere by its largest component; pulling it toward the camera shortens the ray.
    ASSERT_TRUE(world.SetPose(pin, {5.f, 0.f, -1.f}, kNoRotation, {1.f, 3.f, 1.f}));
    hit = world.Raycast({5.f, 0.f, -10.f}, kForward, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 9.f - 0.6f, 1e-5f);
    EXPECT_EQ(world.OverlapSphere({5.f, 0.9f, -1.f}, 0.31f).size(), 1u);

    // A band turned and stretched by its pose.
    const ColliderHandle band = Band(FlatSheet(0.f, -0.1f, 1.f, 0.1f, 0.f));
    ASSERT_TRUE(world.SetPose(band, {-3.f, 0.f, 0.f}, glm::angleAxis(glm::radians(90.f), kForward), {2.f, 1.f, 1.f}));
    EXPECT_TRUE(world.Raycast({-3.f, 1.9f, -10.f}, kForward, 100.f).has_value());  // stretched along y now
    EXPECT_FALSE(world.Raycast({-3.f, 2.1f, -10.f}, kForward, 100.f).has_value());
    EXPECT_FALSE(world.Raycast({-2.5f, 0.5f, -10.f}, kForward, 100.f).has_value());  // was there before the turn

    // A collider scaled to nothing is in no query.
    ASSERT_TRUE(world.SetPose(pin, {5.f, 0.f, 0.f}, kNoRotation, Vector3(0.f)));
    EXPECT_FALSE(world.Raycast({5.f, 0.f, -10.f}, kForward, 100.f).has_value());
    EXPECT_TRUE(world.OverlapSphere({5.f, 0.f, 0.f}, 0.5f).empty());
}

TEST_F(PhysicsWorldTest, ReshapingABandMovesItsCollider) {
    const Sheet before = FlatSheet(0.f, 0.f, 1.f, 0.2f, 0.f);
    const ColliderHandle band = Band(before, 0, 77);
    ASSERT_TRUE(world.Raycast({0.5f, 0.1f, -10.f}, kForward, 100.f).has_value());

    // The caller's arrays may go away: the world keeps its own copy.
    {
        Sheet after = FlatSheet(0.f, 2.f, 1.f, 2.2f, -0.1f);
        ASSERT_TRUE(world.SetMesh(band, after.vertices, after.indices));
        after.vertices.assign(4, Vector3(100.f));
    }
    EXPECT_FALSE(world.Raycast({0.5f, 0.1f, -10.f}, kForward, 100.f).has_value());
    std::optional<RaycastHit> hit = world.Raycast({0.5f, 2.1f, -10.f}, kForward, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, band);
    EXPECT_EQ(hit->userValue, 77u);
    EXPECT_NEAR(hit->distance, 9.9f, 1e-5f);
    EXPECT_EQ(Sweep({0.5f, 1.f, -0.1f}, {0.f, 1.f, 0.f}).size(), 1u);
    EXPECT_EQ(world.OverlapSphere({0.5f, 2.1f, 0.f}, 0.11f).size(), 1u);

    // A bad mesh is refused and the band keeps its shape.
    const std::vector<Vector3> three = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
    const std::vector<std::uint32_t> pastTheEnd = {0, 1, 3};
    const std::vector<std::uint32_t> notTriangles = {0, 1};
    const std::vector<Vector3> notFinite = {{0.f, 0.f, 0.f}, {NAN, 0.f, 0.f}, {0.f, 1.f, 0.f}};
    const std::vector<std::uint32_t> triangle = {0, 1, 2};
    EXPECT_FALSE(world.SetMesh(band, three, pastTheEnd));
    EXPECT_NE(world.LastError().find("past the"), std::string::npos);
    EXPECT_FALSE(world.SetMesh(band, three, notTriangles));
    EXPECT_FALSE(world.SetMesh(band, notFinite, triangle));
    EXPECT_TRUE(world.Raycast({0.5f, 2.1f, -10.f}, kForward, 100.f).has_value());

    // An empty mesh: the collider stays but nothing can hit it, until it gets triangles again.
    ASSERT_TRUE(world.SetMesh(band, {}, {}));
    EXPECT_FALSE(world.Raycast({0.5f, 2.1f, -10.f}, kForward, 100.f).has_value());
    EXPECT_TRUE(world.Contains(band));
    ASSERT_TRUE(world.SetMesh(band, three, triangle));
    EXPECT_TRUE(world.Raycast({0.2f, 0.2f, -10.f}, kForward, 100.f).has_value());
}


// A strip of many triangles (a tree with many levels), reshaped the way a sliding ring reshapes: the
// same triangles in new places, or triangles in a new order. Every query follows the new shape.
TEST_F(PhysicsWorldTest, ReshapingALongBandKeepsEveryQueryOnTheNewShape) {
    // 64 quads along x from 0 to 6.4, 0.2 high; `bend` lifts the far half by that much in y.
    auto strip = [](float bend, bool reversed) {
        Sheet s;
        s.vertices.clear();
        s.indices.clear();
        for (int i = 0; i <= 64; ++i) {
            const float x = 0.1f * static_cast<float>(i);
            const float y = i > 32 ? bend : 0.f;
            s.vertices.push_back({x, y, 0.f});
            s.vertices.push_back({x, y + 0.2f, 0.f});
        }
        for (std::uint32_t q = 0; q < 64; ++q) {
            const std::uint32_t a = 2 * q;
            for (std::uint32_t v : {a, a + 2, a + 3, a, a + 3, a + 1}) s.indices.push_back(v);
        }
        if (reversed) std::reverse(s.indices.begin(), s.indices.end());
        return s;
    };
    struct Case {
        const char* name;
        float bend;
        bool reversed;
        Vector3 scale;
    };
    const Case cases[] = {
        {"far half lifted", 3.f, false, Vector3(1.f)},
        {"far half lowered", -2.f, false, Vector3(1.f)},
        {"triangles in a new order", 3.f, true, Vector3(1.f)},
        {"scaled collider", 3.f, false, Vector3(2.f, 2.f, 1.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsWorld fresh;
        const Sheet straight = strip(0.f, false);
        const ColliderHandle band = fresh.AddMesh(straight.vertices, straight.indices);
        ASSERT_TRUE(fresh.SetPose(band, Vector3(0.f), kNoRotation, c.scale));
        const float sx = c.scale.x, sy = c.scale.y;
        ASSERT_TRUE(fresh.Raycast({5.f * sx, 0.1f * sy, -10.f}, kForward, 100.f).has_value());

        const Sheet bent = strip(c.bend, c.reversed);
        ASSERT_TRUE(fresh.SetMesh(band, bent.vertices, bent.indices));
        EXPECT_FALSE(fresh.Raycast({5.f * sx, 0.1f * sy, -10.f}, kForward, 100.f).has_value());
        EXPECT_TRUE(fresh.Raycast({5.f * sx, (c.bend + 0.1f) * sy, -10.f}, kForward, 100.f).has_value());
        EXPECT_TRUE(fresh.Raycast({1.f * sx, 0.1f * sy, -10.f}, kForward, 100.f).has_value());
        // A sweep across the moved half meets it; one across where it was meets nothing.
        EXPECT_EQ(fresh.BoxCastAll({5.f * sx, (c.bend - 1.f) * sy, 0.f}, {0.01f, 0.01f, 0.2f}, kNoRotation,
                                   {0.f, 1.f, 0.f}, 2.f * std::fabs(sy))
                      .size(),
                  1u);
        EXPECT_TRUE(fresh.OverlapSphere({5.f * sx, 0.1f * sy, 0.f}, 0.05f).empty());
        EXPECT_EQ(fresh.OverlapSphere({5.f * sx, (c.bend + 0.1f) * sy, 0.f}, 0.05f).size(), 1u);
    }
}
TEST_F(PhysicsWorldTest, RemovedCollidersAreGoneAndTheirHandlesStale) {
    const ColliderHandle pin = Sphere({0.f, 0.f, 0.f}, 0.2f);
    const ColliderHandle band = Band(FlatSheet(-1.f, -1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(world.ColliderCount(), 2u);

    ASSERT_TRUE(world.Remove(pin));
    EXPECT_FALSE(world.Contains(pin));
    EXPECT_EQ(world.ColliderCount(), 1u);
    std::optional<RaycastHit> hit = world.Raycast({0.f, 0.f, -10.f}, kForward, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, band);

    // The slot is reused, but the old handle does not name the new collider.
    const ColliderHandle other = Sphere({0.f, 0.f, 0.f}, 0.2f, 0, 5);
    EXPECT_EQ(other.index, pin.index);
    EXPECT_FALSE(world.Contains(pin));
    EXPECT_FALSE(world.SetPose(pin, {9.f, 9.f, 9.f}, kNoRotation));
    EXPECT_FALSE(world.Remove(pin));
    EXPECT_EQ(world.GetUserValue(pin), 0u);
    EXPECT_EQ(world.GetLayer(pin), -1);
    hit = world.Raycast({0.f, 0.f, -10.f}, kForward, 100.f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, other);

    ASSERT_TRUE(world.Remove(band));
    ASSERT_TRUE(world.Remove(other));
    EXPECT_EQ(world.ColliderCount(), 0u);
    EXPECT_FALSE(world.Raycast({0.f, 0.f, -10.f}, kForward, 100.f).has_value());
    EXPECT_TRUE(Sweep({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}).empty());
    EXPECT_FALSE(world.Remove(ColliderHandle{}));
}

TEST_F(PhysicsWorldTest, BadArgumentsAreRefusedWithAReason) {
    const ColliderHandle pin = Sphere({0.f, 0.f, 0.f}, 0.2f);
    struct Case {
        const char* name;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"layer 32", !world.AddSphere(0.1f, 32).IsValid()},
        {"negative layer", !world.AddBox(Vector3(0.1f), -1).IsValid()},
        {"negative radius", !world.AddSphere(-0.1f).IsValid()},
        {"capsule height not a number", !world.AddCapsule(0.1f, NAN).IsValid()},
        {"box of infinite size", !world.AddBox({0.1f, INFINITY, 0.1f}).IsValid()},
        {"mesh index past the end",
         !world.AddMesh(std::vector<Vector3>(2), std::vector<std::uint32_t>{0, 1, 2}).IsValid()},
        {"position not a number", !world.SetPose(pin, {NAN, 0.f, 0.f}, kNoRotation)},
        {"zero rotation", !world.SetPose(pin, {0.f, 0.f, 0.f}, Quaternion(0.f, 0.f, 0.f, 0.f))},
        {"layer on a collider", !world.SetLayer(pin, 40)},
        {"ray with no direction", !world.Raycast({0.f, 0.f, -1.f}, Vector3(0.f), 10.f).has_value()},
        {"ray of negative length", !world.Raycast({0.f, 0.f, -1.f}, kForward, -1.f).has_value()},
        {"sweep of a flat box (a real one hits the pin)",
         Sweep({0.f, 0.f, -1.f}, kForward).size() == 1 &&
             world.BoxCastAll({0.f, 0.f, -1.f}, {0.1f, 0.f, 0.1f}, kNoRotation, kForward, 10.f).empty()},
        {"sweep with no direction",
         world.BoxCastAll({0.f, 0.f, -1.f}, Vector3(0.1f), kNoRotation, Vector3(0.f), 10.f).empty()},
        {"overlap of negative radius", world.OverlapSphere({0.f, 0.f, 0.f}, -1.f).empty()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.refused);
    }
    EXPECT_FALSE(world.LastError().empty());
    EXPECT_EQ(world.ColliderCount(), 1u);
    // The refused pose left the pin where it was.
    EXPECT_EQ(world.OverlapSphere({0.f, 0.f, 0.f}, 0.01f).size(), 1u);
}

}  // namespace
}  // namespace engine
