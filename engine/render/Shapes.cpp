/*
 * Builds triangles for circles, polygons, rings, panels, lines and textured quads by appending
 * vertices and indices to the caller's mesh. Indices are absolute, so each shape notes the vertex
 * count before it adds a ring and builds its triangles from that. Convex polygons and panels are
 * first reduced to an outline of anchors with outward directions, which FillOutline turns into a
 * solid fan plus a fading strip. Circles, rings and lines place their own rows of vertices, but
 * follow the same scheme of solid colour inside and alpha 0 outside. Shapes too thin to hold a
 * solid core get a lower alpha instead.
 */
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Twice this, one pixel, is the full width of an edge fade, and is also the width below which
// bands and lines switch to reduced alpha.
constexpr float kHalfFeather = 0.5f;

Color WithAlpha(const Color& c, float alphaScale) { return {c.r, c.g, c.b, c.a * alphaScale}; }

// Returns the index of the new vertex in the whole mesh, not within the shape.
uint32_t AddVertex(ScreenMesh& mesh, Vector2 p, const Color& c, Vector2 uv = {0.f, 0.f}) {
    mesh.vertices.push_back({p, c, uv});
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

void AddTriangle(ScreenMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// Two quads strips between rings of vertices a[i] and b[i] (n each, closed).
void Strip(ScreenMesh& mesh, uint32_t a, uint32_t b, int n, bool closed = true) {
    // A closed strip has n quads, the last joining vertex n-1 back to 0 through the modulo; an
    // open one has n-1. Both rings need n consecutive vertices in matching order.
    int count = closed ? n : n - 1;
    for (int i = 0; i < count; ++i) {
        uint32_t i0 = static_cast<uint32_t>(i), i1 = static_cast<uint32_t>((i + 1) % n);
        AddTriangle(mesh, a + i0, b + i0, b + i1);
        AddTriangle(mesh, a + i0, b + i1, a + i1);
    }
}

// One point of a convex outline: anchor on the true edge, and the direction that moves it outwards by
// one unit of distance from the edges it joins.
struct OutlinePoint {
    Vector2 anchor;
    // Not a unit vector in general: at a right-angled corner it is a diagonal such as (1, -1), of
    // length 1.41, which shifts both edges by exactly 1.
    Vector2 out;
};

// Convex fill: a fan to the inner ring and a feather strip to the outer ring.
void FillOutline(ScreenMesh& mesh, const std::vector<OutlinePoint>& outline, const Color& color, float inset,
                 float outset, float alphaScale) {
    int n = static_cast<int>(outline.size());
    if (n < 3) return;
    // The mean of the anchors lies inside a convex outline, so the fan's triangles do not overlap.
    // A concave outline would break this.
    Vector2 centre{0.f, 0.f};
    for (const OutlinePoint& p : outline) centre += p.anchor;
    centre /= static_cast<float>(n);
    Color solid = WithAlpha(color, alphaScale);
    Color clear = WithAlpha(color, 0.f);
    uint32_t c = AddVertex(mesh, centre, solid);
    uint32_t inner = static_cast<uint32_t>(mesh.vertices.size());
    for (const OutlinePoint& p : outline) AddVertex(mesh, p.anchor - p.out * inset, solid);
    uint32_t outer = static_cast<uint32_t>(mesh.vertices.size());
    // The outer ring keeps the fill's red, green and blue and drops only alpha, so the edge does
    // not shift towards another colour as it fades.
    for (const OutlinePoint& p : outline) AddVertex(mesh, p.anchor + p.out * outset, clear);
    for (int i = 0; i < n; ++i)
        AddTriangle(mesh, c, inner + static_cast<uint32_t>(i), inner + static_cast<uint32_t>((i + 1) % n));
    Strip(mesh, inner, outer, n);
}

std::vector<OutlinePoint> RoundedOutline(const ScreenRect& r, float radius, int cornerSegments) {
    // Limits the arcs to half the shorter side so that neighbouring corners cannot overlap: a 100
    // x 20 rectangle asked for radius 30 gets 10.
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    std::vector<OutlinePoint> pts;
    // Corners counter-clockwise from bottom-right, each with its centre and start angle.
    const Vector2 sharp[4] = {{r.Right(), r.Bottom()}, {r.Right(), r.Top()}, {r.Left(), r.Top()}, {r.Left(), r.Bottom()}};
    const Vector2 diag[4] = {{1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}, {-1.f, -1.f}};
    // Each corner sweeps a quarter turn from its start angle, and the next begins at the angle
    // where it ended. The first goes from pointing down to pointing right. The straight sides need
    // no points of their own; they appear where one arc's last point joins the next arc's first.
    const float start[4] = {-0.5f * kPi, 0.f, 0.5f * kPi, kPi};
    if (radius < kHalfFeather) {
        for (int k = 0; k < 4; ++k) pts.push_back({sharp[k], diag[k]});
        return pts;
    }
    // A corner gets seg + 1 points, both ends included. For radius 10 a full circle has 15
    // segments, so seg is 15 / 4 = 3 and the outline has 16 points.
    int seg = cornerSegments > 0 ? cornerSegments : std::max(2, Shapes::CircleSegments(radius) / 4);
    for (int k = 0; k < 4; ++k) {
        // The arc's centre lies one radius in from both sides, so the arc touches each side where
        // the straight part ends.
        Vector2 centre = sharp[k] - diag[k] * radius;
        for (int i = 0; i <= seg; ++i) {
            float a = start[k] + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(seg);
            Vector2 dir{std::cos(a), std::sin(a)};
            pts.push_back({centre + dir * radius, dir});
        }
    }
    return pts;
}

}  // namespace

int Shapes::CircleSegments(float radius) {
    // Also catches NaN, which fails the comparison. Radii under 0.125 would push the acos argument
    // below -1.
    if (!(radius > 0.25f)) return 12;
    // Chord error r(1 - cos(pi/n)) <= 0.25 px.
    float n = kPi / std::acos(1.f - 0.25f / radius);
    // Rounds up, since rounding down would exceed the allowed chord error. For radius 10,
    // acos(0.975) is about 0.224, n about 14.02, and the result 15.
    return std::clamp(static_cast<int>(std::ceil(n)), 12, 512);
}

void Shapes::FillCircle(ScreenMesh& mesh, Vector2 center, float radius, const Color& color, int segments) {
    // Phrased as a negation so that a NaN radius is dropped along with zero and negative ones.
    if (!(radius > 0.f)) return;
    int n = segments > 0 ? segments : CircleSegments(radius);
    // Under half a pixel of radius the inner ring collapses onto the centre and only the fade
    // remains visible. A radius of 0.25 gives inner 0, outer 0.75 and alpha 0.5. The vertex and
    // triangle counts stay the same.
    float inner = std::max(radius - kHalfFeather, 0.f);
    float alpha = std::min(radius / kHalfFeather, 1.f);  // a dot smaller than a pixel is faint, not fat
    Color solid = WithAlpha(color, alpha), clear = WithAlpha(color, 0.f);
    uint32_t c = AddVertex(mesh, center, solid);
    uint32_t in = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
        AddVertex(mesh, center + Vector2{std::cos(a), std::sin(a)} * inner, solid);
    }
    uint32_t out = static_cast<uint32_t>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
        AddVertex(mesh, center + Vector2{std::cos(a), std::sin(a)} * (radius + kHalfFeather), clear);
    }
    for (int i = 0; i < n; ++i)
        AddTriangle(mesh, c, in + static_cast<uint32_t>(i), in + static_cast<uint32_t>((i + 1) % n));
    Strip(mesh, in, out, n);
}

