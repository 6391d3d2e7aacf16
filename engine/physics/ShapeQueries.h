// Exact ray and sphere tests against primitives in their own space (centred, axis-aligned; a capsule
// lies along y). Worked in double precision: a 200-unit ray from the camera squares distances of
// 1e4, where float cancellation alone moves a sphere hit by hundredths.
#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace engine::shape_queries {

struct LocalRayHit {
    double distance = 0.0;
    glm::dvec3 normal{0.0};
};

// `direction` is unit length. A ray that starts inside the primitive does not hit it.
std::optional<LocalRayHit> RaySphere(const glm::dvec3& origin, const glm::dvec3& direction, double radius);
std::optional<LocalRayHit> RayBox(const glm::dvec3& origin, const glm::dvec3& direction, const glm::dvec3& halfExtents);
// halfSegment: half the distance between the centres of the two end spheres.
std::optional<LocalRayHit> RayCapsule(const glm::dvec3& origin, const glm::dvec3& direction, double radius,
                                      double halfSegment);

// Distance from a point to the nearest point of each primitive (0 inside it).
double DistanceToBox(const glm::dvec3& point, const glm::dvec3& halfExtents);
double DistanceToCapsule(const glm::dvec3& point, double radius, double halfSegment);
double DistanceToTriangle(const glm::dvec3& point, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c);

}  // namespace engine::shape_queries
