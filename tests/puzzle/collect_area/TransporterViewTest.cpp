/*
 * Tests how a transporter crate looks and moves, from the slots on its bubble to its departure,
 * plus the glow of the collect box row. The earlier tests take a crate straight from
 * GetTransporterGo and call its PhotoScript directly, while the last two play whole rounds through
 * the fixture's Start and Collect calls. Simulated time passes in Run and RunUntil, so the
 * expected values depend on the seconds given there. Crates built by hand inside a loop are
 * destroyed at the end of each pass, before the next colour is built.
 */
#include "CollectAreaFixture.h"

#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/collect_area/BubbleDeformer.h"
#include "puzzle/board/CableRenderer.h"
#include "puzzle/collect_area/CollectSprite.h"

#include <algorithm>
#include <set>

using namespace engine;

namespace {

using TransporterView = CollectAreaFixture;

// Compares alpha as well as the three colour channels, each within 1e-6, so a colour that differs
// only in transparency does not match.
bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
           std::abs(a.a - b.a) < 1e-6f;
}

// Takes the largest absolute x among the current vertices, so a bulge on either side counts. A
// mesh without vertices gives 0.
float MeshHalfWidth(const BubbleDeformer& bubble) {
    float x = 0.f;
    for (const auto& v : bubble.CurrentMesh()->vertices) x = std::max(x, std::abs(v.x));
    return x;
}

}  // namespace

TEST_F(TransporterView, EveryColourHasATemplateWhoseSocketsSitWhereTheRingsLand) {
    for (int colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        // Two plain targets and one special. The modulo wraps the second one back into 0 to 5:
        // colour 5 gives {5, 0, 104}.
        const std::vector<int> target = {colour, (colour + 1) % 6, 104};
        GameObject* go = area->GetTransporterGo(colour, target, area->m_currentTpParent[0].Get());
        ASSERT_NE(go, nullptr);
        auto* view = go->GetComponent<PhotoScript>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(static_cast<int>(view->mColorID), colour);
        EXPECT_EQ(view->CellCount(), 3);
        ASSERT_NE(view->m_bubble.Get(), nullptr);
        Transform* pos = view->GetPosTra(2);
        ASSERT_NE(pos, nullptr);
        EXPECT_EQ(pos, go->transform().Find("Root/box/pos"));

        // The bubble's children can hold other sprites too, so only renderers showing the socket
        // sprite count as slots. The checks below need them to come back in slot order, since slot
        // i is compared with target i.
        const auto sockets = view->m_bubble->gameObject().GetComponentsInChildren<SpriteRenderer>();
        std::vector<SpriteRenderer*> slots;
        for (auto* s : sockets) {
            if (s->sprite() == view->m_socketSprite) slots.push_back(s);
        }
        ASSERT_EQ(slots.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            // Ring i lands i steps along the local z of the pos node. TransformPoint turns that
            // into a world position, and only x and y are compared, so depth may differ.
            const Vector3 landing = pos->TransformPoint({0.f, 0.f, static_cast<float>(i) * PhotoScript::SlotStep});
            const Vector3 at = slots[static_cast<size_t>(i)]->transform().position();
            EXPECT_NEAR(at.x, landing.x, 1e-4f) << "slot " << i;
            EXPECT_NEAR(at.y, landing.y, 1e-4f) << "slot " << i;
            EXPECT_TRUE(Near(slots[static_cast<size_t>(i)]->color(), PhotoScript::SlotColor(target[static_cast<size_t>(i)])));
        }
        // Special slots carry a star; plain ones do not.
        EXPECT_NE(slots[2]->transform().Find("special"), nullptr);
        EXPECT_EQ(slots[0]->transform().Find("special"), nullptr);
        DestroyImmediate(*go);
    }
}

// Players who cannot tell the hues apart match rings to crates by a shape: every colour has its own
// mark on its bands (plain and special alike) and the same mark on its crate.
TEST_F(TransporterView, EveryColourHasItsOwnMarkOnItsBandsAndItsCrate) {
    std::set<int> seen;
    for (int colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        auto plain = BoardMaterials::Load(BoardMaterials::CablePath(colour));
        auto special = BoardMaterials::Load(BoardMaterials::CablePath(100 + colour));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(special, nullptr);
        // The two fallbacks differ on purpose: if both materials lacked the mark, -1 and -2 would
        // not match, and -1 also fails the range check below.
        const float mark = plain->GetFloat("_Mark", -1.f);
        EXPECT_EQ(special->GetFloat("_Mark", -2.f), mark);
        ASSERT_GE(mark, 0.f);
        ASSERT_LT(mark, static_cast<float>(CableRenderer::MarkKinds));
        // A set's insert reports false for a value it already holds, which is how a mark shared by
        // two colours shows up.
        EXPECT_TRUE(seen.insert(static_cast<int>(mark)).second) << "two colours share mark " << mark;

        GameObject* go = area->GetTransporterGo(colour, {colour, colour, colour}, area->m_currentTpParent[0].Get());
        ASSERT_NE(go, nullptr);
        Transform* badge = go->transform().Find("Root/box/bubble/mark");
        ASSERT_NE(badge, nullptr);
        auto* sprite = badge->gameObject().GetComponent<CollectSprite>();
        ASSERT_NE(sprite, nullptr);
        const std::string expected = std::string("Sprite/collect/mark_") +
                                     CableRenderer::MarkName(static_cast<CableRenderer::ColourMark>(static_cast<int>(mark)));
        EXPECT_EQ(sprite->m_sprite, expected);
        EXPECT_TRUE(Resources::Exists(expected + ".svg")) << expected;
        DestroyImmediate(*go);
    }
}

