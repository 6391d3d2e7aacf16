/*
 * Runs the Transform shortcuts (moves, scales, rotations, shakes and punches) through real frames
 * and checks where the transform ends up. The fixture puts a child under a moved and scaled
 * parent, so that mixing up world and local space gives a wrong number instead of passing unseen.
 * Moves and scales are driven by a table; rotations are compared as orientations; shakes are
 * recorded frame by frame with a fixed seed and checked against their bounds. The last test covers
 * killing by transform and by the death of the object.
 */
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Rotations compare as orientations (q and -q are the same one).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, so a
    // margin of 1e-4 lets through a difference of about 1.6 degrees.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f);
}

class TransformTweenTest : public ::testing::Test {
protected:
    TransformTweenTest() : parent(GameObject::Create("P")), child(GameObject::Create("C", &parent.transform())) {
        // A parent that moves and scales makes world and local targets differ.
        parent.transform().SetLocalPosition({10.f, 0.f, 0.f});
        parent.transform().SetLocalScale(Vector3(2.f));
        // In world space the child is at (10 + 2 * 1, 2 * 2, 2 * 3) = (12, 4, 6). The single-axis
        // world moves below expect these numbers on the axes they leave alone.
        child.transform().SetLocalPosition({1.f, 2.f, 3.f});
    }
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }

    // Must stay first: members are built in declaration order, and creating the two objects needs
    // a running engine, the child also its parent.
    Engine engine;
    GameObject& parent;
    GameObject& child;
};

