/*
 * Supplies what drawn elements share: finding their canvas, mapping local space to screen pixels
 * through its view, and inverting that mapping so a screen point can be tested against the
 * rectangle.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

Canvas* Graphic::canvas() const {
    for (GameObject* go = &gameObject(); go; go = go->parent()) {
        if (auto* c = Canvas::Of(*go); c && c->enabled()) return c;
    }
    return nullptr;
}

Color Graphic::DrawColor(float groupAlpha) const {
    return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a * groupAlpha};
}

bool Graphic::HitTest(Vector2 localPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(localPoint);
}

bool Graphic::ScreenToLocal(const Matrix4& m, Vector2 screen, Vector2& local) {
    // The element's plane is local z = 0; screen (x, y) is affine in local (x, y) on it.
    float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    // Inverts the 2x2 part of the matrix. With scale 2 and origin (10, 20), screen (30, 60) gives
    // local (10, 20). A determinant near zero has no usable inverse, and local is then left unset.
    float det = a * d - b * c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-9f) return false;
    float rx = screen.x - m[3][0], ry = screen.y - m[3][1];
    local = {(d * rx - b * ry) / det, (a * ry - c * rx) / det};
    return true;
}

float Graphic::PixelScaleOf(const Matrix4& m) {
    // Scales of 2 and 8 give a determinant of 16 and a result of 4; the absolute value covers
    // mirrored elements.
    float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    return std::sqrt(std::fabs(det));
}

Matrix4 Graphic::LocalToScreenMatrix() const {
    Canvas* c = canvas();
    Matrix4 world = transform().localToWorldMatrix();
    return c ? c->view().worldToScreen * world : world;
}


}  // namespace engine
