/*
 * Checks GameObjects as a tree: world poses built from parent transforms, reparenting, Euler
 * conversion, sibling order, and lookup by path, tag or component type. The fixture holds the
 * engine as a member, so each test gets a fresh one before its body runs. The static GameObject
 * calls are never handed that engine, so it has to exist before the first Create.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Compares component by component with an absolute tolerance, because composed rotations and
// scales leave small float errors.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class HierarchyTest : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(HierarchyTest, WorldPoseComposesParentTransforms) {
    auto& p = GameObject::Create("P");
    p.transform().SetLocalPosition({10, 0, 0});
    p.transform().SetLocalEulerAngles({0, 0, 90});
    p.transform().SetLocalScale({2, 2, 2});
    auto& c = GameObject::Create("C", &p.transform());
    c.transform().SetLocalPosition({1, 0, 0});
    // The parent's scale makes the offset (2,0,0), its 90 degree turn about z makes that (0,2,0),
    // and its position is added last, giving (10,2,0).
    ExpectNear(c.transform().position(), {10, 2, 0});
    c.transform().SetPosition({10, 0, 0});
    ExpectNear(c.transform().localPosition(), {0, 0, 0});
    ExpectNear(c.transform().InverseTransformPoint(c.transform().TransformPoint({3, 4, 5})), {3, 4, 5});
}

TEST_F(HierarchyTest, ReparentKeepsWorldPoseOrLocalValues) {
    auto& a = GameObject::Create("A");
    a.transform().SetLocalPosition({5, 5, 0});
    a.transform().SetLocalEulerAngles({0, 0, 45});
    auto& b = GameObject::Create("B");
    b.transform().SetLocalPosition({1, 2, 3});
    b.transform().SetLocalEulerAngles({0, 0, 30});

    // Without a second argument the world pose is kept, so the local values have to change: under
    // a parent turned by 45 degrees, a world angle of 30 needs a local one of -15.
    b.transform().SetParent(&a.transform());
    ExpectNear(b.transform().position(), {1, 2, 3});
    EXPECT_NEAR(b.transform().eulerAngles().z, 30.f, 1e-3f);

    auto& c = GameObject::Create("C");
    c.transform().SetLocalPosition({1, 0, 0});
    // Passing false keeps the local values instead, so the object moves in the world with its new
    // parent.
    c.transform().SetParent(&a.transform(), false);
    ExpectNear(c.transform().localPosition(), {1, 0, 0});
}

TEST_F(HierarchyTest, ReparentRefusesCycles) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B", &a.transform());
    // B already hangs below A, so this request would close a loop. It is refused and both parent
    // links stay as they were.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST_F(HierarchyTest, EulerRoundTrip) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{0, 0, 90}}, {{30, 0, 0}}, {{0, 45, 0}}, {{10, 20, 30}}, {{0, 0, 270}}};
    for (auto& c : cases) {
        Vector3 back = EulerFromQuaternion(QuaternionFromEuler(c.euler));
        Quaternion q1 = QuaternionFromEuler(c.euler), q2 = QuaternionFromEuler(back);
        // Different Euler triples can describe one rotation, so the rotations are compared and not
        // the angles. The absolute value is needed because q and -q are the same rotation, with a
        // dot product of -1.
        EXPECT_NEAR(std::fabs(glm::dot(q1, q2)), 1.f, 1e-4f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

TEST_F(HierarchyTest, FindByPathTagAndType) {
    auto& root = GameObject::Create("PinRoot");
    auto& a = GameObject::Create("A", &root.transform());
    auto& b = GameObject::Create("B", &a.transform());
    b.SetTag("Pin");
    EXPECT_EQ(GameObject::Find("/PinRoot"), &root);
    EXPECT_EQ(GameObject::Find("/PinRoot/A/B"), &b);
    EXPECT_EQ(GameObject::Find("A/B"), &b);
    EXPECT_EQ(GameObject::Find("/A"), nullptr);  // absolute paths start at a root
    EXPECT_EQ(GameObject::Find("/PinRoot/X"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Pin"), &b);
    a.SetActive(false);
    // B's own flag is still on; its inactive parent is enough to hide it from the tag search.
    EXPECT_EQ(GameObject::FindWithTag("Pin"), nullptr);
    EXPECT_EQ(b.Path(), "/PinRoot/A/B");
}

TEST_F(HierarchyTest, SiblingOrder) {
    auto& p = GameObject::Create("P");
    auto& a = GameObject::Create("a", &p.transform());
    auto& b = GameObject::Create("b", &p.transform());
    auto& c = GameObject::Create("c", &p.transform());
    // The order goes from a, b, c to c, a, b here, and to c, b, a once a is moved last.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(p.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    a.transform().SetAsLastSibling();
    EXPECT_EQ(p.transform().GetChild(2), &a.transform());
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
}

class Marker : public Component {};

TEST_F(HierarchyTest, FindObjectsOfTypeSkipsInactiveUnlessAsked) {
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    a.AddComponent<Marker>();
    b.AddComponent<Marker>();
    b.SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_NE(a.GetComponentInChildren<Marker>(), nullptr);
}

}  // namespace