TEST_F(TransformTweenTest, MovesAndScalesEndWhereTheySay) {
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vector3(Transform&)> read;
        Vector3 expected;
    };
    const std::vector<Case> cases = {
        {"DOMove", [](Transform& t) { return t.DOMove({0.f, 4.f, 8.f}, 0.5f); },
         [](Transform& t) { return t.position(); }, {0.f, 4.f, 8.f}},
        {"DOMoveX keeps y and z", [](Transform& t) { return t.DOMoveX(20.f, 0.5f); },
         [](Transform& t) { return t.position(); }, {20.f, 4.f, 6.f}},
        {"DOMoveY", [](Transform& t) { return t.DOMoveY(-1.f, 0.5f); }, [](Transform& t) { return t.position(); },
         {12.f, -1.f, 6.f}},
        {"DOMoveZ", [](Transform& t) { return t.DOMoveZ(0.f, 0.5f); }, [](Transform& t) { return t.position(); },
         {12.f, 4.f, 0.f}},
        {"DOLocalMove", [](Transform& t) { return t.DOLocalMove({5.f, 5.f, 5.f}, 0.5f); },
         [](Transform& t) { return t.localPosition(); }, {5.f, 5.f, 5.f}},
        {"DOLocalMoveX", [](Transform& t) { return t.DOLocalMoveX(-3.f, 0.5f); },
         [](Transform& t) { return t.localPosition(); }, {-3.f, 2.f, 3.f}},
        {"DOLocalMoveY", [](Transform& t) { return t.DOLocalMoveY(7.f, 0.5f); },
         [](Transform& t) { return t.localPosition(); }, {1.f, 7.f, 3.f}},
        {"DOLocalMoveZ", [](Transform& t) { return t.DOLocalMoveZ(-2.f, 0.5f); },
         [](Transform& t) { return t.localPosition(); }, {1.f, 2.f, -2.f}},
        {"DOScale uniform", [](Transform& t) { return t.DOScale(3.f, 0.5f); },
         [](Transform& t) { return t.localScale(); }, Vector3(3.f)},
        {"DOScale vector", [](Transform& t) { return t.DOScale(Vector3(1.f, 2.f, 3.f), 0.5f); },
         [](Transform& t) { return t.localScale(); }, {1.f, 2.f, 3.f}},
        {"DOScaleX", [](Transform& t) { return t.DOScaleX(0.5f, 0.5f); }, [](Transform& t) { return t.localScale(); },
         {0.5f, 1.f, 1.f}},
        {"DOScaleY", [](Transform& t) { return t.DOScaleY(0.5f, 0.5f); }, [](Transform& t) { return t.localScale(); },
         {1.f, 0.5f, 1.f}},
        {"DOScaleZ", [](Transform& t) { return t.DOScaleZ(0.5f, 0.5f); }, [](Transform& t) { return t.localScale(); },
         {1.f, 1.f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one child, so position and scale are put back before each; the
        // single-axis cases depend on the untouched axes.
        child.transform().SetLocalPosition({1.f, 2.f, 3.f});
        child.transform().SetLocalScale(Vector3(1.f));
        Tween t = c.make(child.transform());
        EXPECT_EQ(t.Target(), child.transform().GetInstanceID());
        // Runs 0.75 s for tweens of 0.5 s, so the check also shows that the value holds after the
        // end.
        Run(3, 0.25f);
        EXPECT_TRUE(t.IsComplete());
        ExpectNear(c.read(child.transform()), c.expected);
    }
}

TEST_F(TransformTweenTest, EulerRotationTurnsTheShortWayUnlessToldOtherwise) {
    Transform& t = child.transform();
    t.SetLocalEulerAngles({0.f, 0.f, 350.f});
    // From 350 to 10 the short way is +20 degrees, so halfway is 360, the same as 0. Plain
    // interpolation of the numbers would pass through 180.
    t.DOLocalRotate({0.f, 0.f, 10.f}, 1.f).SetEase(Ease::Linear);
    Run(2, 0.25f);
    // Half way the short way round is 0 degrees, not 180.
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 0.f, 0.f}));
    Run(2, 0.25f);
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 0.f, 10.f}));

    t.SetLocalEulerAngles({0.f, 0.f, 0.f});
    // As an orientation 360 equals 0, so the short way would not move at all. This mode keeps the
    // full turn, which shows as 90 degrees after a quarter of the time.
    t.DOLocalRotate({0.f, 0.f, 360.f}, 1.f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Run(1, 0.25f);
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 0.f, 90.f}));
    Run(1, 0.25f);
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 0.f, 180.f}));

    // Relative: turn by 90 from wherever it is, and incremental loops keep adding.
    Run(2, 0.25f);  // the full turn ends first
    t.SetLocalEulerAngles({0.f, 0.f, 30.f});
    t.DOLocalRotate({0.f, 0.f, 90.f}, 1.f).SetRelative().SetEase(Ease::Linear).SetLoops(2, LoopType::Incremental);
    // 1.5 s covers the first loop, from 30 to 120, and half of the second, which adds another 45:
    // 165 degrees in total.
    Run(6, 0.25f);
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 0.f, 120.f + 90.f * 0.5f}));

    Transform& w = parent.transform();
    w.DORotate({0.f, 0.f, 90.f}, 0.5f);
    w.DORotateQuaternion(QuaternionFromEuler({0.f, 0.f, -45.f}), 0.5f).SetDelay(1.f);
    Run(2, 0.25f);
    ExpectSameRotation(w.rotation(), QuaternionFromEuler({0.f, 0.f, 90.f}));
    // 2.5 s have passed by the end of this run, beyond the 1.5 s of delay and turn. It also lets
    // the looping tween on the child run out, so it cannot interfere with the rotation that
    // follows.
    Run(8, 0.25f);
    ExpectSameRotation(w.rotation(), QuaternionFromEuler({0.f, 0.f, -45.f}));
    t.DOLocalRotateQuaternion(QuaternionFromEuler({0.f, 90.f, 0.f}), 0.5f);
    Run(2, 0.25f);
    ExpectSameRotation(t.localRotation(), QuaternionFromEuler({0.f, 90.f, 0.f}));
}

// Samples every frame of a shake, seeded.
std::vector<Vector3> ShakePath(Transform& t, Engine& engine, uint64_t seed, bool rotation, bool planar) {
    // Seeded before the shake is made, so that its random numbers come from this seed whether they
    // are drawn at creation or later.
    Random::InitState(seed);
    // With rotation set, planar is ignored. Otherwise planar picks the overload with one strength,
    // and the other branch gives a strength per axis.
    if (rotation) t.DOShakeRotation(0.5f, Vector3(0.f, 0.f, 20.f));
    else if (planar) t.DOShakePosition(0.5f, 0.5f);
    else t.DOShakePosition(0.5f, Vector3(0.2f, 0.4f, 0.f));
    std::vector<Vector3> path;
    // The shake lasts 0.5 s, which is 8 of these 12 frames; the rest show it resting at its start.
    // That lets callers run several shakes in a row from the same place.
    for (int i = 0; i < 12; ++i) {
        engine.Tick(1.f / 16.f);
        path.push_back(rotation ? t.localEulerAngles() : t.localPosition());
    }
    return path;
}