void Shapes::FillConvex(ScreenMesh& mesh, const std::vector<Vector2>& corners, const Color& color) {
    const size_t n = corners.size();
    if (n < 3) return;
    // Twice the signed area by the shoelace formula, positive for counter-clockwise corners. The
    // unit square (0,0), (1,0), (1,1), (0,1) gives 2.
    float area2 = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const Vector2& a = corners[i];
        const Vector2& b = corners[(i + 1) % n];
        area2 += a.x * b.y - b.x * a.y;
    }
    // Corners on one line enclose no area, so they have no inside for the normals to point away
    // from. NaN coordinates end here too.
    if (!(std::abs(area2) > 1e-6f)) return;
    const float side = area2 > 0.f ? 1.f : -1.f;  // outward normal of an edge d is side * (d.y, -d.x)
    auto normal = [&](const Vector2& a, const Vector2& b) {
        Vector2 d = b - a;
        float len = glm::length(d);
        // Repeated corners make an edge of length zero. Its zero normal avoids a division by zero
        // and leaves the corner to move along the other edge's normal.
        return len > 0.f ? Vector2{d.y, -d.x} * (side / len) : Vector2{0.f, 0.f};
    };
    std::vector<OutlinePoint> outline;
    outline.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector2 n1 = normal(corners[(i + n - 1) % n], corners[i]);
        const Vector2 n2 = normal(corners[i], corners[(i + 1) % n]);
        // Moves both edges of the corner out by one unit; very sharp corners are capped at 4.
        const float k = std::max(1.f + glm::dot(n1, n2), 0.125f);
        // Dividing by 1 + n1.n2 makes the projection on either normal exactly 1. At a square's
        // corner the normals (0, -1) and (1, 0) have dot product 0, so k is 1 and the direction is
        // (1, -1).
        outline.push_back({corners[i], (n1 + n2) / k});
    }
    FillOutline(mesh, outline, color, kHalfFeather, kHalfFeather, 1.f);
}

