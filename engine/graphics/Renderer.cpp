/*
 * Keeps the lists of live renderers and render layers, and holds what concrete renderers share:
 * bounds, colour and sort key. Objects enter a list in their constructor and leave it in their
 * destructor, with the order of the rest preserved. The lists hold plain pointers and own nothing.
 * Concrete renderers call BoundsOf to answer the view test, then DrawColor and KeyFor while
 * emitting.
 */
#include "engine/graphics/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

// Created on the first call, so a renderer constructed during static initialization still finds it
// ready.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> renderers;
    return renderers;
}

std::vector<RenderLayer*>& LayerRegistry() {
    static std::vector<RenderLayer*> layers;
    return layers;
}

}  // namespace

RenderLayer::RenderLayer() { LayerRegistry().push_back(this); }

RenderLayer::~RenderLayer() {
    auto& r = LayerRegistry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<RenderLayer*>& RenderLayer::All() { return LayerRegistry(); }

void RenderLayer::SetLayer(int layer) {
    if (layer < 0 || layer >= kRenderLayerCount) {
        Log::Error("RenderLayer: layer " + std::to_string(layer) + " is not 0 to 31; kept " + std::to_string(m_layer));
        return;
    }
    m_layer = layer;
}

RenderLayer& RenderLayer::Set(GameObject& go, int layer) {
    RenderLayer* own = go.GetComponent<RenderLayer>();
    if (!own) own = &go.AddComponent<RenderLayer>();
    own->SetLayer(layer);
    return *own;
}

// Walks from the object up to its root, so the nearest layer wins; on one object the earliest
// created wins. A layer awaiting destruction is passed over, and the search goes on upwards.
int RenderLayer::Of(const GameObject& go) {
    const auto& all = LayerRegistry();
    if (all.empty()) return kDefaultRenderLayer;
    for (const GameObject* at = &go; at; at = at->parent()) {
        for (const RenderLayer* l : all) {
            if (l->HasGameObject() && &l->gameObject() == at && !l->IsDestroyPending()) return l->layer();
        }
    }
    return kDefaultRenderLayer;
}

int Renderer::renderLayer() const { return HasGameObject() ? RenderLayer::Of(gameObject()) : kDefaultRenderLayer; }

Renderer::Renderer() { Registry().push_back(this); }

Renderer::~Renderer() {
    // Most go in the order they came, from the back.
    auto& r = Registry();
    // Erasing in place, rather than swapping with the last entry, keeps the creation order that
    // All promises.
    for (size_t i = r.size(); i-- > 0;) {
        if (r[i] == this) {
            r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

// Writes out only on success. Points spanning x from -1 to 2 with a margin of 0.5 give -1.5 to
// 2.5.
bool Renderer::BoundsOf(const std::vector<Vector3>& points, const Matrix4& toWorld, float margin, WorldRect& out) {
    if (points.empty()) return false;
    WorldRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Vector3& p : points) {
        const Vector4 w = toWorld * Vector4(p, 1.f);
        // Without this test std::min and std::max would silently pass over a NaN, leaving a box
        // that misses the point.
        if (!std::isfinite(w.x) || !std::isfinite(w.y)) return false;
        box.xMin = std::min(box.xMin, w.x);
        box.xMax = std::max(box.xMax, w.x);
        box.yMin = std::min(box.yMin, w.y);
        box.yMax = std::max(box.yMax, w.y);
    }
    if (!std::isfinite(margin)) return false;
    out = {box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin};
    return true;
}

bool Renderer::BoundsOf(const std::vector<Vector3>& worldPoints, float margin, WorldRect& out) {
    if (worldPoints.empty() || !std::isfinite(margin)) return false;
    WorldRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Vector3& p : worldPoints) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        box.xMin = std::min(box.xMin, p.x);
        box.xMax = std::max(box.xMax, p.x);
        box.yMin = std::min(box.yMin, p.y);
        box.yMax = std::max(box.yMax, p.y);
    }
    out = {box.xMin - margin, box.yMin - margin, box.xMax + margin, box.yMax + margin};
    return true;
}

Material& Renderer::material() {
    if (!m_material) {
        m_material = std::make_shared<Material>("Default");
        m_ownsMaterial = true;
    } else if (!m_ownsMaterial) {
        m_material = std::make_shared<Material>(*m_material);
        m_ownsMaterial = true;
    }
    return *m_material;
}

// Without a material the base is white, which leaves the tint unchanged.
Color Renderer::DrawColor(const Color& tint) const {
    Color base = m_material ? m_material->color() : Color::White();
    return {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
}

DrawKey Renderer::KeyFor(const RenderView& view) const {
    DrawKey key;
    key.cameraDepth = m_drawInOverlay ? kOverlayCameraDepth : view.cameraDepth;
    key.sortingLayer = m_sortingLayer;
    key.sortingOrder = m_sortingOrder;
    // One depth serves the whole object: its world z, whatever the z of its vertices.
    key.depth = transform().position().z;
    return key;
}

}  // namespace engine
