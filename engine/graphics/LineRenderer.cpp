#include "engine/graphics/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

namespace engine {

bool LineRenderer::WorldBounds(WorldRect& out) const {
    if (positions.size() < 2) return false;
    const float scale = useWorldSpace ? 1.f : transform().lossyScale().x;
    if (useWorldSpace) return BoundsOf(positions, std::fabs(width), out);
    return BoundsOf(positions, transform().localToWorldMatrix(), std::fabs(width * scale), out);
}

void LineRenderer::Emit(const RenderView& view, DrawList& list) {
    if (positions.size() < 2) return;
    Matrix4 toScreen = useWorldSpace ? view.worldToScreen : view.worldToScreen * transform().localToWorldMatrix();
    float scale = useWorldSpace ? 1.f : transform().lossyScale().x;
    float pixelWidth = width * scale * view.pixelsPerUnit;
    Color c = DrawColor(color);
    Cache& k = m_cache;
    if (!(k.mesh && k.toScreen == toScreen && k.pixelWidth == pixelWidth && k.color == c && k.loop == loop &&
          k.positions == positions)) {
        std::vector<Vector2> points;
        points.reserve(positions.size());
        for (auto& p : positions) {
            Vector4 s = toScreen * Vector4(p, 1.f);
            points.emplace_back(s.x, s.y);
        }
        // The old mesh is refilled only when no draw list holds it any more (the usual case: the list is
        // rebuilt every frame), else a new one is made: a list never sees its mesh change.
        if (!k.mesh || k.mesh.use_count() != 1) k.mesh = std::make_shared<ScreenMesh>();
        k.mesh->Clear();
        Shapes::Polyline(*k.mesh, points, pixelWidth, c, loop);
        k.positions = positions;
        k.toScreen = toScreen;
        k.pixelWidth = pixelWidth;
        k.color = c;
        k.loop = loop;
    }
    if (k.mesh->indices.empty()) return;
    list.AddMesh(KeyFor(view), k.mesh);
}

}  // namespace engine
