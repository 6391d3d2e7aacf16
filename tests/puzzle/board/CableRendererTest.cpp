// How a ring's band is drawn: each colour's band carries that colour's mark, so the six colours differ
// by shape as well as by hue, and a refused pull's flash reads red on every colour.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/CableComponent.h"
#include "puzzle/CableNode.h"
#include "puzzle/CableRenderer.h"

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

}  // namespace
}  // namespace boardtest
