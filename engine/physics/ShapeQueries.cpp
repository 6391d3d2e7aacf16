/*
 * Intersects rays with a sphere, box and capsule, and measures how far a point lies from a box,
 * capsule or triangle. The functions keep no state, so they can be called in any order, but points
 * and directions must already be in the primitive's own space. Each ray test first finds the entry
 * distance, then derives an outward normal at that point. The capsule test builds on the sphere
 * entry and on the point-to-capsule distance.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>

namespace engine::shape_queries {

namespace {

// Entry distance of a ray from outside a sphere centred at `centre`, or nothing.
std::optional<double> EnterSphere(const glm::dvec3& origin, const glm::dvec3& direction, const glm::dvec3& centre,
                                  double radius) {
    const glm::dvec3 toOrigin = origin - centre;
    const double along = glm::dot(toOrigin, direction);
    // Squared distance of the centre from the ray's line, taken from the perpendicular itself rather
    // than as a difference of two large squares.
    const glm::dvec3 perpendicular = toOrigin - along * direction;
    const double h2 = radius * radius - glm::dot(perpendicular, perpendicular);
    // A negative value means the line passes farther from the centre than the radius; zero is a
    // tangent, which still counts.
    if (h2 < 0.0) return std::nullopt;
    // The near root needs no division because `direction` is unit length. From (0,0,-5) along +z
    // at a unit sphere, `along` is -5 and h2 is 1, so t = 5 - 1 = 4.
    const double t = -along - std::sqrt(h2);
    if (t < 0.0) return std::nullopt;
    return t;
}

// Nearest point of the capsule's axis segment. `halfSegment` must not be negative, since
// std::clamp is undefined with reversed bounds.
glm::dvec3 ClosestOnSegment(const glm::dvec3& point, double halfSegment) {
    return {0.0, std::clamp(point.y, -halfSegment, halfSegment), 0.0};
}

}  // namespace

std::optional<LocalRayHit> RaySphere(const glm::dvec3& origin, const glm::dvec3& direction, double radius) {
    // Strictly less: an origin exactly on the surface is not inside and can hit at distance 0.
    if (glm::dot(origin, origin) < radius * radius) return std::nullopt;
    const std::optional<double> t = EnterSphere(origin, direction, glm::dvec3(0.0), radius);
    if (!t) return std::nullopt;
    const glm::dvec3 point = origin + *t * direction;
    const double length = glm::length(point);
    return LocalRayHit{*t, length > 0.0 ? point / length : -direction};
}

// Slab method: the ray is in the box while it is between all three pairs of faces, from the latest
// entry to the earliest exit. With half extents of 1, a ray from (-3,0.5,0) along +x enters at 2,
// leaves at 4 and gets the normal (-1,0,0).
std::optional<LocalRayHit> RayBox(const glm::dvec3& origin, const glm::dvec3& direction,
                                  const glm::dvec3& halfExtents) {
    bool inside = true;
    double enter = -1e300, leave = 1e300;
    int enterAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double o = origin[axis], d = direction[axis], h = halfExtents[axis];
        if (std::fabs(o) >= h) inside = false;
        // A ray parallel to this pair of faces never crosses them, so it either misses outright or
        // leaves the interval alone; dividing could give 0/0.
        if (std::fabs(d) < 1e-15) {
            if (std::fabs(o) > h) return std::nullopt;
            continue;
        }
        double t0 = (-h - o) / d, t1 = (h - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
        }
        leave = std::min(leave, t1);
    }
    if (inside || enterAxis < 0 || enter > leave || enter < 0.0) return std::nullopt;
    glm::dvec3 normal(0.0);
    normal[enterAxis] = direction[enterAxis] > 0.0 ? -1.0 : 1.0;
    return LocalRayHit{enter, normal};
}

std::optional<LocalRayHit> RayCapsule(const glm::dvec3& origin, const glm::dvec3& direction, double radius,
                                      double halfSegment) {
    if (DistanceToCapsule(origin, radius, halfSegment) <= 0.0) return std::nullopt;
    // The capsule is the union of a cylinder and two spheres; from outside, the ray enters it where it
    // first enters one of them.
    std::optional<double> best;
    auto consider = [&best](std::optional<double> t) {
        if (t && (!best || *t < *best)) best = t;
    };
    consider(EnterSphere(origin, direction, {0.0, halfSegment, 0.0}, radius));
    consider(EnterSphere(origin, direction, {0.0, -halfSegment, 0.0}, radius));
    // Quadratic for the endless cylinder around y, using only x and z. `b` is half the usual
    // linear term, hence b * b - a * c.
    const double a = direction.x * direction.x + direction.z * direction.z;
    if (a > 1e-18) {
        const double b = origin.x * direction.x + origin.z * direction.z;
        const double c = origin.x * origin.x + origin.z * origin.z - radius * radius;
        const double disc = b * b - a * c;
        if (disc >= 0.0) {
            const double t = (-b - std::sqrt(disc)) / a;
            // Beyond the straight part the cylinder is not the capsule's surface; there the end
            // spheres supply the entry.
            if (t >= 0.0 && std::fabs(origin.y + t * direction.y) <= halfSegment) consider(t);
        }
    }
    if (!best) return std::nullopt;
    const glm::dvec3 point = origin + *best * direction;
    // On the side this offset is purely horizontal; on a cap it runs from that end sphere's
    // centre.
    const glm::dvec3 out = point - ClosestOnSegment(point, halfSegment);
    const double length = glm::length(out);
    return LocalRayHit{*best, length > 0.0 ? out / length : -direction};
}

double DistanceToBox(const glm::dvec3& point, const glm::dvec3& halfExtents) {
    const glm::dvec3 clamped = glm::clamp(point, -halfExtents, halfExtents);
    return glm::length(point - clamped);
}

double DistanceToCapsule(const glm::dvec3& point, double radius, double halfSegment) {
    return std::max(0.0, glm::length(point - ClosestOnSegment(point, halfSegment)) - radius);
}

double DistanceToTriangle(const glm::dvec3& p, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) {
    // Closest point by Voronoi regions of the triangle (Ericson, Real-Time Collision Detection 5.1.5).
    const glm::dvec3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return glm::length(p - a);
    const glm::dvec3 bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return glm::length(p - b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        // d1 - d3 is the squared length of ab, so v is the fraction along that edge. For
        // a=(0,0,0), b=(4,0,0), c=(0,4,0), p=(1,-2,0): v = 4 / 16 = 0.25, the nearest point is
        // (1,0,0) and the distance 2.
        const double v = d1 / (d1 - d3);
        return glm::length(p - (a + v * ab));
    }
    const glm::dvec3 cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return glm::length(p - c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        const double w = d2 / (d2 - d6);
        return glm::length(p - (a + w * ac));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return glm::length(p - (b + w * (c - b)));
    }
    const double sum = va + vb + vc;
    if (!(std::fabs(sum) > 0.0)) return glm::length(p - a);  // degenerate triangle
    // Past every corner and edge test, the projection falls inside the face; v and w are the
    // weights of b and c.
    const double v = vb / sum, w = vc / sum;
    return glm::length(p - (a + ab * v + ac * w));
}

}  // namespace engine::shape_queries
