/*
 * Builds an outlined, shaded box mesh once and moves its vertices whenever the radius differs from
 * the one last used. Awake prepares the renderer, has BuildBase lay out the resting shape and
 * deforms it before handing the mesh over; after that LateUpdate only calls Deform. Each
 * deformation starts from m_base, so swelling never adds up from frame to frame.
 */
#include "puzzle/collect_area/BubbleDeformer.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/MeshRenderer.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr int kArcSegments = 6;  // per rounded corner

// The outline of a rounded rectangle, counter-clockwise from the right edge's middle.
std::vector<Vector2> RoundedRect(float hw, float hh, float r) {
    // A negative radius, as when the outline is wider than the corner, becomes 0. The corner
    // points then coincide, but the count stays 28, which the pairing of inner and outer rings
    // relies on.
    r = std::clamp(r, 0.f, std::min(hw, hh));
    const Vector2 centres[4] = {{hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}, {hw - r, -hh + r}};
    std::vector<Vector2> out;
    out.reserve(4 * (kArcSegments + 1));
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= kArcSegments; ++i) {
            // Each corner covers its own quarter turn with both ends included: corner 1 at step 3
            // lies at 90 + 45 = 135 degrees.
            const float a = (90.f * static_cast<float>(c) + 90.f * static_cast<float>(i) / kArcSegments) * Deg2Rad;
            out.push_back(centres[c] + Vector2(std::cos(a), std::sin(a)) * r);
        }
    }
    return out;
}

}  // namespace

float BubbleDeformer::Swell() const {
    if (!std::isfinite(radius)) return 0.f;
    // With the default fields a radius of -7 gives (-5 + 7) * 0.02 = 0.04 units.
    return std::max(0.f, (m_restRadius - radius) * m_swellPerUnit);
}

void BubbleDeformer::Awake() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = &gameObject().AddComponent<MeshRenderer>();
    renderer->SetSortingLayer(m_sortingLayer);
    renderer->SetSortingOrder(m_sortingOrder);
    m_renderer = Ref<MeshRenderer>(renderer);
    m_mesh = std::make_shared<Mesh>();
    BuildBase();
    Deform();
    renderer->SetMesh(m_mesh);
}

void BubbleDeformer::LateUpdate() {
    // An exact comparison is enough, since m_builtRadius is a plain copy of the radius last used.
    if (!m_built || radius != m_builtRadius) Deform();
}

void BubbleDeformer::BuildBase() {
    // The lower bound keeps the divisions by hw and hh from dividing by zero.
    const float hw = std::max(0.01f, m_size.x * 0.5f);
    const float hh = std::max(0.01f, m_size.y * 0.5f);
    // At most half the shorter half-extent, so the inner outline always keeps some width and
    // height.
    const float inset = std::clamp(m_outlineWidth, 0.f, std::min(hw, hh) * 0.5f);
    const auto outer = RoundedRect(hw, hh, m_cornerRadius);
    const auto inner = RoundedRect(hw - inset, hh - inset, m_cornerRadius - inset);
    const auto n = static_cast<uint32_t>(outer.size());

    Mesh& m = *m_mesh;
    m.Clear();
    m_base.clear();
    auto fillColour = [&](float y) { return Lerp(m_bottomColor, m_topColor, std::clamp((y + hh) / (2.f * hh), 0.f, 1.f)); };
    // 0: centre; 1..n: inner ring (fill colours); n+1..2n: outer ring and 2n+1..3n the inner ring again,
    // both in the outline colour, so the outline has a crisp inner edge.
    m_base.push_back({0.f, 0.f, 0.f});
    m.colors.push_back(fillColour(0.f));
    for (const auto& p : inner) {
        m_base.push_back({p.x, p.y, 0.f});
        m.colors.push_back(fillColour(p.y));
    }
    for (const auto& p : outer) {
        m_base.push_back({p.x, p.y, 0.f});
        m.colors.push_back(m_outlineColor);
    }
    for (const auto& p : inner) {
        m_base.push_back({p.x, p.y, 0.f});
        m.colors.push_back(m_outlineColor);
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The modulo closes the ring: with n = 28 the last triangle joins vertex 28 back to vertex
        // 1.
        const uint32_t a = 1 + i, b = 1 + (i + 1) % n;
        m.indices.insert(m.indices.end(), {0u, a, b});
        // Two triangles per step span the band between the outer ring (from 29) and the second
        // inner ring (from 57).
        const uint32_t oa = 1 + n + i, ob = 1 + n + (i + 1) % n;
        const uint32_t ea = 1 + 2 * n + i, eb = 1 + 2 * n + (i + 1) % n;
        m.indices.insert(m.indices.end(), {ea, oa, ob, ea, ob, eb});
    }
    m.vertices = m_base;
}

void BubbleDeformer::Deform() {
    m_built = true;
    m_builtRadius = radius;
    if (!m_mesh) return;
    const float hw = std::max(0.01f, m_size.x * 0.5f);
    const float hh = std::max(0.01f, m_size.y * 0.5f);
    const float swell = Swell();
    auto& out = m_mesh->vertices;
    out.resize(m_base.size());
    for (size_t i = 0; i < m_base.size(); ++i) {
        const Vector3& p = m_base[i];
        // Position as a share of the half-size. The sideways push is the full swell at ny = 0 and
        // 0.3 of it at ny = 1, while the centre vertex stays put.
        const float nx = std::clamp(p.x / hw, -1.f, 1.f);
        const float ny = std::clamp(p.y / hh, -1.f, 1.f);
        // Each side bows out most at its middle and hardly at the corners, as a skin pushed from inside.
        out[i] = {p.x + swell * nx * (1.f - 0.7f * ny * ny), p.y + swell * 0.6f * ny * (1.f - 0.7f * nx * nx), p.z};
    }
}
