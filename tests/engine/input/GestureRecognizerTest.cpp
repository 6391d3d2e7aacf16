/*
 * Feeds hand-timed pointer and wheel samples to a recognizer and compares the gestures it reports
 * with the expected sequence. Samples carry their own times, so nothing here waits on a real
 * clock. The fixture's listener copies each report into a log, which the tests read for order,
 * positions and deltas. A finger's state runs from its press to its release or cancel, so tests
 * that reuse the recognizer lift every finger before the next round.
 */
#include "engine/input/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records every report the recognizer makes, in order.
class GestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Subscribed before the test body runs, so the log already holds a gesture by the time
        // listeners added by a test hear of it.
        rec.OnGesture.Add([this](const Gesture& g) { log.push_back(g); });
    }

    std::vector<std::string> Reported() const {
        std::vector<std::string> out;
        for (auto& g : log) out.push_back(GestureTypeName(g.type));
        return out;
    }
    std::vector<Gesture> Of(GestureType type) const {
        std::vector<Gesture> out;
        for (auto& g : log) {
            if (g.type == type) out.push_back(g);
        }
        return out;
    }

    // gtest builds a new fixture for each test, so settings and pressed fingers don't carry over
    // between tests. They do carry over between the cases of a loop inside one test.
    GestureRecognizer rec;
    std::vector<Gesture> log;
};

using Types = std::vector<std::string>;

// One finger's press, move and lift along a horizontal line. A tapMaxDuration of 0 switches the
// time limit off, which is why a 5 s press can still be a tap.
struct PressCase {
    const char* name;
    float travel;        // pixels to the right of the press point, where the finger moves and lifts
    double duration;     // seconds from press to release
    float tapMaxDuration;
    Types expected;
};