TEST_F(TransporterView, LoadingSwellsTheBubbleAndTheCrate) {
    GameObject* go = area->GetTransporterGo(1, {1, 1, 1}, area->m_currentTpParent[0].Get());
    ASSERT_NE(go, nullptr);
    auto& view = *go->GetComponent<PhotoScript>();
    BubbleDeformer& bubble = *view.m_bubble;
    Transform& body = view.m_cell->transform();
    // Measured at rest, before any ring is loaded, as the baseline for the bulge checked further
    // down.
    const float restHalfWidth = MeshHalfWidth(bubble);
    const float startY = body.localPosition().y;
    Run(0.1f);
    EXPECT_FLOAT_EQ(bubble.radius, -5.f) << "nothing moves before the first ring";

    view.SetExtrusionLevel(1);
    EXPECT_FLOAT_EQ(view.fTargetBubbleRadius, -9.f);
    // From -5 toward -9 at 50 units a second, 0.02 s covers one unit, hence -6.
    Run(0.02f);
    EXPECT_NEAR(bubble.radius, -6.f, 1e-4f) << "50 units a second toward the target";
    // The remaining 3 units take 0.06 s, so 0.1 s is enough to arrive. The tolerance of just over
    // 1 allows the radius to move about the target instead of resting on it.
    Run(0.1f);
    EXPECT_NEAR(bubble.radius, -9.f, 1.0001f);
    Run(0.1f);
    EXPECT_NEAR(bubble.radius, -9.f, 1.0001f) << "it stays around the target";
    EXPECT_GT(MeshHalfWidth(bubble), restHalfWidth + 0.05f) << "the sides bow out";
    EXPECT_NEAR(body.localScale().x, 1.1f, 1e-4f);
    EXPECT_GE(body.localPosition().y, startY - 1e-4f);
    EXPECT_LE(body.localPosition().y, startY + 0.1f + 1e-4f) << "it bobs up to 0.1 above its place";

    // The swelling compounds: 1.1 after the first load, 1.1 × 1.1 = 1.21 after the second.
    view.SetExtrusionLevel(2);
    Run(0.3f);
    EXPECT_NEAR(body.localScale().x, 1.21f, 1e-4f) << "each load swells it a tenth more";
    EXPECT_FLOAT_EQ(view.fTargetBubbleRadius, -11.f);

    view.superExtrusion();
    EXPECT_FLOAT_EQ(view.fTargetBubbleRadius, -12.1f);
    Run(0.5f);
    EXPECT_GT(body.localScale().x, 1.21f) << "a full crate keeps pulsing";
    // The upper bound is one more tenth on top of the second load: 1.21 × 1.1 = 1.331.
    EXPECT_LT(body.localScale().x, 1.21f * 1.1f + 1e-4f);
}

