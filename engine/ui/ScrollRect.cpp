/*
 * Moves a content rectangle under a viewport by writing its anchored position. Drag, wheel and
 * scrollbar handlers move it at once; LateUpdate then springs, glides or clamps it, samples the
 * drag speed, writes the bars and raises onValueChanged. They share m_viewBounds and
 * m_contentBounds, both in the viewport's local space, so UpdateBounds has to run after a move and
 * before an offset is worked out. OnEnable and OnDisable pair the scrollbar listeners, which hold
 * a pointer to this view.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Can still be null when no viewport is set and this object's transform is not a RectTransform, so
// callers test the result.
RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = m_viewport.Get()) return v;
    return dynamic_cast<RectTransform*>(&transform());
}

// The result keeps the sign of the pull and nears viewSize without reaching it. With a view of
// 400, a pull of 400 gives 400 * (1 - 1 / 1.55), about 142.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    // Written as a negated test so that NaN is turned away along with zero and negative sizes,
    // before the division.
    if (!(viewSize > 0.f)) return 0.f;
    float pulled = (1.f - (1.f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.f))) * viewSize;
    return overStretching < 0.f ? -pulled : pulled;
}

// The caller keeps `speed` between steps. From 0 towards 10 at rest, with smoothTime 0.1 and dt
// 0.05, x is 1 and decay about 0.368, so the step lands near 2.6 with a speed near 74.
float ScrollRect::SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    if (!(dt > 0.f)) return current;
    // The floor keeps an elasticity of 0 from dividing by zero; the spring then reaches its target
    // in practically one frame.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        speed = 0.f;
    }
    return output;
}

// Takes the box around all four transformed corners, so scaled or turned content is measured as
// the viewport sees it.
ScrollRect::Bounds ScrollRect::ContentBoundsInView() const {
    RectTransform* view = viewport();
    RectTransform* content = m_content.Get();
    if (!view || !content) return {};
    Matrix4 toView = view->worldToLocalMatrix() * content->localToWorldMatrix();
    Bounds b{Vector2(std::numeric_limits<float>::max()), Vector2(std::numeric_limits<float>::lowest())};
    for (auto& c : content->GetLocalCorners()) {
        Vector2 p(toView * Vector4(c, 1.f));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewport();
    RectTransform* content = m_content.Get();
    if (!view || !content) return;
    Rect vr = view->rect();
    m_viewBounds = {vr.min(), vr.max()};
    m_contentBounds = ContentBoundsInView();
    // Content smaller than the view counts as the view's size, sitting where its pivot puts it, so a
    // short list stays at its top instead of wandering inside the view.
    Vector2 size = m_contentBounds.size();
    Vector2 center = (m_contentBounds.min + m_contentBounds.max) * 0.5f;
    Vector2 excess = m_viewBounds.size() - size;
    Vector2 pivot = content->pivot();
    // Example: a view from -400 to 0 and content from -100 to 0 with pivot y 1. The excess is 300,
    // the center moves from -50 to -200 and the size becomes 400, so the bounds match the view and
    // no offset pulls at the content.
    for (int i = 0; i < 2; ++i) {
        if (excess[i] > 0.f) {
            center[i] -= excess[i] * (pivot[i] - 0.5f);
            size[i] = m_viewBounds.size()[i];
        }
    }
    m_contentBounds = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that closes a gap at an edge once the content has moved by `delta`, or
// zero if there is none. With the view at 0 to 400 and content at 0 to 1000, a delta of 50 gives
// -50 and a delta of -700 gives 100. Differences within 0.001 are ignored, so rounding does not
// keep the spring awake.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset(0.f);
    if (m_movementType == MovementType::Unrestricted) return offset;
    Vector2 min = m_contentBounds.min + delta;
    Vector2 max = m_contentBounds.max + delta;
    if (m_horizontal) {
        float minOffset = m_viewBounds.min.x - min.x;
        float maxOffset = m_viewBounds.max.x - max.x;
        if (minOffset < -0.001f) offset.x = minOffset;
        else if (maxOffset > 0.001f) offset.x = maxOffset;
    }
    if (m_vertical) {
        float minOffset = m_viewBounds.min.y - min.y;
        float maxOffset = m_viewBounds.max.y - max.y;
        if (maxOffset > 0.001f) offset.y = maxOffset;
        else if (minOffset < -0.001f) offset.y = minOffset;
    }
    return offset;
}

// A locked axis keeps its current coordinate whatever the caller asks for. Bounds are refreshed
// only after a real move.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (!content) return;
    Vector2 current = content->anchoredPosition();
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position != current) {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::NormalizedPosition(int axis) const {
    // The cast lets a const getter refresh the cached bounds, as the content may have been moved
    // or resized since the last frame.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    float hidden = m_contentBounds.size()[axis] - m_viewBounds.size()[axis];
    // Nothing is hidden, so there is no range to divide by and the answer is one end or the other.
    if (hidden <= 0.f) return m_viewBounds.min[axis] > m_contentBounds.min[axis] ? 1.f : 0.f;
    return (m_viewBounds.min[axis] - m_contentBounds.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// With 600 units hidden and the view starting at 0, a value of 0.25 puts the content's low edge at
// -150. The value is not clamped, and the position is written directly, so this also moves an axis
// that is locked for dragging.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = m_content.Get();
    if (!content || !std::isfinite(value)) return;
    UpdateBounds();
    float hidden = m_contentBounds.size()[axis] - m_viewBounds.size()[axis];
    float wantedMin = m_viewBounds.min[axis] - value * hidden;
    Vector2 position = content->anchoredPosition();
    float next = position[axis] + wantedMin - m_contentBounds.min[axis];
    if (std::fabs(next - position[axis]) > 0.01f) {
        position[axis] = next;
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
    // Stops the glide on this axis, which would otherwise carry the content away from the position
    // just set.
    m_velocity[axis] = 0.f;
}

// True when the pointer could be converted to the viewport's local space; `local` is meant to be
// used only then.
bool ScrollRect::PointerInView(const PointerEventData& e, Vector2& local) const {
    RectTransform* view = viewport();
    return view && view->ScreenPointToLocalPoint(e.position, local);
}

// An exact diagonal goes to a vertical view, as only that comparison accepts equality.
bool ScrollRect::AcceptsDrag(Vector2 travel) const {
    if (m_horizontal && m_vertical) return true;
    if (m_horizontal) return std::fabs(travel.x) > std::fabs(travel.y);
    if (m_vertical) return std::fabs(travel.y) >= std::fabs(travel.x);
    return false;
}

void ScrollRect::SetScrollbar(int axis, Scrollbar* bar) {
    // Listeners come off while the old bar is still stored, because removing them needs that bar.
    if (m_listening) ListenToScrollbars(false);
    m_scrollbars[axis] = bar;
    if (isActiveAndEnabled()) ListenToScrollbars(true);
}

void ScrollRect::ListenToScrollbars(bool on) {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = m_scrollbars[axis].Get();
        if (on && bar) {
            m_scrollbarListeners[axis] = bar->onValueChanged.Add([this, axis](float v) { OnScrollbarValue(axis, v); });
        } else if (!on && bar && m_scrollbarListeners[axis]) {
            bar->onValueChanged.Remove(m_scrollbarListeners[axis]);
        }
        // Zero means no listener. The id is cleared even when the bar is gone, so it is never used
        // on another bar.
        if (!on) m_scrollbarListeners[axis] = 0;
    }
    m_listening = on;
}

void ScrollRect::OnScrollbarValue(int axis, float value) {
    // Ignores value events raised while UpdateScrollbars is writing to the bars, which would
    // otherwise feed back into the position.
    if (m_settingFromBar) return;
    SetNormalizedPosition(value, axis);
}

bool ScrollRect::ScrollingNeeded(int axis) const {
    return m_contentBounds.size()[axis] > m_viewBounds.size()[axis] + 0.01f;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    m_settingFromBar = true;
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = m_scrollbars[axis].Get();
        if (!bar) continue;
        float contentSize = m_contentBounds.size()[axis];
        // The handle shows the visible share and shrinks while content is pulled past an edge: a
        // view of 400 over content of 1000 gives 0.4, and 0.3 when pulled 100 too far.
        float size = contentSize > 0.f
                         ? Clamp01((m_viewBounds.size()[axis] - std::fabs(offset[axis])) / contentSize)
                         : 1.f;
        bar->SetSize(size);
        bar->SetValueWithoutNotify(NormalizedPosition(axis));
    }
    m_settingFromBar = false;
}

void ScrollRect::UpdateScrollbarVisibility() {
    const bool enabledAxis[2] = {m_horizontal, m_vertical};
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = m_scrollbars[axis].Get();
        if (!bar) continue;
        // Even a permanent bar is hidden when its axis cannot scroll.
        bool show = m_visibility[axis] == ScrollbarVisibility::Permanent ? enabledAxis[axis]
                                                                           : enabledAxis[axis] && ScrollingNeeded(axis);
        if (bar->gameObject().activeSelf() != show) bar->gameObject().SetActive(show);
    }
    ExpandViewportForScrollbars();
}

// Only a viewport that is a stretched child of this view can give room to the bars; it then covers the
// view less the room of each bar that shows and expands it, and the horizontal bar stops short of a
// showing vertical one.
void ScrollRect::ExpandViewportForScrollbars() {
    RectTransform* view = m_viewport.Get();
    Scrollbar* hbar = m_scrollbars[0].Get();
    Scrollbar* vbar = m_scrollbars[1].Get();
    bool hExpand = hbar && m_visibility[0] == ScrollbarVisibility::AutoHideAndExpandViewport;
    bool vExpand = vbar && m_visibility[1] == ScrollbarVisibility::AutoHideAndExpandViewport;
    // With no expanding bar, the viewport and bar rectangles are left exactly as they were laid
    // out.
    if (!hExpand && !vExpand) return;
    bool hShown = hbar && hbar->gameObject().activeSelf();
    bool vShown = vbar && vbar->gameObject().activeSelf();
    auto* hRect = hbar ? dynamic_cast<RectTransform*>(&hbar->transform()) : nullptr;
    auto* vRect = vbar ? dynamic_cast<RectTransform*>(&vbar->transform()) : nullptr;
    // A hidden bar takes no room. A shown one 20 high with a spacing of 4 takes 24.
    float hRoom = (hExpand && hShown && hRect) ? hRect->rect().height + m_spacing[0] : 0.f;
    float vRoom = (vExpand && vShown && vRect) ? vRect->rect().width + m_spacing[1] : 0.f;
    if (view && view->parent() == &transform() && view->anchorMin() == Vector2(0.f) && view->anchorMax() == Vector2(1.f)) {
        Vector2 size(-vRoom, -hRoom);
        // The bars sit on the right and at the bottom: the viewport keeps its top-left corner.
        Vector2 position(-vRoom * (1.f - view->pivot().x), hRoom * view->pivot().y);
        if (view->sizeDelta() != size) view->SetSizeDelta(size);
        if (view->anchoredPosition() != position) view->SetAnchoredPosition(position);
    }
    // With a vertical bar 20 wide and a spacing of 4, the width delta is -24. Shifting by that
    // times the pivot keeps the left end in place, so only the right end gives way.
    if (hRect && hExpand && hRect->anchorMin().x == 0.f && hRect->anchorMax().x == 1.f) {
        float width = vShown && vRect ? -(vRect->rect().width + m_spacing[1]) : 0.f;
        Vector2 sd = hRect->sizeDelta();
        if (sd.x != width) {
            hRect->SetSizeDelta({width, sd.y});
            hRect->SetAnchoredPosition({width * hRect->pivot().x, hRect->anchoredPosition().y});
        }
    }
}

void ScrollRect::RefreshAfterMove() {
    UpdateBounds();
    UpdateScrollbars(CalculateOffset({0.f, 0.f}));
}

// A press alone stops a glide, before it is known whether it becomes a drag.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { m_velocity = {0.f, 0.f}; }

// Stores the pointer and content positions that OnDrag measures from. A second pointer that begins
// a drag takes over, and the first one's moves and release are then ignored.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !m_content) return;
    Vector2 local;
    if (!PointerInView(e, local)) return;
    UpdateBounds();
    m_pointerStartLocal = local;
    m_contentStartPosition = m_content->anchoredPosition();
    m_dragging = true;
    m_dragPointer = e.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.pointerId != m_dragPointer || !isActiveAndEnabled() || !m_content) return;
    Vector2 local;
    if (!PointerInView(e, local)) return;
    UpdateBounds();
    // Measured from the start of the drag rather than the last event, so rounding and edge
    // corrections do not build up.
    Vector2 position = m_contentStartPosition + (local - m_pointerStartLocal);
    Vector2 offset = CalculateOffset(position - m_content->anchoredPosition());
    // This puts the content back at the edge, and the elastic case then gives part of the pull
    // back. Pulled 100 past the edge of a view of 400, it ends about 48 past it.
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        // Past an edge the content follows the finger less and less, like a rubber band.
        if (offset.x != 0.f) position.x -= RubberDelta(offset.x, m_viewBounds.size().x);
        if (offset.y != 0.f) position.y -= RubberDelta(offset.y, m_viewBounds.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId == m_dragPointer) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData&, Vector2 scrollDelta) {
    if (!isActiveAndEnabled() || !m_content) return;
    UpdateBounds();
    // A wheel step away from the user shows what lies above: the content moves down.
    Vector2 delta(scrollDelta.x, -scrollDelta.y);
    // A view with one axis takes the stronger of the two wheel directions, so a sideways wheel
    // also scrolls a vertical list.
    if (m_vertical && !m_horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.f;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.f;
    }
    Vector2 position = m_content->anchoredPosition() + delta * m_scrollSensitivity;
    if (m_movementType == MovementType::Clamped) position += CalculateOffset(position - m_content->anchoredPosition());
    // Tells the next LateUpdate to spring back three times more slowly, so wheel steps past an
    // edge are not fought at once.
    m_scrolling = true;
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEnable() {
    LayoutRebuilder::EnsureRunning();
    // Forgets the last position, so the first frame neither raises onValueChanged nor reads a jump
    // made while disabled as drag speed.
    m_hasPrev = false;
    ListenToScrollbars(true);
}

void ScrollRect::OnDisable() {
    ListenToScrollbars(false);
    m_dragging = false;
    m_scrolling = false;
    m_velocity = {0.f, 0.f};
}

void ScrollRect::LateUpdate() {
    RectTransform* content = m_content.Get();
    if (!content) return;
    UpdateBounds();
    // Unscaled time keeps the view moving while game time is slowed or paused.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({0.f, 0.f});
    if (!m_dragging && (offset != Vector2(0.f) || m_velocity != Vector2(0.f)) && dt > 0.f) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // The spring starts from the glide's velocity, so content that glides past an edge
            // slows, turns and comes back smoothly.
            if (m_movementType == MovementType::Elastic && offset[axis] != 0.f) {
                float speed = m_velocity[axis];
                float smoothTime = m_scrolling ? m_elasticity * 3.f : m_elasticity;
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], speed, smoothTime, dt);
                if (std::fabs(speed) < 1.f) speed = 0.f;
                m_velocity[axis] = speed;
            } else if (m_inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: two steps
                // of 0.5 s leave the same speed as one of 1 s.
                m_velocity[axis] *= std::pow(m_decelerationRate, dt);
                if (std::fabs(m_velocity[axis]) < 1.f) m_velocity[axis] = 0.f;
                position[axis] += m_velocity[axis] * dt;
            } else {
                m_velocity[axis] = 0.f;
            }
        }
        if (m_movementType == MovementType::Clamped) {
            UpdateBounds();
            position += CalculateOffset(position - content->anchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    Vector2 now = content->anchoredPosition();
    if (m_dragging && m_inertia && dt > 0.f && m_hasPrev) {
        Vector2 newVelocity = (now - m_prevPosition) / dt;
        // Blends the measured speed in over several frames. A move of 10 units in 0.02 s measures
        // 500, of which a fifth is taken, so speed rises from 0 to 100. A finger held still lets
        // it fade before release.
        m_velocity = glm::mix(m_velocity, newVelocity, std::min(1.f, dt * 10.f));
    }
    if (!m_hasPrev || m_viewBounds != m_prevViewBounds || m_contentBounds != m_prevContentBounds ||
        now != m_prevPosition) {
        UpdateScrollbars(CalculateOffset({0.f, 0.f}));
        if (m_hasPrev) onValueChanged.Invoke(normalizedPosition());
        m_prevViewBounds = m_viewBounds;
        m_prevContentBounds = m_contentBounds;
        // Stores the position read before the event, so a move made by a listener is noticed on
        // the next frame.
        m_prevPosition = now;
        m_hasPrev = true;
    }
    // Runs last, on this frame's bounds; a viewport resized here is measured at the next
    // UpdateBounds.
    UpdateScrollbarVisibility();
    m_scrolling = false;
}

}  // namespace engine
