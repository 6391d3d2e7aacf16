/*
 * Feeds raw pointer, key and wheel events into the static Input interface and checks the state and
 * gestures that come out after a tick. A fixture test owns a fresh Engine, feeds events, calls
 * Frame() and then reads, because the expected phases and button states are those of the frame
 * just run. Gesture names pile up in one vector for the whole test, so a comparison covers
 * everything heard so far. InputClaimTest adds a filter that hands some presses to the UI, and one
 * test runs with no Engine at all.
 */
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs after the members are constructed, so the engine already exists when this
        // listener is added.
        Input::Gestures().OnGesture.Add([this](const Gesture& g) { gestures.push_back(GestureTypeName(g.type)); });
    }
    void Frame() { engine.Tick(1.f / 60.f); }

    Engine engine;
    std::vector<std::string> gestures;
};

using Names = std::vector<std::string>;

// A finger shows one phase per frame, and the Ended touch stays listed for one frame so that
// polling code can see the release.
TEST_F(InputTest, TouchPhasesFollowTheFrames) {
    Input::FeedPointerDown(0, {100.f, 200.f});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(100.f, 200.f));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves before one tick merge into one delta, measured from the last frame: (100, 200) to
    // (130, 190) gives (30, -10), not the last step's (20, -10).
    Input::FeedPointerMove(0, {110.f, 200.f});
    Input::FeedPointerMove(0, {130.f, 190.f});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30.f, -10.f));  // both moves of the frame
    Input::FeedPointerUp(0, {130.f, 190.f});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// A touch can show just one phase per frame, so a press, release and press fed together must be
// spread over three frames rather than lost.
TEST_F(InputTest, FingerLiftedAndPressedAgainWithinAFrameShowsEveryPhase) {
    Input::FeedPointerDown(0, {10.f, 10.f});
    Input::FeedPointerUp(0, {10.f, 10.f});
    Input::FeedPointerDown(0, {50.f, 50.f});
    std::vector<TouchPhase> phases;
    // Nothing is fed inside the loop: frames two and three have to deliver what the first one
    // could not show yet.
    for (int i = 0; i < 3; ++i) {
        Frame();
        ASSERT_EQ(Input::touchCount(), 1);
        phases.push_back(Input::GetTouch(0).phase);
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began}));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50.f, 50.f));
    // Gestures are not held back like the phases. The second press is never released here, so it
    // adds no tap.
    EXPECT_EQ(gestures, (Names{"SimpleTap"}));  // the quick tap was heard in the first frame
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    // No button has been pressed, so this move carries the cursor position and must not make the
    // left button read as held.
    Input::FeedPointerMove(kPointerMouseLeft, {5.f, 6.f});  // hover
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(5.f, 6.f));
    EXPECT_FALSE(Input::GetMouseButton(0));

    Input::FeedPointerDown(kPointerMouseRight, {7.f, 8.f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);  // the mouse is not a touch
    // Without new input the press edge is gone after one frame, while the held state lasts until
    // the release.
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    Input::FeedPointerUp(kPointerMouseRight, {7.f, 8.f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));

    // A click shorter than a frame: down and up in the same frame, and it is a tap.
    Input::FeedPointerDown(kPointerMouseLeft, {20.f, 30.f});
    // Unlike a touch, a mouse button can report down and up in the same frame, so a short click is
    // complete after one tick and never reads as held.
    Input::FeedPointerUp(kPointerMouseLeft, {20.f, 30.f});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(gestures, (Names{"SimpleTap"}));  // the right button made no gesture
    // An index with no such button answers false.
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST_F(InputTest, KeysAreDownHeldAndUpOncePerPress) {
    Input::FeedKey(Key::Back, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    EXPECT_TRUE(Input::anyKeyDown());
    // A second down without an up between is not a new press, so the key stays held but GetKeyDown
    // stays false.
    Input::FeedKey(Key::Back, true);  // auto-repeat
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Back));
    EXPECT_TRUE(Input::GetKey(Key::Back));
    Input::FeedKey(Key::Back, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Back));
    EXPECT_FALSE(Input::GetKey(Key::Back));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Back));
}

