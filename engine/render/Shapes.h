// Anti-aliased shapes as screen meshes. Every outline gets a feather: the solid colour stops half a
// pixel inside the true edge and fades to alpha 0 half a pixel outside, so edges look smooth without
// multisampling. Shapes append to a mesh, so many of them can go to the backend in one command.
// Backgrounds and big gradients belong in a picture drawn as one textured quad: the software renderer
// pays for every pixel of every triangle, and a full-screen gradient mesh costs it most of a frame.
#pragma once

#include "engine/render/DrawList.h"

#include <array>
#include <optional>
#include <vector>

namespace engine {

struct UvRect {
    float u0 = 0.f, v0 = 0.f, u1 = 1.f, v1 = 1.f;  // bottom-left and top-right of the picture part
};

struct PanelShadow {
    Color color{0.f, 0.f, 0.f, 0.35f};
    Vector2 offset{0.f, -6.f};  // shadows fall down
    float blur = 12.f;          // width of the fade, pixels
    float spread = 0.f;         // grows the shadow beyond the panel
};

class Shapes {
public:
    // Segments for a full circle of this radius: enough that the chord error stays under a quarter
    // pixel, at least 12.
    static int CircleSegments(float radius);

    // 1 + 2n vertices, 3n triangles (n = segments, 0 = automatic).
    static void FillCircle(ScreenMesh& mesh, Vector2 center, float radius, const Color& color, int segments = 0);

    // A filled convex polygon, its corners in either winding; fewer than three corners add nothing.
    static void FillConvex(ScreenMesh& mesh, const std::vector<Vector2>& corners, const Color& color);

    // A circular band between two radii: 4n vertices, 6n triangles. A band thinner than a pixel is drawn
    // at its middle radius with the alpha of its coverage.
    static void Ring(ScreenMesh& mesh, Vector2 center, float innerRadius, float outerRadius, const Color& color,
                     int segments = 0);

    // A UI panel. `cornerSegments` points per rounded corner (0 = automatic); corners under half a pixel
    // are sharp. With a shadow, the shadow's triangles come first so the panel covers it.
    static void RoundedRect(ScreenMesh& mesh, const ScreenRect& rect, float cornerRadius, const Color& color,
                            const std::optional<PanelShadow>& shadow = std::nullopt, int cornerSegments = 0);

    // A band of `width` pixels along a polyline with mitred joins (mitres capped at 4 widths). Open lines
    // get feathered square ends. Consecutive duplicate points are ignored; fewer than two distinct points
    // add nothing.
    static void Polyline(ScreenMesh& mesh, const std::vector<Vector2>& points, float width, const Color& color,
                         bool closed);

    // A textured quad given by its corners: bottom-left, bottom-right, top-right, top-left (rotated or
    // skewed quads welcome). With `feather`, 8 vertices and 10 triangles (the edge texels fade out over
    // one pixel); without, 4 and 2.
    static void TexturedQuad(ScreenMesh& mesh, const std::array<Vector2, 4>& corners, const Color& tint,
                             const UvRect& uv = {}, bool feather = true);
    static void TexturedQuad(ScreenMesh& mesh, const ScreenRect& rect, const Color& tint, const UvRect& uv = {},
                             bool feather = true);
};

}  // namespace engine
