// Turns pointer samples (fingers, the left mouse button, the wheel) into taps, swipes, pinches and
// twists. Pure: it knows nothing of the engine, so it is fed with explicit times and can be driven
// sample by sample. Input owns the game's instance and feeds it every frame.
//
// What it reports, for samples fed in order:
// - One finger (or the left mouse button): a press that lifts within `moveThreshold` pixels of where it
//   went down and within `tapMaxDuration` seconds is a SimpleTap at the release point. A press that
//   travels further than `moveThreshold` from where it went down reports SwipeStart once, SwipeMove
//   for each later move, and SwipeEnd when it lifts; it is never a tap.
// - A second finger turns it into a two-finger gesture: a running swipe ends (SwipeEnd) and no tap can
//   come of either finger. Once the finger distance has changed by more than `pinchThreshold`, every
//   change is reported as PinchIn (closer) or PinchOut (apart) with the change in pixels; once the turn
//   passes `twistThreshold` degrees, every change is reported as Twist. Summed, the reported pinch deltas
//   (out minus in) give the whole change of distance and the twist deltas the whole turn.
// - When either of the two fingers lifts, TwistEnd closes the two-finger gesture, whether or not it
//   turned, so a listener can treat it as "the pinch is over". The finger still down (and any third
//   finger) reports nothing until every finger is up; fingers beyond two are ignored.
// - The wheel is a pinch: one notch up (away from the user) is PinchOut, down is PinchIn, with
//   `wheelPixelsPerNotch` pixels per notch, each followed by a TwistEnd with a zero angle.
// - A cancelled pointer (the OS took the touch) ends what it was doing (SwipeEnd, TwistEnd) but is
//   never a tap.
//
// Reports go to OnGesture (every report) and then to On(type), synchronously, after the recognizer has
// updated its own state, so a listener may feed further samples or change the listener lists.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Gesture.h"
#include "engine/input/ListenerList.h"

#include <array>
#include <vector>

namespace engine {

struct GestureSettings {
    float moveThreshold = 20.f;        // pixels from the press point before a press becomes a swipe
    float tapMaxDuration = 1.f;        // seconds; a longer press is not a tap (0 or less: no limit)
    float pinchThreshold = 5.f;        // pixels of distance change before two fingers are pinching
    float twistThreshold = 5.f;        // degrees before two fingers are twisting
    float wheelPixelsPerNotch = 50.f;  // pinch pixels per wheel notch
};

class GestureRecognizer {
public:
    using Listeners = ListenerList<const Gesture&>;

    explicit GestureRecognizer(const GestureSettings& settings = {});
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    const GestureSettings& settings() const { return m_settings; }
    // Negative thresholds and a non-positive wheel step are refused with an error; the rest is taken.
    void SetSettings(const GestureSettings& settings);

    // Samples: pointer ids are the caller's (fingers >= 0, mouse buttons < 0), positions in pixels from
    // the bottom-left, times in seconds on any clock that does not run backwards.
    void PointerDown(int pointerId, Vector2 position, double time);
    void PointerMove(int pointerId, Vector2 position, double time);
    void PointerUp(int pointerId, Vector2 position, double time);
    void PointerCancel(int pointerId, double time);
    void Wheel(float notches, Vector2 position, double time);
    // Forgets every pointer without reporting anything (a scene change, the app going to background).
    void Reset();

    Listeners OnGesture;
    Listeners& On(GestureType type);

    bool IsPointerDown(int pointerId) const;
    int PointerCount() const { return static_cast<int>(m_down.size()); }
    bool IsSwiping() const { return m_mode == Mode::Single && m_swiping; }
    bool IsTwoFinger() const { return m_mode == Mode::Two; }

private:
    enum class Mode { Idle, Single, Two, Inert };
    struct Pointer {
        int id = 0;
        Vector2 position{0.f};
        Vector2 start{0.f};
        double startTime = 0.0;
    };
    using Reports = std::vector<Gesture>;

    Pointer* Find(int pointerId);
    bool ValidSample(const char* what, Vector2 position, double time) const;
    void MoveTo(Pointer& p, Vector2 position, double time, Reports& out);
    void Release(int pointerId, double time, bool cancelled, Reports& out);
    void BeginTwo(double time);
    void UpdateTwo(double time, Reports& out);
    Gesture TwoFingerGesture(GestureType type, double time) const;
    void Dispatch(const Reports& reports);

    GestureSettings m_settings;
    std::vector<Pointer> m_down;  // every pointer that is down, in press order
    Mode m_mode = Mode::Idle;

    // One finger.
    int m_primary = 0;
    bool m_swiping = false;
    bool m_tapCandidate = false;
    Vector2 m_lastSwipe{0.f};

    // Two fingers.
    int m_a = 0, m_b = 0;
    double m_twoStartTime = 0.0;
    Vector2 m_twoStartMid{0.f};
    Vector2 m_lastReportMid{0.f};
    float m_startDistance = 0.f;
    float m_reportedDistance = 0.f;
    float m_sampleAngle = 0.f;   // angle of the finger line at the last sample
    bool m_angleKnown = false;
    float m_twistTotal = 0.f;    // turned since the start, unwrapped
    float m_reportedTwist = 0.f;
    bool m_pinching = false;
    bool m_twisting = false;

    std::array<Listeners, kGestureTypeCount> m_lists;
};

}  // namespace engine
