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
    UvRect uv;
    if (flipX) std::swap(uv.u0, uv.u1);
    if (flipY) std::swap(uv.v0, uv.v1);
    ScreenMesh mesh;
    Shapes::TexturedQuad(mesh, corners, DrawColor(m_color), uv);
    TextureRef tex;
    tex.path = m_sprite;
    // Rasterize at the drawn size so vector art stays crisp at any zoom.
    tex.width = std::max(1, static_cast<int>(std::ceil(glm::length(corners[1] - corners[0]))));
    tex.height = std::max(1, static_cast<int>(std::ceil(glm::length(corners[3] - corners[0]))));
    list.AddMesh(KeyFor(view), std::move(mesh), tex);
}

}  // namespace engine