// The scroll delta is summed over the frame, but each wheel event makes its own pinch: 1 and 2 add
// up to 3, yet give deltas of 50 and 100, each followed by a TwistEnd.
TEST_F(InputTest, WheelSumsPerFrameAndZoomsByPinch) {
    std::vector<float> pinchOut;
    Input::Gestures().On(GestureType::PinchOut).Add([&](const Gesture& g) { pinchOut.push_back(g.deltaPinch); });
    Input::FeedPointerMove(kPointerMouseLeft, {300.f, 400.f});
    Input::FeedWheel({0.f, 1.f});
    Input::FeedWheel({0.f, 2.f});
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.f, 3.f));
    EXPECT_EQ(pinchOut, (std::vector<float>{50.f, 100.f}));
    EXPECT_EQ(gestures, (Names{"PinchOut", "TwistEnd", "PinchOut", "TwistEnd"}));
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.f, 0.f));
}

TEST_F(InputTest, GesturesArriveBeforeUpdateOfTheSameFrame) {
    struct Poller : Component {
        std::vector<std::string>* log = nullptr;
        void Update() override { log->push_back("Update"); }
    };
    std::vector<std::string> order;
    auto& p = GameObject::Create("P").AddComponent<Poller>();
    p.log = &order;
    Input::Gestures().On(GestureType::SimpleTap).Add([&](const Gesture&) { order.push_back("tap"); });
    // Runs the new component through a frame first; clearing the log then leaves just the calls of
    // the frame with the tap.
    Frame();
    order.clear();
    Input::FeedPointerDown(0, {1.f, 1.f});
    Input::FeedPointerUp(0, {1.f, 1.f});
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"tap", "Update"}));
}

// The top 400 px of a 1920 px screen is UI: the filter claims presses there.
class InputClaimTest : public InputTest {
protected:
    void SetUp() override {
        // The base SetUp has to be called here, or the gesture listener is missing and every
        // expected gesture list fails.
        InputTest::SetUp();
        Input::SetPointerClaimFilter([this](int id, Vector2 p) {
            // Records each question, so a test can check how often the filter is consulted. With y
            // growing upward the border is 1920 - 400 = 1520, and a press exactly on it is not
            // claimed.
            asked.push_back(id);
            return p.y > 1520.f;
        });
    }
    std::vector<int> asked;
};

// The claim is decided once, at the press, and holds until the frame after the release, wherever
// the finger goes meanwhile.
TEST_F(InputClaimTest, ClaimedPressMakesNoGestureUntilReleased) {
    Input::FeedPointerDown(0, {500.f, 1600.f});
    Frame();
    EXPECT_TRUE(Input::IsPointerClaimed(0));
    EXPECT_EQ(Input::touchCount(), 1);  // the UI still reads the touch
    Input::FeedPointerMove(0, {500.f, 900.f});  // dragged down onto the board: still the UI's
    Frame();
    Input::FeedPointerUp(0, {500.f, 900.f});
    Frame();
    EXPECT_TRUE(Input::IsPointerClaimed(0));  // in the frame it ends, the UI can tell the release is its own
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_FALSE(Input::IsPointerClaimed(0));
    EXPECT_TRUE(gestures.empty());

    Input::FeedPointerDown(0, {500.f, 300.f});  // the board
    Input::FeedPointerUp(0, {500.f, 300.f});
    Input::FeedPointerDown(kPointerMouseLeft, {500.f, 1700.f});  // a click on the UI
    Input::FeedPointerUp(kPointerMouseLeft, {500.f, 1700.f});
    Frame();
    EXPECT_EQ(gestures, (Names{"SimpleTap"}));
    // Three presses, three questions: the moves and releases above did not ask the filter again.
    EXPECT_EQ(asked, (std::vector<int>{0, 0, kPointerMouseLeft}));
}

