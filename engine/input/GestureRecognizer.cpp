/*
 * Runs a small state machine over pointer samples and emits gestures. Each sample method changes
 * the state first while collecting Gesture records in a local list, and calls Dispatch last, so
 * listeners run once the sample is fully applied. m_mode goes from Idle to Single on the first
 * press, to Two on the second, to Inert when one of that pair lifts, and back to Idle once m_down
 * is empty. m_down holds the live pointers, and the rest of the shared state has meaning only in
 * the mode that set it.
 */
#include "engine/input/GestureRecognizer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

const char* GestureTypeName(GestureType type) {
    switch (type) {
        case GestureType::SimpleTap: return "SimpleTap";
        case GestureType::SwipeStart: return "SwipeStart";
        case GestureType::SwipeMove: return "SwipeMove";
        case GestureType::SwipeEnd: return "SwipeEnd";
        case GestureType::PinchIn: return "PinchIn";
        case GestureType::PinchOut: return "PinchOut";
        case GestureType::Twist: return "Twist";
        case GestureType::TwistEnd: return "TwistEnd";
    }
    return "Unknown";
}

namespace {

bool FinitePoint(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Degrees from atan2, from -180 to 180. With y pointing up, a growing angle is a counter-clockwise
// turn.
float AngleOf(Vector2 from, Vector2 to) { return std::atan2(to.y - from.y, to.x - from.x) * Rad2Deg; }

// Into (-180, 180], so a turn across the ±180° line counts as the small step it is.
float WrapDegrees(float d) {
    while (d > 180.f) d -= 360.f;
    while (d <= -180.f) d += 360.f;
    // When the finger line goes from 179° to -179°, d arrives as -358 and leaves as 2. Two atan2
    // results differ by at most 360, so one correction is enough.
    return d;
}

}  // namespace

GestureRecognizer::GestureRecognizer(const GestureSettings& settings) { SetSettings(settings); }

// All or nothing: one bad field leaves the previous settings in force, which for the constructor
// are the struct's defaults. Thresholds are read at each sample, so a change made during a gesture
// applies from its next sample.
void GestureRecognizer::SetSettings(const GestureSettings& s) {
    bool ok = std::isfinite(s.moveThreshold) && s.moveThreshold >= 0.f && std::isfinite(s.tapMaxDuration) &&
              std::isfinite(s.pinchThreshold) && s.pinchThreshold >= 0.f && std::isfinite(s.twistThreshold) &&
              s.twistThreshold >= 0.f && std::isfinite(s.wheelPixelsPerNotch) && s.wheelPixelsPerNotch > 0.f;
    if (!ok) {
        Log::Error("GestureRecognizer: refused settings (thresholds must be >= 0 and the wheel step > 0)");
        return;
    }
    m_settings = s;
}

// The enum value is the index into m_lists, so the enumerators must count up from 0 and
// kGestureTypeCount must cover them.
GestureRecognizer::Listeners& GestureRecognizer::On(GestureType type) {
    int i = static_cast<int>(type);
    if (i < 0 || i >= kGestureTypeCount) i = 0;  // unreachable for a valid enum value
    return m_lists[static_cast<size_t>(i)];
}

bool GestureRecognizer::IsPointerDown(int pointerId) const {
    return std::any_of(m_down.begin(), m_down.end(), [&](const Pointer& p) { return p.id == pointerId; });
}

GestureRecognizer::Pointer* GestureRecognizer::Find(int pointerId) {
    for (auto& p : m_down) {
        if (p.id == pointerId) return &p;
    }
    return nullptr;
}

bool GestureRecognizer::ValidSample(const char* what, Vector2 position, double time) const {
    if (FinitePoint(position) && std::isfinite(time)) return true;
    Log::Error(std::string("GestureRecognizer: dropped a ") + what + " sample with a non-finite position or time");
    return false;
}

// Later moves and releases of the forgotten pointers find no entry and are ignored. m_primary, m_a
// and m_b keep old ids, which does no harm because Idle never reads them before a new press sets
// them. Settings and listeners stay.
void GestureRecognizer::Reset() {
    m_down.clear();
    m_mode = Mode::Idle;
    m_swiping = false;
    m_tapCandidate = false;
    m_pinching = false;
    m_twisting = false;
}

void GestureRecognizer::PointerDown(int pointerId, Vector2 position, double time) {
    if (!ValidSample("press", position, time)) return;
    Reports out;
    if (Find(pointerId)) {
        // The release never came (a lost event); end the old press before starting the new one.
        Log::Warning("GestureRecognizer: pointer " + std::to_string(pointerId) +
                     " pressed twice; cancelling the first press");
        // The old press's closing report goes into the same list, so listeners get it before
        // whatever the new press causes. If this was the sole pointer, Release returns the mode to
        // Idle and the new press starts a fresh single-finger gesture.
        Release(pointerId, time, true, out);
    }
    m_down.push_back({pointerId, position, position, time});
    switch (m_mode) {
        case Mode::Idle:
            m_mode = Mode::Single;
            m_primary = pointerId;
            m_swiping = false;
            m_tapCandidate = true;
            m_lastSwipe = position;
            break;
        case Mode::Single: {
            if (m_swiping) {
                // Looked up after the push_back above, which may move the vector's elements.
                // Single mode guarantees that m_primary is still in m_down, so the result needs no
                // null check.
                const Pointer* p = Find(m_primary);
                Gesture g;
                g.type = GestureType::SwipeEnd;
                g.pointerId = m_primary;
                g.position = p->position;
                g.startPosition = p->start;
                g.time = time;
                g.actionTime = static_cast<float>(std::max(0.0, time - p->startTime));
                out.push_back(g);
            }
            m_swiping = false;
            m_tapCandidate = false;
            m_a = m_primary;
            m_b = pointerId;
            // Needs m_a and m_b set and both pointers already in m_down.
            BeginTwo(time);
            m_mode = Mode::Two;
            break;
        }
        case Mode::Two:
        case Mode::Inert:
            break;  // a third finger, or a finger after a two-finger gesture: ignored until all are up
    }
    Dispatch(out);
}

void GestureRecognizer::PointerMove(int pointerId, Vector2 position, double time) {
    if (!ValidSample("move", position, time)) return;
    Pointer* p = Find(pointerId);
    if (!p) return;  // hover, or a pointer pressed before the last Reset
    Reports out;
    MoveTo(*p, position, time, out);
    Dispatch(out);
}

void GestureRecognizer::PointerUp(int pointerId, Vector2 position, double time) {
    if (!ValidSample("release", position, time)) return;
    Pointer* p = Find(pointerId);
    if (!p) return;
    Reports out;
    // The release position counts as a last move. A press at (0,0) released at (30,0) with no move
    // between, under a threshold of 20, yields SwipeStart and SwipeEnd here rather than a tap.
    MoveTo(*p, position, time, out);
    Release(pointerId, time, false, out);
    Dispatch(out);
}

void GestureRecognizer::PointerCancel(int pointerId, double time) {
    // A bad time must not keep the pointer down, so the cancel still goes through with a
    // substitute time; the clamp in Release keeps actionTime from going negative.
    if (!std::isfinite(time)) time = 0.0;
    if (!Find(pointerId)) return;
    Reports out;
    Release(pointerId, time, true, out);
    Dispatch(out);
}

void GestureRecognizer::Wheel(float notches, Vector2 position, double time) {
    if (!ValidSample("wheel", position, time)) return;
    if (!std::isfinite(notches) || notches == 0.f) return;
    // Built without touching m_mode or m_down, so a wheel step during a drag leaves the swipe
    // running. With 50 pixels per notch, -2 notches give PinchIn with deltaPinch 100; the
    // direction is in the type, the delta stays positive.
    Gesture g;
    g.type = notches > 0.f ? GestureType::PinchOut : GestureType::PinchIn;
    g.pointerId = kGesturePointerWheel;
    g.touchCount = 0;
    g.position = position;
    g.startPosition = position;
    g.deltaPinch = std::fabs(notches) * m_settings.wheelPixelsPerNotch;
    g.time = time;
    Gesture end = g;
    end.type = GestureType::TwistEnd;
    end.deltaPinch = 0.f;
    Dispatch({g, end});
}

void GestureRecognizer::MoveTo(Pointer& p, Vector2 position, double time, Reports& out) {
    Vector2 previous = p.position;
    p.position = position;
    if (m_mode == Mode::Single && p.id == m_primary) {
        if (!m_swiping) {
            // Measured straight from the press point, not along the path, and a distance equal to
            // the threshold still counts as no swipe. Once passed, m_swiping stays set, so
            // returning to the start cannot make a tap.
            if (glm::length(position - p.start) <= m_settings.moveThreshold) return;
            m_swiping = true;
            m_tapCandidate = false;
            Gesture g;
            g.type = GestureType::SwipeStart;
            g.pointerId = p.id;
            g.position = position;
            g.startPosition = p.start;
            // The first delta includes the travel up to the threshold, so the start and move
            // deltas add up to the whole displacement from the press.
            g.deltaPosition = position - p.start;
            g.time = time;
            g.actionTime = static_cast<float>(std::max(0.0, time - p.startTime));
            out.push_back(g);
            m_lastSwipe = position;
            return;
        }
        if (position == m_lastSwipe) return;
        Gesture g;
        g.type = GestureType::SwipeMove;
        g.pointerId = p.id;
        g.position = position;
        g.startPosition = p.start;
        g.deltaPosition = position - m_lastSwipe;
        g.time = time;
        g.actionTime = static_cast<float>(std::max(0.0, time - p.startTime));
        out.push_back(g);
        m_lastSwipe = position;
    } else if (m_mode == Mode::Two && (p.id == m_a || p.id == m_b) && position != previous) {
        UpdateTwo(time, out);
    }
}

void GestureRecognizer::Release(int pointerId, double time, bool cancelled, Reports& out) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    // A copy, since the entry is erased from m_down below.
    Pointer released = *p;
    if (m_mode == Mode::Single && pointerId == m_primary) {
        Gesture g;
        g.pointerId = pointerId;
        g.position = released.position;
        g.startPosition = released.start;
        g.time = time;
        g.actionTime = static_cast<float>(std::max(0.0, time - released.startTime));
        if (m_swiping) {
            g.type = GestureType::SwipeEnd;
            out.push_back(g);
        } else if (!cancelled && m_tapCandidate &&
                   (m_settings.tapMaxDuration <= 0.f || g.actionTime <= m_settings.tapMaxDuration)) {
            g.type = GestureType::SimpleTap;
            out.push_back(g);
        }
        m_swiping = false;
        m_tapCandidate = false;
    } else if (m_mode == Mode::Two && (pointerId == m_a || pointerId == m_b)) {
        // Must come before the erase: TwoFingerGesture takes the midpoint from both fingers, and
        // the lifting one is still listed here. A third finger lifting skips this branch and
        // leaves the pair running.
        out.push_back(TwoFingerGesture(GestureType::TwistEnd, time));
        m_mode = Mode::Inert;
    }
    std::erase_if(m_down, [&](const Pointer& q) { return q.id == pointerId; });
    // The one way out of Inert apart from Reset: a remaining finger blocks new gestures until it
    // lifts too.
    if (m_down.empty()) m_mode = Mode::Idle;
}

