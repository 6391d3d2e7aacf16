// How a ring's band is drawn: each colour's band carries that colour's mark, so the six colours differ
// by shape as well as by hue.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/CableRenderer.h"

namespace boardtest {
namespace {

class CableRendererTest : public BoardTest {};

// Vertices of the band part (the third of a ring's four parts) when drawn at 60 pixels a unit.
size_t BandVertices(CableRenderer& renderer) {
    RenderView view;
    view.pixelsPerUnit = 60.f;
    view.worldToScreen = glm::scale(Matrix4(1.f), Vector3(60.f, 60.f, 1.f));
    DrawList list;
    renderer.Emit(view, list);
    size_t vertices = 0;
    for (const DrawCommand& c : list.Commands()) {
        if (c.key.sortingOrder != renderer.sortingOrder() + 2) continue;
        if (const auto* mesh = std::get_if<MeshCommand>(&c.content)) vertices += mesh->mesh.vertices.size();
    }
    return vertices;
}

TEST_F(CableRendererTest, EveryMarkedColourDrawsItsMarksAlongTheBand) {
    // The same two-pin ring shape once per colour, far enough apart not to touch.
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

}  // namespace
}  // namespace boardtest
