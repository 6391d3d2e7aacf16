/*
 * Scales an element designed for one resolution to the main canvas's reference resolution, then
 * fits its edges to the canvas or its safe area. The scale is written first, so the edges are
 * fitted with it already in place.
 */
#include "ui/UIScaler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/UIFit.h"

#include <algorithm>

using namespace engine;

// Compares short sides: a 1080 x 1920 reference with a designed resolution of 640 gives 1080 / 640
// = 1.6875. A designed resolution of 0 or less means no scaling.
float UIScaler::ScaleFor(Vector2 reference) const {
    int shortSide = static_cast<int>(std::min(reference.x, reference.y));
    if (shortSide == m_DesignedResolution || m_DesignedResolution <= 0) return 1.f;
    return static_cast<float>(shortSide) / static_cast<float>(m_DesignedResolution);
}

void UIScaler::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    RectTransform* canvas = UIFit::MainCanvasRect();
    if (!rt || !canvas || canvas == rt) return;
    if (m_Scale) {
        // Used when the main canvas has no CanvasScaler to ask.
        Vector2 reference(640.f, 1136.f);
        if (auto* scaler = canvas->gameObject().GetComponent<CanvasScaler>()) reference = scaler->referenceResolution();
        float s = ScaleFor(reference);
        if (rt->localScale() != Vector3(s, s, s)) rt->SetLocalScale({s, s, s});
    }
    Vector3 lo, hi;
    UIFit::CanvasCorners(*canvas, m_SafeArea, lo, hi);
    UIFit::FitEdgesToWorld(*rt, lo, hi, 2.f);
}
