// A value between minValue and maxValue shown by a fill rectangle and a handle, both anchored inside
// their parents by the normalized value. Pressing or dragging along the track sets the value; a press on
// the handle keeps the grab point under the finger instead of jumping.
#pragma once

#include "engine/input/ListenerList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    ListenerList<float> onValueChanged;

    RectTransform* fillRect() const { return m_fillRect.Get(); }
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(RectTransform* rt);
    Direction direction() const { return m_direction; }
    void SetDirection(Direction d);

    float minValue() const { return m_minValue; }
    void SetMinValue(float v);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v);

    float value() const;
    // Clamped (and rounded with wholeNumbers); listeners hear of a real change only.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnEnable() override;

    const char* TypeName() const override { return "Slider"; }

private:
    void Set(float v, bool notify);
    float ClampValue(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    RectTransform* ClickRect() const;
    int Axis() const { return (m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft) ? 0 : 1; }
    bool Reversed() const { return m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom; }

    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    Direction m_direction = Direction::LeftToRight;
    float m_minValue = 0.f;
    float m_maxValue = 1.f;
    bool m_wholeNumbers = false;
    float m_value = 0.f;
    Vector2 m_grabOffset{0.f, 0.f};
};

}  // namespace engine