void Shapes::Ring(ScreenMesh& mesh, Vector2 center, float innerRadius, float outerRadius, const Color& color,
                  int segments) {
    // Radii are accepted in either order; the parameters are copies, so the caller's values stay
    // as they are.
    if (innerRadius > outerRadius) std::swap(innerRadius, outerRadius);
    innerRadius = std::max(innerRadius, 0.f);
    float width = outerRadius - innerRadius;
    if (!(width > 0.f)) return;
    int n = segments > 0 ? segments : CircleSegments(outerRadius);
    float alpha = 1.f;
    float solidIn = innerRadius + kHalfFeather, solidOut = outerRadius - kHalfFeather;
    // The solid edges would cross here, so both move to the middle and the strip between them has
    // no area. Radii 10 and 10.4 give rings at 9.5, 10.2, 10.2 and 10.9 with a peak alpha of 0.4.
    if (width < 2.f * kHalfFeather) {
        float mid = (innerRadius + outerRadius) * 0.5f;
        solidIn = solidOut = mid;
        alpha = width / (2.f * kHalfFeather);
    }
    // From the inside out: clear, solid, solid, clear. The first is held at 0, because a negative
    // radius would put its vertices on the opposite side of the centre.
    const float radii[4] = {std::max(innerRadius - kHalfFeather, 0.f), solidIn, solidOut, outerRadius + kHalfFeather};
    const float alphas[4] = {0.f, alpha, alpha, 0.f};
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    for (int ring = 0; ring < 4; ++ring) {
        for (int i = 0; i < n; ++i) {
            float a = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
            AddVertex(mesh, center + Vector2{std::cos(a), std::sin(a)} * radii[ring], WithAlpha(color, alphas[ring]));
        }
    }
    // Vertices were written ring after ring, so ring r starts at base + r * n and neighbouring
    // rings are n apart.
    for (int ring = 0; ring < 3; ++ring)
        Strip(mesh, base + static_cast<uint32_t>(ring * n), base + static_cast<uint32_t>((ring + 1) * n), n);
}

