/*
 * Gives its rectangle the minimum or preferred size that LayoutUtility reports, one axis per
 * SetLayout call, and leaves an unconstrained axis or an object without a RectTransform as it is.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void ContentSizeFitter::OnEnable() { LayoutRebuilder::EnsureRunning(); }

void ContentSizeFitter::SetLayout(int axis) {
    FitMode mode = m_fit[axis];
    auto* rt = dynamic_cast<RectTransform*>(&transform());
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

}  // namespace engine
