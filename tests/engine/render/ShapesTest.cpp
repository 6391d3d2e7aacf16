/*
 * Checks the geometry that the shape builders append to a mesh: vertex and triangle counts,
 * positions, alpha and covered area. Solid shapes carry a feather, a one pixel band centred on the
 * true edge, where alpha falls from full to zero; so solid vertices are expected half a pixel
 * inside the edge and clear ones half a pixel outside. Many tests read vertices by fixed index and
 * so also pin the order in which the builders write them. Degenerate input must leave the mesh
 * empty.
 */
#include "engine/render/Shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const Color kRed{1.f, 0.f, 0.f, 1.f};

float DistanceFrom(const Vertex& v, Vector2 c) { return glm::length(v.position - c); }

// Every index in range and the mesh made of whole triangles.
void ExpectWellFormed(const ScreenMesh& mesh) {
    // A failed ASSERT here leaves only this helper; the calling test runs on.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
}

// Sum of signed triangle areas: positive and equal to the covered area when no triangle folds over.
float AbsArea(const ScreenMesh& mesh) {
    float area = 0.f;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        Vector2 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                c = mesh.vertices[mesh.indices[t + 2]].position;
        // Half the cross product of two edges, made positive so that winding does not matter.
        // Overlapping triangles are counted twice, so a fold makes the sum larger than the covered
        // area.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST(Shapes, CircleSegmentsKeepTheChordErrorUnderAQuarterPixel) {
    int previous = 0;
    for (float r : {1.f, 5.f, 20.f, 80.f, 300.f}) {
        int n = Shapes::CircleSegments(r);
        EXPECT_GE(n, 12);
        EXPECT_GE(n, previous) << "bigger circles need no fewer segments";
        // From 512 segments on, the error bound is not demanded.
        if (n < 512) {
            EXPECT_LE(r * (1.f - std::cos(3.14159265f / static_cast<float>(n))), 0.25f) << r;
        }
        previous = n;
    }
    // A NaN radius must yield the minimum count.
    EXPECT_EQ(Shapes::CircleSegments(std::nanf("")), 12);
}

TEST(Shapes, FilledCircleIsAFanWithAFeatherRing) {
    ScreenMesh mesh;
    const Vector2 c{100.f, 200.f};
    Shapes::FillCircle(mesh, c, 10.f, kRed, 16);
    ExpectWellFormed(mesh);
    // One centre plus two rings of 16 make 33 vertices; 16 fan triangles plus 2 * 16 in the
    // feather make 48.
    EXPECT_EQ(mesh.vertices.size(), 33u);
    EXPECT_EQ(mesh.TriangleCount(), 48u);
    // Vertex 0 is the centre, 1 to 16 the solid ring and 17 to 32 the clear one, so i + 16 is the
    // clear partner of i.
    for (size_t i = 1; i <= 16; ++i) {
        EXPECT_NEAR(DistanceFrom(mesh.vertices[i], c), 9.5f, 1e-4f);
        EXPECT_EQ(mesh.vertices[i].color.a, 1.f);
        EXPECT_NEAR(DistanceFrom(mesh.vertices[i + 16], c), 10.5f, 1e-4f);
        EXPECT_EQ(mesh.vertices[i + 16].color.a, 0.f);
        EXPECT_EQ(mesh.vertices[i + 16].color.r, 1.f) << "the fade keeps the colour, only alpha drops";
    }
    // The ring of the feather has the area between radius 9.5 and 10.5 (as a polygon).
    float polygon = 0.5f * 16.f * std::sin(2.f * 3.14159265f / 16.f);
    // Fan and feather together tile the 16-sided polygon of radius 10.5: about 3.061 * 110.25 =
    // 337.5. A gap or an overlap would change the sum.
    EXPECT_NEAR(AbsArea(mesh), polygon * 10.5f * 10.5f, 0.01f);
}

