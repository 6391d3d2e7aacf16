/*
 * Keeps the list of enabled cameras and converts points between world, camera, viewport and screen
 * space for an orthographic view. Conversions read the pose, the orthographic size and the pixel
 * rectangle at call time, so a moved camera or resized screen needs no refresh. World to screen
 * passes through camera space and viewport, and the way back undoes those steps in reverse. The
 * setters refuse bad values and keep the old ones, which the divisions further down rely on.
 */
#include "engine/camera/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Enabled cameras in the order they were enabled; sorted by depth when asked.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// Erasing a camera that is not listed does nothing, so OnDisable followed by the destructor is
// harmless.
void Unregister(Camera* camera) { std::erase(Registry(), camera); }

}  // namespace

// The registry holds plain pointers, so a destroyed camera must leave it here or allCameras()
// would read freed memory.
Camera::~Camera() { Unregister(this); }

void Camera::OnEnable() {
    auto& r = Registry();
    // A second entry would make allCameras() return the camera twice. A camera that was disabled
    // in between goes to the end.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Camera::OnDisable() { Unregister(this); }

// ---- settings ----

void Camera::SetOrthographicSize(float size) {
    if (!std::isfinite(size) || size <= 0.f) {
        Log::Error("Camera: refused orthographic size " + std::to_string(size) + "; it stays " +
                   std::to_string(m_orthographicSize));
        return;
    }
    m_orthographicSize = size;
}

void Camera::SetNearClipPlane(float distance) {
    // Checked against the current far plane, so order matters when both move: from 0.3..1000 to
    // 2000..3000, far has to be set first.
    if (!std::isfinite(distance) || distance >= m_far) {
        Log::Error("Camera: refused near plane " + std::to_string(distance) + " (far plane is " +
                   std::to_string(m_far) + ")");
        return;
    }
    m_near = distance;
}

void Camera::SetFarClipPlane(float distance) {
    // The mirror case: to move down to -20..-10, near has to be set first, since a far of -10 is
    // refused while near is 0.3.
    if (!std::isfinite(distance) || distance <= m_near) {
        Log::Error("Camera: refused far plane " + std::to_string(distance) + " (near plane is " +
                   std::to_string(m_near) + ")");
        return;
    }
    m_far = distance;
}

void Camera::SetDepth(float depth) {
    // A NaN depth would break the ordering that the sort in allCameras() needs.
    if (!std::isfinite(depth)) {
        Log::Error("Camera: refused a non-finite depth");
        return;
    }
    m_depth = depth;
}

bool Camera::RendersLayer(int layer) const {
    // Shifting a 32-bit mask by a negative count or by 32 and more is undefined, so the range is
    // tested first.
    if (layer < 0 || layer > 31) return false;
    return (m_cullingMask >> layer) & 1u;
}

void Camera::SetRect(const ViewportRect& r) {
    bool finite = std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
    if (!finite || r.width < 0.f || r.height < 0.f) {
        Log::Error("Camera: refused a viewport rectangle with a negative size or a non-finite value");
        return;
    }
    m_rect = r;
}

// ---- screen geometry ----

ScreenRect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // Both edges are clamped, not the width, so only the part outside is lost: x = -0.25 with
    // width 0.5 gives edges 0 and 0.25, which is 270 of 1080 pixels.
    float x0 = Clamp01(m_rect.x), x1 = Clamp01(m_rect.x + m_rect.width);
    float y0 = Clamp01(m_rect.y), y1 = Clamp01(m_rect.y + m_rect.height);
    return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

float Camera::aspect() const {
    ScreenRect r = pixelRect();
    // The fallback of 1 keeps the half width above zero, so CameraToViewport never divides by
    // zero.
    return r.Empty() ? 1.f : r.width / r.height;
}

// The rectangle's height spans twice the orthographic size: 1920 pixels at size 5 make 192 pixels
// per unit.
float Camera::pixelsPerUnit() const { return pixelRect().height / (2.f * m_orthographicSize); }

bool Camera::ContainsScreenPoint(Vector2 screen) const { return pixelRect().Contains(screen); }

// ---- conversions ----

Vector3 Camera::forward() const { return transform().rotation() * Vector3(0.f, 0.f, 1.f); }

Matrix4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // For a unit quaternion the conjugate is the inverse. The product below applies the
    // translation first, then this rotation.
    Matrix4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    return rotation * glm::translate(Matrix4(1.f), -t.position());
}