TEST_F(TransporterView, ExplosionRibbonsTakeTheMainColour) {
    struct Case {
        int main;
        std::vector<Color> ribbons;
    };
    const std::vector<Color> own = {Color::FromHex("#FF4B4B"), Color::FromHex("#3DB4FF"), Color::FromHex("#FFD800"),
                                    Color::FromHex("#47C95A")};
    const std::vector<Case> cases = {
        {0, {Color(1.f, 0.16470589f, 0.16470589f, 1.f)}},
        {1, {Color(0.f, 0.7032258f, 1.f, 1.f)}},
        {2, {Color(1.f, 0.84705883f, 0.f, 1.f)}},
        {3, {Color(1.f, 0.40784314f, 0.f, 1.f)}},
        {4, {Color(0.12941177f, 0.7058824f, 0.12941177f, 1.f)}},
        {5, {Color(0.5294118f, 0.011764706f, 0.7921569f, 1.f)}},
        {103, own},  // a special target keeps the effect's own ribbons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.main);
        // The remainder picks a plain template for a special target: 103 uses template 3, while
        // the target list still carries 103.
        GameObject* go = area->GetTransporterGo(c.main % 100, {c.main, 0, 0}, area->m_currentTpParent[0].Get());
        ASSERT_NE(go, nullptr);
        auto& view = *go->GetComponent<PhotoScript>();
        // Read before Explode, so the effect is compared with where the crate stood when it burst.
        const Vector3 body = view.m_cell->transform().position();
        view.Explode();

        // Looked up without running a frame, so the effect has to exist as soon as Explode
        // returns.
        GameObject* fx = GameObject::Find("/bottleexplosion(Clone)");
        ASSERT_NE(fx, nullptr);
        EXPECT_NEAR(fx->transform().position().x, body.x, 1e-4f);
        EXPECT_NEAR(fx->transform().position().y, body.y, 1e-4f);
        EXPECT_NEAR(fx->transform().localScale().x, 0.5f, 1e-6f);
        GameObject* ribbons = GameObject::Find("/bottleexplosion(Clone)/piaodai");
        ASSERT_NE(ribbons, nullptr);
        auto* particles = ribbons->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        ASSERT_EQ(particles->startColors.size(), c.ribbons.size());
        for (size_t i = 0; i < c.ribbons.size(); ++i) EXPECT_TRUE(Near(particles->startColors[i], c.ribbons[i])) << i;

        Run(0.1f);
        EXPECT_FALSE(particles->particles().empty()) << "it bursts on its first frame";
        EXPECT_FALSE(view.m_bubble->gameObject().activeSelf()) << "the crate is gone";
        // Ring positions follow the pos nodes, so moving a node out of sight takes its ring along.
        EXPECT_FLOAT_EQ(view.GetPosTra(0)->position().x, PhotoScript::OutOfSight.x) << "and its rings with it";
        // Together with the 0.1 s above this makes 2.1 s, just past the effect's life. The effect
        // must be gone before the next case, which looks it up by the same name.
        Run(2.f);
        EXPECT_EQ(GameObject::Find("/bottleexplosion(Clone)"), nullptr) << "the effect lasts 2 s";
        DestroyImmediate(*go);
    }
}

TEST_F(TransporterView, DepartureBurstsTheCrateAndDrivesTheCartOffToTheRight) {
    Start({{0, 1, 2}, {3, 4, 5}});
    CollectInTurn({0, 1});
    // This ring completes the first transporter {0, 1, 2} and so sets off the departure awaited on
    // the next line.
    Collect(2);
    ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
    PhotoScript* departing = View(0);
    ASSERT_NE(departing, nullptr);
    // The cart is destroyed during this test. A Ref turns false when that happens, where a plain
    // pointer would dangle.
    const Ref<GameObject> cart(departing->gameObject());
    const float startX = cart->transform().position().x;

    ASSERT_TRUE(RunUntil([&] { return GameObject::Find("/bottleexplosion(Clone)") != nullptr; }, 1.f));
    EXPECT_EQ(cart->transform().parent(), area->m_departParent.Get()) << "it left its place";
    Run(0.4f);
    ASSERT_TRUE(cart);
    EXPECT_GT(cart->transform().position().x, startX + 2.f);
    Run(0.3f);
    EXPECT_FALSE(cart) << "gone once the next one has arrived";
}

TEST_F(TransporterView, RowGlowsRedderAsItFills) {
    Start({{0, 0, 0}, {1, 1, 1}});
    // The waiting transporter wants only colour 0, so rings of colour 1 go to the boxes.
    CollectInTurn({1, 1});
    JamCollectBoxItem& first = *area->m_boxItemList[0];
    JamCollectBoxItem& empty = *area->m_boxItemList[4];
    EXPECT_TRUE(first.Glowing());
    EXPECT_FALSE(empty.Glowing());
    // Danger is the filled share of the whole row, not a state of this one box: two of five boxes
    // give 0.4, four give 0.8.
    const float twoOfFive = first.Danger();
    EXPECT_NEAR(twoOfFive, 0.4f, 1e-5f);
    const Color early = first.m_glow->m_color;

    CollectInTurn({1, 1});
    EXPECT_NEAR(first.Danger(), 0.8f, 1e-5f);
    const Color late = first.m_glow->m_color;
    // With less green the glow's colour shifts toward red.
    EXPECT_LT(late.g, early.g) << "redder";

    // Boxes emptied by an arrival stop glowing; the one left glows faintly.
    CollectInTurn({0, 0, 0});
    Run(1.5f);
    // Three rings of colour 0 send the first transporter away. The next one wants three of colour
    // 1 and takes them from the first three boxes, leaving the fourth ring in box 3; -1 marks an
    // empty box.
    ASSERT_EQ(Boxes(), (std::vector<int>{-1, -1, -1, 1, -1}));
    EXPECT_FALSE(first.Glowing());
    EXPECT_TRUE(area->m_boxItemList[3]->Glowing());
    // One filled box out of five gives 0.2.
    EXPECT_NEAR(area->m_boxItemList[3]->Danger(), 0.2f, 1e-5f);
}
