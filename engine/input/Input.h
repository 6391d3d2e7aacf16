// Per-frame input state and the game's gesture recognizer.
//
// The platform glue feeds raw events as they arrive (Input::FeedPointerDown and friends); at the start
// of each frame (OnFrameBegin, before the fixed steps) Input turns the queued events into the state that
// game code reads during the frame, and feeds the gesture recognizer, whose listeners therefore run at
// that point, in event order. Screen positions are pixels from the BOTTOM-LEFT corner, x right, y up.
//
// Pointer ids follow the platform: fingers 0, 1, ... (touches), mouse buttons kPointerMouseLeft (-1),
// kPointerMouseRight (-2), kPointerMouseMiddle (-3). Feed a physical contact once: if the platform
// synthesizes mouse events from touches, drop one of the two before feeding. Touches and the left mouse
// button drive the gestures (a click is a tap, a drag a swipe, the wheel a pinch); touches are listed in
// touchCount/GetTouch, mouse buttons in GetMouseButton*.
//
// Claiming a press for the UI (the contract the UI event system relies on):
// - Input::SetPointerClaimFilter(fn) installs one filter (a later call replaces it; an empty function
//   removes it). Input calls fn(pointerId, screenPosition) synchronously for every press (touch or any
//   mouse button), during OnFrameBegin, in event order, before the gesture recognizer sees the press.
// - fn returns true when a UI element takes the press. From then until that pointer is released (or
//   cancelled), none of its samples reach the gesture recognizer, so the board's gesture listeners never
//   hear of it: no tap, no swipe, and it does not count as a second finger of a pinch. The pointer is
//   still reported in the per-frame state (GetTouch, GetMouseButton*), and IsPointerClaimed(id) is true
//   for it up to and including the frame that reports its release, so the UI follows the drag and the
//   release by reading that state.
// - A press the filter declines goes to the recognizer as usual; the decision is never revisited for
//   that press. With no filter installed, nothing is claimed.
// - Input::SetWheelClaimFilter(fn) does the same for wheel steps: fn(mousePosition) returning true (a
//   scroll view under the mouse) keeps that step away from the recognizer, so it does not zoom the board.
//   mouseScrollDelta still reports it.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Platform.h"
#include "engine/input/GestureRecognizer.h"

#include <array>
#include <functional>
#include <set>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{0.f, 0.f};
    Vector2 deltaPosition{0.f, 0.f};  // movement since the previous frame (zero in the frame it began)
    TouchPhase phase = TouchPhase::Began;
};

class Input : public EngineSystem {
public:
    // Before every other system at the start of the frame.
    static constexpr int kOrder = -1000;

    using PointerClaimFilter = std::function<bool(int pointerId, Vector2 screenPosition)>;
    using WheelClaimFilter = std::function<bool(Vector2 screenPosition)>;

    // ---- feeding (the platform glue; applied at the start of the next frame) ----
    static void FeedPointerDown(int pointerId, Vector2 screenPosition);
    // Any mouse id moves the mouse, with or without a button held (hover).
    static void FeedPointerMove(int pointerId, Vector2 screenPosition);
    static void FeedPointerUp(int pointerId, Vector2 screenPosition);
    // The OS took the pointer away: it ends without a tap.
    static void FeedPointerCancel(int pointerId);
    // Wheel steps; y > 0 is away from the user (up).
    static void FeedWheel(Vector2 notches);
    static void FeedKey(Key key, bool down);
    // Focus lost or app paused: every pointer is cancelled and every key released.
    static void FeedCancelAll();

    // ---- per-frame state ----
    static int touchCount();
    // Touches in the order they went down; an index out of range logs an error and gives a touch with
    // fingerId -1.
    static Touch GetTouch(int index);
    static Vector2 mousePosition();
    static bool mousePresent();  // a mouse event has been fed
    // 0 left, 1 right, 2 middle. Down/Up are true only in the frame it happened (both can be, for a
    // click shorter than a frame).
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    static bool anyKeyDown();
    // Wheel notches fed since the previous frame.
    static Vector2 mouseScrollDelta();

    // ---- gestures and claiming ----
    static GestureRecognizer& Gestures();
    static void SetPointerClaimFilter(PointerClaimFilter filter);
    static void SetWheelClaimFilter(WheelClaimFilter filter);
    static bool IsPointerClaimed(int pointerId);

    // The running engine's instance (created on first use); null when no engine runs.
    static Input* Instance();

    void OnFrameBegin() override;

private:
    enum class EventType { Down, Move, Up, Cancel, Wheel, KeyDown, KeyUp, CancelAll };
    struct Event {
        EventType type;
        int pointerId = 0;
        Vector2 position{0.f};
        Key key = Key::Unknown;
    };
    struct TouchState {
        Touch touch;
        Vector2 frameStart{0.f};  // position at the start of the frame, for deltaPosition
        bool endPending = false;  // went up in the frame it began: reported as Ended next frame
        bool cancelled = false;
    };
    struct ButtonState {
        bool held = false, down = false, up = false;
    };

    static void Push(const Event& e);
    void AgeState();
    // False when the event must wait for the next frame.
    bool Apply(const Event& e, double now);
    void ApplyDown(int pointerId, Vector2 position, double now);
    void ApplyMoveOrUp(const Event& e, double now);
    void ApplyCancel(int pointerId, double now);
    TouchState* FindTouch(int fingerId);
    static int ButtonIndex(int pointerId);
    static bool IsGesturePointer(int pointerId) { return pointerId >= 0 || pointerId == kPointerMouseLeft; }

    std::vector<Event> m_queue;
    std::vector<TouchState> m_touches;
    std::array<ButtonState, 3> m_buttons{};
    Vector2 m_mousePosition{0.f};
    bool m_mousePresent = false;
    std::set<Key> m_keysHeld, m_keysDown, m_keysUp;
    Vector2 m_scroll{0.f};
    std::set<int> m_claimed;
    std::set<int> m_claimReleased;  // released this frame: still reported as claimed until the next
    PointerClaimFilter m_claimFilter;
    WheelClaimFilter m_wheelClaimFilter;
    GestureRecognizer m_gestures;
};

}  // namespace engine
