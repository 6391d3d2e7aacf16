/*
 * Tracks the canvases that exist, finds which canvas governs another, and fits a root canvas over
 * the screen. Layout stores the view and screen size on the canvas it is called on; view,
 * pixelSize, WorldToScreenPoint and Key read them from the root, so they reflect its last Layout.
 * The walks up the tree go through Of and pass over disabled canvases.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace engine {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

Canvas::Canvas() {
    AddUiRole(kUiCanvas);
    Registry().push_back(this);
}

Canvas::~Canvas() {
    auto& r = Registry();
    for (size_t i = r.size(); i-- > 0;) {
        if (r[i] == this) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// The static_cast relies on kUiCanvas being set only on Canvas components. A canvas waiting to be
// destroyed is passed over.
Canvas* Canvas::Of(const GameObject& go) {
    for (auto& c : go.components()) {
        if (c->HasUiRole(kUiCanvas) && !c->IsDestroyPending()) return static_cast<Canvas*>(c.get());
    }
    return nullptr;
}

void Canvas::Awake() {
    // Canvases lay out rectangles: make sure this object has one to lay out.
    if (!dynamic_cast<RectTransform*>(&transform())) gameObject().AddComponent<RectTransform>();
    // A scene with UI draws it and routes presses to it, with nothing else to set up.
    Engine::Current().System<UISystem>();
    Engine::Current().System<EventSystem>();
}

void Canvas::OnEnable() {
    // Lay out at once, so code that reads rectangles before the first frame sees the real screen.
    if (isRootCanvas()) UISystem::Current().LayoutCanvas(*this);
}

Camera* Canvas::worldCamera() const { return dynamic_cast<Camera*>(ObjectRegistry::Resolve(m_worldCamera)); }

void Canvas::SetWorldCamera(Camera* camera) {
    m_worldCamera = camera ? static_cast<Object*>(camera)->GetInstanceID() : ObjectId{};
}

// Layout divides by this value, so it is kept above zero: -2 becomes 0.0001, while NaN or infinity
// becomes 1.
void Canvas::SetScaleFactor(float f) {
    // A zero or negative scale would collapse or mirror the whole UI.
    m_scaleFactor = std::isfinite(f) && f > 1e-4f ? f : (std::isfinite(f) ? 1e-4f : 1.f);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* go = gameObject().parent(); go; go = go->parent()) {
        if (auto* c = Canvas::Of(*go); c && c->enabled()) return false;
    }
    return true;
}

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (GameObject* go = gameObject().parent(); go; go = go->parent()) {
        if (auto* c = Canvas::Of(*go); c && c->enabled()) root = c;
    }
    return root;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas*>(this)->rootCanvas()); }

// Finds the nearest enabled canvas, from this object up, that overrides sorting or is a root. The
// final return covers the case where none qualifies, such as a disabled canvas with no enabled one
// above it.
const Canvas* Canvas::SortingCanvas() const {
    for (const GameObject* go = &gameObject(); go; go = go->parent()) {
        auto* c = Canvas::Of(*go);
        if (!c || !c->enabled()) continue;
        if (c->overrideSorting() || c->isRootCanvas()) return c;
    }
    return this;
}

// Layer and order come from the sorting canvas, but camera depth and distance come from the root,
// so an override-sorted nested canvas stays with its root's camera.
DrawKey Canvas::Key() const {
    const Canvas* sorting = SortingCanvas();
    const Canvas* root = rootCanvas();
    DrawKey key;
    key.sortingLayer = sorting->m_sortingLayer;
    key.sortingOrder = sorting->m_sortingOrder;
    if (root->m_view.overlay) {
        key.cameraDepth = kOverlayCameraDepth;
        key.depth = 0.f;
    } else {
        key.cameraDepth = root->m_view.cameraDepth;
        key.depth = root->m_planeDistance;
    }
    return key;
}

const CanvasView& Canvas::view() const { return rootCanvas()->m_view; }

Vector2 Canvas::WorldToScreenPoint(const Vector3& world) const {
    Vector4 p = view().worldToScreen * Vector4(world, 1.f);
    return {p.x, p.y};
}

PixelSize Canvas::pixelSize() const { return rootCanvas()->m_screen; }

RectTransform* Canvas::rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }

void Canvas::Layout(const CanvasView& view, PixelSize screen) {
    m_view = view;
    m_screen = screen;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = m_scaleFactor;
    // Example: a 1080 x 1920 pixel area at scale 2 gives a rectangle of 540 x 960 canvas units;
    // with one world unit per pixel, the scale of 2 set below brings it back to full size.
    Vector2 size(view.pixelRect.width / s, view.pixelRect.height / s);
    rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetRotation(view.rotation);
    float k = s * view.worldUnitsPerPixel;
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3(1.f);
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
    // Divides out the parent's scale so the world scale comes to k: k = 1 under a parent scaled by
    // 2 gives 0.5. Where the parent's scale is about zero, safeDiv returns k undivided.
    rt->SetLocalScale({safeDiv(k, parentScale.x), safeDiv(k, parentScale.y), safeDiv(k, parentScale.z)});
    rt->SetPosition(view.planeCenter);
}

}  // namespace engine
