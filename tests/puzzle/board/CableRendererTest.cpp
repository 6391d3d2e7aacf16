// How a ring's band is drawn: each colour's band carries that colour's mark, so the six colours differ
// by shape as well as by hue, and a refused pull's flash reads red on every colour.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CableRenderer.h"

#include <limits>

namespace boardtest {
namespace {

class CableRendererTest : public BoardTest {
protected:
    // The same two-pin ring once per colour (ring i has colour i), far enough apart not to touch.
    void BuildOneRingPerColour() {
        std::vector<PinData> pins;
        std::vector<CableData> cables;
        for (int colour = 0; colour < 6; ++colour) {
            const float y = 4.f - 1.6f * static_cast<float>(colour);
            pins.push_back(Pin(-2.f, y));
            pins.push_back(Pin(2.f, y));
            cables.push_back(Cable({2 * colour, 2 * colour + 1}, colour));
        }
        WriteLevel(1, Level(pins, cables));
        Build(1);
    }
};

// The band part's meshes when drawn at 60 pixels a unit.
std::vector<ScreenMesh> BandMeshes(CableRenderer& renderer) {
    RenderView view;
    view.pixelsPerUnit = 60.f;
    view.worldToScreen = glm::scale(Matrix4(1.f), Vector3(60.f, 60.f, 1.f));
    DrawList list;
    renderer.Emit(view, list);
    std::vector<ScreenMesh> out;
    for (const DrawCommand& c : list.Commands()) {
        if (c.key.sortingOrder != renderer.sortingOrder() + 2) continue;
        if (const auto* mesh = std::get_if<MeshCommand>(&c.content)) out.push_back(mesh->Mesh());
    }
    return out;
}

size_t BandVertices(CableRenderer& renderer) {
    size_t vertices = 0;
    for (const ScreenMesh& mesh : BandMeshes(renderer)) vertices += mesh.vertices.size();
    return vertices;
}

TEST_F(CableRendererTest, EveryMarkedColourDrawsItsMarksAlongTheBand) {
    BuildOneRingPerColour();
    for (int colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        LineControlScript* ring = RingAt(colour);
        ASSERT_NE(ring, nullptr);
        auto* renderer = ring->GetComponent<CableRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        Material& material = *renderer->sharedMaterial();
        const float mark = material.GetFloat("_Mark", 0.f);
        const size_t marked = BandVertices(*renderer);
        material.SetFloat("_Mark", 0.f);
        const size_t plain = BandVertices(*renderer);
        material.SetFloat("_Mark", mark);
        if (mark == 0.f) {
            EXPECT_EQ(marked, plain);
        } else {
            // A ring about 8.5 units round holds some twenty marks at least a few vertices each.
            EXPECT_GT(marked, plain + 60) << "mark " << mark;
        }
    }
}

// The refused-pull flash tints "_Color" toward (1, 0.5, 0.5): every band must turn visibly red, not
// just darker, while the grey tint of layer shading keeps the band's own hue.
TEST_F(CableRendererTest, TheFlashTurnsEveryBandRedAndShadingKeepsItsHue) {
    BuildOneRingPerColour();
    for (int colour = 0; colour < 6; ++colour) {
        SCOPED_TRACE(colour);
        auto* renderer = RingAt(colour)->GetComponent<CableRenderer>();
        Material& material = *renderer->sharedMaterial();
        const Color main = material.GetColor("_MainColor", Color::White());
        const Color before = material.color();

        material.SetColor(Color(1.f, 0.5f, 0.5f, 1.f));
        auto flashed = BandMeshes(*renderer);
        ASSERT_FALSE(flashed.empty());
        const Color f = flashed.front().vertices.front().color;
        EXPECT_GT(f.r, 0.8f);
        EXPECT_GT(f.r, 2.f * std::max(f.g, f.b)) << f.r << " " << f.g << " " << f.b;

        material.SetColor(Color(0.8f, 0.8f, 0.8f, 1.f));
        auto shaded = BandMeshes(*renderer);
        ASSERT_FALSE(shaded.empty());
        const Color s = shaded.front().vertices.front().color;
        EXPECT_NEAR(s.r, main.r * 0.8f, 1e-4f);
        EXPECT_NEAR(s.g, main.g * 0.8f, 1e-4f);
        EXPECT_NEAR(s.b, main.b * 0.8f, 1e-4f);
        material.SetColor(before);
    }
}

// A still band draws the meshes it kept; anything that changes its picture (the path, the view, the
// material) must show in the very next frame.
TEST_F(CableRendererTest, KeptMeshesFollowEveryChange) {
    WriteLevel(1, Level({Pin(-2.f, 0.f), Pin(2.f, 0.f)}, {Cable({0, 1}, 4)}));
    Build(1);
    LineControlScript* ring = RingAt(0);
    ASSERT_NE(ring, nullptr);
    auto* renderer = ring->GetComponent<CableRenderer>();
    const auto first = BandMeshes(*renderer);
    const auto again = BandMeshes(*renderer);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(first[0].vertices.size(), again[0].vertices.size());
    auto rightmost = [](const ScreenMesh& m) {
        float x = -1e9f;
        for (const Vertex& v : m.vertices) x = std::max(x, v.position.x);
        return x;
    };

    // The path: one disc moved a unit to the right stretches the band by 60 pixels at 60 a unit.
    CableNode* disc = ring->GetActiveDiscList().back().Get();
    ASSERT_NE(disc, nullptr);
    const float before = rightmost(BandMeshes(*renderer)[0]);
    disc->transform().SetPosition(disc->transform().position() + Vector3(1.f, 0.f, 0.f));
    ASSERT_TRUE(ring->m_Cable->UpdateLength());
    EXPECT_NEAR(rightmost(BandMeshes(*renderer)[0]), before + 60.f, 1.f);

    // The material: a darker tint darkens the very next band.
    const Color was = BandMeshes(*renderer)[0].vertices.front().color;
    renderer->sharedMaterial()->SetColor(Color(0.5f, 0.5f, 0.5f, 1.f));
    const Color now = BandMeshes(*renderer)[0].vertices.front().color;
    EXPECT_NEAR(now.g, was.g * 0.5f, 1e-4f);
}

// Marks and dashes sit every spacing along the closed band, half a spacing in, and no band carries more
// than MaxMarksAlongBand of them however long it is: adding the spacing up in float once stopped moving
// past about 8e6 units, and the loop never ended.
TEST(CableRendererPlaces, EverySpacingAlongTheBandAndNeverMoreThanTheCap) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vector3> path;
        float spacing;
        size_t places;
    };
    const size_t cap = CableRenderer::MaxMarksAlongBand;
    const Case cases[] = {
        // 4 + 4 units round: places at 0.5, 1.5, ... 7.5.
        {"a short band", {{0, 0, 0}, {4, 0, 0}}, 1.f, 8},
        {"a place right on a corner", {{0, 0, 0}, {1.5f, 0, 0}, {1.5f, 1.5f, 0}}, 1.f, 5},
        {"a band past where float sums stop", {{-2e7f, 0, 0}, {2e7f, 0, 0}}, 0.42f, cap},
        {"a band 4e18 round", {{-1e18f, 0, 0}, {1e18f, 0, 0}}, 0.24f, cap},
        // Longer than a float's square holds: its segments have no finite length.
        {"a band at the float limit", {{-1e38f, 0, 0}, {1e38f, 0, 0}}, 0.24f, 0},
        {"a point at infinity", {{0, 0, 0}, {inf, 0, 0}, {0, 2, 0}}, 1.f, 2},
        {"a point at NaN", {{0, 0, 0}, {nan, 0, 0}}, 1.f, 0},
        {"a tiny spacing", {{0, 0, 0}, {4, 0, 0}}, 1e-30f, cap},
        {"no spacing", {{0, 0, 0}, {4, 0, 0}}, 0.f, 0},
        {"a NaN spacing", {{0, 0, 0}, {4, 0, 0}}, nan, 0},
        {"an infinite spacing", {{0, 0, 0}, {4, 0, 0}}, inf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto places = CableRenderer::PlacesAlong(c.path, c.spacing);
        EXPECT_EQ(places.size(), c.places);
        for (const auto& place : places) {
            ASSERT_LT(place.segment, c.path.size());
            EXPECT_TRUE(place.t >= 0.f && place.t <= 1.f) << place.t;
        }
    }
    // Exactly where they belong on the short band: 0.5 and 1.5 of the way out, 1.5 and 0.5 back.
    const auto places = CableRenderer::PlacesAlong({{0, 0, 0}, {2, 0, 0}}, 1.f);
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[1].segment, 0u);
    EXPECT_FLOAT_EQ(places[1].t, 0.75f);
    EXPECT_EQ(places[2].segment, 1u);
    EXPECT_FLOAT_EQ(places[2].t, 0.25f);
}

