// Lays out the canvases and draws the UI. After LateUpdate it fits every root canvas to the screen (or
// its camera) at its scaler's factor; Emit then walks the canvases in draw order and their children in
// hierarchy order (later siblings on top) and adds their graphics to a draw list.
//
// Draw keys:
// - overlay canvas (and a camera canvas with no usable camera): cameraDepth = kOverlayCameraDepth, so
//   it draws after every camera; sortingLayer / sortingOrder of its canvas; depth 0.
// - camera canvas: cameraDepth = CameraSortKey(camera), the key RenderSystem gives that camera's own
//   items (its depth, rounded down); its sorting layer and order; depth = planeDistance, so it sorts
//   among that camera's items like an object at that distance.
// - a nested canvas with overrideSorting draws as its own batch with its own sorting values; any other
//   nested canvas is part of its parent's batch.
// Within one key the items keep the order they were emitted in, which is hierarchy order. Canvases with
// equal keys draw in hierarchy order (active scene, then the persistent one).
#pragma once

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Graphic;
class TextMeasurer;

class UISystem : public EngineSystem {
public:
    // After RenderSystem (900) in OnAfterLateUpdate: it clears and fills the frame's list, the UI adds to it.
    static constexpr int kOrder = 950;

    using SpriteSizeFn = std::function<Vector2(const std::string& path)>;

    // The running engine's instance (created on first use).
    static UISystem& Current();

    // The backend's measurer (not owned); Text preferred sizes are 0 without one.
    void SetTextMeasurer(TextMeasurer* measurer) { m_measurer = measurer; }
    TextMeasurer* textMeasurer() const { return m_measurer; }
    // Native sizes of sprites (for preserveAspect, nine-slice, SetNativeSize); unknown is (0, 0).
    // Without a provider the picture file's own size is read through Resources.
    void SetSpriteSizeProvider(SpriteSizeFn fn) { m_spriteSize = std::move(fn); }
    Vector2 SpriteSize(const std::string& path) const;
    // Where OnAfterLateUpdate emits every frame (not owned); null: RenderSystem's list when the engine
    // has a RenderSystem, else only explicit Emit calls draw.
    void SetDrawList(DrawList* list) { m_target = list; }
    DrawList* drawList() const { return m_target; }

    // Fits every enabled root canvas to the screen now.
    void UpdateLayout();
    void LayoutCanvas(Canvas& canvas);
    CanvasView ViewFor(const Canvas& canvas) const;
    static int CameraSortKey(const Camera& camera);

    // Adds every visible graphic to `list`.
    void Emit(DrawList& list);

    // One graphic as the walk meets it, in draw order.
    struct GraphicVisit {
        Graphic* graphic = nullptr;
        const Canvas* rootCanvas = nullptr;
        DrawKey key;
        CanvasGroup::Effect group;
        std::optional<ScreenRect> clip;  // screen clip of the RectMask2Ds above
        Matrix4 localToScreen{1.f};
    };
    // Every graphic that is enabled on an active object under an enabled canvas, in draw order (the
    // first is drawn first, the last is on top).
    void ForEachGraphic(const std::function<void(const GraphicVisit&)>& visit);

    struct Hit {
        Ref<Graphic> graphic;
        Ref<GameObject> gameObject;
        int sortingOrder = 0;
    };
    // The raycast targets under a screen point, topmost first: enabled, raycastTarget, not under a
    // CanvasGroup that stops raycasts, inside every clip above it and inside its canvas's screen part.
    std::vector<Hit> Raycast(Vector2 screen);

    void OnAfterLateUpdate() override;

private:
    struct DrawRoot {
        Canvas* canvas;
        DrawKey key;
        size_t order;
    };
    struct WalkState {
        CanvasGroup::Effect group;
        std::optional<ScreenRect> clip;
        Matrix4 world{1.f};
    };
    void CollectDrawRoots(GameObject& go, bool insideCanvas, std::vector<DrawRoot>& out);
    WalkState StateAbove(GameObject& go) const;
    void Walk(GameObject& go, const DrawRoot& root, const Matrix4& worldToScreen, WalkState state, bool isRoot,
              const std::function<void(const GraphicVisit&)>& visit);
    static void ApplyObject(GameObject& go, WalkState& state);

    TextMeasurer* m_measurer = nullptr;
    SpriteSizeFn m_spriteSize;
    DrawList* m_target = nullptr;
    std::vector<Canvas*> m_canvases;  // the frame's copy of Canvas::All(), kept to spare an allocation
};

}  // namespace engine
