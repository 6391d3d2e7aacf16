#include "engine/graphics/RenderSystem.h"

#include "engine/camera/Camera.h"
#include "engine/graphics/Renderer.h"
#include "engine/render/Shapes.h"

#include <climits>
#include <cmath>

namespace engine {

RenderView RenderSystem::ViewFor(const Camera& camera) {
    RenderView view;
    view.worldToScreen = camera.worldToScreenMatrix();
    view.pixelRect = camera.pixelRect();
    view.cameraDepth = static_cast<int>(std::floor(camera.depth()));
    view.pixelsPerUnit = camera.pixelsPerUnit();
    return view;
}

void RenderSystem::OnAfterLateUpdate() { Build(); }

void RenderSystem::Build() {
    m_list.Clear();
    m_clear = Color::Black();
    auto cameras = Camera::allCameras();  // sorted by depth
    std::vector<Renderer*> renderers = FindObjectsOfType<Renderer>();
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
        for (Renderer* r : renderers) {
            if (!r->enabled() || r->IsDestroyPending()) continue;
            if (!camera->RendersLayer(r->gameObject().layer())) continue;
            r->Emit(view, m_list);
        }
        m_list.PopClip();
    }
}

}  // namespace engine
