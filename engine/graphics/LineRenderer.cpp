#include "engine/graphics/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

namespace engine {

void LineRenderer::Emit(const RenderView& view, DrawList& list) {
    if (positions.size() < 2) return;
    Matrix4 toScreen = useWorldSpace ? view.worldToScreen : view.worldToScreen * transform().localToWorldMatrix();
    std::vector<Vector2> points;
    points.reserve(positions.size());
    for (auto& p : positions) {
        Vector4 s = toScreen * Vector4(p, 1.f);
        points.emplace_back(s.x, s.y);
    }
    float scale = useWorldSpace ? 1.f : transform().lossyScale().x;
    ScreenMesh mesh;
    Shapes::Polyline(mesh, points, width * scale * view.pixelsPerUnit, DrawColor(color), loop);
    if (mesh.indices.empty()) return;
    list.AddMesh(KeyFor(view), std::move(mesh));
}

}  // namespace engine
