/*
 * Turns a value and a size, both from 0 to 1, into the handle's anchors, and presses and drags
 * back into a value. Value setters and pointer input meet in Set, which drops NaN and repeats,
 * moves the handle, then notifies if asked. A press on the handle stores a grab offset that later
 * drags subtract, so OnPointerDown has to run before OnDrag. The handle's parent is the track.
 */
#include "engine/ui/Scrollbar.h"

#include "engine/core/Platform.h"

#include <cmath>

namespace engine {

void Scrollbar::SetHandleRect(RectTransform* rt) {
    m_handleRect = rt;
    UpdateVisuals();
}

void Scrollbar::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    // NaN equals nothing, itself included, so the equality test below would not stop it.
    if (std::isnan(v)) return;
    v = Clamp01(v);
    // Also ends feedback: a listener that writes the same value back stops here.
    if (v == m_value) return;
    m_value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(m_value);
}

void Scrollbar::SetSize(float v) {
    if (std::isnan(v)) return;
    v = Clamp01(v);
    if (v == m_size) return;
    m_size = v;
    UpdateVisuals();
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = m_handleRect.Get();
    if (!handle) return;
    int axis = Axis();
    // The start moves over the room the handle leaves: value 0.5 and size 0.2 give 0.4, so the
    // handle spans 0.4 to 0.6.
    float start = m_value * (1.f - m_size);
    if (Reversed()) start = 1.f - start - m_size;
    Vector2 lo(0.f), hi(1.f);
    lo[axis] = start;
    hi[axis] = start + m_size;
    handle->SetAnchors(lo, hi);
}

RectTransform* Scrollbar::Track() const {
    if (RectTransform* h = m_handleRect.Get()) return h->parentRect();
    return nullptr;
}

namespace {
bool PrimaryPointer(const PointerEventData& e) {
    return e.pointerId != kPointerMouseRight && e.pointerId != kPointerMouseMiddle;
}
}  // namespace

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || !PrimaryPointer(e)) return;
    // Cleared before the tests below, so an earlier grab cannot shift a press on the track.
    m_grabOffset = 0.f;
    RectTransform* handle = m_handleRect.Get();
    RectTransform* track = Track();
    if (!handle || !track) return;
    Vector2 onHandle, onTrack;
    if (!track->ScreenPointToLocalPoint(e.position, onTrack)) return;
    if (handle->ScreenPointToLocalPoint(e.position, onHandle) && handle->rect().Contains(onHandle)) {
        // Grabbed the handle: it keeps that point under the finger.
        m_grabOffset = onHandle[Axis()] - handle->rect().center()[Axis()];
        return;
    }
    // A press on the track brings the handle there.
    FollowPointer(e);
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!IsInteractable() || !PrimaryPointer(e)) return;
    FollowPointer(e);
}

void Scrollbar::FollowPointer(const PointerEventData& e) {
    RectTransform* track = Track();
    if (!track) return;
    Rect r = track->rect();
    int axis = Axis();
    // A handle as long as the track has no travel; returning then avoids a division by zero.
    float travel = r.size()[axis] * (1.f - m_size);
    if (travel <= 0.f) return;
    Vector2 local;
    if (!track->ScreenPointToLocalPoint(e.position, local)) return;
    // From the pointer back to the handle's start: on a track of 200 from 0, size 0.2, a press at
    // 120 gives 120 - 20 = 100, and 100 / 160 = 0.625.
    float handleStart = local[axis] - m_grabOffset - r.min()[axis] - r.size()[axis] * m_size * 0.5f;
    float v = handleStart / travel;
    SetValue(Reversed() ? 1.f - v : v);
}

}  // namespace engine