TEST(Shapes, TinyCircleFadesInsteadOfGrowing) {
    ScreenMesh mesh;
    Shapes::FillCircle(mesh, {0.f, 0.f}, 0.25f, kRed, 12);
    // Half a pixel in from a radius of 0.25 would be negative, so the solid ring collapses onto
    // the centre and the alpha drops to 0.5, equal to the diameter in pixels.
    EXPECT_NEAR(mesh.vertices[0].color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(DistanceFrom(mesh.vertices[1], {0.f, 0.f}), 0.f, 1e-6f);
    ScreenMesh none;
    Shapes::FillCircle(none, {0.f, 0.f}, 0.f, kRed);
    Shapes::FillCircle(none, {0.f, 0.f}, -3.f, kRed);
    EXPECT_TRUE(none.vertices.empty());
}

TEST(Shapes, RingHasFeatheredInnerAndOuterEdges) {
    ScreenMesh mesh;
    const Vector2 c{0.f, 0.f};
    Shapes::Ring(mesh, c, 20.f, 30.f, kRed, 24);
    ExpectWellFormed(mesh);
    // Four rings of 24 vertices, joined by three bands of 2 * 24 triangles each.
    EXPECT_EQ(mesh.vertices.size(), 96u);
    EXPECT_EQ(mesh.TriangleCount(), 144u);
    const float radii[4] = {19.5f, 20.5f, 29.5f, 30.5f};
    const float alphas[4] = {0.f, 1.f, 1.f, 0.f};
    for (int ring = 0; ring < 4; ++ring) {
        // Rings are stored one after another from the inside out; 5 is just a sample position on
        // each.
        const Vertex& v = mesh.vertices[static_cast<size_t>(ring * 24 + 5)];
        EXPECT_NEAR(DistanceFrom(v, c), radii[ring], 1e-4f) << ring;
        EXPECT_EQ(v.color.a, alphas[ring]) << ring;
    }
}

TEST(Shapes, HairlineRingKeepsItsCoverageAsAlpha) {
    ScreenMesh mesh;
    Shapes::Ring(mesh, {0.f, 0.f}, 10.f, 10.4f, kRed, 12);
    // The band is 0.4 wide, so moving both edges in by half a pixel would make them cross. Both
    // solid rings meet at the middle radius, 10.2, and the width becomes the alpha. Vertices 12
    // and 24 start the second and third rings.
    EXPECT_NEAR(DistanceFrom(mesh.vertices[12], {0.f, 0.f}), 10.2f, 1e-4f);
    EXPECT_NEAR(DistanceFrom(mesh.vertices[24], {0.f, 0.f}), 10.2f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[12].color.a, 0.4f, 1e-5f);
}

TEST(Shapes, SharpRectFeathersHalfAPixelEachWay) {
    ScreenMesh mesh;
    const ScreenRect r{10.f, 20.f, 100.f, 50.f};
    Shapes::RoundedRect(mesh, r, 0.f, kRed);
    ExpectWellFormed(mesh);
    EXPECT_EQ(mesh.vertices.size(), 9u);  // centre, 4 inner, 4 outer
    EXPECT_EQ(mesh.TriangleCount(), 12u);
    // The minimum follows x and the maximum follows y, so these watch the left and top edges: 10 +
    // 0.5 and 20 + 50 - 0.5 for the solid part.
    float minSolid = 1e9f, maxSolid = -1e9f, minClear = 1e9f, maxClear = -1e9f;
    for (const Vertex& v : mesh.vertices) {
        if (v.color.a == 1.f) {
            minSolid = std::min(minSolid, v.position.x);
            maxSolid = std::max(maxSolid, v.position.y);
        } else {
            minClear = std::min(minClear, v.position.x);
            maxClear = std::max(maxClear, v.position.y);
        }
    }
    EXPECT_FLOAT_EQ(minSolid, 10.5f);
    EXPECT_FLOAT_EQ(maxSolid, 69.5f);
    EXPECT_FLOAT_EQ(minClear, 9.5f);
    EXPECT_FLOAT_EQ(maxClear, 70.5f);
    // The rect grows by half a pixel on each side, from 100 x 50 to 101 x 51.
    EXPECT_NEAR(AbsArea(mesh), 101.f * 51.f, 0.01f);
}

TEST(Shapes, RoundedRectCornersAndShadowComeFirst) {
    ScreenMesh panel;
    const ScreenRect r{0.f, 0.f, 200.f, 100.f};
    // Four segments per corner give five points, so 4 * 5 outline points, each with one fan
    // triangle and two feather triangles: 60 in all.
    Shapes::RoundedRect(panel, r, 16.f, kRed, std::nullopt, 4);
    EXPECT_EQ(panel.TriangleCount(), 3u * 4u * 5u);  // 20 outline points

    ScreenMesh withShadow;
    PanelShadow shadow;
    shadow.color = {0.f, 0.f, 0.f, 0.4f};
    shadow.offset = {0.f, -8.f};
    Shapes::RoundedRect(withShadow, r, 16.f, kRed, shadow, 4);
    ExpectWellFormed(withShadow);
    // The shadow uses the same number of outline points as the panel, which doubles the count to
    // 120.
    EXPECT_EQ(withShadow.TriangleCount(), 2u * panel.TriangleCount());
    // The first triangle is the shadow's (drawn under the panel), the last the panel's.
    EXPECT_EQ(withShadow.vertices[withShadow.indices.front()].color.r, 0.f);
    // Red tells the two apart: 0 for the shadow, 1 for the panel. Both share one mesh, so index
    // order alone decides which lies on top.
    EXPECT_EQ(withShadow.vertices[withShadow.indices.back()].color.r, 1.f);
    float lowest = 1e9f;
    for (const Vertex& v : withShadow.vertices) lowest = std::min(lowest, v.position.y);
    // The panel's own feather reaches down only to -0.5, so anything below -8 belongs to the
    // shadow.
    EXPECT_LT(lowest, -8.f) << "the shadow falls below the panel, y up";

    // A corner radius larger than the rect allows is clamped; nothing folds over.
    ScreenMesh pill;
    // The rect is 20 high, so a radius above 10 cannot fit; without the clamp the corner arcs
    // would leave the bounds checked below.
    Shapes::RoundedRect(pill, {0.f, 0.f, 100.f, 20.f}, 500.f, kRed, std::nullopt, 8);
    for (const Vertex& v : pill.vertices) {
        EXPECT_GE(v.position.y, -0.5f - 1e-4f);
        EXPECT_LE(v.position.y, 20.5f + 1e-4f);
    }
}

TEST(Shapes, ConvexFillFeathersEveryEdgeHalfAPixelInEitherWinding) {
    // A right triangle with legs of 20: every edge moves in and out by half a pixel, so the covered
    // area (solid plus feather) is the triangle grown by half a pixel.
    const std::vector<Vector2> ccw = {{0.f, 0.f}, {20.f, 0.f}, {0.f, 20.f}};
    // Swapping the last two corners reverses the winding but keeps the right angle first, so the
    // same vertex indices can be checked for both.
    const std::vector<Vector2> cw = {ccw[0], ccw[2], ccw[1]};
    const float perimeter = 40.f + 20.f * std::sqrt(2.f);
    for (const auto& corners : {ccw, cw}) {
        ScreenMesh mesh;
        Shapes::FillConvex(mesh, corners, kRed);
        ExpectWellFormed(mesh);
        ASSERT_EQ(mesh.vertices.size(), 7u);  // centre, 3 inner, 3 outer
        for (size_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(mesh.vertices[i].color.a, 1.f);
            EXPECT_EQ(mesh.vertices[i + 3].color.a, 0.f);
        }
        // The right-angle corner sits half a pixel in from both legs and half a pixel out of them.
        EXPECT_NEAR(mesh.vertices[1].position.x, 0.5f, 1e-4f);
        EXPECT_NEAR(mesh.vertices[1].position.y, 0.5f, 1e-4f);
        EXPECT_NEAR(mesh.vertices[4].position.x, -0.5f, 1e-4f);
        EXPECT_NEAR(mesh.vertices[4].position.y, -0.5f, 1e-4f);
        const float grown = 200.f + 0.5f * perimeter;  // plus the three corner wedges
        // The mitred corners add 0.25 * (1 + 2 * 2.414), about 1.46, to the grown area of 234.14,
        // which fits between the two bounds.
        EXPECT_GT(AbsArea(mesh), grown);
        EXPECT_LT(AbsArea(mesh), grown + 3.f);
    }
}

TEST(Shapes, ConvexFillIgnoresDegenerateInput) {
    ScreenMesh mesh;
    Shapes::FillConvex(mesh, {}, kRed);
    Shapes::FillConvex(mesh, {{0.f, 0.f}, {5.f, 5.f}}, kRed);
    // Three points are enough in number, but they enclose no area.
    Shapes::FillConvex(mesh, {{0.f, 0.f}, {5.f, 5.f}, {10.f, 10.f}}, kRed);  // all on one line
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.indices.empty());
}

