// The band as a mesh: drawn by the ring's renderer and used as the ring's collider.
//
// The ribbon lies flat in the board plane, its width across the path in xy, so that rays from the
// camera (along +z) meet its face and a box swept across the board (in xy) meets it however the band
// runs. A band seen edge-on from the camera (a belt standing on its pulleys) could not be tapped.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct CableMesh {
    std::vector<Vector3> vertices;
    // u runs from 0 to 1 along the band (by length, starting at the first path point), v from 0 on the
    // left edge to 1 on the right edge.
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;  // triangles, three indices each

    std::size_t TriangleCount() const { return indices.size() / 3; }
};

// Ribbon of `width` centred on the closed polyline `path` (last point joined back to the first).
// thickness 0 gives one sheet, two triangles per path point; a positive thickness gives a flat strip
// with a near face (z - thickness/2), a far face and both edges, eight triangles per path point.
// Corners keep the ribbon's width (mitred, with the mitre limited to twice the width so that sharp
// turns at radius-less points stay bounded). Empty for fewer than two distinct points, a width that
// is not positive and finite, or a negative or non-finite thickness.
CableMesh BuildCableMesh(const std::vector<Vector3>& path, float width, float thickness = 0.f);

}  // namespace engine
