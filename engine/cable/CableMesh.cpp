#include "engine/cable/CableMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSameMeshPoint = 1e-6f;

bool FiniteMeshPoint(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Unit direction in the board plane, or nothing for a step that only changes depth.
bool PlanarDirection(const Vector3& from, const Vector3& to, Vector2& out) {
    const Vector2 d(to.x - from.x, to.y - from.y);
    const float length = glm::length(d);
    if (length <= kSameMeshPoint) return false;
    out = d / length;
    return true;
}

Vector2 LeftOf(const Vector2& d) { return {-d.y, d.x}; }

}  // namespace

CableMesh BuildCableMesh(const std::vector<Vector3>& pathIn, float width, float thickness) {
    CableMesh mesh;
    if (!std::isfinite(width) || width <= 0.f || !std::isfinite(thickness) || thickness < 0.f) return mesh;

    std::vector<Vector3> path;
    path.reserve(pathIn.size());
    for (const Vector3& p : pathIn) {
        if (!FiniteMeshPoint(p)) return mesh;
        if (path.empty() || glm::length(p - path.back()) > kSameMeshPoint) path.push_back(p);
    }
    while (path.size() > 1 && glm::length(path.back() - path.front()) <= kSameMeshPoint) path.pop_back();
    const std::size_t n = path.size();
    if (n < 2) return mesh;

    // Across-direction at every point: the mitre of the runs in and out, scaled so the ribbon keeps its
    // width through the corner.
    std::vector<Vector2> across(n);
    Vector2 lastDirection(1.f, 0.f);
    for (std::size_t i = 0; i < n; ++i) {
        Vector2 in, out;
        const bool hasIn = PlanarDirection(path[(i + n - 1) % n], path[i], in);
        const bool hasOut = PlanarDirection(path[i], path[(i + 1) % n], out);
        if (!hasIn) in = hasOut ? out : lastDirection;
        if (!hasOut) out = in;
        lastDirection = out;
        Vector2 mitre = LeftOf(in) + LeftOf(out);
        float scale = 1.f;
        const float mitreLength = glm::length(mitre);
        if (mitreLength < 1e-3f) {
            mitre = LeftOf(in);  // the band doubles back: no mitre exists
        } else {
            mitre /= mitreLength;
            scale = 1.f / std::max(glm::dot(mitre, LeftOf(in)), 0.5f);
        }
        across[i] = mitre * (scale * 0.5f * width);
    }

    // u by length along the band; the first point is repeated at the end (u = 1) so a texture wraps.
    std::vector<float> u(n + 1, 0.f);
    for (std::size_t i = 1; i <= n; ++i) u[i] = u[i - 1] + glm::length(path[i % n] - path[i - 1]);
    const float total = u[n] > 0.f ? u[n] : 1.f;
    for (float& value : u) value /= total;

    const bool solid = thickness > 0.f;
    const std::uint32_t perSample = solid ? 4u : 2u;
    mesh.vertices.reserve((n + 1) * perSample);
    mesh.uvs.reserve((n + 1) * perSample);
    for (std::size_t i = 0; i <= n; ++i) {
        const Vector3& p = path[i % n];
        const Vector3 offset(across[i % n], 0.f);
        if (!solid) {
            mesh.vertices.push_back(p + offset);
            mesh.vertices.push_back(p - offset);
            mesh.uvs.push_back({u[i], 0.f});
            mesh.uvs.push_back({u[i], 1.f});
        } else {
            const Vector3 nearSide(0.f, 0.f, -0.5f * thickness);
            mesh.vertices.push_back(p + offset + nearSide);
            mesh.vertices.push_back(p - offset + nearSide);
            mesh.vertices.push_back(p + offset - nearSide);
            mesh.vertices.push_back(p - offset - nearSide);
            mesh.uvs.push_back({u[i], 0.f});
            mesh.uvs.push_back({u[i], 1.f});
            mesh.uvs.push_back({u[i], 0.f});
            mesh.uvs.push_back({u[i], 1.f});
        }
    }

    auto quad = [&](std::uint32_t a0, std::uint32_t b0, std::uint32_t a1, std::uint32_t b1) {
        mesh.indices.insert(mesh.indices.end(), {a0, b0, a1, b0, b1, a1});
    };
    mesh.indices.reserve(n * perSample * 6);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t s = i * perSample;
        const std::uint32_t t = (i + 1) * perSample;
        if (!solid) {
            quad(s, s + 1, t, t + 1);
        } else {
            quad(s, s + 1, t, t + 1);          // near face, the one the camera sees
            quad(s + 3, s + 2, t + 3, t + 2);  // far face
            quad(s + 2, s, t + 2, t);          // left edge
            quad(s + 1, s + 3, t + 1, t + 3);  // right edge
        }
    }
    return mesh;
}

}  // namespace engine
