#include "engine/graphics/Renderer.h"

#include "engine/core/Transform.h"

namespace engine {

Material& Renderer::material() {
    if (!m_material) {
        m_material = std::make_shared<Material>("Default");
        m_ownsMaterial = true;
    } else if (!m_ownsMaterial) {
        m_material = std::make_shared<Material>(*m_material);
        m_ownsMaterial = true;
    }
    return *m_material;
}

Color Renderer::DrawColor(const Color& tint) const {
    Color base = m_material ? m_material->color() : Color::White();
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

DrawKey Renderer::KeyFor(const RenderView& view) const {
    DrawKey key;
    key.cameraDepth = view.cameraDepth;
    key.sortingLayer = m_sortingLayer;
    key.sortingOrder = m_sortingOrder;
    key.depth = transform().position().z;
    return key;
}

}  // namespace engine