TEST(Shapes, OpenPolylineHasThreeStripsAndFeatheredCaps) {
    ScreenMesh mesh;
    Shapes::Polyline(mesh, {{0.f, 100.f}, {50.f, 100.f}, {100.f, 100.f}}, 10.f, kRed, false);
    ExpectWellFormed(mesh);
    // Each of the three points has four vertices across the line, and the two caps add four each.
    // The two spans take three strips of two triangles, and each cap takes six more.
    EXPECT_EQ(mesh.vertices.size(), 3u * 4u + 8u);
    EXPECT_EQ(mesh.TriangleCount(), 2u * 6u + 2u * 6u);
    // Cross-section of the middle point: edges at 100 +- 5.5 (clear) and +- 4.5 (solid).
    const float ys[4] = {94.5f, 95.5f, 104.5f, 105.5f};
    const float alphas[4] = {0.f, 1.f, 1.f, 0.f};
    for (int k = 0; k < 4; ++k) {
        // The normal is (0, 1) for a line going right, so the first offset is below.
        EXPECT_NEAR(mesh.vertices[static_cast<size_t>(4 + k)].position.y, ys[k], 1e-4f);
        EXPECT_EQ(mesh.vertices[static_cast<size_t>(4 + k)].color.a, alphas[k]);
    }
    float minX = 1e9f, maxX = -1e9f;
    for (const Vertex& v : mesh.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        // Beyond the ends of the line only the fading cap may reach, so a solid vertex there would
        // mean the line was drawn too long.
        if (v.position.x < 0.f || v.position.x > 100.f) {
            EXPECT_EQ(v.color.a, 0.f);
        }
    }
    EXPECT_NEAR(minX, -0.5f, 1e-4f);
    EXPECT_NEAR(maxX, 100.5f, 1e-4f);
}

