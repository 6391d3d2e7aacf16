// Base of the layout groups: places the object's active children (those that take part in layout)
// inside its rectangle less the padding, aligned by childAlignment when they do not fill it. A group is
// also a layout element: it reports the sizes its children add up to, so groups nest and a content size
// fitter can size an object to its group's contents.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <vector>

namespace engine {

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    // left, right, top, bottom, in the group's units.
    const Vector4& padding() const { return m_padding; }
    void SetPadding(const Vector4& p) { m_padding = p; }
    TextAnchor childAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor a) { m_childAlignment = a; }

    float minSize(int axis) const override { return m_totalMin[axis]; }
    float preferredSize(int axis) const override { return m_totalPreferred[axis]; }
    float flexibleSize(int axis) const override { return m_totalFlexible[axis]; }

    RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(&transform()); }
    // The children that are laid out, in sibling order.
    std::vector<RectTransform*> RectChildren() const;

    void OnEnable() override;

protected:
    float PaddingAlong(int axis) const { return axis == 0 ? m_padding.x + m_padding.y : m_padding.z + m_padding.w; }
    // The padding at the start edge: left across, top up.
    float PaddingStart(int axis) const { return axis == 0 ? m_padding.x : m_padding.z; }
    // 0 at the start edge (left or top), 0.5 centred, 1 at the far edge.
    float AlignmentOnAxis(int axis) const;
    // Where content of `requiredSpace` (without padding) starts so that it is aligned in the rectangle.
    float StartOffset(int axis, float requiredSpace) const;
    void SetTotals(int axis, float min, float preferred, float flexible);
    // Puts `child`'s edge `position` from the group's start edge (left or top), keeping or setting its size.
    static void SetChildAlongAxis(RectTransform& child, int axis, float position);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);

private:
    Vector4 m_padding{0.f};
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    Vector2 m_totalMin{0.f}, m_totalPreferred{0.f}, m_totalFlexible{0.f};
};

}  // namespace engine
