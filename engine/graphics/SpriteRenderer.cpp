#include "engine/graphics/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SpriteRenderer::Emit(const RenderView& view, DrawList& list) {
    if (m_sprite.empty()) return;
    Matrix4 toScreen = view.worldToScreen * transform().localToWorldMatrix();
    float hw = m_size.x * 0.5f, hh = m_size.y * 0.5f;
    auto at = [&](float x, float y) {
        Vector4 p = toScreen * Vector4(x, y, 0.f, 1.f);
        return Vector2(p.x, p.y);
    };
    std::array<Vector2, 4> corners = {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
    // A position, size or view that is not finite (or so large that the corners overflow) has nothing to
    // draw, and turning its size into texture pixels would be undefined.
    for (const Vector2& c : corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    }
    UvRect uv;
    if (flipX) std::swap(uv.u0, uv.u1);
    if (flipY) std::swap(uv.v0, uv.v1);
    ScreenMesh mesh;
    Shapes::TexturedQuad(mesh, corners, DrawColor(m_color), uv);
    TextureRef tex;
    tex.path = m_sprite;
    // Rasterize at the drawn size so vector art stays crisp at any zoom, up to a size past any screen:
    // a sprite zoomed far beyond the screen would otherwise ask for a raster of gigabytes.
    auto pixels = [](Vector2 edge) {
        const float length = std::ceil(glm::length(edge));
        if (!(length < static_cast<float>(kMaxRasterSide))) return kMaxRasterSide;  // also NaN and inf
        return std::max(1, static_cast<int>(length));
    };
    tex.width = pixels(corners[1] - corners[0]);
    tex.height = pixels(corners[3] - corners[0]);
    list.AddMesh(KeyFor(view), std::move(mesh), tex);
}

}  // namespace engine
