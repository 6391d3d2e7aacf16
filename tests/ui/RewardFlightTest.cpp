// Reward flights, effects by name and the press effect, with the game's own templates: a flight ends
// at its target, calls back once and is back in the pool a second after it lands, trail included; the
// shadow mode lifts the icon off its shadow by the body's scale; a missing effect is logged and gives
// nothing; an effect takes the version that fits where it plays.
#include "UiFrameworkTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "shell/DebugLog.h"
#include "ui/AnimationBounce.h"
#include "ui/DynamicButton.h"
#include "ui/FlyItem.h"
#include "ui/GameObjPool.h"
#include "ui/ParticleEffect.h"

#include <cmath>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

constexpr const char* kCoin = "Sprite/ui2/gold";

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

class RewardFlightTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
    }
    void TearDown() override {
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
    }
    size_t Parked(const char* name) { return GameObjPool::Shared().ParkedCount(Resources::Template(name)); }
};

// The standard world flight and a canvas item's own flight both land exactly on the target, once, and
// go back to the pool with their trail a second later; the next request gets the same object back.
TEST_F(RewardFlightTest, AFlightEndsAtItsTargetCallsBackOnceAndReturnsToThePool) {
    struct Case {
        const char* what;
        bool canvas;
        Vector3 start, target;
        bool rotate;
    };
    const Case cases[] = {
        {"world item", false, {-2.f, 1.f, 0.f}, {3.f, 6.f, 0.f}, true},
        {"canvas item", true, {200.f, 300.f, 0.f}, {800.f, 1700.f, 0.f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int started = 0, landed = 0;
        Vector3 landedAt(0.f);
        FlyItem* item = nullptr;
        const char* tpl = c.canvas ? FlyItem::UITemplate : FlyItem::WorldTemplate;
        if (!c.canvas) {
            item = FlyItem::Fly(kCoin, c.start, c.target, 1.2f, 0.2f, c.rotate, [&] { ++started; },
                                [&] {
                                    ++landed;
                                    landedAt = item->transform().position();
                                });
        } else {
            item = FlyItem::CreateUIItem();
            ASSERT_NE(item, nullptr);
            item->Init(kCoin, c.start);
            item->AppendCallback([&] { ++started; });
            item->Show(1.f, 0.3f);
            item->AddTrail(FlyItem::TrailTemplate);
            item->FlyTo(c.target, [&] {
                ++landed;
                landedAt = item->transform().position();
            });
        }
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->m_trail) << "the trail came from the pool";
        const size_t parkedBefore = Parked(tpl);
        const size_t trailsBefore = Parked(FlyItem::TrailTemplate);
        Ref<GameObject> go(item->gameObject());
        Ref<GameObject> trail(item->m_trail.Get());
        Seconds(1.5f);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(landed, 1);
        EXPECT_LT(Distance(landedAt, c.target), 1e-3f);
        ASSERT_TRUE(go);
        EXPECT_FALSE(go->activeSelf()) << "gone from view once landed";
        ASSERT_NE(go->transform().parent(), nullptr);
        EXPECT_EQ(go->transform().parent()->gameObject().name(), FlyItem::EffectLayerName)
            << "flown over everything, and not yet in the pool: it waits a second";
        Seconds(1.f);
        EXPECT_EQ(Parked(tpl), parkedBefore + 1);
        EXPECT_EQ(Parked(FlyItem::TrailTemplate), trailsBefore + 1);
        EXPECT_FALSE(trail->activeSelf());
        EXPECT_EQ(landed, 1) << "called back once only";

        FlyItem* again = c.canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
        EXPECT_EQ(&again->gameObject(), go.Get()) << "the pool gives the parked item back";
        EXPECT_FALSE(again->m_trail) << "a recycled item starts without a trail";
        GameObjPool::Shared().Return(again->gameObject());
    }
}

// In shadow mode the body sits ((1 - sx) k, (sy - 1) k, sz) from the shadow, k = 200 on a canvas and 2
// in the world: the icon lifts up and to the left as it grows.
TEST_F(RewardFlightTest, ShadowModeLiftsTheBodyByItsScale) {
    struct Case {
        bool canvas;
        float k;
    };
    for (const Case c : {Case{true, 200.f}, Case{false, 2.f}}) {
        SCOPED_TRACE(c.canvas ? "canvas" : "world");
        FlyItem* item = c.canvas ? FlyItem::CreateUIItem() : FlyItem::Create(nullptr, FlyItem::WorldTemplate);
        ASSERT_NE(item, nullptr);
        item->Init(kCoin, Vector3(0.f));
        item->FloatShow(1.5f, 0.3f);
        ASSERT_TRUE(item->m_shadow);
        EXPECT_TRUE(item->m_shadow->activeSelf());
        Seconds(0.6f);
        Transform& body = *item->m_body;
        EXPECT_NEAR(body.localScale().x, 1.5f, 1e-4f);
        EXPECT_NEAR(body.localPosition().x, -0.5f * c.k, 1e-3f);
        EXPECT_NEAR(body.localPosition().y, 0.5f * c.k, 1e-3f);
        EXPECT_NEAR(body.localPosition().z, 1.5f, 1e-4f);
        // Show is the plain mode: no shadow, and the body is left where it is.
        item->Init(kCoin, Vector3(0.f));
        item->Show(1.f, 0.2f);
        EXPECT_FALSE(item->m_shadow->activeSelf());
        Seconds(0.4f);
        EXPECT_EQ(body.localPosition(), Vector3(0.f));
        GameObjPool::Shared().Return(item->gameObject());
    }
}

// The curved flight ends on the target at depth 0, calls back once, and its bend stays within the
// documented reach: the control point is at most 0.6 of the distance off the straight line.
TEST_F(RewardFlightTest, ACurvedFlightReachesItsTargetOnce) {
    FlyItem* item = FlyItem::CreateUIItem();
    ASSERT_NE(item, nullptr);
    const Vector3 start(100.f, 100.f, 0.f), target(900.f, 1500.f, 0.f);
    item->Init(kCoin, start);
    int landed = 0;
    item->BezierFlyTo(target, 2000.f, [&] { ++landed; });
    Ref<GameObject> go(item->gameObject());
    Frames(2);
    ASSERT_GE(item->BezierProgress(), 0.f);
    const float distance = Distance(start, target);
    const Vector3 c = item->BezierControl();
    const Vector3 base = start + (target - start) * 0.1f;
    EXPECT_LE(Distance(c, base), distance * 0.6f + 1e-2f);
    for (int i = 0; i < 120 && landed == 0; ++i) Frame();
    EXPECT_EQ(landed, 1);
    EXPECT_LT(Distance(go->transform().position(), target), 1e-2f);
    EXPECT_FALSE(go->activeSelf());
    Seconds(1.2f);
    EXPECT_EQ(landed, 1);
}

// A name without a template is logged with the effect's name and gives nothing.
TEST_F(RewardFlightTest, AMissingEffectIsLoggedAndGivesNothing) {
    EXPECT_EQ(ParticleEffect::Play("nope", Vector3(0.f)), nullptr);
    const auto logs = DebugLog::Logs(ParticleEffect::kModule);
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("effect not fount: nope"), std::string::npos) << logs.back();
}

