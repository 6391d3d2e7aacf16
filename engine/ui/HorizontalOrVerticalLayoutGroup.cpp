/*
 * Works out the sizes and positions of children set in a line, for rows and columns alike.
 * CalculateLayoutInput turns the children's sizes into totals for one axis, and SetLayout reads
 * those totals back to share out the room, so it must run later on the same axis. Both go through
 * ChildSizes and OrderedChildren, which keeps them agreed on what a child asks for and on the
 * order.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/LayoutUtility.h"

#include <algorithm>

namespace engine {

std::vector<RectTransform*> HorizontalOrVerticalLayoutGroup::OrderedChildren() const {
    auto children = RectChildren();
    if (m_reverse) std::reverse(children.begin(), children.end());
    return children;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    // A child the group does not size counts with its present size as minimum and preferred alike.
    // Force expand below can still widen the slot around it.
    if (!m_childControl[axis]) {
        min = preferred = child.rect().size()[axis];
        flexible = 0.f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (m_childForceExpand[axis]) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInput(int axis) {
    float padding = PaddingAlong(axis);
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.f;
    // Across a column (or up a row) the children do not add up: the widest one decides.
    bool acrossTheLine = m_vertical != (axis == 1);
    auto children = OrderedChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        if (acrossTheLine) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + m_spacing;
            totalPreferred += preferred + m_spacing;
            totalFlexible += flexible;
        }
    }
    // Each child brought a gap, one more than the line has: padding 10, children of 30 and 40 and
    // spacing 5 give 10 + 35 + 45 - 5 = 85. Without children no gap was added, so none is taken
    // off.
    if (!acrossTheLine && !children.empty()) {
        totalMin -= m_spacing;
        totalPreferred -= m_spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetTotals(axis, totalMin, totalPreferred, totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetLayout(int axis) {
    RectTransform* self = rectTransform();
    if (!self) return;
    float size = self->rect().size()[axis];
    bool acrossTheLine = m_vertical != (axis == 1);
    float alignment = AlignmentOnAxis(axis);
    auto children = OrderedChildren();

    if (acrossTheLine) {
        float inner = size - PaddingAlong(axis);
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(*child, axis, min, preferred, flexible);
            // A child with no flexible size stops at its preferred size, others take the whole
            // inner room: with inner 80, min 20 and preferred 50 the result is 50 or 80.
            float required = std::clamp(inner, min, flexible > 0.f ? std::max(min, size) : preferred);
            float start = StartOffset(axis, required);
            if (m_childControl[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                float inCell = (required - child->rect().size()[axis]) * alignment;
                SetChildAlongAxis(*child, axis, start + inCell);
            }
        }
        return;
    }

    float pos = PaddingStart(axis);
    float flexibleMultiplier = 0.f;
    // Room beyond the preferred total goes to flexible children: size 300, preferred 200 and a
    // flexible total of 2 give 50 per unit. With no flexible size the line stays together and is
    // aligned as a block.
    float surplus = size - preferredSize(axis);
    if (surplus > 0.f) {
        if (flexibleSize(axis) == 0.f) {
            pos = StartOffset(axis, preferredSize(axis) - PaddingAlong(axis));
        } else {
            flexibleMultiplier = surplus / flexibleSize(axis);
        }
    }
    // Between the two totals, children grow in step from minimum to preferred: 150 between 100 and
    // 200 gives 0.5. Equal totals would divide by zero, so they keep 0.
    float minMaxLerp = 0.f;
    if (minSize(axis) != preferredSize(axis)) {
        minMaxLerp = std::clamp((size - minSize(axis)) / (preferredSize(axis) - minSize(axis)), 0.f, 1.f);
    }
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (m_childControl[axis]) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float inCell = (childSize - child->rect().size()[axis]) * alignment;
            SetChildAlongAxis(*child, axis, pos + inCell);
        }
        pos += childSize + m_spacing;
    }
}

}  // namespace engine
