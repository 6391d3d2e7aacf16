#include "engine/graphics/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

namespace engine {

void LineRenderer::Emit(const RenderView& view, DrawList& list) {
    if (positions.size() < 2) return;
    Matrix4 toScreen = useWorldSpace ? view.worldToScreen : view.worldToScreen * transform().localToWorldMatrix();
    float scale = useWorldSpace ? 1.f : transform().lossyScale().x;
    float pixelWidth = width * scale * view.pixelsPerUnit;
    Color c = DrawColor(color);
    Cache& k = m_cache;
    if (!(k.toScreen == toScreen && k.pixelWidth == pixelWidth && k.color == c && k.loop == loop &&
          k.positions == positions)) {
        std::vector<Vector2> points;
        points.reserve(positions.size());
        for (auto& p : positions) {
            Vector4 s = toScreen * Vector4(p, 1.f);
            points.emplace_back(s.x, s.y);
        }
        k.mesh.Clear();
        Shapes::Polyline(k.mesh, points, pixelWidth, c, loop);
        k.positions = positions;
        k.toScreen = toScreen;
        k.pixelWidth = pixelWidth;
        k.color = c;
        k.loop = loop;
    }
    if (k.mesh.indices.empty()) return;
    list.AddMesh(KeyFor(view), k.mesh);
}

}  // namespace engine
