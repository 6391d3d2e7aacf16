// An orthographic camera: it looks along its transform's forward (+z for an unrotated camera, so it
// sits at a smaller z than what it sees), shows orthographicSize world units above and below its centre,
// and draws into the part of the screen its viewport rectangle names.
//
// Spaces:
// - world: x right, y up, z away from the viewer.
// - viewport: (0, 0) is the bottom-left of this camera's rectangle on screen, (1, 1) its top-right.
// - screen: pixels from the bottom-left corner of the whole screen (Screen::width/height).
// In viewport and screen points, z is the distance from the camera along its forward.
// The camera's pose is its transform's world position and rotation; scale does not enter.
#pragma once

#include "engine/camera/Ray.h"
#include "engine/camera/Screen.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Platform.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class CameraClearFlags {
    SolidColor,  // fill the camera's rectangle with backgroundColor first
    Depth,       // draw over what earlier cameras drew
    Nothing,
};

// A rectangle in viewport units of the whole screen: x, y of its bottom-left corner, width and height.
struct ViewportRect {
    float x = 0.f, y = 0.f, width = 1.f, height = 1.f;
    friend bool operator==(const ViewportRect&, const ViewportRect&) = default;
};

// An axis-aligned rectangle in world x and y.
struct WorldRect {
    float xMin = 0.f, yMin = 0.f, xMax = 0.f, yMax = 0.f;

    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
    bool Overlaps(const WorldRect& o) const {
        return o.xMin <= xMax && o.xMax >= xMin && o.yMin <= yMax && o.yMax >= yMin;
    }
};

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    ~Camera() override;

    // Half the view height in world units. Must be finite and above zero; anything else is refused
    // with an error.
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size);

    // Distances along forward; things nearer than near or farther than far are not drawn. near < far,
    // both finite (near may be negative for an orthographic camera).
    float nearClipPlane() const { return m_near; }
    void SetNearClipPlane(float distance);
    float farClipPlane() const { return m_far; }
    void SetFarClipPlane(float distance);

    // Cameras draw in increasing depth: a larger depth draws later, on top.
    float depth() const { return m_depth; }
    void SetDepth(float depth);

    // Bit n set: renderers on render layer n are drawn (Renderer::renderLayer; the objects' own layer is
    // the physics' and does not enter). All bits by default.
    uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(uint32_t mask) { m_cullingMask = mask; }
    bool RendersLayer(int layer) const;

    // Where on screen the camera draws, in viewport units of the whole screen; the parts outside the
    // screen are cut off. A negative size or a non-finite value is refused.
    const ViewportRect& rect() const { return m_rect; }
    void SetRect(const ViewportRect& rect);

    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Color& c) { m_backgroundColor = c; }

    // The camera's rectangle in screen pixels (rect() cut to the screen, times Screen's size).
    ScreenRect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    // Width over height of the pixel rectangle (1 when it is empty).
    float aspect() const;
    // Screen pixels per world unit (the same across and up: pixels are square).
    float pixelsPerUnit() const;

    // ---- conversions ----
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    // From the near plane under the point, along forward.
    Ray ScreenPointToRay(Vector2 screen) const;
    Ray ViewportPointToRay(Vector2 viewport) const;

    Vector3 forward() const;
    // World to camera space (x right, y up, z = distance along forward), without scale.
    Matrix4 worldToCameraMatrix() const;
    // World points of this camera to screen pixels: (x, y) pixels from the bottom-left, z = distance
    // along forward, w = 1. The renderer multiplies vertices by it.
    Matrix4 worldToScreenMatrix() const;
    // The world x/y region the camera sees (for culling). Exact for a camera that is not turned about
    // x or y; for one turned about z it is the bounding box of the turned view.
    WorldRect viewRect() const;
    // A screen point falls inside this camera's pixel rectangle.
    bool ContainsScreenPoint(Vector2 screen) const;

    // ---- the cameras in play ----
    // Enabled cameras on active objects, by depth; equal depths keep the order they were enabled in.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();
    // The first of allCameras() tagged "MainCamera", or null.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "Camera"; }

private:
    // Camera space (x right, y up, z forward) to viewport and back.
    Vector3 CameraToViewport(const Vector3& c) const;
    Vector3 ViewportToCamera(const Vector3& v) const;

    float m_orthographicSize = 5.f;
    float m_near = 0.3f;
    float m_far = 1000.f;
    float m_depth = 0.f;
    uint32_t m_cullingMask = 0xffffffffu;
    ViewportRect m_rect;
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    Color m_backgroundColor = Color::Black();
};

}  // namespace engine
