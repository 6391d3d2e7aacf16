/*
 * Converts between canvas corners, the safe area and an element's anchored layout. Callers take
 * two world points from a canvas or parent rectangle and hand them to FitEdgesToWorld, which
 * writes size and position only if an edge is off by more than the threshold, so calling it each
 * frame settles.
 */
#include "ui/UIFit.h"

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>

using namespace engine;

namespace UIFit {

RectTransform* MainCanvasRect() {
    GameObject* go = GameObject::Find("/Canvas");
    return go ? dynamic_cast<RectTransform*>(&go->transform()) : nullptr;
}

RectTransform* CanvasRectOf(const RectTransform& rt) {
    // A nested canvas is traced up to its root, since only the root spans the full drawing area.
    if (Canvas* c = rt.canvas()) {
        if (RectTransform* r = c->rootCanvas()->rectTransform()) return r;
    }
    return MainCanvasRect();
}

void CanvasCorners(const RectTransform& canvas, bool safeArea, Vector3& worldMin, Vector3& worldMax) {
    auto corners = canvas.GetWorldCorners();
    worldMin = corners[0];
    worldMax = corners[2];
    if (!safeArea) return;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (!(w > 0.f && h > 0.f)) return;
    ScreenRect safe = Screen::safeArea();
    Vector3 span = worldMax - worldMin;
    Vector3 lo = worldMin, hi = worldMin;
    // Safe-area pixels become fractions of the canvas span: with a safe top at 2300 of 2400
    // pixels, the upper edge sits at 95.8% of the height.
    lo.x += span.x * safe.x / w;
    lo.y += span.y * safe.y / h;
    hi.x += span.x * safe.Right() / w;
    hi.y += span.y * safe.Top() / h;
    hi.z = worldMax.z;
    worldMin = lo;
    worldMax = hi;
}

bool FitEdgesToWorld(RectTransform& rt, Vector3 worldMin, Vector3 worldMax, float threshold) {
    Transform* parent = rt.parent();
    Vector2 targetMin = parent ? Vector2(parent->InverseTransformPoint(worldMin)) : Vector2(worldMin);
    Vector2 targetMax = parent ? Vector2(parent->InverseTransformPoint(worldMax)) : Vector2(worldMax);
    Rect r = rt.rect();
    Matrix4 local = rt.LocalMatrix();
    // Current edges are taken through the local matrix, so they are in the parent's space and
    // comparable with the targets.
    Vector2 curMin(local * Vector4(r.x, r.y, 0.f, 1.f));
    Vector2 curMax(local * Vector4(r.x + r.width, r.y + r.height, 0.f, 1.f));
    Vector2 newMin = curMin, newMax = curMax;
    bool moved = false;
    // Axis 0 is x and axis 1 is y; an edge within the threshold keeps its present value.
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(curMin[i] - targetMin[i]) > threshold) {
            newMin[i] = targetMin[i];
            moved = true;
        }
        if (std::fabs(curMax[i] - targetMax[i]) > threshold) {
            newMax[i] = targetMax[i];
            moved = true;
        }
    }
    if (!moved) return false;
    Vector3 scale = rt.localScale();
    // A scale near zero counts as 1 to avoid dividing by zero.
    Vector2 s(std::fabs(scale.x) > 1e-6f ? scale.x : 1.f, std::fabs(scale.y) > 1e-6f ? scale.y : 1.f);
    Vector2 size = (newMax - newMin) / s;
    Vector2 pivotPoint = newMin + (newMax - newMin) * rt.pivot();
    Rect parentRect = rt.ParentRect();
    // The size delta is what the anchors don't already supply: at scale 0.5, spanning a 1080-wide
    // parent needs size 2160, so with stretched anchors the delta is 1080.
    rt.SetSizeDelta(size - parentRect.size() * (rt.anchorMax() - rt.anchorMin()));
    rt.SetAnchoredPosition(
        pivotPoint - RectTransform::AnchorReference(parentRect, rt.anchorMin(), rt.anchorMax(), rt.pivot()));
    return true;
}

bool CoverPageArea(RectTransform& mask, const RectTransform& page, float threshold) {
    const RectTransform* area = page.parentRect();
    if (!area) area = CanvasRectOf(page);
    if (!area || area == &mask) return false;
    auto corners = area->GetWorldCorners();
    return FitEdgesToWorld(mask, corners[0], corners[2], threshold);
}

}  // namespace UIFit