Vector3 Camera::CameraToViewport(const Vector3& c) const {
    float halfH = m_orthographicSize;
    // At size 5 on a 1080x1920 screen the aspect is 0.5625 and halfW 2.8125, so c.x = 2.8125 lands
    // on viewport x = 1.
    float halfW = m_orthographicSize * aspect();
    return {0.5f + c.x / (2.f * halfW), 0.5f + c.y / (2.f * halfH), c.z};
}

Vector3 Camera::ViewportToCamera(const Vector3& v) const {
    float halfH = m_orthographicSize;
    float halfW = m_orthographicSize * aspect();
    return {(v.x - 0.5f) * 2.f * halfW, (v.y - 0.5f) * 2.f * halfH, v.z};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 c = glm::conjugate(t.rotation()) * (world - t.position());
    return CameraToViewport(c);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToCamera(viewport);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    ScreenRect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    ScreenRect r = pixelRect();
    // An empty rectangle has no inside: every point maps to its middle rather than to infinity.
    float vx = r.width > 0.f ? (s.x - r.x) / r.width : 0.5f;
    float vy = r.height > 0.f ? (s.y - r.y) / r.height : 0.5f;
    return {vx, vy, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    // z is the distance along forward, so passing m_near puts the origin on the near plane. Rays
    // of an orthographic camera are parallel and share one direction.
    return {ScreenToWorldPoint({screen.x, screen.y, m_near}), forward()};
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
    return {ViewportToWorldPoint({viewport.x, viewport.y, m_near}), forward()};
}

Matrix4 Camera::worldToScreenMatrix() const {
    // Orthographic with square pixels: camera space scales by pixels-per-unit both ways and shifts to
    // the centre of the pixel rectangle.
    ScreenRect r = pixelRect();
    // Gives the same result as WorldToScreenPoint in a single matrix: on a full 1080x1920 screen
    // at size 5, the camera's centre goes to (540, 960) and a point one unit above it to (540,
    // 1152). The z row stays identity, so the distance survives.
    float ppu = pixelsPerUnit();
    Matrix4 toScreen(1.f);
    toScreen[0][0] = ppu;
    toScreen[1][1] = ppu;
    toScreen[3][0] = r.x + r.width * 0.5f;
    toScreen[3][1] = r.y + r.height * 0.5f;
    return toScreen * worldToCameraMatrix();
}

WorldRect Camera::viewRect() const {
    // Starts inside out, so the first corner replaces all four bounds.
    WorldRect out{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (float vx : {0.f, 1.f}) {
        for (float vy : {0.f, 1.f}) {
            Vector3 w = ViewportToWorldPoint({vx, vy, 0.f});
            out.xMin = std::min(out.xMin, w.x);
            out.xMax = std::max(out.xMax, w.x);
            out.yMin = std::min(out.yMin, w.y);
            out.yMax = std::max(out.yMax, w.y);
        }
    }
    return out;
}

// ---- the cameras in play ----

std::vector<Camera*> Camera::allCameras() {
    // A fresh copy, so a caller may enable or disable cameras while walking it.
    std::vector<Camera*> out;
    for (Camera* c : Registry()) {
        if (c->isActiveAndEnabled() && !c->IsDestroyPending()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->m_depth < b->m_depth; });
    return out;
}

int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

Camera* Camera::main() {
    // The list is sorted by depth, so among several tagged cameras the one with the lowest depth
    // wins.
    for (Camera* c : allCameras()) {
        if (c->gameObject().CompareTag(kMainCameraTag)) return c;
    }
    return nullptr;
}

}  // namespace engine
