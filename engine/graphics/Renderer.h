// Renderers put their object into the frame's draw list, once per camera whose culling mask holds their
// render layer.
//
// Render layers say which cameras draw a renderer; they are apart from GameObject::layer, which is the
// physics' (queries and raycasts filter by it), so moving an object from one camera's set to another's
// never changes what a tap hits. A renderer's render layer is the one of the nearest RenderLayer
// component on its object or above it, or kDefaultRenderLayer without one.
#pragma once

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/graphics/Material.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// How one camera maps the world to the screen, handed to every renderer it draws.
struct RenderView {
    Matrix4 worldToScreen{1.f};  // world point -> screen pixels (bottom-left origin) in x, y
    ScreenRect pixelRect;        // the camera's viewport on the screen
    int cameraDepth = 0;
    float pixelsPerUnit = 1.f;   // screen pixels per world unit at this camera's zoom

    Vector2 ToScreen(const Vector3& world) const {
        Vector4 p = worldToScreen * Vector4(world, 1.f);
        return {p.x, p.y};
    }
};

inline constexpr int kDefaultRenderLayer = 0;
// Canvases and what hangs under them.
inline constexpr int kUiRenderLayer = 5;
inline constexpr int kRenderLayerCount = 32;
inline constexpr uint32_t RenderLayerBit(int layer) {
    return layer >= 0 && layer < kRenderLayerCount ? 1u << layer : 0u;
}

// Puts the renderers on its object and under it on one render layer, unless a nearer one says otherwise.
class RenderLayer : public Component {
public:
    RenderLayer();
    ~RenderLayer() override;

    int layer() const { return m_layer; }
    // 0 to 31; anything else is refused with an error.
    void SetLayer(int layer);

    // The object's own RenderLayer, made when it has none, set to `layer`.
    static RenderLayer& Set(GameObject& go, int layer);
    // The render layer of an object: its nearest RenderLayer at or above it, else kDefaultRenderLayer.
    static int Of(const GameObject& go);
    // Every RenderLayer that exists, in creation order.
    static const std::vector<RenderLayer*>& All();

    const char* TypeName() const override { return "RenderLayer"; }

private:
    int m_layer = kDefaultRenderLayer;
};

class Renderer : public Component {
public:
    Renderer();
    ~Renderer() override;

    // Every renderer that exists, in creation order (the order the draw list gives items that tie);
    // kept as they are made and destroyed, so a frame never searches the scene for them.
    static const std::vector<Renderer*>& All();

    // The world x/y box this renderer draws into, for the cameras' view test: false when it cannot
    // tell (it is then offered to every camera). Outlines, shadows and soft edges lie inside it.
    virtual bool WorldBounds(WorldRect& out) const {
        (void)out;
        return false;
    }
    // The x/y box of points, grown by `margin` on every side; false for no points or a point that is
    // not finite (such a renderer is offered to every camera, as before the test).
    static bool BoundsOf(const std::vector<Vector3>& points, const Matrix4& toWorld, float margin, WorldRect& out);
    static bool BoundsOf(const std::vector<Vector3>& worldPoints, float margin, WorldRect& out);

    // The render layer the cameras' culling masks test (see RenderLayer).
    int renderLayer() const;

    int sortingLayer() const { return m_sortingLayer; }
    void SetSortingLayer(int layer) { m_sortingLayer = layer; }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Drawn with the overlay UI instead of with its camera's world: its items take the overlay's camera
    // depth and sort among the overlay canvases by sorting layer and order (on a tie after them, being
    // nearer). Its camera still places, culls and clips it. For lifting a few world objects above a page
    // that dims the screen; false puts it back.
    bool drawsInOverlay() const { return m_drawInOverlay; }
    void SetDrawInOverlay(bool value) { m_drawInOverlay = value; }

    // The shared material (what templates assign).
    const std::shared_ptr<Material>& sharedMaterial() const { return m_material; }
    void SetSharedMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    // A private copy, made on first use, so changing it leaves other users of the shared one alone.
    Material& material();

    // The colour this renderer draws with: the material colour times the tint.
    Color DrawColor(const Color& tint = Color::White()) const;

    virtual void Emit(const RenderView& view, DrawList& list) = 0;

protected:
    DrawKey KeyFor(const RenderView& view) const;

    std::shared_ptr<Material> m_material;
    bool m_ownsMaterial = false;
    int m_sortingLayer = 0;
    int m_sortingOrder = 0;
    bool m_drawInOverlay = false;
};

}  // namespace engine
