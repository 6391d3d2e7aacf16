/*
 * Builds and checks triangle meshes; both builders fill one uv per vertex and leave colors empty,
 * which Valid accepts.
 */
#include "engine/graphics/Mesh.h"

#include <cmath>

namespace engine {

// A mesh with no vertices and no indices passes, so callers test for emptiness themselves.
bool Mesh::Valid() const {
    if (indices.size() % 3 != 0) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    if (!uv.empty() && uv.size() != vertices.size()) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    return true;
}

Mesh Mesh::Disc(float radius, int segments) {
    // Fewer than three rim points would enclose no area.
    if (segments < 3) segments = 3;
    Mesh m;
    m.vertices.push_back({0, 0, 0});
    m.uv.push_back({0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        float a = 2.f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
        m.vertices.push_back({radius * std::cos(a), radius * std::sin(a), 0});
        m.uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        m.indices.push_back(0);
        m.indices.push_back(static_cast<uint32_t>(1 + i));
        // The modulo closes the fan: with 4 segments the last triangle, i = 3, is 0, 4, 1,
        // returning to the first rim vertex.
        m.indices.push_back(static_cast<uint32_t>(1 + (i + 1) % segments));
    }
    return m;
}

Mesh Mesh::Quad(float width, float height) {
    Mesh m;
    float hw = width * 0.5f, hh = height * 0.5f;
    m.vertices = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

}  // namespace engine
