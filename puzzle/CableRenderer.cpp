/*
 * Draws a cable's path as four stacked line meshes: shadow, rim, band and shine, the last also
 * holding the dashes. Emit reads the path from the CableComponent on the same object, projects it
 * once and builds each layer from those points. Widths and offsets are world units scaled by
 * pixelsPerUnit, so they follow the zoom.
 */
#include "puzzle/CableRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"
#include "puzzle/CableComponent.h"

#include <cmath>

using namespace engine;

namespace {

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

const CableComponent* CableRenderer::Cable() const { return GetComponent<CableComponent>(); }

void CableRenderer::Emit(const RenderView& view, DrawList& list) {
    const CableComponent* cable = Cable();
    if (!cable) return;
    const auto& path = cable->Path();
    if (path.size() < 2) return;

    const Color tint = m_material ? m_material->color() : Color::White();
    const Color main = m_material ? m_material->GetColor("_MainColor", Color::White()) : Color::White();
    // Rim fallback when the material has no _RimColor: 60 % of the main color at the same alpha,
    // so a red of 0.5 gives 0.3.
    const Color darker(main.r * 0.6f, main.g * 0.6f, main.b * 0.6f, main.a);
    const Color rim = m_material ? m_material->GetColor("_RimColor", darker) : darker;
    const bool special = m_material && m_material->GetFloat("_Special", 0.f) > 0.5f;
    const float ppu = view.pixelsPerUnit;

    std::vector<Vector2> points;
    points.reserve(path.size());
    for (const auto& p : path) points.push_back(view.ToScreen(p));
    auto shifted = [&](Vector2 worldOffset) {
        std::vector<Vector2> out = points;
        for (auto& p : out) p += worldOffset * ppu;
        return out;
    };

    DrawKey key = KeyFor(view);
    auto add = [&](int part, ScreenMesh&& mesh) {
        if (mesh.indices.empty()) return;
        // Works on a copy of the key, so the part offsets do not add up from layer to layer.
        DrawKey k = key;
        k.sortingOrder += part;
        list.AddMesh(k, std::move(mesh));
    };

    {
        ScreenMesh m;
        // Only the tint's alpha is used, so the shadow stays black but fades with the cable.
        Shapes::Polyline(m, shifted(m_shadowOffset), m_rimWidth * ppu, Color(0.f, 0.f, 0.f, m_shadowAlpha * tint.a), true);
        add(0, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, points, m_rimWidth * ppu, Times(rim, tint), true);
        add(1, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, points, m_bandWidth * ppu, Times(main, tint), true);
        add(2, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, shifted(m_shineOffset), m_shineWidth * ppu, Times(Color(1.f, 1.f, 1.f, m_shineAlpha), tint),
                         true);
        // With a spacing of zero, next would never advance and the loop below would not end.
        if (special && m_dashSpacing > 0.f) {
            // Dashes at even spacing along the band, measured in world units so they do not crawl on zoom.
            const Color dash = Times(Color(1.f, 1.f, 1.f, 0.9f), tint);
            float along = 0.f;
            float next = m_dashSpacing * 0.5f;
            const size_t n = path.size();
            for (size_t i = 0; i < n; ++i) {
                const Vector3& a = path[i];
                const Vector3& b = path[(i + 1) % n];
                const float len = glm::length(Vector2(b - a));
                // Both distances carry over corners: with spacing 1 and sides of 0.7, dashes start
                // at 0.5 and 1.5, the second 0.1 into the third side. Sides of zero length are
                // skipped before the division.
                while (len > 0.f && next <= along + len) {
                    const float t0 = (next - along) / len;
                    // A dash that would pass the corner is cut there.
                    const float t1 = std::min(1.f, t0 + m_dashLength / len);
                    Vector2 p0 = view.ToScreen(a + (b - a) * t0);
                    Vector2 p1 = view.ToScreen(a + (b - a) * t1);
                    Shapes::Polyline(m, {p0, p1}, m_bandWidth * 0.45f * ppu, dash, false);
                    next += m_dashSpacing;
                }
                along += len;
            }
        }
        add(3, std::move(m));
    }
}
