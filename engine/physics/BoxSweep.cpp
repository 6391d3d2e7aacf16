#include "engine/physics/BoxSweep.h"

#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace engine::shape_queries {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// An axis the box barely moves along: it either always or never overlaps there.
constexpr double kParallel = 1e-12;
// Crossings of nearly parallel edges point nowhere in particular; the face axes cover those cases.
constexpr double kDegenerateAxis = 1e-9;
// Closed box: a triangle lying exactly on a face is inside it.
constexpr double kTouch = 1e-6;

// Half the length of a box's shadow on a unit axis.
double Reach(const glm::dmat3& axes, const glm::dvec3& halfExtents, const glm::dvec3& axis) {
    return halfExtents.x * std::fabs(glm::dot(axis, axes[0])) + halfExtents.y * std::fabs(glm::dot(axis, axes[1])) +
           halfExtents.z * std::fabs(glm::dot(axis, axes[2]));
}
double Reach(const SweptBox& box, const glm::dvec3& axis) { return Reach(box.axes, box.halfExtents, axis); }

// The times at which the box's shadow and the other solid's shadow overlap on every axis seen so far.
struct Overlap {
    double enter = -kInf;
    double exit = kInf;
    glm::dvec3 normal{0.0};
    bool never = false;

    // The other solid's shadow on the unit axis is [lo, hi].
    void Narrow(const SweptBox& box, const glm::dvec3& axis, double lo, double hi) {
        if (never) return;
        const double centre = glm::dot(axis, box.centre);
        const double reach = Reach(box, axis);
        const double speed = glm::dot(axis, box.motion);
        // Overlap while lo - reach <= centre + speed t <= hi + reach.
        if (std::fabs(speed) < kParallel) {
            if (centre + reach < lo || centre - reach > hi) never = true;
            return;
        }
        double t0 = (lo - reach - centre) / speed;
        double t1 = (hi + reach - centre) / speed;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            normal = speed > 0.0 ? -axis : axis;
        }
        exit = std::min(exit, t1);
        if (enter > exit) never = true;
    }

    std::optional<SweepContact> Result(const SweptBox& box) const {
        if (never || enter > exit || exit < 0.0 || enter > 1.0) return std::nullopt;
        SweepContact contact;
        contact.enter = std::max(enter, -1.0);
        const double length = glm::length(box.motion);
        contact.normal = enter > -kInf ? normal : (length > 0.0 ? -box.motion / length : glm::dvec3(0.0));
        return contact;
    }
};

bool UnitAxis(glm::dvec3& axis) {
    const double length = glm::length(axis);
    if (!(length > kDegenerateAxis)) return false;
    axis /= length;
    return true;
}

template <std::size_t N>
void Shadow(const std::array<glm::dvec3, N>& points, const glm::dvec3& axis, double& lo, double& hi) {
    lo = kInf;
    hi = -kInf;
    for (const glm::dvec3& p : points) {
        const double s = glm::dot(p, axis);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
}

glm::dvec3 MovedCentre(const SweptBox& box, double time) { return box.centre + box.motion * time; }

}  // namespace

SweepFilter::SweepFilter(const SweptBox& box) {
    // Two axes square to the move, along which the box's shadow stands still, and the move itself.
    glm::dvec3 along = box.motion;
    if (!UnitAxis(along)) return;
    int least = 0;
    for (int i = 1; i < 3; ++i) {
        if (std::fabs(glm::dot(box.axes[i], along)) < std::fabs(glm::dot(box.axes[least], along))) least = i;
    }
    glm::dvec3 side = glm::cross(along, box.axes[least]);
    if (!UnitAxis(side)) return;
    const glm::dvec3 up = glm::cross(along, side);
    for (const glm::dvec3& axis : {side, up}) {
        const double centre = glm::dot(axis, box.centre), reach = Reach(box, axis);
        m_bands[m_count++] = {axis, centre - reach - kTouch, centre + reach + kTouch};
    }
    const double start = glm::dot(along, box.centre), reach = Reach(box, along);
    m_bands[m_count++] = {along, start - reach - kTouch, start + glm::length(box.motion) + reach + kTouch};
}

bool SweepFilter::MayTouch(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) const {
    for (int i = 0; i < m_count; ++i) {
        const Band& band = m_bands[i];
        const double sa = glm::dot(a, band.axis), sb = glm::dot(b, band.axis), sc = glm::dot(c, band.axis);
        if ((sa < band.lo && sb < band.lo && sc < band.lo) || (sa > band.hi && sb > band.hi && sc > band.hi)) return false;
    }
    return true;
}

std::optional<SweepContact> SweepBoxTriangle(const SweptBox& box, const glm::dvec3& a, const glm::dvec3& b,
                                             const glm::dvec3& c) {
    const std::array<glm::dvec3, 3> corners{a, b, c};
    Overlap overlap;
    double lo = 0.0, hi = 0.0;
    auto narrow = [&](glm::dvec3 axis) {
        if (overlap.never || !UnitAxis(axis)) return;
        Shadow(corners, axis, lo, hi);
        overlap.Narrow(box, axis, lo, hi);
    };
    for (int i = 0; i < 3; ++i) narrow(box.axes[i]);
    narrow(glm::cross(b - a, c - a));
    const std::array<glm::dvec3, 3> edges{b - a, c - b, a - c};
    for (const glm::dvec3& edge : edges) {
        glm::dvec3 unitEdge = edge;
        if (!UnitAxis(unitEdge)) continue;
        for (int i = 0; i < 3; ++i) narrow(glm::cross(box.axes[i], unitEdge));
    }
    return overlap.Result(box);
}