void Shapes::RoundedRect(ScreenMesh& mesh, const ScreenRect& rect, float cornerRadius, const Color& color,
                         const std::optional<PanelShadow>& shadow, int cornerSegments) {
    if (rect.Empty()) return;
    if (shadow) {
        // Even a shadow without blur keeps the ordinary one-pixel soft edge.
        float blur = std::max(shadow->blur, 2.f * kHalfFeather);
        ScreenRect s{rect.x + shadow->offset.x - shadow->spread, rect.y + shadow->offset.y - shadow->spread,
                     rect.width + 2.f * shadow->spread, rect.height + 2.f * shadow->spread};
        // A negative spread can shrink the shadow to nothing while the panel itself is still
        // drawn.
        if (!s.Empty()) {
            // A corner at least half the blur keeps the inner edge of the fade from folding over.
            float radius = std::max(cornerRadius + shadow->spread, blur * 0.5f);
            radius = std::min(radius, std::min(s.width, s.height) * 0.5f);
            // The fade lies half inside and half outside the shadow's edge. Moving in further than
            // the radius would carry points past their arc's centre and turn the inner ring inside
            // out. A 200 x 100 panel with corner radius 4, blur 12 and no spread gets radius 6,
            // inset 6 and outset 6.
            float inset = std::min({blur * 0.5f, radius, s.width * 0.5f, s.height * 0.5f});
            FillOutline(mesh, RoundedOutline(s, radius, cornerSegments), shadow->color, inset, blur * 0.5f, 1.f);
        }
    }
    float inset = std::min({kHalfFeather, rect.width * 0.5f, rect.height * 0.5f});
    // Sides shorter than a pixel scale the alpha by the part they cover, so a 0.5 x 20 panel is
    // drawn at half strength.
    float alpha = std::min(1.f, rect.width) * std::min(1.f, rect.height);
    FillOutline(mesh, RoundedOutline(rect, cornerRadius, cornerSegments), color, inset, kHalfFeather, alpha);
}