// Takes the baselines that UpdateTwo measures against. Both pointers are dereferenced unchecked,
// so the caller must have them in m_down.
void GestureRecognizer::BeginTwo(double time) {
    const Pointer* a = Find(m_a);
    const Pointer* b = Find(m_b);
    m_twoStartTime = time;
    m_twoStartMid = (a->position + b->position) * 0.5f;
    m_lastReportMid = m_twoStartMid;
    m_startDistance = glm::length(b->position - a->position);
    m_reportedDistance = m_startDistance;
    // Fingers that land on one pixel have no direction yet; the first sample apart sets it.
    m_angleKnown = m_startDistance > 0.f;
    m_sampleAngle = m_angleKnown ? AngleOf(a->position, b->position) : 0.f;
    m_twistTotal = 0.f;
    m_reportedTwist = 0.f;
    m_pinching = false;
    m_twisting = false;
}

void GestureRecognizer::UpdateTwo(double time, Reports& out) {
    const Pointer* a = Find(m_a);
    const Pointer* b = Find(m_b);
    float distance = glm::length(b->position - a->position);
    // Fingers on the same pixel have no direction: keep the last angle rather than jump.
    if (distance > 0.f) {
        float angle = AngleOf(a->position, b->position);
        // Adding up small wrapped steps lets the total pass 180° and even full turns, which a
        // difference between the first and last angle could not show.
        if (m_angleKnown) m_twistTotal += WrapDegrees(angle - m_sampleAngle);
        m_sampleAngle = angle;
        m_angleKnown = true;
    }

    // The threshold opens the pinch once and is not tested again. From 100 pixels with a threshold
    // of 5, distance 103 reports nothing, 107 reports PinchOut 7 and 104 then reports PinchIn 3,
    // which sums to the real change of 4.
    if (!m_pinching && std::fabs(distance - m_startDistance) > m_settings.pinchThreshold) m_pinching = true;
    if (m_pinching && distance != m_reportedDistance) {
        float change = distance - m_reportedDistance;
        Gesture g = TwoFingerGesture(change < 0.f ? GestureType::PinchIn : GestureType::PinchOut, time);
        g.deltaPinch = std::fabs(change);
        out.push_back(g);
        m_reportedDistance = distance;
        m_lastReportMid = g.position;
    }

    if (!m_twisting && std::fabs(m_twistTotal) > m_settings.twistThreshold) m_twisting = true;
    if (m_twisting && m_twistTotal != m_reportedTwist) {
        Gesture g = TwoFingerGesture(GestureType::Twist, time);
        g.deltaTwist = m_twistTotal - m_reportedTwist;
        out.push_back(g);
        m_reportedTwist = m_twistTotal;
        // Pinch and twist share this midpoint. When one sample reports both, the pinch carries the
        // midpoint's movement and the twist gets a zero deltaPosition, so a listener that pans by
        // summing deltas does not count it twice.
        m_lastReportMid = g.position;
    }
}

Gesture GestureRecognizer::TwoFingerGesture(GestureType type, double time) const {
    const Pointer* a = nullptr;
    const Pointer* b = nullptr;
    // Searches by hand because this method is const and Find is not.
    for (auto& p : m_down) {
        if (p.id == m_a) a = &p;
        if (p.id == m_b) b = &p;
    }
    Gesture g;
    g.type = type;
    g.pointerId = m_a;
    g.touchCount = 2;
    g.position = (a && b) ? (a->position + b->position) * 0.5f : m_lastReportMid;
    g.startPosition = m_twoStartMid;
    g.deltaPosition = g.position - m_lastReportMid;
    g.twistAngle = m_twistTotal;
    g.time = time;
    g.actionTime = static_cast<float>(std::max(0.0, time - m_twoStartTime));
    return g;
}

// Goes through the caller's local list, so a listener that feeds another sample starts a separate
// list and cannot disturb this loop.
void GestureRecognizer::Dispatch(const Reports& reports) {
    for (const Gesture& g : reports) {
        OnGesture.Invoke(g);
        On(g.type).Invoke(g);
    }
}

}  // namespace engine
