// The root of a piece of UI: an overlay canvas maps its rect transforms straight to screen pixels (the
// world position of an element is its screen position); a camera canvas stands in front of a camera,
// so its elements share world space with what that camera sees. A root canvas's own RectTransform is
// driven: it covers the screen at the scale its CanvasScaler (or scaleFactor) gives.
//
// Nested canvases lay out like any child; with overrideSorting they draw as a separate batch at their
// own sortingOrder (pages raise their dialog canvases this way).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Platform.h"
#include "engine/render/DrawList.h"

#include <vector>

namespace engine {

class Camera;
class RectTransform;

// Where a root canvas lands on the screen.
struct CanvasView {
    Matrix4 worldToScreen{1.f};  // world point -> screen pixels in x, y
    ScreenRect pixelRect;        // the drawable part of the screen
    int cameraDepth = 0;
    float worldUnitsPerPixel = 1.f;  // size of one screen pixel in world units at the canvas plane
    Vector3 planeCenter{0.f};        // world point that shows at the centre of pixelRect
    Quaternion rotation{1.f, 0.f, 0.f, 0.f};  // the canvas plane faces the viewer with this rotation
    bool overlay = true;             // no camera: world units are screen pixels
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// Overlay canvases draw after every camera: their key uses kOverlayCameraDepth (render/DrawList.h).

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    // Every canvas that exists, in creation order, kept as they are made and destroyed.
    static const std::vector<Canvas*>& All();
    // The object's canvas, as GetComponent<Canvas> finds it, without a dynamic_cast per component.
    static Canvas* Of(const GameObject& go);

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    int sortingLayer() const { return m_sortingLayer; }
    void SetSortingLayer(int layer) { m_sortingLayer = layer; }
    bool overrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value) { m_overrideSorting = value; }
    // Distance in front of the camera for camera canvases.
    float planeDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float d) { m_planeDistance = d; }
    // The camera of a camera canvas. Without an enabled one, a camera canvas behaves as an overlay.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);

    // Canvas units to screen pixels. A CanvasScaler on the same object sets it; otherwise it is the
    // value given here (1 by default).
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f);

    // No enabled Canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    // The canvas whose batch this one's elements draw in: itself when root or override-sorted.
    const Canvas* SortingCanvas() const;
    // The key the UI system draws this canvas's batch with.
    DrawKey Key() const;

    // Mapping of the root canvas (as of the last layout): world to screen and the screen part it covers.
    const CanvasView& view() const;
    Vector2 WorldToScreenPoint(const Vector3& world) const;
    // Screen size in pixels of the root canvas.
    PixelSize pixelSize() const;
    RectTransform* rectTransform() const;

    // Root canvases only: fits the RectTransform over `screen` at the current scale factor, through
    // `view` (the UI system calls this every frame and before hit tests).
    void Layout(const CanvasView& view, PixelSize screen);

    void Awake() override;
    void OnEnable() override;
    const char* TypeName() const override { return "Canvas"; }

private:
    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    int m_sortingLayer = 0;
    bool m_overrideSorting = false;
    float m_planeDistance = 100.f;
    ObjectId m_worldCamera;
    float m_scaleFactor = 1.f;
    CanvasView m_view;
    PixelSize m_screen;
};

}  // namespace engine
