#include "puzzle/board/CableRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"
#include "puzzle/board/CableComponent.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The tint times the colour, except that a red tint (the flash of a refused pull) also pulls the colour
// toward red: times red alone would only darken a green or blue band, and the player must see red.
Color Tinted(const Color& base, const Color& tint, const Color& red) {
    const float redness = std::clamp(1.6f * (tint.r - std::max(tint.g, tint.b)), 0.f, 1.f);
    const Color times = Times(base, tint);
    return Lerp(times, Color(red.r, red.g, red.b, times.a), redness);
}

const Color kFlashBand(0.96f, 0.2f, 0.22f, 1.f);
const Color kFlashRim(0.62f, 0.08f, 0.11f, 1.f);

// Calls `at(point, direction, segment length, t)` at each of PlacesAlong's places.
template <typename F>
void AlongPath(const std::vector<Vector3>& path, float spacing, F&& at) {
    for (const CableRenderer::PathPlace& place : CableRenderer::PlacesAlong(path, spacing)) {
        const Vector3& a = path[place.segment];
        const Vector3& b = path[(place.segment + 1) % path.size()];
        const float len = glm::length(Vector2(b - a));
        at(a + (b - a) * place.t, Vector2(b - a) / len, len, place.t);
    }
}

// Marks are drawn this much larger than the band is wide: at 540 x 960 a band is about 7 px across.
constexpr float kMarkScale = 1.3f;

// One colour mark centred on `p` (screen pixels), `dir` along the band, sized to a band `w` wide.
void AddMark(ScreenMesh& m, CableRenderer::ColourMark kind, Vector2 p, Vector2 dir, float w, const Color& c) {
    using Mark = CableRenderer::ColourMark;
    const Vector2 nrm(-dir.y, dir.x);
    switch (kind) {
        case Mark::Dots: Shapes::FillCircle(m, p, 0.3f * w, c); break;
        case Mark::Pairs:
            Shapes::FillCircle(m, p - dir * (0.32f * w), 0.22f * w, c);
            Shapes::FillCircle(m, p + dir * (0.32f * w), 0.22f * w, c);
            break;
        case Mark::Diamonds:
            Shapes::FillConvex(m, {p + dir * (0.5f * w), p + nrm * (0.34f * w), p - dir * (0.5f * w), p - nrm * (0.34f * w)}, c);
            break;
        case Mark::Bars: Shapes::Polyline(m, {p - nrm * (0.4f * w), p + nrm * (0.4f * w)}, 0.24f * w, c, false); break;
        case Mark::Triangles:
            Shapes::FillConvex(m, {p + dir * (0.46f * w), p - dir * (0.32f * w) + nrm * (0.38f * w),
                                   p - dir * (0.32f * w) - nrm * (0.38f * w)},
                               c);
            break;
        case Mark::None: break;
    }
}

}  // namespace

const char* CableRenderer::MarkName(ColourMark mark) {
    switch (mark) {
        case ColourMark::Dots: return "dots";
        case ColourMark::Pairs: return "pairs";
        case ColourMark::Diamonds: return "diamonds";
        case ColourMark::Bars: return "bars";
        case ColourMark::Triangles: return "triangles";
        case ColourMark::None: break;
    }
    return "plain";
}

std::vector<CableRenderer::PathPlace> CableRenderer::PlacesAlong(const std::vector<Vector3>& path, float spacing) {
    std::vector<PathPlace> places;
    if (!(spacing > 0.f) || !std::isfinite(spacing)) return places;
    // Place k sits at (k + 0.5) * spacing along the band. Each segment works out its own range of k
    // from its start, in double: adding the spacing up in float stops moving once the sum is large
    // enough (about 8e6 for 0.42), and the loop with it.
    const double step = spacing;
    double along = 0.0;
    const size_t n = path.size();
    for (size_t i = 0; i < n && places.size() < MaxMarksAlongBand; ++i) {
        const Vector3& a = path[i];
        const Vector3& b = path[(i + 1) % n];
        const double len = glm::length(Vector2(b - a));
        if (!(len > 0.0) || !std::isfinite(len)) continue;  // a point twice, or a point at infinity
        // Places with along < (k + 0.5) * step <= along + len.
        double k = std::max(0.0, std::floor(along / step - 0.5) + 1.0);
        const double last = std::floor((along + len) / step - 0.5);
        for (; k <= last && places.size() < MaxMarksAlongBand; k += 1.0) {
            const double t = ((k + 0.5) * step - along) / len;
            places.push_back({i, static_cast<float>(std::clamp(t, 0.0, 1.0))});
        }
        along += len;
    }
    return places;
}

const CableComponent* CableRenderer::Cable() const { return GetComponent<CableComponent>(); }

bool CableRenderer::WorldBounds(WorldRect& out) const {
    const CableComponent* cable = Cable();
    if (!cable || cable->Path().size() < 2) return false;
    const float reach = std::max({m_rimWidth, m_bandWidth * kMarkScale, m_shineWidth}) +
                        std::max(glm::length(m_shadowOffset), glm::length(m_shineOffset));
    return BoundsOf(cable->Path(), std::fabs(reach), out);
}

