/*
 * Resizes its RectTransform to m_ratio during layout. SetLayout is called with an axis, 0 for
 * width and 1 for height, and each mode acts on just one of them; None leaves the rectangle alone.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/LayoutRebuilder.h"

#include <cmath>
#include <string>

namespace engine {

void AspectRatioFitter::OnEnable() { LayoutRebuilder::EnsureRunning(); }

void AspectRatioFitter::SetAspectRatio(float r) {
    if (!std::isfinite(r) || r <= 0.f) {
        Log::Error("AspectRatioFitter: refused aspect ratio " + std::to_string(r) + " on " + gameObject().Path());
        return;
    }
    m_ratio = r;
}

void AspectRatioFitter::SetLayout(int axis) {
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt) return;
    using A = RectTransform::Axis;
    switch (m_mode) {
        case AspectMode::None: return;
        case AspectMode::WidthControlsHeight:
            if (axis == 1) rt->SetSizeWithCurrentAnchors(A::Vertical, rt->rect().width / m_ratio);
            return;
        case AspectMode::HeightControlsWidth:
            if (axis == 0) rt->SetSizeWithCurrentAnchors(A::Horizontal, rt->rect().height * m_ratio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // Both sides at once, once the parent's size for this pass is known: on the second axis.
            if (axis != 1) return;
            Vector2 parent = rt->ParentRect().size();
            if (!(parent.x > 0.f && parent.y > 0.f)) return;
            // Example: in a 200 x 100 parent at ratio 1, the product 100 is below 200, so
            // FitInParent follows the height and gives 100 x 100, while EnvelopeParent follows the
            // width and gives 200 x 200.
            bool fitWidth = (parent.y * m_ratio < parent.x) == (m_mode == AspectMode::EnvelopeParent);
            Vector2 size = fitWidth ? Vector2(parent.x, parent.x / m_ratio) : Vector2(parent.y * m_ratio, parent.y);
            rt->SetAnchors({0.f, 0.f}, {1.f, 1.f});
            // With anchors stretched over the parent, the size delta is the difference from the
            // parent's size: 100 x 100 inside 200 x 100 needs (-100, 0).
            rt->SetSizeDelta(size - parent);
            rt->SetAnchoredPosition({0.f, 0.f});
            return;
        }
    }
}

}  // namespace engine