TEST_F(InputClaimTest, ClaimedFingerIsNotTheSecondFingerOfAPinch) {
    Input::FeedPointerDown(0, {100.f, 300.f});
    Input::FeedPointerMove(0, {200.f, 300.f});
    // At y = 1800 this press is claimed, so finger 0 must go on as a single-finger swipe: its
    // first move starts it, its second continues it.
    Input::FeedPointerDown(1, {600.f, 1800.f});  // a thumb resting on a button
    Input::FeedPointerMove(1, {650.f, 1800.f});
    Input::FeedPointerMove(0, {300.f, 300.f});
    Input::FeedPointerUp(0, {300.f, 300.f});
    Frame();
    EXPECT_EQ(gestures, (Names{"SwipeStart", "SwipeMove", "SwipeEnd"}));
}

// The wheel has a filter of its own, asked with the cursor position. A claim stops the zoom
// gesture only; the scroll delta is still reported for the UI to use.
TEST_F(InputClaimTest, WheelOverAScrollViewDoesNotZoom) {
    Input::SetWheelClaimFilter([](Vector2 p) { return p.y > 1520.f; });
    Input::FeedPointerMove(kPointerMouseLeft, {500.f, 1600.f});
    Input::FeedWheel({0.f, -1.f});
    Frame();
    EXPECT_TRUE(gestures.empty());
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0.f, -1.f));
    Input::FeedPointerMove(kPointerMouseLeft, {500.f, 600.f});
    Input::FeedWheel({0.f, -1.f});
    Frame();
    EXPECT_EQ(gestures, (Names{"PinchIn", "TwistEnd"}));
}

// Finger 0 has already shown Began, so it turns Canceled at once. Finger 1 is new in this frame,
// so it shows Began first and Canceled one frame later.
TEST_F(InputTest, CancelAllEndsEverythingWithoutATap) {
    Input::FeedPointerDown(0, {100.f, 100.f});
    Input::FeedPointerDown(kPointerMouseRight, {100.f, 100.f});
    Input::FeedKey(Key::A, true);
    Frame();
    Input::FeedPointerMove(0, {100.f, 200.f});
    Input::FeedPointerDown(1, {900.f, 100.f});  // pressed and cancelled in one frame
    Input::FeedCancelAll();
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);  // shown once before it goes
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetKeyUp(Key::A));
    EXPECT_FALSE(Input::GetKey(Key::A));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // Finger 0 has left the list, so index 0 now holds finger 1: an index is not a finger id.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // The swipe that had begun is closed by its end events, and neither finger leaves a tap.
    EXPECT_EQ(gestures, (Names{"SwipeStart", "SwipeEnd", "TwistEnd"}));
}

// A plain TEST, because the fixture would construct an Engine.
TEST(InputWithoutEngineTest, FeedingAndReadingWithNoEngineLogsAndDoesNotCrash) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Input::FeedPointerDown(0, {1.f, 1.f});
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(Key::Back));
    Input::Gestures().OnGesture.Add([](const Gesture&) {});
    // The sink writes to a local vector, so it has to be removed before that vector goes out of
    // scope.
    Log::RemoveSink(sink);
    // The four calls log two errors in total, and the reads still return the empty answers 0 and
    // false.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(InputTest, BadIndexAndBadPositionsAreReported) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // An index past the end yields a touch whose fingerId is -1, so a caller can tell it from a
    // real finger.
    EXPECT_EQ(Input::GetTouch(3).fingerId, -1);
    Input::FeedPointerDown(0, {NAN, 1.f});
    Input::FeedPointerDown(-9, {1.f, 1.f});  // not a pointer the platform makes
    // The tick gives a wrongly accepted press the chance to show up as a touch or gesture. The
    // sink stays on until after it, so the count of three, one per bad call, includes the frame.
    Frame();
    Log::RemoveSink(sink);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(gestures.empty());
}

}  // namespace