TEST_F(TransformTweenTest, ShakesStayWithinStrengthRepeatWithTheSeedAndEndAtTheStart) {
    Transform& t = child.transform();
    const Vector3 start = t.localPosition();
    auto a = ShakePath(t, engine, 7, false, true);
    auto b = ShakePath(t, engine, 7, false, true);
    auto c = ShakePath(t, engine, 8, false, true);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    bool moved = false;
    for (const auto& p : a) {
        // A single strength bounds the length of the offset, while the vector form below bounds
        // each axis on its own.
        EXPECT_LE(glm::length(p - start), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, start.z) << "a single strength shakes in the screen plane";
        moved = moved || glm::length(p - start) > 0.05f;
    }
    // Guards the bounds above, which a shake that does not move would also meet.
    EXPECT_TRUE(moved);
    ExpectNear(a.back(), start);

    auto v = ShakePath(t, engine, 3, false, false);
    for (const auto& p : v) {
        EXPECT_LE(std::abs(p.x - start.x), 0.2f + 1e-4f);
        EXPECT_LE(std::abs(p.y - start.y), 0.4f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, start.z);
    }
    ExpectNear(v.back(), start);

    auto r = ShakePath(t, engine, 5, true, false);
    float widest = 0.f;
    for (const auto& e : r) {
        // Euler angles may come back as 350 instead of -10. The remainder maps them to -180 to
        // 180, so the size of the swing can be compared with the strength.
        float z = std::remainder(e.z, 360.f);
        EXPECT_LE(std::abs(z), 20.f + 1e-3f);
        EXPECT_NEAR(std::remainder(e.x, 360.f), 0.f, 1e-3f);
        widest = std::max(widest, std::abs(z));
    }
    EXPECT_GT(widest, 5.f);
    EXPECT_NEAR(std::remainder(r.back().z, 360.f), 0.f, 1e-3f);
}

TEST_F(TransformTweenTest, PunchScaleSwingsBothWaysAndSettles) {
    Transform& t = child.transform();
    t.DOPunchScale(Vector3(0.5f), 0.5f, 6, 0.5f);
    float most = 1.f, least = 1.f;
    // 40 steps of 1/64 s make 0.625 s, a little more than the punch, and are fine enough to catch
    // the swings close to their extremes.
    for (int i = 0; i < 40; ++i) {
        engine.Tick(1.f / 64.f);
        most = std::max(most, t.localScale().x);
        least = std::min(least, t.localScale().x);
    }
    EXPECT_GT(most, 1.3f);
    // The punch of 0.5 on a scale of 1 may reach 1.5 at most. The swing back is limited to 0.5 *
    // 0.5 = 0.25 below 1, which gives the 0.75 further down.
    EXPECT_LE(most, 1.5f + 1e-4f);
    EXPECT_LT(least, 0.95f);
    EXPECT_GE(least, 0.75f - 1e-4f);  // springs back by at most elasticity of the punch
    ExpectNear(t.localScale(), Vector3(1.f));
}

TEST_F(TransformTweenTest, KillByTransformAndDeathOfItsObject) {
    Transform& t = child.transform();
    t.DOLocalMoveX(100.f, 1.f);
    t.DOScale(5.f, 1.f);
    engine.Tick(0.25f);
    // Returns how many tweens it stopped, here the move and the scale, which both have this
    // transform as their target.
    EXPECT_EQ(DOTween::Kill(t), 2);
    const Vector3 frozen = t.localPosition();
    engine.Tick(0.25f);
    ExpectNear(t.localPosition(), frozen);

    Tween shake = parent.transform().DOShakePosition(1.f);
    Tween move = child.transform().DOMove({0.f, 0.f, 0.f}, 1.f);
    engine.Tick(0.25f);
    DestroyImmediate(parent);  // takes the child with it
    // From here on the checks use just the tween handles, since both objects are gone.
    engine.Tick(0.25f);
    EXPECT_FALSE(shake.IsActive());
    EXPECT_FALSE(move.IsActive());
}

}  // namespace
