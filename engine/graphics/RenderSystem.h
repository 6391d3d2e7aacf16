// Builds the world part of the frame: for every enabled camera, in depth order, each renderer on a
// layer the camera sees, and not wholly outside its view, emits into the draw list, clipped to the
// camera's viewport. The UI adds its canvases on top of the same list.
#pragma once

#include "engine/core/Engine.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;

class RenderSystem : public EngineSystem {
public:
    static constexpr int kOrder = 900;

    void OnAfterLateUpdate() override;

    // Rebuilds the world part of the list now (OnAfterLateUpdate does this every frame).
    void Build();
    DrawList& drawList() { return m_list; }
    // The colour to clear the whole screen with before drawing: the lowest camera's background.
    Color clearColor() const { return m_clear; }

    static RenderView ViewFor(const Camera& camera);

private:
    struct Drawable {
        Renderer* renderer = nullptr;
        bool bounded = false;
        WorldRect bounds;
    };

    DrawList m_list;
    std::vector<Drawable> m_drawable;  // kept to spare an allocation a frame
    Color m_clear = Color::Black();
};

}  // namespace engine
