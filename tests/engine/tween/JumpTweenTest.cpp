/*
 * Covers the jump tweens, which move a transform to a target while adding a series of arcs to its
 * height. The arc formula, Transform::JumpHeight, is checked on its own first; then whole jumps
 * run through Engine::Tick, in world and in local space. The last tests pin down when the start
 * position is read and what happens to the tween when its object is destroyed.
 */
#include "engine/core/Engine.h"
#include "engine/core/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

class JumpTweenTest : public ::testing::Test {
protected:
    void Run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) engine.Tick(dt);
    }
    Engine engine;
};

// The height of the arcs themselves: zero at each landing, jumpPower at each top.
TEST_F(JumpTweenTest, ArcsPeakAtTheirMiddleAndLandBetween) {
    struct Case {
        float progress;
        int jumps;
        float height;
    };
    // Progress is split evenly over the jumps, and each arc is a parabola. One jump at 0.25 gives
    // 4 * 3 * 0.25 * 0.75 = 2.25, while two jumps at 0.25 are at the middle of the first arc, so
    // 3. The last row shows that zero jumps count as one.
    for (const Case& c : std::vector<Case>{{0.5f, 1, 3.f}, {0.25f, 2, 3.f}, {0.5f, 2, 0.f}, {0.75f, 2, 3.f},
                                           {1.f / 6.f, 3, 3.f}, {0.f, 3, 0.f}, {1.f, 3, 0.f}, {0.25f, 1, 2.25f},
                                           {0.5f, 0, 3.f}}) {
        EXPECT_NEAR(Transform::JumpHeight(c.progress, 3.f, c.jumps), c.height, 1e-4f)
            << "progress " << c.progress << ", " << c.jumps << " jumps";
    }
}

TEST_F(JumpTweenTest, HopsTwiceAndLandsExactlyOnTheTarget) {
    GameObject& go = GameObject::Create("Ball");
    go.transform().SetPosition({0.f, 0.f, 0.f});
    go.transform().DOJump({4.f, 0.f, 0.f}, 2.f, 2, 1.f).SetEase(Ease::Linear);
    std::vector<float> heights;
    bool landedBetween = false;
    // At linear ease x advances 0.04 per step. Frames 25 and 75 are at the arc tops, and frame 50
    // is at x = 2, where the height check needs a sample almost exactly on the landing.
    for (int i = 0; i < 100; ++i) {
        engine.Tick(0.01f);
        Vector3 p = go.transform().position();
        heights.push_back(p.y);
        // Halfway along the way it touches the ground between the two arcs.
        if (std::abs(p.x - 2.f) < 0.05f && p.y < 0.05f) landedBetween = true;
    }
    EXPECT_TRUE(landedBetween);
    float top = *std::max_element(heights.begin(), heights.end());
    EXPECT_NEAR(top, 2.f, 0.01f);
    EXPECT_EQ(go.transform().position(), Vector3(4.f, 0.f, 0.f));
}

TEST_F(JumpTweenTest, StartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject& parent = GameObject::Create("P");
    parent.transform().SetPosition({10.f, 0.f, 0.f});
    GameObject& go = GameObject::Create("Ball", &parent.transform());
    go.transform().SetLocalPosition({0.f, 0.f, 0.f});
    go.transform().DOLocalJump({0.f, 5.f, 0.f}, 1.f, 1, 0.5f).SetDelay(0.2f);
    Run(10, 0.01f);
    // Only 0.1 s of the 0.2 s delay has passed, so the tween must not have read its start yet.
    go.transform().SetLocalPosition({1.f, 0.f, 0.f});  // moved during the delay
    Run(12, 0.01f);
    // At 0.22 s the jump is 0.02 s old and x must still be close to 1. A start captured at
    // creation would have pulled x back to 0.
    EXPECT_NEAR(go.transform().localPosition().x, 1.f, 0.2f);
    Run(80, 0.01f);
    EXPECT_EQ(go.transform().localPosition(), Vector3(0.f, 5.f, 0.f));
    EXPECT_NEAR(go.transform().position().x, 10.f, 1e-5f);
}

TEST_F(JumpTweenTest, DiesWithItsTarget) {
    GameObject& go = GameObject::Create("Ball");
    Tween t = go.transform().DOJump({1.f, 0.f, 0.f}, 1.f, 3, 1.f);
    Run(5, 0.02f);
    DestroyImmediate(go);
    Run(5, 0.02f);
    // Only 0.1 s of the 1 s jump had run, so the tween ends as killed and must not report
    // completion.
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
}

}  // namespace
