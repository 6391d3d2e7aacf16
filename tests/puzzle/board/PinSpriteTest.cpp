// A pin's sprites at values no level file may hold (a script, a tween or the camera can still put them
// there): nothing is drawn rather than a texture size cast from NaN or infinity, and a sprite zoomed far
// past the screen asks for a raster no larger than SpriteRenderer::kMaxRasterSide.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "engine/graphics/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>

namespace boardtest {
namespace {

using PinSprite = BoardTest;

RenderView ViewAt(float pixelsPerUnit) {
    RenderView view;
    view.pixelsPerUnit = pixelsPerUnit;
    view.worldToScreen = glm::scale(Matrix4(1.f), Vector3(pixelsPerUnit, pixelsPerUnit, 1.f));
    return view;
}

TEST_F(PinSprite, DrawsNothingUndefinedAndNoGiantRaster) {
    WriteLevel(1, Level({Pin(-1.f, 0.f), Pin(1.f, 0.f)}, {Cable({0, 1}, 0)}));
    Build(1);
    PointControlScript* pin = PinAt(0);
    ASSERT_NE(pin, nullptr);
    const auto sprites = pin->gameObject().GetComponentsInChildren<SpriteRenderer>(true);
    ASSERT_FALSE(sprites.empty());
    SpriteRenderer& head = *sprites.front();

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        Vector3 at;
        float pixelsPerUnit;
        bool drawn;
        int rasterSide;  // when drawn: 0 for "the drawn size", else the side it is held to
    };
    const Case cases[] = {
        {"where it was", pin->transform().position(), 60.f, true, 0},
        {"at NaN", {nan, 0.f, 0.f}, 60.f, false, 0},
        {"at infinity", {0.f, -inf, 0.f}, 60.f, false, 0},
        {"so far that the corners overflow", {3e38f, 3e38f, 0.f}, 60.f, false, 0},
        {"under an infinite zoom", {0.f, 0.f, 0.f}, inf, false, 0},
        {"under a zoom far past the screen", {0.f, 0.f, 0.f}, 1e7f, true, SpriteRenderer::kMaxRasterSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pin->transform().SetPosition(c.at);
        DrawList list;
        head.Emit(ViewAt(c.pixelsPerUnit), list);
        ASSERT_EQ(list.Size(), c.drawn ? 1u : 0u);
        if (!c.drawn) continue;
        const auto& texture = std::get<MeshCommand>(list.Commands()[0].content).texture;
        const int expected = c.rasterSide ? c.rasterSide : static_cast<int>(std::ceil(head.size().x * c.pixelsPerUnit));
        EXPECT_EQ(texture.width, expected);
        EXPECT_EQ(texture.height, expected);
    }
}

}  // namespace
}  // namespace boardtest
