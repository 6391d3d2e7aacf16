// The bar beside a scroll view: a handle whose length is the share of the content in view (`size`) and
// whose place along the track is the scroll position (`value`, 0 at the left or bottom end). Dragging
// the handle, or pressing the track, sets the value; the scroll view listens and moves its content.
#pragma once

#include "engine/input/ListenerList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    ListenerList<float> onValueChanged;

    RectTransform* handleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rt);
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d);
    // 0 to 1: where the handle sits along the track.
    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 to 1: the handle's share of the track.
    float size() const { return m_size; }
    void SetSize(float v);

    int Axis() const { return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1; }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEnable() override;

    const char* TypeName() const override { return "Scrollbar"; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    RectTransform* Track() const;
    bool Reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }
    // The value that puts the handle's centre (less the grab offset) under the pointer.
    void FollowPointer(const PointerEventData& e);

    Ref<RectTransform> m_handleRect;
    Direction m_direction = Direction::LeftToRight;
    float m_value = 0.f;
    float m_size = 0.2f;
    float m_grabOffset = 0.f;  // along the axis, track units from the handle's centre
};

}  // namespace engine