// An effect played over the board shows its world version, one played on a canvas its canvas
// version, at the place asked for; it is parked again after its duration.
TEST_F(RewardFlightTest, AnEffectTakesTheVersionThatFitsWhereItPlays) {
    struct Case {
        const char* what;
        Transform* parent;
        bool ui;
    };
    const Case cases[] = {{"world", nullptr, false}, {"canvas", &mainCanvas->transform(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 at(120.f, 340.f, 0.f);
        GameObject* fx = ParticleEffect::Play("hitglowSmall", at, 0.5f, 1.f, c.parent);
        ASSERT_NE(fx, nullptr);
        EXPECT_LT(Distance(fx->transform().position(), at), 1e-3f);
        Transform* ui = fx->transform().Find("UI");
        Transform* world = fx->transform().Find("World");
        ASSERT_TRUE(ui && world);
        EXPECT_EQ(ui->gameObject().activeSelf(), c.ui);
        EXPECT_EQ(world->gameObject().activeSelf(), !c.ui);
        Ref<GameObject> ref(*fx);
        Seconds(0.7f);
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->activeSelf()) << "back in the pool after its duration";
    }
}

// The press effect: down shrinks to the pressed scale, up restores the scale it had at start.
TEST_F(RewardFlightTest, APressedButtonShrinksAndSpringsBack) {
    GameObject& go = GameObject::Create("Play", &mainCanvas->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta({400.f, 200.f});
    go.AddComponent<Image>();
    go.transform().SetLocalScale(Vector3(1.2f));
    auto& press = go.AddComponent<DynamicButton>();
    Frame();
    const Vector2 at = CenterOf(go);
    Input::FeedPointerDown(0, at);
    Frame();
    EXPECT_EQ(go.transform().localScale(), press.m_pressedScale);
    EXPECT_EQ(press.m_pressedScale, Vector3(0.9f));
    Input::FeedPointerUp(0, at);
    Frame();
    EXPECT_EQ(go.transform().localScale(), Vector3(1.2f));
}

}  // namespace

namespace {

// A bounce starts at its start point, rises between hops and comes down on the ground, ends at its end
// point, and stops where it is when disabled.
TEST_F(RewardFlightTest, ABounceHopsFromStartToEndAndStopsWhenDisabled) {
    GameObject& go = GameObject::Create("Bouncy");
    auto& bounce = go.AddComponent<AnimationBounce>();
    bounce.m_from = Vector3(0.f, 0.f, 0.f);
    bounce.m_to = Vector3(4.f, 0.f, 0.f);
    bounce.m_jumpPower = 1.f;
    bounce.m_jumpCount = 2;
    bounce.m_duration = 1.f;
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(go.transform().localPosition(), Vector3(0.f));
    EXPECT_NEAR(bounce.PositionAt(0.25f).y, 1.f, 1e-4f) << "the top of the first hop";
    EXPECT_NEAR(bounce.PositionAt(0.5f).y, 0.f, 1e-4f) << "down between hops";
    EXPECT_NEAR(bounce.PositionAt(0.5f).x, 2.f, 1e-4f);
    Seconds(0.25f);
    EXPECT_GT(go.transform().localPosition().y, 0.5f);
    go.SetActive(false);
    const Vector3 stopped = go.transform().localPosition();
    Seconds(0.5f);
    EXPECT_EQ(go.transform().localPosition(), stopped);
    go.SetActive(true);
    Seconds(1.2f);
    EXPECT_LT(Distance(go.transform().localPosition(), bounce.m_to), 1e-4f);
    EXPECT_FALSE(bounce.isJumping());
}

}  // namespace