TEST(Shapes, ClosedBandMitresItsCorners) {
    ScreenMesh mesh;
    // A square loop given counter-clockwise, with the first point repeated at the end.
    Shapes::Polyline(mesh, {{0.f, 0.f}, {100.f, 0.f}, {100.f, 100.f}, {0.f, 100.f}, {0.f, 0.f}}, 10.f, kRed, true);
    ExpectWellFormed(mesh);
    // The repeated point is dropped, leaving four corners of four vertices. A closed band has no
    // caps, so its four sides make up all 4 * 6 triangles.
    EXPECT_EQ(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.TriangleCount(), 24u);
    // The outer solid corner of a right angle sits on the diagonal, 4.5 px from both edges.
    const Vertex& corner = mesh.vertices[1];
    // The mitre stretches the offset to 4.5 * sqrt(2), about 6.36, along the diagonal. Without it
    // the corner would lie only about 3.18 from each edge and the band would narrow there.
    EXPECT_NEAR(std::fabs(corner.position.x), 4.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(corner.position.y), 4.5f, 1e-3f);
}

TEST(Shapes, PolylineIgnoresDuplicatesAndDegenerateInput) {
    ScreenMesh a, b;
    Shapes::Polyline(a, {{0.f, 0.f}, {10.f, 0.f}}, 4.f, kRed, false);
    Shapes::Polyline(b, {{0.f, 0.f}, {0.f, 0.f}, {10.f, 0.f}, {10.f, 0.f}}, 4.f, kRed, false);
    // Repeats at both the start and the end must vanish, since a segment of zero length has no
    // direction to take a normal from.
    EXPECT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);

    ScreenMesh none;
    Shapes::Polyline(none, {{5.f, 5.f}}, 4.f, kRed, false);
    Shapes::Polyline(none, {{5.f, 5.f}, {5.f, 5.f}}, 4.f, kRed, true);
    Shapes::Polyline(none, {{0.f, 0.f}, {10.f, 0.f}}, 0.f, kRed, false);
    Shapes::Polyline(none, {{std::nanf(""), 0.f}, {10.f, 0.f}}, 2.f, kRed, false);
    // All four calls append to the same mesh, so a single vertex from any of them fails this.
    EXPECT_TRUE(none.vertices.empty());

    // A hairline keeps its coverage as alpha rather than drawing a full pixel.
    ScreenMesh thin;
    Shapes::Polyline(thin, {{0.f, 0.f}, {10.f, 0.f}}, 0.5f, kRed, false);
    // Vertex 1 is on the first solid edge; a width of 0.5 gives an alpha of 0.5.
    EXPECT_NEAR(thin.vertices[1].color.a, 0.5f, 1e-5f);
}