// The limit is inclusive: a press of exactly 1.0 s taps, while one of 1.5 s reports nothing at
// all, since 3 px of travel is no swipe either.
TEST_F(GestureRecognizerTest, PressBecomesTapOrSwipeByTravelAndDuration) {
    // Default move threshold: 20 px.
    const PressCase cases[] = {
        {"still", 0.f, 0.1, 1.f, {"SimpleTap"}},
        {"jitter inside the threshold", 19.f, 0.1, 1.f, {"SimpleTap"}},
        {"just past the threshold", 21.f, 0.1, 1.f, {"SwipeStart", "SwipeEnd"}},
        {"held to the time limit", 3.f, 1.0, 1.f, {"SimpleTap"}},
        {"long press", 3.f, 1.5, 1.f, {}},
        {"long press, no time limit", 3.f, 5.0, 0.f, {"SimpleTap"}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        GestureSettings s;
        s.tapMaxDuration = c.tapMaxDuration;
        rec.SetSettings(s);
        log.clear();
        // Starting at 10 s rather than 0 shows that duration is measured from the press, not read
        // from the release time alone.
        rec.PointerDown(0, {200.f, 300.f}, 10.0);
        rec.PointerMove(0, {200.f + c.travel, 300.f}, 10.0 + c.duration / 2);
        rec.PointerUp(0, {200.f + c.travel, 300.f}, 10.0 + c.duration);
        EXPECT_EQ(Reported(), c.expected);
        // The next case reuses this recognizer, so a finger left behind would turn its press into
        // a second touch.
        EXPECT_EQ(rec.PointerCount(), 0);
    }
}

TEST_F(GestureRecognizerTest, TapReportsReleasePointAndPressPoint) {
    rec.PointerDown(-1, {50.f, 60.f}, 0.0);  // the left mouse button is a finger like any other
    // The release is 8 px right and 6 px down the y axis from the press, 10 px in all, so it stays
    // within the 20 px threshold.
    rec.PointerUp(-1, {58.f, 66.f}, 0.2);
    ASSERT_EQ(Reported(), (Types{"SimpleTap"}));
    EXPECT_EQ(log[0].pointerId, -1);
    EXPECT_EQ(log[0].position, Vector2(58.f, 66.f));
    EXPECT_EQ(log[0].startPosition, Vector2(50.f, 60.f));
    EXPECT_NEAR(log[0].actionTime, 0.2f, 1e-6f);
}

TEST_F(GestureRecognizerTest, PressThatWandersAwayAndBackIsASwipeNotATap) {
    rec.PointerDown(0, {100.f, 100.f}, 0.0);
    rec.PointerMove(0, {150.f, 100.f}, 0.1);
    // Back at the press point the net travel is 0, yet the 50 px excursion has already made this a
    // swipe for good. The release adds no movement, so only SwipeEnd follows.
    rec.PointerMove(0, {100.f, 100.f}, 0.2);
    rec.PointerUp(0, {100.f, 100.f}, 0.3);
    EXPECT_EQ(Reported(), (Types{"SwipeStart", "SwipeMove", "SwipeEnd"}));
}

TEST_F(GestureRecognizerTest, SwipeReportsInOrderWithDeltasThatAddUp) {
    rec.PointerDown(0, {100.f, 100.f}, 0.0);
    rec.PointerMove(0, {105.f, 100.f}, 0.05);  // still under the threshold: nothing yet
    rec.PointerMove(0, {130.f, 100.f}, 0.10);
    rec.PointerMove(0, {130.f, 150.f}, 0.15);
    rec.PointerMove(0, {130.f, 150.f}, 0.20);  // no movement, no report
    rec.PointerUp(0, {140.f, 150.f}, 0.25);

    ASSERT_EQ(Reported(), (Types{"SwipeStart", "SwipeMove", "SwipeMove", "SwipeEnd"}));
    EXPECT_EQ(log[0].position, Vector2(130.f, 100.f));
    // Includes the 5 px held back while under the threshold: 130 - 100 = 30, not 130 - 105 = 25.
    EXPECT_EQ(log[0].deltaPosition, Vector2(30.f, 0.f));  // from the press point
    EXPECT_EQ(log[1].deltaPosition, Vector2(0.f, 50.f));
    EXPECT_EQ(log[2].deltaPosition, Vector2(10.f, 0.f));   // the release moved it too
    EXPECT_EQ(log[3].position, Vector2(140.f, 150.f));
    Vector2 sum{0.f};
    for (auto& g : log) {
        EXPECT_EQ(g.startPosition, Vector2(100.f, 100.f));
        sum += g.deltaPosition;
    }
    // The first three deltas already give (30 + 0 + 10, 0 + 50 + 0) = (40, 50), so SwipeEnd has to
    // carry a zero delta. A listener can therefore add up every report without counting the last
    // stretch twice.
    EXPECT_EQ(sum, Vector2(40.f, 50.f));
}

// The finger distance runs 200, 203, 250, 170. Each change is measured from the distance last
// reported, so the skipped 3 px are not lost: 250 - 200 = 50, then 250 - 170 = 80.
TEST_F(GestureRecognizerTest, PinchReportsDistanceChangesPastTheThreshold) {
    rec.PointerDown(0, {100.f, 500.f}, 0.0);
    rec.PointerDown(1, {300.f, 500.f}, 0.01);
    rec.PointerMove(1, {303.f, 500.f}, 0.02);  // 3 px: under the 5 px pinch threshold
    rec.PointerMove(1, {350.f, 500.f}, 0.03);  // apart by 50 in all
    rec.PointerMove(0, {180.f, 500.f}, 0.04);  // closer by 80
    rec.PointerUp(1, {350.f, 500.f}, 0.05);
    rec.PointerUp(0, {180.f, 500.f}, 0.06);

    // Lifting either finger of the pair closes the gesture with TwistEnd, even when nothing
    // twisted. Lifting the remaining one reports nothing.
    ASSERT_EQ(Reported(), (Types{"PinchOut", "PinchIn", "TwistEnd"}));
    EXPECT_FLOAT_EQ(log[0].deltaPinch, 50.f);  // carries the sub-threshold 3 px as well
    // The amount is positive in both directions; the gesture type tells closer from apart.
    EXPECT_FLOAT_EQ(log[1].deltaPinch, 80.f);
    EXPECT_EQ(log[0].touchCount, 2);
    EXPECT_EQ(log[1].position, Vector2(265.f, 500.f));  // midpoint of the fingers
    EXPECT_NEAR(log[2].twistAngle, 0.f, 1e-4f);
}

TEST_F(GestureRecognizerTest, SecondFingerEndsTheSwipeAndNeitherFingerTaps) {
    rec.PointerDown(0, {100.f, 100.f}, 0.0);
    rec.PointerMove(0, {200.f, 100.f}, 0.1);
    // The second press closes the running swipe at once, so a listener gets its SwipeEnd before
    // any two-finger report.
    rec.PointerDown(1, {400.f, 100.f}, 0.2);
    rec.PointerMove(0, {201.f, 100.f}, 0.3);  // 1 px closer: no pinch yet, and no swipe either
    rec.PointerUp(1, {400.f, 100.f}, 0.4);
    rec.PointerMove(0, {300.f, 300.f}, 0.5);  // the finger left over does nothing
    rec.PointerUp(0, {300.f, 300.f}, 0.6);
    rec.PointerDown(0, {10.f, 10.f}, 1.0);    // all up: a fresh press taps again
    rec.PointerUp(0, {10.f, 10.f}, 1.1);

    EXPECT_EQ(Reported(), (Types{"SwipeStart", "SwipeEnd", "TwistEnd", "SimpleTap"}));
    // The swipe ends where its own finger last was, not where the second finger landed.
    EXPECT_EQ(log[1].position, Vector2(200.f, 100.f));
}

TEST_F(GestureRecognizerTest, TwistReportsTheTurnAcrossTheHalfTurnLine) {
    // Finger 1 circles finger 0 at a constant distance, from 170° through 180° to 200°.
    const Vector2 centre{500.f, 500.f};
    auto at = [&](float degrees) {
        return centre + 100.f * Vector2(std::cos(degrees * Deg2Rad), std::sin(degrees * Deg2Rad));
    };
    rec.PointerDown(0, centre, 0.0);
    rec.PointerDown(1, at(170.f), 0.0);
    rec.PointerMove(1, at(173.f), 0.1);  // under the 5° twist threshold
    rec.PointerMove(1, at(185.f), 0.2);
    rec.PointerMove(1, at(200.f), 0.3);
    rec.PointerUp(0, centre, 0.4);

    ASSERT_EQ(Reported(), (Types{"Twist", "Twist", "TwistEnd"}));
    // Angles from atan2 jump from 180 to -180, so 185° reads as -175° and the raw change from 170°
    // is -345°. It has to be wrapped to 15°, which also includes the 3° held back earlier.
    EXPECT_NEAR(log[0].deltaTwist, 15.f, 1e-3f);
    EXPECT_NEAR(log[1].deltaTwist, 15.f, 1e-3f);
    // The total since the second finger landed, 15 + 15, whereas deltaTwist covers a single
    // report.
    EXPECT_NEAR(log[2].twistAngle, 30.f, 1e-3f);
    EXPECT_TRUE(Of(GestureType::PinchIn).empty() && Of(GestureType::PinchOut).empty());
}

// The sign of notches picks the type and its size gives the amount: -2 notches at 50 px each is a
// PinchIn of 100.
struct WheelCase {
    float notches;
    float pixelsPerNotch;
    GestureType type;
    float deltaPinch;
};

TEST_F(GestureRecognizerTest, WheelIsAPinchFollowedByTwistEnd) {
    const WheelCase cases[] = {
        {1.f, 50.f, GestureType::PinchOut, 50.f},   // wheel up: zoom in
        {-2.f, 50.f, GestureType::PinchIn, 100.f},
        {0.5f, 30.f, GestureType::PinchOut, 15.f},  // fine-grained wheels send fractions
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.notches);
        GestureSettings s;
        s.wheelPixelsPerNotch = c.pixelsPerNotch;
        rec.SetSettings(s);
        log.clear();
        rec.Wheel(c.notches, {320.f, 240.f}, 1.0);
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].type, c.type);
        EXPECT_FLOAT_EQ(log[0].deltaPinch, c.deltaPinch);
        EXPECT_EQ(log[0].position, Vector2(320.f, 240.f));
        // No finger is down, which lets a listener tell a wheel pinch from a two-finger one, where
        // the count is 2.
        EXPECT_EQ(log[0].touchCount, 0);
        EXPECT_EQ(log[1].type, GestureType::TwistEnd);
    }
    log.clear();
    // Zero notches must stay silent altogether, without even the closing TwistEnd.
    rec.Wheel(0.f, {0.f, 0.f}, 2.0);
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureRecognizerTest, CancelEndsASwipeButNeverTaps) {
    rec.PointerDown(0, {0.f, 0.f}, 0.0);
    // A cancel brings no position. For a press that never moved it just forgets the finger; for a
    // running swipe it still sends SwipeEnd, so listeners are not left waiting.
    rec.PointerCancel(0, 0.1);  // would have been a tap
    rec.PointerDown(0, {0.f, 0.f}, 1.0);
    rec.PointerMove(0, {0.f, 100.f}, 1.1);
    rec.PointerCancel(0, 1.2);
    EXPECT_EQ(Reported(), (Types{"SwipeStart", "SwipeEnd"}));
    EXPECT_EQ(rec.PointerCount(), 0);
}