// The same through the drawing: a ring stretched across 4e7 units draws its capped number of marks.
TEST_F(CableRendererTest, AFarStretchedBandDrawsAtMostTheCappedMarks) {
    WriteLevel(1, Level({Pin(-2.f, 0.f), Pin(2.f, 0.f)}, {Cable({0, 1}, 1)}));  // blue: no mark
    Build(1);
    LineControlScript* ring = RingAt(0);
    ASSERT_NE(ring, nullptr);
    auto* renderer = ring->GetComponent<CableRenderer>();
    Material& material = *renderer->sharedMaterial();
    const CableComponent& cable = *ring->GetComponent<CableComponent>();

    // Vertices of one dot mark at this view, from the ring as built.
    material.SetFloat("_Mark", static_cast<float>(CableRenderer::ColourMark::Dots));
    const size_t marked = BandVertices(*renderer);
    material.SetFloat("_Mark", 0.f);
    const size_t plain = BandVertices(*renderer);
    const size_t marks = CableRenderer::PlacesAlong(cable.Path(), renderer->m_markSpacing).size();
    ASSERT_GT(marks, 0u);
    ASSERT_EQ((marked - plain) % marks, 0u);
    const size_t perMark = (marked - plain) / marks;

    for (const auto& disc : ring->GetActiveDiscList()) {
        disc.Get()->transform().SetPosition(disc.Get()->transform().position() * 1e7f);
    }
    ASSERT_TRUE(ring->m_Cable->UpdateLength());
    material.SetFloat("_Mark", static_cast<float>(CableRenderer::ColourMark::Dots));
    const size_t farMarked = BandVertices(*renderer);
    material.SetFloat("_Mark", 0.f);
    const size_t farPlain = BandVertices(*renderer);
    EXPECT_EQ(farMarked - farPlain, CableRenderer::MaxMarksAlongBand * perMark);
}