void Shapes::Polyline(ScreenMesh& mesh, const std::vector<Vector2>& input, float width, const Color& color,
                      bool closed) {
    if (!(width > 0.f)) return;
    // Scratch kept between calls: a frame draws many bands, and none needs a fresh allocation.
    thread_local std::vector<Vector2> pts, normals;
    // Empties the list but keeps its capacity. The values left by the previous call must go before
    // new points are added.
    pts.clear();
    pts.reserve(input.size());
    for (const Vector2& p : input) {
        // A point with NaN or infinity is skipped and its neighbours are joined directly, so one
        // bad sample does not spoil the whole band.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // The minimum distance also keeps the length at the normalisation below away from zero.
        if (pts.empty() || glm::length(p - pts.back()) > 1e-3f) pts.push_back(p);
    }
    // A closed line may repeat its first point at the end. The copy is dropped because the closing
    // segment is added anyway.
    if (closed && pts.size() > 2 && glm::length(pts.front() - pts.back()) <= 1e-3f) pts.pop_back();
    if (pts.size() < 2) return;
    // Two points cannot enclose anything; closed, they would draw the same segment there and back,
    // so they become an open line with caps.
    if (closed && pts.size() < 3) closed = false;
    const int n = static_cast<int>(pts.size());
    const int segs = closed ? n : n - 1;

    normals.resize(static_cast<size_t>(segs));
    for (int i = 0; i < segs; ++i) {
        int next = i + 1 == n ? 0 : i + 1;
        Vector2 d = pts[static_cast<size_t>(next)] - pts[static_cast<size_t>(i)];
        d *= 1.f / std::sqrt(d.x * d.x + d.y * d.y);
        // Points to the left of travel: a segment going right, (1, 0), has the normal (0, 1).
        normals[static_cast<size_t>(i)] = {-d.y, d.x};
    }
    float half = width * 0.5f;
    float alpha = 1.f, solid = half - kHalfFeather;
    if (width < 2.f * kHalfFeather) {
        solid = 0.f;
        alpha = width / (2.f * kHalfFeather);
    }
    // Four vertices across the band, from right to left of travel. Width 3 gives -2, -1, 1, 2 at
    // full alpha; width 0.5 gives -0.75, 0, 0, 0.75 with alpha 0.5.
    const float offsets[4] = {-(half + kHalfFeather), -solid, solid, half + kHalfFeather};
    const float alphas[4] = {0.f, alpha, alpha, 0.f};
    const float miterLimit = 4.f;

    // Written in place: bands are the bulk of a frame's geometry, so no per-vertex push_back here.
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.resize(mesh.vertices.size() + static_cast<size_t>(n) * 4);
    // Valid only until the vertex vector grows again. The caps further down push new vertices, and
    // by then this pointer is no longer used.
    Vertex* out = mesh.vertices.data() + base;
    Color shades[4];
    for (int k = 0; k < 4; ++k) shades[k] = WithAlpha(color, alphas[k]);
    for (int i = 0; i < n; ++i) {
        Vector2 miter;
        float scale = 1.f;
        Vector2 p = pts[static_cast<size_t>(i)];
        bool hasPrev = closed || i > 0, hasNext = closed || i < n - 1;
        // On a closed line point 0 takes the closing segment as its previous one. At an open end
        // the fallback index only keeps the lookup in range, as that normal is not used.
        Vector2 nPrev = normals[static_cast<size_t>(hasPrev ? (i == 0 ? segs - 1 : i - 1) : 0)];
        Vector2 nNext = normals[static_cast<size_t>(hasNext ? (i < segs ? i : i - segs) : segs - 1)];
        if (hasPrev && hasNext) {
            Vector2 sum = nPrev + nNext;
            float len = std::sqrt(sum.x * sum.x + sum.y * sum.y);
            // When the line doubles back on itself the two normals cancel and have no usable mean,
            // so the next segment's normal is taken.
            miter = len > 1e-4f ? sum / len : nNext;
            float d = glm::dot(miter, nNext);
            // Lengthening the mitre keeps the band's width constant through the bend. A
            // right-angled turn has d = 0.707 and scale 1.41; sharper turns stop at the limit,
            // where the band narrows instead of growing a long spike.
            scale = d > 1.f / miterLimit ? 1.f / d : miterLimit;
        } else {
            miter = hasNext ? nNext : nPrev;
            // Open ends: pull the section back half a pixel so the end cap's fade is centred on the end.
            Vector2 along{miter.y, -miter.x};  // direction of travel
            p += (i == 0 ? along : -along) * kHalfFeather;
        }
        for (int k = 0; k < 4; ++k) {
            Vertex& v = out[i * 4 + k];
            v.position = p + miter * (offsets[k] * scale);
            v.color = shades[k];
            v.uv = {0.f, 0.f};
        }
    }
    size_t firstIndex = mesh.indices.size();
    // Each segment has 3 quads side by side (fade, core, fade), each of 2 triangles: 3 * 6 = 18
    // indices.
    mesh.indices.resize(firstIndex + static_cast<size_t>(segs) * 18);
    uint32_t* idx = mesh.indices.data() + firstIndex;
    for (int i = 0; i < segs; ++i) {
        int next = i + 1 == n ? 0 : i + 1;
        uint32_t a = base + static_cast<uint32_t>(i * 4), b = base + static_cast<uint32_t>(next * 4);
        for (uint32_t k = 0; k < 3; ++k) {
            *idx++ = a + k;
            *idx++ = b + k;
            *idx++ = b + k + 1;
            *idx++ = a + k;
            *idx++ = b + k + 1;
            *idx++ = a + k + 1;
        }
    }
    if (!closed) {
        // Caps: the end section pushed one pixel further out, fully transparent.
        for (int end = 0; end < 2; ++end) {
            int i = end == 0 ? 0 : n - 1;
            Vector2 nrm = normals[static_cast<size_t>(end == 0 ? 0 : segs - 1)];
            Vector2 along{nrm.y, -nrm.x};
            Vector2 push = (end == 0 ? -along : along) * (2.f * kHalfFeather);
            uint32_t sec = base + static_cast<uint32_t>(i * 4);
            uint32_t cap = static_cast<uint32_t>(mesh.vertices.size());
            for (uint32_t k = 0; k < 4; ++k) {
                // Copied by value, because push_back may move the storage and leave a reference
                // dangling.
                Vertex v = mesh.vertices[sec + k];
                // The end section was pulled in half a pixel and the cap goes one pixel out from
                // it. For a line starting at x = 0 and going right, they sit at 0.5 and -0.5, so
                // the fade is half done at the true end.
                v.position += push;
                v.color.a = 0.f;
                mesh.vertices.push_back(v);
            }
            for (uint32_t k = 0; k < 3; ++k) {
                AddTriangle(mesh, sec + k, cap + k, cap + k + 1);
                AddTriangle(mesh, sec + k, cap + k + 1, sec + k + 1);
            }
        }
    }
}

