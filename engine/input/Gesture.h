// What the gesture recognizer reports. Positions are screen pixels from the bottom-left corner.
#pragma once

#include "engine/core/Math.h"

namespace engine {

enum class GestureType {
    SimpleTap,   // press and release without travelling past the move threshold, quickly enough
    SwipeStart,  // a one-finger press has travelled past the move threshold
    SwipeMove,   // each later move of that finger
    SwipeEnd,    // the finger lifted (or a second finger came down)
    PinchIn,     // two fingers moved closer together: deltaPinch pixels
    PinchOut,    // two fingers moved apart (or the wheel turned up): deltaPinch pixels
    Twist,       // two fingers turned: deltaTwist degrees
    TwistEnd,    // a two-finger gesture (or a wheel step) is over: twistAngle is the total turn
};

inline constexpr int kGestureTypeCount = 8;

const char* GestureTypeName(GestureType type);

// Pointer id the recognizer uses for wheel reports (there is no finger).
inline constexpr int kGesturePointerWheel = -100;

struct Gesture {
    GestureType type = GestureType::SimpleTap;
    int pointerId = 0;             // the finger or mouse button; the first finger of a two-finger gesture
    int touchCount = 1;            // fingers in the gesture: 1, 2, or 0 for the wheel
    Vector2 position{0.f, 0.f};    // where it is now; the midpoint for two fingers
    Vector2 startPosition{0.f, 0.f};  // where the press (or the two-finger gesture) began
    Vector2 deltaPosition{0.f, 0.f};  // movement since the previous report of the same finger(s)
    float deltaPinch = 0.f;        // PinchIn/PinchOut: change of the finger distance in pixels, >= 0
    float deltaTwist = 0.f;        // Twist: degrees turned since the previous report, counter-clockwise > 0
    float twistAngle = 0.f;        // Twist/TwistEnd: total degrees turned since the two fingers came down
    double time = 0.0;             // seconds, the clock the samples were fed with
    float actionTime = 0.f;        // seconds since the press (or the two-finger gesture) began
};

}  // namespace engine