TEST(Shapes, TexturedQuadMapsBottomLeftUvToTheBottomLeftCorner) {
    ScreenMesh mesh;
    Shapes::TexturedQuad(mesh, ScreenRect{10.f, 20.f, 30.f, 40.f}, Color::White(), {}, false);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    EXPECT_EQ(mesh.vertices[0].position, (Vector2{10.f, 20.f}));
    EXPECT_EQ(mesh.vertices[0].uv, (Vector2{0.f, 0.f}));
    // Vertex 2 is the opposite corner: 10 + 30 and 20 + 40.
    EXPECT_EQ(mesh.vertices[2].position, (Vector2{40.f, 60.f}));
    EXPECT_EQ(mesh.vertices[2].uv, (Vector2{1.f, 1.f}));
}

TEST(Shapes, FeatheredTexturedQuadFadesTheEdgeTexelsAndKeepsUvInside) {
    ScreenMesh mesh;
    UvRect uv{0.25f, 0.5f, 0.75f, 1.f};
    // Rotated 90 degrees: the "bottom" edge runs up the screen.
    Shapes::TexturedQuad(mesh, {Vector2{100.f, 0.f}, Vector2{100.f, 20.f}, Vector2{80.f, 20.f}, Vector2{80.f, 0.f}},
                         Color::White(), uv, true);
    ExpectWellFormed(mesh);
    EXPECT_EQ(mesh.vertices.size(), 8u);
    // Two triangles for the inside and two for the feather along each of the four sides; there is
    // no centre vertex.
    EXPECT_EQ(mesh.TriangleCount(), 10u);
    for (size_t i = 0; i < 8; ++i) {
        const Vertex& v = mesh.vertices[i];
        EXPECT_EQ(v.color.a, i < 4 ? 1.f : 0.f);
        // The clear vertices lie outside the quad, yet their UVs must stay within the given rect,
        // or the fade would sample texels beyond it.
        EXPECT_GE(v.uv.x, 0.25f);
        EXPECT_LE(v.uv.x, 0.75f);
        EXPECT_GE(v.uv.y, 0.5f);
        EXPECT_LE(v.uv.y, 1.f);
    }
    // The inside lies towards smaller x and larger y from this corner, so the solid vertex moves
    // that way and the clear one the opposite way.
    EXPECT_NEAR(mesh.vertices[0].position.x, 99.5f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[0].position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[4].position.x, 100.5f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[4].position.y, -0.5f, 1e-4f);
    EXPECT_NEAR(AbsArea(mesh), 21.f * 21.f, 0.01f);
}

TEST(Shapes, ShapesAppendToOneMesh) {
    ScreenMesh mesh;
    Shapes::FillCircle(mesh, {0.f, 0.f}, 5.f, kRed, 12);
    size_t after = mesh.vertices.size();
    Shapes::FillCircle(mesh, {50.f, 0.f}, 5.f, kRed, 12);
    ExpectWellFormed(mesh);
    EXPECT_EQ(mesh.vertices.size(), 2 * after);
    // Both circles write equally many indices, so the second half belongs to the second one. With
    // 12 segments the first takes 25 vertices, and the later indices must start from there;
    // otherwise they would point back into the first circle.
    EXPECT_GE(*std::min_element(mesh.indices.begin() + static_cast<long>(mesh.indices.size() / 2), mesh.indices.end()),
              after);
}

}  // namespace
}  // namespace engine
