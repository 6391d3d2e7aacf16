/*
 * Finds how far a small square-based box can travel across the board before it touches a band.
 * MakeRibbon flattens the cable mesh into loose triangles with bounds. SweepBox takes them one at
 * a time, cuts each to the box's height range and solves the rest in the board plane, as a moving
 * square against a convex polygon. The smallest travel distance wins. The geometry is worked in
 * doubles and goes back to float in the hit.
 */
#include "puzzle/rules/BandSweep.h"

#include "engine/cable/CableMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace board_rules {

namespace {

using D2 = glm::dvec2;
using D3 = glm::dvec3;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kParallel = 1e-12;
constexpr double kTouch = 1e-6;

// The part of a triangle inside the slab zLow <= z <= zHigh.
std::vector<D3> ClipToSlab(const D3& a, const D3& b, const D3& c, double zLow, double zHigh) {
    std::vector<D3> poly{a, b, c};
    // Keeps the side where sign * (z - bound) <= 0: +1 cuts away what lies above the bound, -1
    // what lies below. The result stays convex, which the axis tests in SweepBox depend on.
    auto clip = [&](double bound, double sign) {
        std::vector<D3> out;
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const D3& p = poly[i];
            const D3& q = poly[(i + 1) % n];
            const double dp = sign * (p.z - bound);
            const double dq = sign * (q.z - bound);
            if (dp <= 0) out.push_back(p);
            // Both tests are strict, so a corner exactly on the bound is kept once and adds no
            // crossing. From z 0 to z 1 with the bound at 0.25, dp is -0.25 and dq 0.75, which
            // puts the new corner a quarter of the way along.
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly = std::move(out);
    };
    clip(zHigh, 1.0);
    if (!poly.empty()) clip(zLow, -1.0);
    return poly;
}

// Depth of the triangle's plane above a board point (the nearest corner's depth for a triangle
// standing on edge).
double DepthAt(const D3& a, const D3& b, const D3& c, const D2& p) {
    const D2 ab(b.x - a.x, b.y - a.y), ac(c.x - a.x, c.y - a.y), ap(p.x - a.x, p.y - a.y);
    // Twice the signed area of the triangle seen from above; u and v below divide by it, so a
    // value near zero takes the corner fallback.
    const double det = ab.x * ac.y - ab.y * ac.x;
    if (std::fabs(det) < 1e-12) {
        const D3* best = &a;
        for (const D3* v : {&b, &c}) {
            if (glm::length(D2(v->x, v->y) - p) < glm::length(D2(best->x, best->y) - p)) best = v;
        }
        return best->z;
    }
    const double u = (ap.x * ac.y - ap.y * ac.x) / det;
    const double v = (ab.x * ap.y - ab.y * ap.x) / det;
    return a.z + u * (b.z - a.z) + v * (c.z - a.z);
}

// Moving separating axes: the times at which the square (centre `c` + t `d`, half size `h`) overlaps
// the convex polygon `poly` on axis `axis` narrow [enter, exit].
void NarrowOnAxis(const std::vector<D2>& poly, const D2& axis, const D2& c, const D2& d, double h, double& enter,
                  double& exit) {
    double lo = kInf, hi = -kInf;
    for (const D2& p : poly) {
        const double s = glm::dot(p, axis);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    // Half the square's shadow on the axis: h along one of its sides, about 1.41 h along a
    // diagonal.
    const double r = h * (std::fabs(axis.x) + std::fabs(axis.y));
    const double s0 = glm::dot(c, axis);
    const double v = glm::dot(d, axis);
    // Overlap while lo - r <= s0 + v t <= hi + r.
    if (std::fabs(v) < kParallel) {
        // Without movement along this axis the two are either apart for good, and the inverted
        // interval survives all later narrowing, or overlapping for good, which sets no limit.
        if (s0 < lo - r || s0 > hi + r) {
            enter = kInf;
            exit = -kInf;
        }
        return;
    }
    double t0 = (lo - r - s0) / v;
    double t1 = (hi + r - s0) / v;
    // With the polygon from 2 to 3, r 0.011, s0 0 and v 1 the times are 1.989 and 3.011; a
    // negative v yields them in reverse order.
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
}

// The middle of where the square at `c` meets the polygon.
D2 ContactPoint(const std::vector<D2>& polyIn, const D2& c, double h) {
    std::vector<D2> poly = polyIn;
    // At first touch the square barely meets the polygon, and rounding could clip everything away;
    // the extra margin leaves a sliver to take the middle of.
    const double e = h + kTouch;
    auto clip = [&](const D2& n, double bound) {  // keep n . p <= bound
        std::vector<D2> out;
        const std::size_t count = poly.size();
        for (std::size_t i = 0; i < count; ++i) {
            const D2& p = poly[i];
            const D2& q = poly[(i + 1) % count];
            const double dp = glm::dot(n, p) - bound;
            const double dq = glm::dot(n, q) - bound;
            if (dp <= 0) out.push_back(p);
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly = std::move(out);
    };
    clip({1, 0}, c.x + e);
    if (!poly.empty()) clip({-1, 0}, -(c.x - e));
    if (!poly.empty()) clip({0, 1}, c.y + e);
    if (!poly.empty()) clip({0, -1}, -(c.y - e));
    if (poly.empty()) return c;
    D2 lo = poly[0], hi = poly[0];
    for (const D2& p : poly) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return (lo + hi) * 0.5;
}

}  // namespace

BandRibbon MakeRibbon(const std::vector<engine::Vector3>& path) {
    BandRibbon ribbon;
    const engine::CableMesh mesh = engine::BuildCableMesh(path, RibbonWidth);
    ribbon.triangles.reserve(mesh.indices.size());
    for (std::uint32_t index : mesh.indices) ribbon.triangles.push_back(mesh.vertices[index]);
    // Without triangles the bounds stay at zero, so SweepBox tests for an empty ribbon before it
    // reads them.
    if (!ribbon.triangles.empty()) {
        ribbon.min = ribbon.max = ribbon.triangles.front();
        for (const auto& v : ribbon.triangles) {
            ribbon.min = glm::min(ribbon.min, v);
            ribbon.max = glm::max(ribbon.max, v);
        }
    }
    return ribbon;
}

std::optional<SweepHit> SweepBox(const BandRibbon& ribbon, const engine::Vector3& fromF,
                                 const engine::Vector3& directionF) {
    if (ribbon.triangles.empty()) return std::nullopt;
    const D3 from(fromF);
    const D2 c(from.x, from.y);
    D2 d(directionF.x, directionF.y);
    const double length = glm::length(d);
    // Only the board-plane part of the direction counts. Written this way round, the test turns
    // away a NaN length too.
    if (!(length > 0)) return std::nullopt;
    d /= length;
    const double h = SweepHalfExtents.x + SweepContactSlop;
    const double zHalf = SweepHalfExtents.z + SweepContactSlop;
    // A centre at z -0.132 gives a slab from -0.333 to 0.069, so a band at -0.332 is still inside.
    const double zLow = from.z - zHalf, zHigh = from.z + zHalf;
    if (ribbon.max.z < zLow || ribbon.min.z > zHigh) return std::nullopt;

    std::optional<SweepHit> best;
    std::vector<D2> poly;
    for (std::size_t t = 0; t + 2 < ribbon.triangles.size(); t += 3) {
        const D3 a(ribbon.triangles[t]), b(ribbon.triangles[t + 1]), cc(ribbon.triangles[t + 2]);
        // Most triangles lie wholly to one side of the box's path or behind it.
        {
            // n points across the path. A triangle is skipped when its corners all lie beyond the
            // same side of the swept strip, all lie behind the square's back edge, or all lie too
            // far ahead to beat the best hit.
            const D2 n(-d.y, d.x);
            const double reach = h * (std::fabs(n.x) + std::fabs(n.y));
            const double back = h * (std::fabs(d.x) + std::fabs(d.y));
            const double sa = glm::dot(D2(a.x, a.y) - c, n), sb = glm::dot(D2(b.x, b.y) - c, n),
                         sc = glm::dot(D2(cc.x, cc.y) - c, n);
            if ((sa > reach && sb > reach && sc > reach) || (sa < -reach && sb < -reach && sc < -reach)) continue;
            const double fa = glm::dot(D2(a.x, a.y) - c, d), fb = glm::dot(D2(b.x, b.y) - c, d),
                         fc = glm::dot(D2(cc.x, cc.y) - c, d);
            if (fa < -back && fb < -back && fc < -back) continue;
            if (best && fa - back > best->distance && fb - back > best->distance && fc - back > best->distance) continue;
        }
        const auto clipped = ClipToSlab(a, b, cc, zLow, zHigh);
        if (clipped.empty()) continue;
        poly.clear();
        for (const D3& p : clipped) poly.emplace_back(p.x, p.y);

        double enter = -kInf, exit = kInf;
        NarrowOnAxis(poly, {1, 0}, c, d, h, enter, exit);
        NarrowOnAxis(poly, {0, 1}, c, d, h, enter, exit);
        // The square's two side axes and the polygon's edge normals are enough to separate any two
        // such convex shapes; an emptied interval ends the search early.
        for (std::size_t i = 0; i < poly.size() && enter <= exit; ++i) {
            const D2 edge = poly[(i + 1) % poly.size()] - poly[i];
            const double len = glm::length(edge);
            if (len < 1e-12) continue;
            NarrowOnAxis(poly, D2(-edge.y, edge.x) / len, c, d, h, enter, exit);
        }
        // A negative exit means the overlap lies wholly behind the start.
        if (enter > exit || exit < 0) continue;
        const double at = std::max(enter, 0.0);
        // Among equal distances the earlier triangle stays.
        if (best && at >= best->distance) continue;
        SweepHit hit;
        hit.distance = static_cast<float>(at);
        if (enter <= 0) {
            hit.point = fromF;  // started inside: reported at the box centre
        } else {
            const D2 p = ContactPoint(poly, c + d * at, h);
            hit.point = engine::Vector3(static_cast<float>(p.x), static_cast<float>(p.y),
                                        static_cast<float>(DepthAt(a, b, cc, p)));
        }
        best = hit;
    }
    return best;
}

}  // namespace board_rules