TEST_F(GestureRecognizerTest, LostReleaseDoesNotLeaveAPhantomFinger) {
    rec.PointerDown(0, {0.f, 0.f}, 0.0);
    // A repeated press of the same id replaces the old one, start point and time included. Were
    // the old start kept, the release at (500, 500) would count as a long swipe; were both kept,
    // they would form a pair.
    rec.PointerDown(0, {500.f, 500.f}, 1.0);  // the release of the first press never came
    rec.PointerUp(0, {500.f, 500.f}, 1.1);
    EXPECT_EQ(Reported(), (Types{"SimpleTap"}));
    EXPECT_EQ(log[0].position, Vector2(500.f, 500.f));
}

TEST_F(GestureRecognizerTest, BadSamplesAndSettingsAreRefused) {
    GestureSettings bad;
    bad.moveThreshold = -1.f;
    rec.SetSettings(bad);
    EXPECT_EQ(rec.settings().moveThreshold, GestureSettings{}.moveThreshold);
    // Reset to defaults first, so the wheel value is the only bad field in the second attempt.
    bad = {};
    bad.wheelPixelsPerNotch = 0.f;
    rec.SetSettings(bad);
    EXPECT_EQ(rec.settings().wheelPixelsPerNotch, GestureSettings{}.wheelPixelsPerNotch);

    rec.PointerDown(0, {NAN, 0.f}, 0.0);
    EXPECT_EQ(rec.PointerCount(), 0);
    rec.PointerDown(0, {0.f, 0.f}, 0.0);
    // Taken at face value, an infinite position would lie past the move threshold and start a
    // swipe.
    rec.PointerMove(0, {INFINITY, 0.f}, 0.1);  // dropped: the press stays a tap
    rec.PointerUp(0, {0.f, 0.f}, 0.2);
    rec.PointerUp(7, {0.f, 0.f}, 0.3);          // a finger never pressed
    EXPECT_EQ(Reported(), (Types{"SimpleTap"}));
}

