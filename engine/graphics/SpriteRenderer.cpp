#include "engine/graphics/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool SpriteRenderer::WorldBounds(WorldRect& out) const {
    const float hw = m_size.x * 0.5f, hh = m_size.y * 0.5f;
    const std::vector<Vector3> corners = {{-hw, -hh, 0.f}, {hw, -hh, 0.f}, {hw, hh, 0.f}, {-hw, hh, 0.f}};
    return BoundsOf(corners, transform().localToWorldMatrix(), 0.f, out);
}

void SpriteRenderer::Emit(const RenderView& view, DrawList& list) {
    if (m_sprite.empty()) return;
    const Matrix4 toScreen = view.worldToScreen * transform().localToWorldMatrix();
    const Color color = DrawColor(m_color);
    Cache& k = m_cache;
    // A still sprite (nearly all of them) draws the quad it made last time.
    if (!(k.mesh && k.toScreen == toScreen && k.size == m_size && k.color == color && k.flipX == flipX &&
          k.flipY == flipY && k.texture.path == m_sprite)) {
        k.mesh.reset();
        float hw = m_size.x * 0.5f, hh = m_size.y * 0.5f;
        auto at = [&](float x, float y) {
            Vector4 p = toScreen * Vector4(x, y, 0.f, 1.f);
            return Vector2(p.x, p.y);
        };
        std::array<Vector2, 4> corners = {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
        // A position, size or view that is not finite (or so large that the corners overflow) has
        // nothing to draw, and turning its size into texture pixels would be undefined.
        for (const Vector2& c : corners) {
            if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
        }
        UvRect uv;
        if (flipX) std::swap(uv.u0, uv.u1);
        if (flipY) std::swap(uv.v0, uv.v1);
        // A new mesh, never the old one changed: the old one may still sit in a draw list.
        auto mesh = std::make_shared<ScreenMesh>();
        Shapes::TexturedQuad(*mesh, corners, color, uv);
        k.texture.path = m_sprite;
        // Rasterize at the drawn size so vector art stays crisp at any zoom, up to a size past any
        // screen: a sprite zoomed far beyond the screen would otherwise ask for a raster of gigabytes.
        auto pixels = [](Vector2 edge) {
            const float length = std::ceil(glm::length(edge));
            if (!(length < static_cast<float>(kMaxRasterSide))) return kMaxRasterSide;  // also NaN and inf
            return std::max(1, static_cast<int>(length));
        };
        k.texture.width = pixels(corners[1] - corners[0]);
        k.texture.height = pixels(corners[3] - corners[0]);
        k.mesh = std::move(mesh);
        k.toScreen = toScreen;
        k.size = m_size;
        k.color = color;
        k.flipX = flipX;
        k.flipY = flipY;
    }
    list.AddMesh(KeyFor(view), k.mesh, k.texture);
}

}  // namespace engine
