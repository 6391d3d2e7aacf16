/*
 * Lays out the root canvases after the late update, then walks the loaded scenes to draw their
 * graphics or find those under a point. ForEachGraphic collects the canvases that draw as their
 * own batch, sorts them back to front and walks each subtree, passing transform, group and clip
 * state downwards. Emit and Raycast share that walk, so hit order is the draw order reversed. Both
 * read the view from the canvas, so layout has to run before them.
 */
#include "engine/ui/UISystem.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// The first live component of the object with the role (what GetComponent<T> finds for these types).
template <class T>
T* WithRole(const GameObject& go, uint8_t role) {
    for (auto& c : go.components()) {
        // The static_cast relies on the role flag matching T. Disabled components are returned
        // too, so callers check enabled() themselves.
        if (c->HasUiRole(role) && !c->IsDestroyPending()) return static_cast<T*>(c.get());
    }
    return nullptr;
}

}  // namespace

UISystem& UISystem::Current() { return Engine::Current().System<UISystem>(); }

Vector2 UISystem::SpriteSize(const std::string& path) const {
    if (path.empty()) return {0.f, 0.f};
    Vector2 size(0.f);
    if (m_spriteSize) {
        size = m_spriteSize(path);
    } else {
        TextureInfo info = Resources::Texture(path);
        size = {info.width, info.height};
    }
    // One bad dimension makes the whole size zero, and the negated form catches NaN as well.
    if (!(size.x > 0.f && size.y > 0.f)) return {0.f, 0.f};
    return size;
}

int UISystem::CameraSortKey(const Camera& camera) { return RenderSystem::ViewFor(camera).cameraDepth; }

CanvasView UISystem::ViewFor(const Canvas& canvas) const {
    CanvasView view;
    if (canvas.renderMode() == RenderMode::ScreenSpaceCamera) {
        Camera* cam = canvas.worldCamera();
        // A camera canvas whose camera is absent or inactive falls through to the full-screen
        // overlay view below.
        if (cam && cam->isActiveAndEnabled()) {
            ScreenRect pr = cam->pixelRect();
            view.worldToScreen = cam->worldToScreenMatrix();
            view.pixelRect = pr;
            view.cameraDepth = CameraSortKey(*cam);
            float ppu = cam->pixelsPerUnit();
            // At 100 pixels per unit this is 0.01; a camera reporting zero gets 1 instead of a
            // division by zero.
            view.worldUnitsPerPixel = ppu > 0.f ? 1.f / ppu : 1.f;
            view.planeCenter =
                cam->ScreenToWorldPoint({pr.x + pr.width * 0.5f, pr.y + pr.height * 0.5f, canvas.planeDistance()});
            view.rotation = cam->transform().rotation();
            view.overlay = false;
            return view;
        }
    }
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    view.pixelRect = {0.f, 0.f, w, h};
    view.planeCenter = {w * 0.5f, h * 0.5f, 0.f};
    view.cameraDepth = kOverlayCameraDepth;
    return view;
}

void UISystem::LayoutCanvas(Canvas& canvas) {
    if (!canvas.isRootCanvas()) return;
    CanvasView view = ViewFor(canvas);
    // The scale factor is set before Layout and comes from the view's rectangle, not the screen: a
    // camera covering half the screen scales its canvas to that half.
    if (auto* scaler = canvas.GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        canvas.SetScaleFactor(scaler->ScaleFactorFor({view.pixelRect.width, view.pixelRect.height}));
    }
    canvas.Layout(view, {Screen::width(), Screen::height()});
}

void UISystem::UpdateLayout() {
    // Laying out a canvas may make or destroy another one: go over a copy of the list.
    m_canvases = Canvas::All();
    for (Canvas* c : m_canvases) {
        // HasGameObject() is tested first because gameObject() is called later in the same
        // condition.
        if (!c->HasGameObject() || c->IsDestroyPending() || !c->gameObject().activeInHierarchy()) continue;
        if (c->enabled() && c->isRootCanvas()) LayoutCanvas(*c);
    }
}

void UISystem::OnAfterLateUpdate() {
    UpdateLayout();
    // An explicit target takes precedence over the renderer's list. With neither, layout still
    // happens and nothing is drawn.
    if (m_target) {
        Emit(*m_target);
    } else if (RenderSystem* render = Engine::Current().FindSystem<RenderSystem>()) {
        Emit(render->drawList());
    }
}

void UISystem::CollectDrawRoots(GameObject& go, bool insideCanvas, std::vector<DrawRoot>& out) {
    if (!go.activeSelf() || go.IsDestroyPending()) return;
    // A disabled canvas does not count as one here, so an enabled canvas beneath it can still
    // start a batch.
    if (auto* c = WithRole<Canvas>(go, Component::kUiCanvas); c && c->enabled()) {
        // A nested canvas without overrideSorting is not collected, since the batch above it walks
        // its graphics.
        if (!insideCanvas || c->overrideSorting()) out.push_back({c, c->Key(), out.size()});
        insideCanvas = true;
    }
    for (auto& child : go.children()) CollectDrawRoots(*child, insideCanvas, out);
}

