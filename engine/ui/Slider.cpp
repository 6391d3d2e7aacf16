/*
 * Clamps a value to two bounds, with optional rounding, and maps it both ways: to anchors for a
 * fill and a handle, and from a pointer position back to a value. Changes of value pass through
 * Set, which drops repeats, updates the rectangles, then notifies if asked. Drags arrive there by
 * way of SetNormalizedValue, so clamping and rounding apply to them too. OnPointerDown stores the
 * grab offset that UpdateDrag subtracts.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Platform.h"

#include <cmath>

namespace engine {

void Slider::SetFillRect(RectTransform* rt) {
    m_fillRect = rt;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rt) {
    m_handleRect = rt;
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Slider::SetMinValue(float v) {
    m_minValue = v;
    // Each bound takes effect at once and listeners hear of it: from 0..1 with value 0.5, setting
    // the minimum to 10 moves the value to 1, and then the maximum to 20 moves it to 10.
    Set(m_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    m_maxValue = v;
    Set(m_value, true);
    // Needed although Set may have done it: value 5 stays 5 when the maximum goes from 10 to 20,
    // but its place moves from 0.5 to 0.25.
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
    m_wholeNumbers = v;
    Set(m_value, true);
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // NaN would pass both comparisons of the clamp unchanged, so it becomes the minimum here.
    if (std::isnan(v)) v = m_minValue;
    // Sorted, because minValue may lie above maxValue.
    float lo = std::fmin(m_minValue, m_maxValue), hi = std::fmax(m_minValue, m_maxValue);
    v = v < lo ? lo : (v > hi ? hi : v);
    if (m_wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return m_wholeNumbers ? std::round(m_value) : m_value; }

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    float clamped = ClampValue(v);
    if (clamped == m_value) return;
    m_value = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

float Slider::normalizedValue() const {
    float span = m_maxValue - m_minValue;
    // Bounds that coincide would divide by zero; the slider then shows its start.
    if (std::fabs(span) < 1e-12f) return 0.f;
    // Holds for swapped bounds too: minimum 10, maximum 0 and value 7 give -3 / -10 = 0.3.
    return Clamp01((value() - m_minValue) / span);
}

void Slider::SetNormalizedValue(float v) { SetValue(m_minValue + (m_maxValue - m_minValue) * Clamp01(v)); }

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = Axis();
    float n = normalizedValue();
    if (RectTransform* fill = m_fillRect.Get()) {
        Vector2 lo(0.f), hi(1.f);
        // The fill grows from the end where the value starts: at 0.3 it covers 0 to 0.3, or 0.7 to
        // 1 when reversed.
        if (Reversed()) lo[axis] = 1.f - n;
        else hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vector2 lo(0.f), hi(1.f);
        lo[axis] = hi[axis] = Reversed() ? 1.f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

RectTransform* Slider::ClickRect() const {
    // The handle's parent comes first; the fill's parent serves when there is no handle or it has
    // no parent.
    if (RectTransform* h = m_handleRect.Get()) {
        if (RectTransform* p = h->parentRect()) return p;
    }
    if (RectTransform* f = m_fillRect.Get()) return f->parentRect();
    return nullptr;
}

namespace {
bool DragsSlider(const PointerEventData& e) {
    return e.pointerId != kPointerMouseRight && e.pointerId != kPointerMouseMiddle;
}
}  // namespace

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !DragsSlider(e)) return;
    m_grabOffset = {0.f, 0.f};
    RectTransform* handle = m_handleRect.Get();
    RectTransform* click = ClickRect();
    Vector2 onHandle;
    if (handle && click && handle->ScreenPointToLocalPoint(e.position, onHandle) && handle->rect().Contains(onHandle)) {
        // Grabbed the handle: remember where on it, so it does not jump to centre on the finger.
        Vector2 pointer, centre;
        // The centre goes through the screen into the click rectangle's space, so the offset is in
        // the units UpdateDrag subtracts, even if the handle is scaled. If a conversion fails the
        // offset stays zero.
        Vector4 centreScreen = handle->LocalToScreenMatrix() * Vector4(handle->rect().center(), 0.f, 1.f);
        if (click->ScreenPointToLocalPoint(e.position, pointer) &&
            click->ScreenPointToLocalPoint(Vector2(centreScreen), centre)) {
            m_grabOffset = pointer - centre;
        }
        // A press on the handle alone leaves the value as it is.
        return;
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable() || !DragsSlider(e)) return;
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // A slider follows the finger from the first pixel.
    e.useDragThreshold = false;
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* click = ClickRect();
    if (!click) return;
    Rect r = click->rect();
    int axis = Axis();
    if (r.size()[axis] <= 0.f) return;
    Vector2 local;
    if (!click->ScreenPointToLocalPoint(e.position, local)) return;
    // For a track 200 wide from -100, a pointer at 20 grabbed 10 past the centre gives (20 - 10 +
    // 100) / 200 = 0.55, or 0.45 when reversed.
    float v = Clamp01((local[axis] - m_grabOffset[axis] - r.min()[axis]) / r.size()[axis]);
    SetNormalizedValue(Reversed() ? 1.f - v : v);
}

}  // namespace engine