// A ring's layer picks its band's four sorting orders. Level files stop at MaxPutLevel, but a template
// sets the layer as it likes: 2^31 - 1 layers up once overflowed the multiplication.
TEST_F(CableRendererTest, AnyLayerGivesASortingOrderWithinTheLevelLimits) {
    WriteLevel(1, Level({Pin(-2.f, 0.f), Pin(2.f, 0.f)}, {Cable({0, 1}, 4, 3)}));
    Build(1);
    LineControlScript* ring = RingAt(0);
    ASSERT_NE(ring, nullptr);
    auto* renderer = ring->GetComponent<CableRenderer>();
    EXPECT_EQ(renderer->sortingOrder(), 3 * CableRenderer::OrdersPerRing);
    const std::pair<int, int> cases[] = {{std::numeric_limits<int>::max(), LevelLimits::MaxPutLevel},
                                         {std::numeric_limits<int>::min(), 0},
                                         {LevelLimits::MaxPutLevel, LevelLimits::MaxPutLevel}};
    for (const auto& [layer, drawnAs] : cases) {
        ring->mPinPutLevel = layer;
        ring->SetDisplay();
        Frames(2);
        EXPECT_EQ(renderer->sortingOrder(), drawnAs * CableRenderer::OrdersPerRing) << layer;
    }
}

}  // namespace
}  // namespace boardtest
