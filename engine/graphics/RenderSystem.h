// Builds the world part of the frame: for every enabled camera, in depth order, each renderer on a
// render layer in the camera's culling mask, and not wholly outside its view, emits into the draw list, clipped to the
// camera's viewport. The UI adds its canvases on top of the same list.
#pragma once

#include "engine/core/Engine.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <utility>
#include <vector>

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

    // What the last Build emitted: each renderer with the camera it emitted for, in emission order.
    struct Emission {
        const Camera* camera = nullptr;
        const Renderer* renderer = nullptr;
    };
    const std::vector<Emission>& emitted() const { return m_emitted; }

private:
    struct Drawable {
        Renderer* renderer = nullptr;
        bool bounded = false;
        uint32_t layerBit = 0;
        WorldRect bounds;
    };
    // The render layer of an object, through the objects that carry a RenderLayer this frame.
    int LayerOf(const GameObject& go) const;

    DrawList m_list;
    std::vector<Emission> m_emitted;
    std::vector<Drawable> m_drawable;  // kept to spare an allocation a frame
    std::vector<std::pair<const GameObject*, int>> m_layerHolders;  // by object address
    Color m_clear = Color::Black();
};

}  // namespace engine
