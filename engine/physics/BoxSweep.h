// A box pushed along a straight line against one collider at a time: the first moment they touch,
// solved exactly by separating axes over time. Worked in double precision, in world space.
//
// For two convex solids, one moving without turning, every moment of overlap is a moment at which
// their shadows overlap on each of a fixed set of axes (face normals and edge crossings); so each
// axis gives a time interval, and the solids touch over the intersection of them all.
#pragma once

#include "engine/core/Math.h"

#include <optional>

namespace engine::shape_queries {

struct SweptBox {
    glm::dvec3 centre{0.0};  // where it starts
    glm::dmat3 axes{1.0};    // its unit axes, as columns
    glm::dvec3 halfExtents{0.0};
    glm::dvec3 motion{0.0};  // the whole move; time runs from 0 to 1 over it
};

struct SweepContact {
    // When the box first touches, as a fraction of the move; below 0 when the two already overlap at
    // the start (touching counts: the box is closed).
    double enter = 0.0;
    // Unit, facing the box: against the motion.
    glm::dvec3 normal{0.0};
};

// A quick first look for many triangles against one sweep: false when the triangle lies wholly beside,
// behind or beyond the space the box passes through, so that it cannot be touched. (Only a rejection:
// a triangle it lets through may still be missed.)
class SweepFilter {
public:
    explicit SweepFilter(const SweptBox& box);
    bool MayTouch(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c) const;

private:
    struct Band {
        glm::dvec3 axis{0.0};
        double lo = 0.0, hi = 0.0;
    };
    Band m_bands[3];
    int m_count = 0;
};

// First touch within the move, or nothing when they never touch while the box moves from 0 to 1.
std::optional<SweepContact> SweepBoxTriangle(const SweptBox& box, const glm::dvec3& a, const glm::dvec3& b,
                                             const glm::dvec3& c);
std::optional<SweepContact> SweepBoxBox(const SweptBox& box, const glm::dvec3& centre, const glm::dmat3& axes,
                                        const glm::dvec3& halfExtents);
std::optional<SweepContact> SweepBoxSphere(const SweptBox& box, const glm::dvec3& centre, double radius);

// Where the box, moved to `time`, meets the triangle: the middle of the part of the triangle inside
// it (its centre when, by rounding, none is).
glm::dvec3 BoxTriangleContactPoint(const SweptBox& box, double time, const glm::dvec3& a, const glm::dvec3& b,
                                   const glm::dvec3& c);
// The point of the other box nearest the centre of the moved box.
glm::dvec3 BoxBoxContactPoint(const SweptBox& box, double time, const glm::dvec3& centre, const glm::dmat3& axes,
                              const glm::dvec3& halfExtents);

}  // namespace engine::shape_queries
