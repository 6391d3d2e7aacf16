/*
 * Turns a local-space mesh into screen-space triangles for one camera, and gives its world box for
 * the view test beforehand. Each Emit builds a new ScreenMesh, so edits to the shared mesh show at
 * the next call.
 */
#include "engine/graphics/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace engine {

// Every vertex counts towards the box, even one no index uses.
bool MeshRenderer::WorldBounds(WorldRect& out) const {
    if (!m_mesh || m_mesh->indices.empty()) return false;
    return BoundsOf(m_mesh->vertices, transform().localToWorldMatrix(), 0.f, out);
}

void MeshRenderer::Emit(const RenderView& view, DrawList& list) {
    // Valid must pass before the loop below, which indexes colors and uv by vertex number without
    // checking.
    if (!m_mesh || m_mesh->indices.empty() || !m_mesh->Valid()) return;
    const Mesh& m = *m_mesh;
    Matrix4 toScreen = view.worldToScreen * transform().localToWorldMatrix();
    Color base = DrawColor();
    ScreenMesh out;
    out.vertices.resize(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vector4 p = toScreen * Vector4(m.vertices[i], 1.f);
        Vertex& v = out.vertices[i];
        v.position = {p.x, p.y};
        Color c = m.colors.empty() ? Color::White() : m.colors[i];
        v.color = {base.r * c.r, base.g * c.g, base.b * c.b, base.a * c.a};
        v.uv = m.uv.empty() ? Vector2(0.f) : m.uv[i];
    }
    out.indices = m.indices;
    TextureRef tex;
    if (m_material && !m_material->texture().empty()) tex.path = m_material->texture();
    list.AddMesh(KeyFor(view), std::move(out), tex);
}

}  // namespace engine
