// A row or a column: children one after another with `spacing` between them. Along the other axis each
// child is aligned (or stretched) on its own. With childControl the group sets the children's sizes from
// what they ask for (minimum, preferred, and a share of the spare room by flexible size); without it,
// it only moves them. childForceExpand gives every child a flexible size of at least 1.
#pragma once

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; }
    bool childControlWidth() const { return m_childControl[0]; }
    void SetChildControlWidth(bool v) { m_childControl[0] = v; }
    bool childControlHeight() const { return m_childControl[1]; }
    void SetChildControlHeight(bool v) { m_childControl[1] = v; }
    bool childForceExpandWidth() const { return m_childForceExpand[0]; }
    void SetChildForceExpandWidth(bool v) { m_childForceExpand[0] = v; }
    bool childForceExpandHeight() const { return m_childForceExpand[1]; }
    void SetChildForceExpandHeight(bool v) { m_childForceExpand[1] = v; }
    // Lays the children out last sibling first.
    bool reverseArrangement() const { return m_reverse; }
    void SetReverseArrangement(bool v) { m_reverse = v; }

    void CalculateLayoutInput(int axis) override;
    void SetLayout(int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    void ChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    std::vector<RectTransform*> OrderedChildren() const;

    bool m_vertical;
    float m_spacing = 0.f;
    bool m_childControl[2] = {true, true};
    bool m_childForceExpand[2] = {true, true};
    bool m_reverse = false;
};

}  // namespace engine
