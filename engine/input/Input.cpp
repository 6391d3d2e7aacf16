/*
 * Buffers raw input events and turns them, once per frame, into state that game code polls and
 * samples for the gesture recognizer. The static Feed functions only append to m_queue;
 * OnFrameBegin first ages last frame's state, then applies the queue in order. Applying an event
 * updates the touch, button or key state, then passes pointer samples on unless the claim filter
 * took that press. Events that would hide a touch's Began or Ended phase from pollers go back into
 * the queue for a later frame. The static readers look up the running engine's instance and return
 * neutral values without one.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A touch in either phase stays listed for the rest of the frame, and the next AgeState removes
// it.
bool IsEnded(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

Input* Input::Instance() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->System<Input>() : nullptr;
}

// Nothing is visible to readers until the next OnFrameBegin. The queue has no lock of its own, so
// feeding must not overlap with it.
void Input::Push(const Event& e) {
    Input* in = Instance();
    if (!in) {
        Log::Error("Input: an event was fed with no engine running; dropped");
        return;
    }
    in->m_queue.push_back(e);
}

// ---- feeding ----

void Input::FeedPointerDown(int pointerId, Vector2 screenPosition) {
    // Checked before queueing because the position also lands in the polled state, and samples of
    // a claimed pointer never reach the recognizer's own check.
    if (!Finite(screenPosition)) {
        Log::Error("Input: dropped a press at a non-finite position");
        return;
    }
    Push({EventType::Down, pointerId, screenPosition, Key::Unknown});
}

void Input::FeedPointerMove(int pointerId, Vector2 screenPosition) {
    if (!Finite(screenPosition)) {
        Log::Error("Input: dropped a move to a non-finite position");
        return;
    }
    Push({EventType::Move, pointerId, screenPosition, Key::Unknown});
}

void Input::FeedPointerUp(int pointerId, Vector2 screenPosition) {
    if (!Finite(screenPosition)) {
        Log::Error("Input: dropped a release at a non-finite position");
        return;
    }
    Push({EventType::Up, pointerId, screenPosition, Key::Unknown});
}

void Input::FeedPointerCancel(int pointerId) { Push({EventType::Cancel, pointerId, {}, Key::Unknown}); }

void Input::FeedWheel(Vector2 notches) {
    if (!Finite(notches)) {
        Log::Error("Input: dropped a non-finite wheel step");
        return;
    }
    // The step travels in the event's position field; Apply reads it back from there.
    Push({EventType::Wheel, 0, notches, Key::Unknown});
}

void Input::FeedKey(Key key, bool down) {
    Push({down ? EventType::KeyDown : EventType::KeyUp, 0, {}, key});
}

void Input::FeedCancelAll() { Push({EventType::CancelAll, 0, {}, Key::Unknown}); }

// ---- the frame ----

void Input::OnFrameBegin() {
    // Must run before any event is applied, or it would wipe the flags and phases this frame is
    // about to set.
    AgeState();
    // One time for the whole batch, so a press and release applied in the same frame have a
    // duration of zero whatever the real gap was.
    const double now = Time::realtimeSinceStartup();
    // Listeners may feed more events while these are applied; those wait for the next frame.
    std::vector<Event> events;
    events.swap(m_queue);
    std::vector<Event> later;
    std::set<int> waiting;  // pointers with an event held back: the rest of theirs keep their order
    for (const Event& e : events) {
        bool pointerEvent = e.type == EventType::Down || e.type == EventType::Move || e.type == EventType::Up ||
                            e.type == EventType::Cancel;
        // Take finger 3 with Down, Up, Down, Move in one queue. The first two apply and show
        // Began; the second Down is refused and its Move waits behind it. The next frame shows
        // Ended and refuses the Down again, and the frame after that starts the new press. Without
        // the waiting set, the Move would be applied ahead of its own Down.
        if ((pointerEvent && waiting.count(e.pointerId)) || !Apply(e, now)) {
            later.push_back(e);
            if (pointerEvent) waiting.insert(e.pointerId);
        }
    }
    // Held-back events go first next frame, ahead of anything fed meanwhile.
    later.insert(later.end(), m_queue.begin(), m_queue.end());
    m_queue.swap(later);
}

void Input::AgeState() {
    // Removal comes before the pending ends are promoted below; the other way round, a touch would
    // be erased before anyone saw it as Ended.
    std::erase_if(m_touches, [](const TouchState& t) { return IsEnded(t.touch.phase); });
    for (auto& t : m_touches) {
        if (t.endPending) {
            t.touch.phase = t.cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
            t.endPending = false;
        } else {
            t.touch.phase = TouchPhase::Stationary;
        }
        t.touch.deltaPosition = {0.f, 0.f};
        t.frameStart = t.touch.position;
    }
    // A mouse id finds no touch, so its claim goes at the first aging after the release. A claimed
    // finger that tapped within one frame is Ended only now, so its claim lasts one aging longer.
    for (int id : m_claimReleased) {
        // A touch released in the frame it began is shown as ended only now; keep its claim with it.
        if (!FindTouch(id)) m_claimed.erase(id);
    }
    std::erase_if(m_claimReleased, [this](int id) { return !m_claimed.count(id); });
    // Clears the one-frame edges; held carries over.
    for (auto& b : m_buttons) b.down = b.up = false;
    m_keysDown.clear();
    m_keysUp.clear();
    m_scroll = {0.f, 0.f};
}

// Only touches can be told to wait: FindTouch gives null for mouse ids, so a whole click is
// applied in one frame.
bool Input::Apply(const Event& e, double now) {
    switch (e.type) {
        case EventType::Down:
            // A finger that lifted this frame shows Ended first; its next press starts next frame.
            if (TouchState* t = FindTouch(e.pointerId); t && (t->endPending || IsEnded(t->touch.phase))) return false;
            ApplyDown(e.pointerId, e.position, now);
            return true;
        case EventType::Move:
        case EventType::Up:
            // Once the end has been shown, a late move or release is let through here and dropped
            // by ApplyMoveOrUp.
            if (TouchState* t = FindTouch(e.pointerId); t && t->endPending) return false;
            ApplyMoveOrUp(e, now);
            return true;
        case EventType::Cancel:
            if (TouchState* t = FindTouch(e.pointerId); t && t->endPending) return false;
            ApplyCancel(e.pointerId, now);
            return true;
        case EventType::Wheel: {
            // Added before the filter is asked, so a claimed step still counts, and several steps
            // in one frame sum up.
            m_scroll += e.position;
            auto filter = m_wheelClaimFilter;  // a copy: the filter may replace itself
            if (filter && filter(m_mousePosition)) return true;
            // Just the vertical part pinches; a purely horizontal step has y = 0, which the
            // recognizer ignores.
            m_gestures.Wheel(e.position.y, m_mousePosition, now);
            return true;
        }
        case EventType::KeyDown:
            // The insert succeeds only for a key not already held, so keyboard auto-repeat does
            // not raise a second down edge. A key tapped within one frame ends up in both edge
            // sets and not in m_keysHeld.
            if (m_keysHeld.insert(e.key).second) m_keysDown.insert(e.key);
            return true;
        case EventType::KeyUp:
            if (m_keysHeld.erase(e.key)) m_keysUp.insert(e.key);
            return true;
        case EventType::CancelAll: {
            std::vector<int> ids;
            for (auto& t : m_touches) {
                if (!IsEnded(t.touch.phase) && !t.endPending) ids.push_back(t.touch.fingerId);
            }
            for (int b = 0; b < 3; ++b) {
                // The inverse of ButtonIndex: buttons 0, 1, 2 become pointer ids -1, -2, -3.
                if (m_buttons[static_cast<size_t>(b)].held) ids.push_back(-1 - b);
            }
            for (int id : ids) ApplyCancel(id, now);
            for (Key k : m_keysHeld) m_keysUp.insert(k);
            m_keysHeld.clear();
            return true;
        }
    }
    return true;
}

// Records the press in the polled state first, then asks the claim filter, and only then tells the
// recognizer, so a filter that reads Input already sees the new press.
void Input::ApplyDown(int pointerId, Vector2 position, double now) {
    if (pointerId >= 0) {
        TouchState* t = FindTouch(pointerId);
        if (t && !IsEnded(t->touch.phase)) {
            Log::Warning("Input: finger " + std::to_string(pointerId) + " pressed again without a release");
        }
        if (!t) {
            m_touches.push_back({});
            t = &m_touches.back();
        }
        // A repeated press restarts the existing entry as Began, which keeps one entry per finger
        // id; the recognizer closes its own old press separately.
        t->touch = {pointerId, position, {0.f, 0.f}, TouchPhase::Began};
        t->frameStart = position;
        t->endPending = false;
        t->cancelled = false;
    } else {
        int b = ButtonIndex(pointerId);
        if (b < 0) {
            Log::Error("Input: unknown pointer id " + std::to_string(pointerId) + "; press dropped");
            return;
        }
        ButtonState& s = m_buttons[static_cast<size_t>(b)];
        s.held = true;
        s.down = true;
        m_mousePosition = position;
        m_mousePresent = true;
    }

    // A mouse button can be released and pressed again in one frame. Its id would then still be
    // marked as released, and the next AgeState would drop the claim of the new press.
    m_claimReleased.erase(pointerId);
    auto filter = m_claimFilter;  // a copy: the filter may replace itself while it runs
    if (filter && filter(pointerId, position)) {
        m_claimed.insert(pointerId);
        return;
    }
    // Clears a claim left from this pointer's previous press, which would otherwise swallow the
    // samples of this one.
    m_claimed.erase(pointerId);
    if (IsGesturePointer(pointerId)) m_gestures.PointerDown(pointerId, position, now);
}

void Input::ApplyMoveOrUp(const Event& e, double now) {
    const bool up = e.type == EventType::Up;
    if (e.pointerId >= 0) {
        TouchState* t = FindTouch(e.pointerId);
        if (!t || IsEnded(t->touch.phase)) return;  // a finger we never saw go down
        t->touch.position = e.position;
        // A touch that moves in its first frame keeps phase Began and a zero delta, though its
        // position is updated.
        if (t->touch.phase != TouchPhase::Began) {
            // Measured from the start of the frame, not from the previous event: moves from 10 to
            // 14 and then 17 in one frame give 7.
            t->touch.deltaPosition = e.position - t->frameStart;
            t->touch.phase = up ? TouchPhase::Ended : TouchPhase::Moved;
        } else if (up) {
            t->endPending = true;  // let pollers see Began this frame and Ended next frame
        }
    } else {
        int b = ButtonIndex(e.pointerId);
        if (b < 0) {
            Log::Error("Input: unknown pointer id " + std::to_string(e.pointerId) + "; event dropped");
            return;
        }
        m_mousePosition = e.position;
        m_mousePresent = true;
        if (up) {
            ButtonState& s = m_buttons[static_cast<size_t>(b)];
            // Without a matching press there is no up edge, for instance when a real release
            // follows a cancel that already let the button go.
            if (!s.held) return;
            s.held = false;
            s.up = true;
        }
    }

    // Comes after the state updates, so whoever claimed the pointer can still follow it by
    // polling.
    if (m_claimed.count(e.pointerId)) {
        if (up) m_claimReleased.insert(e.pointerId);
        return;
    }
    if (!IsGesturePointer(e.pointerId)) return;
    if (up) m_gestures.PointerUp(e.pointerId, e.position, now);
    else m_gestures.PointerMove(e.pointerId, e.position, now);
}

void Input::ApplyCancel(int pointerId, double now) {
    if (pointerId >= 0) {
        TouchState* t = FindTouch(pointerId);
        if (!t || IsEnded(t->touch.phase)) return;
        // Same deferral as a release in the first frame; the cancelled flag makes AgeState show
        // Canceled instead of Ended.
        if (t->touch.phase == TouchPhase::Began) {
            t->endPending = true;
            t->cancelled = true;
        } else {
            t->touch.phase = TouchPhase::Canceled;
        }
    } else {
        int b = ButtonIndex(pointerId);
        if (b < 0) return;
        ButtonState& s = m_buttons[static_cast<size_t>(b)];
        if (!s.held) return;
        s.held = false;
        s.up = true;
    }
    if (m_claimed.count(pointerId)) {
        m_claimReleased.insert(pointerId);
        return;
    }
    if (IsGesturePointer(pointerId)) m_gestures.PointerCancel(pointerId, now);
}

// The result points into m_touches and goes stale once a touch is added or erased. Touches that
// ended this frame are still found.
Input::TouchState* Input::FindTouch(int fingerId) {
    if (fingerId < 0) return nullptr;
    for (auto& t : m_touches) {
        if (t.touch.fingerId == fingerId) return &t;
    }
    return nullptr;
}

int Input::ButtonIndex(int pointerId) {
    if (pointerId == kPointerMouseLeft) return 0;
    if (pointerId == kPointerMouseRight) return 1;
    if (pointerId == kPointerMouseMiddle) return 2;
    return -1;
}

// ---- reading ----

int Input::touchCount() {
    // Counts touches that ended this frame too, so a loop over them meets each final phase.
    Input* in = Instance();
    return in ? static_cast<int>(in->m_touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    Input* in = Instance();
    if (!in || index < 0 || index >= static_cast<int>(in->m_touches.size())) {
        Log::Error("Input::GetTouch: no touch at index " + std::to_string(index));
        return {};
    }
    return in->m_touches[static_cast<size_t>(index)].touch;
}

Vector2 Input::mousePosition() {
    Input* in = Instance();
    // The last position from any mouse button's events; finger touches do not change it.
    return in ? in->m_mousePosition : Vector2{0.f, 0.f};
}

bool Input::mousePresent() {
    Input* in = Instance();
    return in && in->m_mousePresent;
}

bool Input::GetMouseButtonDown(int button) {
    Input* in = Instance();
    return in && button >= 0 && button < 3 && in->m_buttons[static_cast<size_t>(button)].down;
}

bool Input::GetMouseButton(int button) {
    Input* in = Instance();
    return in && button >= 0 && button < 3 && in->m_buttons[static_cast<size_t>(button)].held;
}

bool Input::GetMouseButtonUp(int button) {
    Input* in = Instance();
    return in && button >= 0 && button < 3 && in->m_buttons[static_cast<size_t>(button)].up;
}

bool Input::GetKeyDown(Key key) {
    Input* in = Instance();
    return in && in->m_keysDown.count(key);
}

bool Input::GetKey(Key key) {
    Input* in = Instance();
    return in && in->m_keysHeld.count(key);
}

bool Input::GetKeyUp(Key key) {
    Input* in = Instance();
    return in && in->m_keysUp.count(key);
}

bool Input::anyKeyDown() {
    Input* in = Instance();
    // Keys alone: mouse buttons and touches do not count.
    return in && !in->m_keysDown.empty();
}

Vector2 Input::mouseScrollDelta() {
    Input* in = Instance();
    return in ? in->m_scroll : Vector2{0.f, 0.f};
}

GestureRecognizer& Input::Gestures() {
    if (Input* in = Instance()) return in->m_gestures;
    // Somewhere to attach that never reports, so a caller without an engine does not crash.
    static GestureRecognizer detached;
    Log::Error("Input::Gestures: no engine running; listeners added now will never be called");
    return detached;
}

void Input::SetPointerClaimFilter(PointerClaimFilter filter) {
    // Takes effect from the next press applied; pointers already claimed keep their claim until
    // release.
    if (Input* in = Instance()) in->m_claimFilter = std::move(filter);
    else Log::Error("Input::SetPointerClaimFilter: no engine running");
}

void Input::SetWheelClaimFilter(WheelClaimFilter filter) {
    if (Input* in = Instance()) in->m_wheelClaimFilter = std::move(filter);
    else Log::Error("Input::SetWheelClaimFilter: no engine running");
}

bool Input::IsPointerClaimed(int pointerId) {
    Input* in = Instance();
    return in && in->m_claimed.count(pointerId);
}

}  // namespace engine
