// A half line in world space, as a camera casts it through a screen point.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin{0.f, 0.f, 0.f};
    Vector3 direction{0.f, 0.f, 1.f};  // unit length

    Ray() = default;
    // A zero direction has no way to go: it becomes +z, the way cameras look.
    Ray(const Vector3& o, const Vector3& d)
        : origin(o), direction(glm::length(d) > 0.f ? glm::normalize(d) : Vector3(0.f, 0.f, 1.f)) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