void Shapes::TexturedQuad(ScreenMesh& mesh, const std::array<Vector2, 4>& c, const Color& tint, const UvRect& uv,
                          bool feather) {
    auto at = [&](float s, float t) {  // bilinear over the corners, (0,0) bottom-left
        Vector2 bottom = c[0] + (c[1] - c[0]) * s;
        Vector2 top = c[3] + (c[2] - c[3]) * s;
        return bottom + (top - bottom) * t;
    };
    auto uvAt = [&](float s, float t) {
        // The outer vertices lie beyond 0..1. Clamping repeats the edge of the picture part there,
        // so the fade does not pick up whatever lies next to it in the texture.
        s = std::clamp(s, 0.f, 1.f);
        t = std::clamp(t, 0.f, 1.f);
        return Vector2{uv.u0 + (uv.u1 - uv.u0) * s, uv.v0 + (uv.v1 - uv.v0) * t};
    };
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    if (!feather) {
        const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const auto& p : st) AddVertex(mesh, at(p[0], p[1]), tint, uvAt(p[0], p[1]));
        AddTriangle(mesh, base, base + 1, base + 2);
        AddTriangle(mesh, base, base + 2, base + 3);
        return;
    }
    float w = std::max(glm::length(c[1] - c[0]), 1e-3f);
    float h = std::max(glm::length(c[3] - c[0]), 1e-3f);
    // Half a pixel as a fraction of the side: 0.005 for a side of 100. The cap of 0.5 applies to
    // sides under one pixel, where the inner corners meet in the middle and would otherwise swap
    // places.
    float ds = std::min(kHalfFeather / w, 0.5f), dt = std::min(kHalfFeather / h, 0.5f);
    const float inner[4][2] = {{ds, dt}, {1 - ds, dt}, {1 - ds, 1 - dt}, {ds, 1 - dt}};
    const float outer[4][2] = {{-ds, -dt}, {1 + ds, -dt}, {1 + ds, 1 + dt}, {-ds, 1 + dt}};
    for (const auto& p : inner) AddVertex(mesh, at(p[0], p[1]), tint, uvAt(p[0], p[1]));
    for (const auto& p : outer) AddVertex(mesh, at(p[0], p[1]), WithAlpha(tint, 0.f), uvAt(p[0], p[1]));
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
    // The inner quad is at base and the outer at base + 4, both listed from the same corner in the
    // same direction, as Strip pairs them by position.
    Strip(mesh, base, base + 4, 4);
}

void Shapes::TexturedQuad(ScreenMesh& mesh, const ScreenRect& r, const Color& tint, const UvRect& uv, bool feather) {
    TexturedQuad(mesh, {Vector2{r.Left(), r.Bottom()}, Vector2{r.Right(), r.Bottom()}, Vector2{r.Right(), r.Top()},
                        Vector2{r.Left(), r.Top()}},
                 tint, uv, feather);
}

}  // namespace engine