TEST_F(GestureRecognizerTest, TypedListsGetOnlyTheirGestureAfterTheCatchAll) {
    std::vector<std::string> order;
    rec.OnGesture.Add([&](const Gesture& g) { order.push_back(std::string("all:") + GestureTypeName(g.type)); });
    rec.On(GestureType::SimpleTap).Add([&](const Gesture&) { order.push_back("tap"); });
    rec.On(GestureType::SwipeEnd).Add([&](const Gesture&) { order.push_back("swipeEnd"); });
    rec.PointerDown(0, {0.f, 0.f}, 0.0);
    rec.PointerUp(0, {0.f, 0.f}, 0.1);
    // The catch-all runs first although the typed lists belong to the same gesture, and the
    // SwipeEnd listener stays silent.
    EXPECT_EQ(order, (std::vector<std::string>{"all:SimpleTap", "tap"}));
}

TEST_F(GestureRecognizerTest, ListenerMayFeedSamplesWhileBeingCalled) {
    // A tap listener that presses again: the recognizer's state is settled before it is called.
    bool pressed = false;
    rec.On(GestureType::SimpleTap).Add([&](const Gesture&) {
        // The nested press is a tap too and calls this listener again before the outer call
        // returns. Without the flag it would recurse without end.
        if (!pressed) {
            pressed = true;
            rec.PointerDown(0, {0.f, 0.f}, 0.2);
            rec.PointerUp(0, {0.f, 0.f}, 0.3);
        }
    });
    rec.PointerDown(0, {0.f, 0.f}, 0.0);
    rec.PointerUp(0, {0.f, 0.f}, 0.1);
    EXPECT_EQ(Reported(), (Types{"SimpleTap", "SimpleTap"}));
    // Both presses use finger 0, so the first must be removed before its tap is reported; clearing
    // it afterwards could wipe out a press made by the listener.
    EXPECT_EQ(rec.PointerCount(), 0);
}

}  // namespace
