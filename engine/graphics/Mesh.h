// Triangles in an object's local space.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<Color> colors;  // optional, one per vertex
    std::vector<Vector2> uv;    // optional, one per vertex
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        colors.clear();
        uv.clear();
        indices.clear();
    }
    bool Valid() const;  // every index in range, whole triangles, optional arrays sized to match

    // A flat disc in the xy plane (a fan), for pins and markers.
    static Mesh Disc(float radius, int segments = 32);
    // A flat rectangle in the xy plane centred on the origin.
    static Mesh Quad(float width, float height);
};

}  // namespace engine