void CableRenderer::Emit(const RenderView& view, DrawList& list) {
    const CableComponent* cable = Cable();
    if (!cable) return;
    const auto& path = cable->Path();
    if (path.size() < 2) return;

    Inputs in;
    in.worldToScreen = view.worldToScreen;
    in.ppu = view.pixelsPerUnit;
    in.tint = m_material ? m_material->color() : Color::White();
    in.main = m_material ? m_material->GetColor("_MainColor", Color::White()) : Color::White();
    const Color darker(in.main.r * 0.6f, in.main.g * 0.6f, in.main.b * 0.6f, in.main.a);
    in.rim = m_material ? m_material->GetColor("_RimColor", darker) : darker;
    in.special = m_material && m_material->GetFloat("_Special", 0.f) > 0.5f;
    const int markValue = m_material ? static_cast<int>(std::lround(m_material->GetFloat("_Mark", 0.f))) : 0;
    in.mark = markValue > 0 && markValue < MarkKinds ? static_cast<ColourMark>(markValue) : ColourMark::None;
    in.widths = {m_bandWidth, m_rimWidth, m_shineWidth};
    in.offsets = {m_shadowOffset, m_shineOffset};
    in.alphas = {m_shadowAlpha, m_shineAlpha};
    in.spacings = {m_dashSpacing, m_dashLength, m_markSpacing};

    // A still band (most of them, most of the time) draws the meshes it made last time.
    if (!m_parts[0] || !(in == m_builtFrom) || path != m_builtPath) {
        Build(path, view, in);
        m_builtFrom = in;
        m_builtPath = path;
    }
    DrawKey key = KeyFor(view);
    for (int part = 0; part < OrdersPerRing; ++part) {
        const auto& mesh = m_parts[static_cast<size_t>(part)];
        if (!mesh || mesh->indices.empty()) continue;
        DrawKey k = key;
        k.sortingOrder += part;
        list.AddMesh(k, mesh);
    }
}

void CableRenderer::Build(const std::vector<Vector3>& path, const RenderView& view, const Inputs& in) {
    const Color& tint = in.tint;
    const Color& main = in.main;
    const Color& rim = in.rim;
    const bool special = in.special;
    const ColourMark mark = in.mark;
    const float ppu = view.pixelsPerUnit;

    std::vector<Vector2> points;
    points.reserve(path.size());
    for (const auto& p : path) points.push_back(view.ToScreen(p));
    auto shifted = [&](Vector2 worldOffset) {
        std::vector<Vector2> out = points;
        for (auto& p : out) p += worldOffset * ppu;
        return out;
    };

    // New meshes every time: the old ones may still sit in a draw list.
    auto add = [&](int part, ScreenMesh&& mesh) {
        m_parts[static_cast<size_t>(part)] = std::make_shared<const ScreenMesh>(std::move(mesh));
    };

    {
        ScreenMesh m;
        Shapes::Polyline(m, shifted(m_shadowOffset), m_rimWidth * ppu, Color(0.f, 0.f, 0.f, m_shadowAlpha * tint.a), true);
        add(0, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, points, m_rimWidth * ppu, Tinted(rim, tint, kFlashRim), true);
        add(1, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, points, m_bandWidth * ppu, Tinted(main, tint, kFlashBand), true);
        if (mark != ColourMark::None) {
            // Dark ink over every hue (the rim's own shade was too close to the band to read at phone
            // size), a little larger than the band is wide so the shape shows, and never white, which
            // the specials' dashes use.
            const Color c = Tinted(Color(0.11f, 0.12f, 0.2f, 0.82f * rim.a), tint, kFlashRim);
            const float w = kMarkScale * m_bandWidth * ppu;
            AlongPath(path, m_markSpacing, [&](const Vector3& at, Vector2 dir, float, float) {
                Vector2 screenDir = view.ToScreen(at + Vector3(dir, 0.f)) - view.ToScreen(at);
                const float len = glm::length(screenDir);
                AddMark(m, mark, view.ToScreen(at), len > 0.f ? screenDir / len : Vector2(1.f, 0.f), w, c);
            });
        }
        add(2, std::move(m));
    }
    {
        ScreenMesh m;
        Shapes::Polyline(m, shifted(m_shineOffset), m_shineWidth * ppu, Times(Color(1.f, 1.f, 1.f, m_shineAlpha), tint),
                         true);
        if (special) {
            // Dashes at even spacing along the band, measured in world units so they do not crawl on zoom.
            const Color dash = Times(Color(1.f, 1.f, 1.f, 0.9f), tint);
            AlongPath(path, m_dashSpacing, [&](const Vector3& at, Vector2 dir, float len, float t0) {
                const float t1 = std::min(1.f, t0 + m_dashLength / len);
                const Vector3 end = at + Vector3(dir, 0.f) * ((t1 - t0) * len);
                Shapes::Polyline(m, {view.ToScreen(at), view.ToScreen(end)}, m_bandWidth * 0.45f * ppu, dash, false);
            });
        }
        add(3, std::move(m));
    }
}