void UISystem::ApplyObject(GameObject& go, WalkState& state) {
    // Groups that ignore their parents are looked for first, so the inherited group state is
    // cleared before any group on this object is applied, whatever the component order. The clip
    // is left as it is.
    bool reset = false;
    for (auto& c : go.components()) {
        if (!c->HasUiRole(Component::kUiCanvasGroup)) continue;
        auto* g = static_cast<CanvasGroup*>(c.get());
        if (g->enabled() && !g->IsDestroyPending() && g->ignoreParentGroups()) reset = true;
    }
    if (reset) state.group = {};
    for (auto& c : go.components()) {
        if (!c->HasUiRole(Component::kUiCanvasGroup | Component::kUiRectMask)) continue;
        if (c->IsDestroyPending() || !c->enabled()) continue;
        if (c->HasUiRole(Component::kUiCanvasGroup)) static_cast<CanvasGroup*>(c.get())->Apply(state.group);
        if (c->HasUiRole(Component::kUiRectMask)) {
            auto* m = static_cast<RectMask2D*>(c.get());
            ScreenRect r = m->ClipRect();
            // Nested masks can only narrow the visible area.
            state.clip = state.clip ? ScreenRect::Intersect(*state.clip, r) : r;
        }
    }
}

// Rebuilds what Walk would have gathered on its way down to this object, so a separately sorted
// canvas still obeys the groups and masks above it. The parents are collected upwards and applied
// in reverse, outermost first.
UISystem::WalkState UISystem::StateAbove(GameObject& go) const {
    std::vector<GameObject*> chain;
    for (GameObject* p = go.parent(); p; p = p->parent()) chain.push_back(p);
    WalkState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyObject(**it, state);
    state.world = go.parent() ? go.parent()->transform().localToWorldMatrix() : Matrix4(1.f);
    return state;
}

// The state is passed by value, so changes made for one child do not leak into its siblings.
void UISystem::Walk(GameObject& go, const DrawRoot& root, const Matrix4& worldToScreen, WalkState state,
                    bool isRoot, const std::function<void(const GraphicVisit&)>& visit) {
    if (!go.activeSelf() || go.IsDestroyPending()) return;
    if (!isRoot) {
        // An override-sorted canvas below draws as a batch of its own.
        if (auto* c = WithRole<Canvas>(go, Component::kUiCanvas); c && c->enabled() && c->overrideSorting()) return;
    }
    state.world = state.world * go.transform().LocalMatrix();
    ApplyObject(go, state);
    // The clip can only shrink further down, so the whole subtree is skipped.
    if (state.clip && state.clip->Empty()) return;  // clipped away entirely
    for (auto& c : go.components()) {
        if (!c->HasUiRole(Component::kUiGraphic)) continue;
        auto* g = static_cast<Graphic*>(c.get());
        if (!g->enabled() || g->IsDestroyPending()) continue;
        GraphicVisit v;
        v.graphic = g;
        v.rootCanvas = root.canvas->rootCanvas();
        v.key = root.key;
        v.group = state.group;
        v.clip = state.clip;
        v.localToScreen = worldToScreen * state.world;
        visit(v);
    }
    // Children come after the object's own graphics and in sibling order, so they are drawn over
    // their parent.
    for (auto& child : go.children()) Walk(*child, root, worldToScreen, state, false, visit);
}

void UISystem::ForEachGraphic(const std::function<void(const GraphicVisit&)>& visit) {
    std::vector<DrawRoot> roots;
    for (Scene* scene : Engine::Current().LoadedScenes()) {
        for (auto& go : scene->roots()) CollectDrawRoots(*go, false, roots);
    }
    std::stable_sort(roots.begin(), roots.end(), [](const DrawRoot& a, const DrawRoot& b) {
        if (a.key.cameraDepth != b.key.cameraDepth) return a.key.cameraDepth < b.key.cameraDepth;
        if (a.key.sortingLayer != b.key.sortingLayer) return a.key.sortingLayer < b.key.sortingLayer;
        if (a.key.sortingOrder != b.key.sortingOrder) return a.key.sortingOrder < b.key.sortingOrder;
        // Greater depth comes first, so nearer canvases draw on top: with all else equal, depth 5
        // is drawn before depth 2. The stable sort leaves complete ties in hierarchy order.
        return a.key.depth > b.key.depth;
    });
    for (const DrawRoot& r : roots) {
        GameObject& go = r.canvas->gameObject();
        WalkState state = StateAbove(go);
        Walk(go, r, r.canvas->view().worldToScreen, state, true, visit);
    }
}

void UISystem::Emit(DrawList& list) {
    ForEachGraphic([&](const GraphicVisit& v) {
        UIDrawContext ctx;
        ctx.list = &list;
        ctx.key = v.key;
        ctx.alpha = v.group.alpha;
        ctx.localToScreen = v.localToScreen;
        ctx.pixelScale = Graphic::PixelScaleOf(v.localToScreen);
        // Leaves before PushClip, so pushes and pops stay paired.
        if (ctx.alpha <= 0.f) return;
        if (v.clip) list.PushClip(*v.clip);
        v.graphic->Draw(ctx);
        if (v.clip) list.PopClip();
    });
}

std::vector<UISystem::Hit> UISystem::Raycast(Vector2 screen) {
    std::vector<Hit> hits;
    ForEachGraphic([&](const GraphicVisit& v) {
        Graphic* g = v.graphic;
        if (!g->raycastTarget() || !v.group.blocksRaycasts) return;
        // The point must lie inside both the accumulated clip and the root canvas's pixel
        // rectangle, so a graphic reaching beyond its camera's area takes no hits there.
        if (v.clip && !v.clip->Contains(screen)) return;
        if (!v.rootCanvas->view().pixelRect.Contains(screen)) return;
        Vector2 local;
        // A failed conversion to local coordinates counts as a miss, and HitTest is then not
        // called.
        if (!Graphic::ScreenToLocal(v.localToScreen, screen, local) || !g->HitTest(local)) return;
        hits.push_back({g, &g->gameObject(), v.key.sortingOrder});
    });
    // The walk goes in draw order, so reversing puts the topmost graphic first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

}  // namespace engine