std::optional<SweepContact> SweepBoxBox(const SweptBox& box, const glm::dvec3& centre, const glm::dmat3& axes,
                                        const glm::dvec3& halfExtents) {
    Overlap overlap;
    auto narrow = [&](glm::dvec3 axis) {
        if (!UnitAxis(axis)) return;
        const double mid = glm::dot(axis, centre);
        const double reach = Reach(axes, halfExtents, axis);
        overlap.Narrow(box, axis, mid - reach, mid + reach);
    };
    for (int i = 0; i < 3; ++i) narrow(box.axes[i]);
    for (int i = 0; i < 3; ++i) narrow(axes[i]);
    for (int i = 0; i < 3 && !overlap.never; ++i) {
        for (int j = 0; j < 3; ++j) narrow(glm::cross(box.axes[i], axes[j]));
    }
    return overlap.Result(box);
}

std::optional<SweepContact> SweepBoxSphere(const SweptBox& box, const glm::dvec3& centre, double radius) {
    // Seen from the box, the sphere's centre moves the other way, against the box rounded by the radius:
    // the union of the box stretched by the radius along each axis and a capsule on each edge.
    const glm::dmat3 toBox = glm::transpose(box.axes);
    const glm::dvec3 origin = toBox * (centre - box.centre);
    const glm::dvec3 move = toBox * -box.motion;
    const glm::dvec3& e = box.halfExtents;
    const double length = glm::length(move);
    if (DistanceToBox(origin, e) <= radius) {
        return SweepContact{-1.0, length > 0.0 ? -box.motion / length : glm::dvec3(0.0)};
    }
    if (!(length > 0.0)) return std::nullopt;
    const glm::dvec3 direction = move / length;

    std::optional<LocalRayHit> best;
    auto consider = [&](const std::optional<LocalRayHit>& hit) {
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    };
    for (int k = 0; k < 3; ++k) {
        glm::dvec3 stretched = e;
        stretched[k] += radius;
        consider(RayBox(origin, direction, stretched));
    }
    // The capsule on an edge along axis l lies along y in its own space; the other two axes take x and z.
    for (int l = 0; l < 3; ++l) {
        const int j = (l + 1) % 3, k = (l + 2) % 3;
        for (const double sj : {-1.0, 1.0}) {
            for (const double sk : {-1.0, 1.0}) {
                glm::dvec3 edgeCentre(0.0);
                edgeCentre[j] = sj * e[j];
                edgeCentre[k] = sk * e[k];
                const glm::dvec3 rel = origin - edgeCentre;
                const glm::dvec3 o(rel[j], rel[l], rel[k]);
                const glm::dvec3 d(direction[j], direction[l], direction[k]);
                std::optional<LocalRayHit> hit = RayCapsule(o, d, radius, e[l]);
                if (!hit) continue;
                glm::dvec3 n(0.0);
                n[j] = hit->normal.x;
                n[l] = hit->normal.y;
                n[k] = hit->normal.z;
                hit->normal = n;
                consider(hit);
            }
        }
    }
    if (!best || best->distance > length) return std::nullopt;
    // The rounded box's outward normal points at the sphere; the sphere's surface there faces the box.
    return SweepContact{best->distance / length, -(box.axes * best->normal)};
}

glm::dvec3 BoxTriangleContactPoint(const SweptBox& box, double time, const glm::dvec3& a, const glm::dvec3& b,
                                   const glm::dvec3& c) {
    const glm::dvec3 moved = MovedCentre(box, time);
    const glm::dmat3 toBox = glm::transpose(box.axes);
    std::vector<glm::dvec3> poly{toBox * (a - moved), toBox * (b - moved), toBox * (c - moved)};
    std::vector<glm::dvec3> out;
    // Keep sign * p[axis] <= bound.
    auto clip = [&](int axis, double sign, double bound) {
        out.clear();
        const std::size_t n = poly.size();
        for (std::size_t i = 0; i < n; ++i) {
            const glm::dvec3& p = poly[i];
            const glm::dvec3& q = poly[(i + 1) % n];
            const double dp = sign * p[axis] - bound;
            const double dq = sign * q[axis] - bound;
            if (dp <= 0) out.push_back(p);
            if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(p + (q - p) * (dp / (dp - dq)));
        }
        poly.swap(out);
    };
    for (int axis = 0; axis < 3 && !poly.empty(); ++axis) {
        const double bound = box.halfExtents[axis] + kTouch;
        clip(axis, 1.0, bound);
        if (!poly.empty()) clip(axis, -1.0, bound);
    }
    if (poly.empty()) return moved;
    glm::dvec3 lo = poly[0], hi = poly[0];
    for (const glm::dvec3& p : poly) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return moved + box.axes * ((lo + hi) * 0.5);
}

glm::dvec3 BoxBoxContactPoint(const SweptBox& box, double time, const glm::dvec3& centre, const glm::dmat3& axes,
                              const glm::dvec3& halfExtents) {
    const glm::dvec3 local = glm::transpose(axes) * (MovedCentre(box, time) - centre);
    return centre + axes * glm::clamp(local, -halfExtents, halfExtents);
}

}  // namespace engine::shape_queries
