#include "engine/graphics/RenderSystem.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/Shapes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// Soft edges and rounding reach a few pixels past a renderer's box; the view test allows for them.
constexpr float kViewSlackPixels = 4.f;

}  // namespace

RenderView RenderSystem::ViewFor(const Camera& camera) {
    RenderView view;
    view.worldToScreen = camera.worldToScreenMatrix();
    view.pixelRect = camera.pixelRect();
    view.cameraDepth = static_cast<int>(std::floor(camera.depth()));
    view.pixelsPerUnit = camera.pixelsPerUnit();
    return view;
}

void RenderSystem::OnAfterLateUpdate() { Build(); }

int RenderSystem::LayerOf(const GameObject& go) const {
    if (m_layerHolders.empty()) return kDefaultRenderLayer;
    for (const GameObject* at = &go; at; at = at->parent()) {
        auto it = std::lower_bound(m_layerHolders.begin(), m_layerHolders.end(), at,
                                   [](const auto& h, const GameObject* g) { return std::less<>()(h.first, g); });
        if (it != m_layerHolders.end() && it->first == at) return it->second;
    }
    return kDefaultRenderLayer;
}

void RenderSystem::Build() {
    m_list.Clear();
    m_emitted.clear();
    m_clear = Color::Black();
    auto cameras = Camera::allCameras();  // sorted by depth
    // The objects that set a render layer, looked up by address (one per object: its first one).
    m_layerHolders.clear();
    for (const RenderLayer* l : RenderLayer::All()) {
        if (l->HasGameObject() && !l->IsDestroyPending()) m_layerHolders.emplace_back(&l->gameObject(), l->layer());
    }
    std::stable_sort(m_layerHolders.begin(), m_layerHolders.end(),
                     [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
    // The layers some camera draws: a renderer on none of them is not even asked for its box.
    uint32_t drawnLayers = 0;
    for (const Camera* camera : cameras) {
        if (camera->isActiveAndEnabled()) drawnLayers |= camera->cullingMask();
    }
    // The renderers that may draw this frame, in creation order; each one's layer and box are asked once.
    m_drawable.clear();
    for (Renderer* r : Renderer::All()) {
        if (!r->HasGameObject() || !r->enabled() || r->IsDestroyPending() || !r->gameObject().activeInHierarchy()) {
            continue;
        }
        Drawable d;
        d.renderer = r;
        d.layerBit = RenderLayerBit(LayerOf(r->gameObject()));
        if (!(d.layerBit & drawnLayers)) continue;
        d.bounded = r->WorldBounds(d.bounds);
        m_drawable.push_back(d);
    }
    bool first = true;
    for (Camera* camera : cameras) {
        if (!camera->isActiveAndEnabled()) continue;
        RenderView view = ViewFor(*camera);
        if (view.pixelRect.Empty()) continue;
        if (first) {
            m_clear = camera->backgroundColor();
            first = false;
        }
        m_list.PushClip(view.pixelRect);
        if (camera->clearFlags() == CameraClearFlags::SolidColor) {
            DrawKey key;
            key.cameraDepth = view.cameraDepth;
            key.sortingLayer = INT_MIN;
            ScreenMesh bg;
            const ScreenRect& r = view.pixelRect;
            Color c = camera->backgroundColor();
            bg.vertices = {{{r.x, r.y}, c, {0, 0}},
                           {{r.Right(), r.y}, c, {1, 0}},
                           {{r.Right(), r.Top()}, c, {1, 1}},
                           {{r.x, r.Top()}, c, {0, 1}}};
            bg.indices = {0, 1, 2, 0, 2, 3};
            m_list.AddMesh(key, std::move(bg));
        }
        // What lies wholly outside the camera's view would be clipped away to the last pixel: it is not
        // emitted at all, so a renderer that two cameras could see builds only for the one that shows it.
        WorldRect seen = camera->viewRect();
        const float slack = view.pixelsPerUnit > 0.f ? kViewSlackPixels / view.pixelsPerUnit : 0.f;
        seen = {seen.xMin - slack, seen.yMin - slack, seen.xMax + slack, seen.yMax + slack};
        for (const Drawable& d : m_drawable) {
            if (!(camera->cullingMask() & d.layerBit)) continue;
            if (d.bounded && !seen.Overlaps(d.bounds)) continue;
            d.renderer->Emit(view, m_list);
            m_emitted.push_back({camera, d.renderer});
        }
        m_list.PopClip();
    }
}

}  // namespace engine
