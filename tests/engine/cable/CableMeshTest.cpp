#include "engine/cable/CableMesh.h"
#include "engine/cable/CableShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

float SignedAreaXy(const Vector3& a, const Vector3& b, const Vector3& c) {
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

bool ContainsXy(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& p) {
    const Vector3 q(p, 0.f);
    const float d1 = SignedAreaXy(a, b, q), d2 = SignedAreaXy(b, c, q), d3 = SignedAreaXy(c, a, q);
    const bool negative = d1 < -1e-7f || d2 < -1e-7f || d3 < -1e-7f;
    const bool positive = d1 > 1e-7f || d2 > 1e-7f || d3 > 1e-7f;
    return !(negative && positive);
}

CableShape Stadium(float z = 0.f) {
    CableShape cable;
    CableBody a, b;
    a.position = {0.f, 0.f, z};
    b.position = {3.f, 1.f, z};
    a.radius = b.radius = 0.192f;
    cable.SetLinks({a, b});
    EXPECT_TRUE(cable.Setup());
    return cable;
}

void ExpectIndicesInRange(const CableMesh& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    ASSERT_EQ(mesh.uvs.size(), mesh.vertices.size());
    for (std::uint32_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
}

TEST(CableMesh, SheetCoversTheBandFaceUp) {
    const CableShape cable = Stadium(-0.1f);
    const float width = 0.08f;
    const CableMesh mesh = cable.BuildMesh(width);
    ExpectIndicesInRange(mesh);
    EXPECT_EQ(mesh.TriangleCount(), 2 * cable.Path().size());

    // Flat at the band's depth, no triangle folded over (all wound the same way seen from the
    // camera), and as much surface as a strip of that width and the band's length.
    float area = 0.f;
    int positive = 0, negative = 0;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vector3& a = mesh.vertices[mesh.indices[3 * t]];
        const Vector3& b = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vector3& c = mesh.vertices[mesh.indices[3 * t + 2]];
        for (const Vector3* v : {&a, &b, &c}) EXPECT_FLOAT_EQ(v->z, -0.1f);
        const float s = SignedAreaXy(a, b, c);
        (s > 0.f ? positive : negative) += 1;
        area += std::fabs(s);
    }
    EXPECT_TRUE(positive == 0 || negative == 0) << positive << " vs " << negative;
    EXPECT_NEAR(area, width * cable.Length(), width * cable.Length() * 0.01f);

    // A tap anywhere along the drawn band lands on a triangle of it.
    const std::vector<Vector3>& path = cable.Path();
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Vector2 mid = 0.5f * (Vector2(path[i]) + Vector2(path[(i + 1) % path.size()]));
        bool covered = false;
        for (std::size_t t = 0; t < mesh.TriangleCount() && !covered; ++t) {
            covered = ContainsXy(mesh.vertices[mesh.indices[3 * t]], mesh.vertices[mesh.indices[3 * t + 1]],
                                 mesh.vertices[mesh.indices[3 * t + 2]], mid);
        }
        EXPECT_TRUE(covered) << "gap at path point " << i;
    }
}

TEST(CableMesh, EdgesStayAHalfWidthFromThePath) {
    // A triangle of radius-less points has sharp corners: the mitre keeps the width, within its limit.
    const std::vector<Vector3> path = {{0.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, {4.f, 3.f, 0.f}};
    const float width = 0.2f;
    const CableMesh mesh = BuildCableMesh(path, width);
    ExpectIndicesInRange(mesh);
    ASSERT_EQ(mesh.vertices.size(), 2 * (path.size() + 1));
    for (std::size_t i = 0; i <= path.size(); ++i) {
        const Vector3& left = mesh.vertices[2 * i];
        const Vector3& right = mesh.vertices[2 * i + 1];
        EXPECT_LT(glm::length(0.5f * (left + right) - path[i % path.size()]), 1e-5f);
        const float across = glm::length(left - right);
        EXPECT_GE(across, width - 1e-5f);
        EXPECT_LE(across, 2.f * width + 1e-5f);
    }
    // The right-angle corner at (4, 0) is mitred to width * sqrt(2); the sharp one at (0, 0) would need
    // more than twice the width and is held at the limit.
    EXPECT_NEAR(glm::length(mesh.vertices[2] - mesh.vertices[3]), width * std::sqrt(2.f), 1e-5f);
    EXPECT_NEAR(glm::length(mesh.vertices[0] - mesh.vertices[1]), 2.f * width, 1e-5f);
    // u runs from 0 to 1 along the band.
    for (std::size_t i = 1; i <= path.size(); ++i) EXPECT_GT(mesh.uvs[2 * i].x, mesh.uvs[2 * (i - 1)].x);
    EXPECT_FLOAT_EQ(mesh.uvs.front().x, 0.f);
    EXPECT_FLOAT_EQ(mesh.uvs[2 * path.size()].x, 1.f);
}

TEST(CableMesh, ThickStripHasBothFacesAndEdges) {
    const CableShape cable = Stadium(-0.2f);
    const float thickness = 0.04f;
    const CableMesh mesh = cable.BuildMesh(0.08f, thickness);
    ExpectIndicesInRange(mesh);
    EXPECT_EQ(mesh.TriangleCount(), 8 * cable.Path().size());
    float nearest = 1e9f, farthest = -1e9f;
    for (const Vector3& v : mesh.vertices) {
        nearest = std::min(nearest, v.z);
        farthest = std::max(farthest, v.z);
    }
    EXPECT_FLOAT_EQ(nearest, -0.2f - 0.5f * thickness);
    EXPECT_FLOAT_EQ(farthest, -0.2f + 0.5f * thickness);
    // Every triangle is a real one (the edges are not collapsed onto the faces).
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const Vector3& a = mesh.vertices[mesh.indices[3 * t]];
        const Vector3& b = mesh.vertices[mesh.indices[3 * t + 1]];
        const Vector3& c = mesh.vertices[mesh.indices[3 * t + 2]];
        EXPECT_GT(glm::length(glm::cross(b - a, c - a)), 1e-9f) << "triangle " << t;
    }
}

TEST(CableMesh, UnusableInputGivesNoMeshAndDoubledBackLineStaysFinite) {
    const float nan = std::nanf("");
    const std::vector<Vector3> line = {{0.f, 0.f, 0.f}, {2.f, 0.f, 0.f}};
    struct Case {
        const char* name;
        std::vector<Vector3> path;
        float width, thickness;
    };
    for (const Case& c : {Case{"empty path", {}, 0.1f, 0.f}, Case{"one point", {{1.f, 1.f, 0.f}}, 0.1f, 0.f},
                          Case{"repeated point", {{1.f, 1.f, 0.f}, {1.f, 1.f, 0.f}}, 0.1f, 0.f},
                          Case{"zero width", line, 0.f, 0.f}, Case{"negative width", line, -1.f, 0.f},
                          Case{"width not a number", line, nan, 0.f}, Case{"negative thickness", line, 0.1f, -0.1f},
                          Case{"point not a number", {{0.f, 0.f, 0.f}, {nan, 0.f, 0.f}}, 0.1f, 0.f}}) {
        SCOPED_TRACE(c.name);
        const CableMesh mesh = BuildCableMesh(c.path, c.width, c.thickness);
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
    }
    // Two radius-less bodies: the band runs out and back along one line.
    const CableMesh mesh = BuildCableMesh(line, 0.1f, 0.02f);
    ExpectIndicesInRange(mesh);
    EXPECT_FALSE(mesh.indices.empty());
    for (const Vector3& v : mesh.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
}

}  // namespace
}  // namespace engine
