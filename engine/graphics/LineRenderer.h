// A band of a given world width along a list of points: open, or closed into a loop. Ring bands are
// drawn with it, so their edges get the soft feather of the shape builder.
#pragma once

#include "engine/graphics/Renderer.h"

#include <memory>
#include <vector>

namespace engine {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;
    float width = 0.1f;        // world units
    bool loop = false;
    bool useWorldSpace = true;  // false: positions are in the object's local space
    Color color = Color::White();

    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }

    void Emit(const RenderView& view, DrawList& list) override;
    bool WorldBounds(WorldRect& out) const override;
    const char* TypeName() const override { return "LineRenderer"; }

private:
    // Bands rarely change between frames: the outline is rebuilt only when its inputs do.
    struct Cache {
        std::vector<Vector3> positions;
        Matrix4 toScreen{0.f};
        float pixelWidth = -1.f;
        Color color;
        bool loop = false;
        std::shared_ptr<ScreenMesh> mesh;  // drawn as it is, shared with the draw list
    };
    Cache m_cache;
};

}  // namespace engine
