/*
 * Shared arithmetic for layout groups: it picks the children to lay out, works out where aligned
 * content starts, stores the totals the group reports, and places a child by its distance from the
 * left or top edge.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void LayoutGroup::OnEnable() { LayoutRebuilder::EnsureRunning(); }

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (auto& child : gameObject().children()) {
        auto* rt = dynamic_cast<RectTransform*>(&child->transform());
        if (rt && LayoutUtility::TakesPartInLayout(*rt)) out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    int a = static_cast<int>(m_childAlignment);
    // The anchor value counts along rows of three: 5 gives column 2, so 1 across, and row 1, so
    // 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpace) const {
    RectTransform* rt = rectTransform();
    float available = rt ? rt->rect().size()[axis] : 0.f;
    // With 100 available, 60 required and padding of 10 on both sides, 20 is left over, so centred
    // content starts at 10 + 10 = 20. Oversized content makes this negative and, unless
    // start-aligned, begins before the padding.
    float surplus = available - (requiredSpace + PaddingAlong(axis));
    return PaddingStart(axis) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetTotals(int axis, float min, float preferred, float flexible) {
    m_totalMin[axis] = min;
    m_totalPreferred[axis] = preferred;
    m_totalFlexible[axis] = flexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child.rect().size()[axis]);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position,
                                        size);
}

}  // namespace engine
