// Draws a mesh with its material colour (times vertex colours) and optional picture.
#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

#include <memory>

namespace engine {

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }

    void Emit(const RenderView& view, DrawList& list) override;
    bool WorldBounds(WorldRect& out) const override;
    const char* TypeName() const override { return "MeshRenderer"; }

private:
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace engine
