// Particles on a canvas: a world-space emitter leaves its particles where they were born (a trail),
// a local one carries them along; a rate per distance emits by the way moved, not by the frame.
#include "UiTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UIParticleSystem.h"

namespace {

using namespace engine;
using uitest::UiTest;

class UIParticleSystemTest : public UiTest {
protected:
    UIParticleSystem& MakeEmitter(bool worldSpace) {
        GameObject& canvasGo = GameObject::Create("Canvas");
        canvasGo.AddComponent<RectTransform>();
        canvasGo.AddComponent<Canvas>();
        GameObject& go = GameObject::Create("Fx", &canvasGo.transform());
        go.AddComponent<RectTransform>();
        auto& ps = go.AddComponent<UIParticleSystem>();
        ps.worldSpace = worldSpace;
        ps.burstCount = 1;
        ps.startSpeedMin = ps.startSpeedMax = 0.f;
        ps.startLifetimeMin = ps.startLifetimeMax = 5.f;
        ps.looping = true;
        ps.Stop(true);  // the burst it made on coming to life had the default settings
        ps.Play();
        return ps;
    }
    Engine engine;
};

TEST_F(UIParticleSystemTest, WorldSpaceParticlesStayBehindWhileLocalOnesFollow) {
    for (const bool worldSpace : {true, false}) {
        SCOPED_TRACE(worldSpace ? "world space" : "local space");
        engine.Clear();
        UIParticleSystem& ps = MakeEmitter(worldSpace);
        const float startX = ps.transform().position().x;
        ASSERT_EQ(ps.particles().size(), 1u);
        ps.transform().SetPosition(ps.transform().position() + Vector3(300.f, 0.f, 0.f));
        engine.Tick(1.f / 60.f);
        ASSERT_EQ(ps.particles().size(), 1u);
        const float x = ps.particles()[0].position.x;
        if (worldSpace) {
            EXPECT_NEAR(x, startX, 1e-3f) << "a trail particle stays where it was born";
        } else {
            EXPECT_NEAR(x, 0.f, 1e-3f) << "a local particle keeps its place on the element";
        }
    }
}

TEST_F(UIParticleSystemTest, RatePerDistanceFollowsTheWayMovedAndSpreadsAlongIt) {
    UIParticleSystem& ps = MakeEmitter(true);
    ps.rateOverDistance = 0.1f;  // one particle every 10 units
    ps.Clear();
    const Vector3 from = ps.transform().position();
    engine.Tick(1.f / 60.f);  // standing still emits nothing
    EXPECT_EQ(ps.particles().size(), 0u);
    ps.transform().SetPosition(from + Vector3(200.f, 0.f, 0.f));
    engine.Tick(1.f / 60.f);
    ASSERT_EQ(ps.particles().size(), 20u);
    // Spread over the way, not bunched at its end.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& p : ps.particles()) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
    }
    EXPECT_NEAR(minX, from.x + 10.f, 1e-2f);
    EXPECT_NEAR(maxX, from.x + 200.f, 1e-2f);
}

TEST_F(UIParticleSystemTest, ANonLoopingBurstEndsAndItsParticlesDieOfAge) {
    UIParticleSystem& ps = MakeEmitter(false);
    ps.looping = false;
    ps.duration = 0.2f;
    ps.burstCount = 5;
    ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
    ps.Stop(true);
    ps.Play();
    EXPECT_EQ(ps.particles().size(), 5u);
    for (int i = 0; i < 20; ++i) engine.Tick(1.f / 60.f);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particles().size(), 5u);
    for (int i = 0; i < 20; ++i) engine.Tick(1.f / 60.f);
    EXPECT_FALSE(ps.IsAlive());
}

}  // namespace

namespace {

// An emitter scaled to nothing, or one carried across the screen in one go, does not flood the canvas.
TEST_F(UIParticleSystemTest, ATrailNeverFloodsOnAJumpOrAtScaleZero) {
    UIParticleSystem& ps = MakeEmitter(true);
    ps.rateOverDistance = 1.f;
    ps.Clear();
    ps.transform().SetLocalScale(Vector3(0.f));
    ps.transform().SetPosition(ps.transform().position() + Vector3(50.f, 0.f, 0.f));
    engine.Tick(1.f / 60.f);
    EXPECT_EQ(ps.particles().size(), 0u);
    ps.transform().SetLocalScale(Vector3(1.f));
    engine.Tick(1.f / 60.f);
    ps.transform().SetPosition(ps.transform().position() + Vector3(5000.f, 0.f, 0.f));
    engine.Tick(1.f / 60.f);
    EXPECT_GT(ps.particles().size(), 0u);
    EXPECT_LE(ps.particles().size(), 64u);
}

}  // namespace
