/*
 * Drives a scrolling list through fed pointer and wheel input and checks where its content ends
 * up. The fixture builds a masked view with a column of rows, sized by a fitter, and runs one
 * frame so the content has its full height before a test starts. Input is queued first and takes
 * effect in the next Frame(), so helpers and tests alternate feeding and ticking. Y() is the
 * measure used nearly everywhere: 0 shows the top row and 2000 - 600 = 1400 shows the last one.
 * The final test needs no scene and checks the rubber band and spring formulas directly.
 */
#include "../UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiTest;

namespace {

// A 400 x 600 list on a canvas at scale 1, with 20 rows of 100 (2000 tall), top row showing.
class ScrollRectTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        RectTransform& view = MakeBox("List", canvas->transform(), 300.f, 600.f, 400.f, 600.f);
        view.gameObject().AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});
        view.gameObject().AddComponent<RectMask2D>();
        // Anchored to the view's top edge with its pivot there too, so the content grows downwards
        // and a larger anchored y means further down the list.
        content = &MakeRect("Content", view, {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, {0.5f, 1.f});
        auto& group = content->gameObject().AddComponent<VerticalLayoutGroup>();
        group.SetChildForceExpandHeight(false);
        content->gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 20; ++i) {
            Image& row = MakeImage("Row" + std::to_string(i), *content, 0, 0, 10, 10);
            // The 10 x 10 from MakeImage is only a start; the preferred height of 100 is what the
            // column and the fitter add up to 2000.
            row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(100.f);
            // The second row doubles as a button, so one press can be tried both as a tap and as
            // the start of a drag.
            if (i == 1) {
                button = &row.gameObject().AddComponent<Button>();
                button->onClick.Add([this] { ++clicks; });
            }
        }
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        Frame();
    }

    void Frame() { engine.Tick(1.f / 60.f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    float Y() const { return content->anchoredPosition().y; }

    // Presses at `from`, moves by `delta` in `steps` frames, and lets go (or not).
    void Drag(Vector2 from, Vector2 delta, int steps, bool release = true) {
        // The press gets a frame of its own, so the moves that follow are seen as movement of a
        // pointer already down.
        Input::FeedPointerDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            // Points are computed from the start rather than added up, so the last step lands
            // exactly on from + delta, where the release happens as well.
            Input::FeedPointerMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        if (release) {
            Input::FeedPointerUp(0, from + delta);
            Frame();
        }
    }

    Canvas* canvas = nullptr;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DragMovesTheContentWithTheFinger) {
    EXPECT_FLOAT_EQ(content->rect().height, 2000.f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);
    // Without this the list would glide on after the release and the resting place could not be
    // given exactly.
    scroll->SetInertia(false);
    // The first 30 px step is where the press becomes a drag; the content follows from there.
    Drag({500.f, 800.f}, {0.f, 300.f}, 10);
    EXPECT_NEAR(Y(), 270.f, 0.5f);
    // Position 1 is the top and 0 the bottom, over a travel of 1400: 270 moved gives 1 - 270 /
    // 1400, about 0.807.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f - 270.f / 1400.f, 1e-3f);
    Frames(10);
    EXPECT_NEAR(Y(), 270.f, 0.5f);  // no inertia: it stays where it was let go
}

TEST_F(ScrollRectTest, ElasticEdgeGivesLessThanTheFingerAndSpringsBack) {
    Drag({500.f, 800.f}, {0.f, -300.f}, 10, false);  // pulling the top row down, past the start
    EXPECT_LT(Y(), 0.f);
    EXPECT_GT(Y(), -300.f);
    // The finger's 300 lose the first 30 px step, so 270 of overstretch goes through the rubber
    // band, with the view's 600 as the size.
    EXPECT_NEAR(Y(), -ScrollRect::RubberDelta(270.f, 600.f), 1.f);
    Input::FeedPointerUp(0, {500.f, 500.f});
    // One second at 60 frames per second, in which the spring must bring the content back to the
    // start.
    Frames(60);
    EXPECT_NEAR(Y(), 0.f, 0.5f);
}

TEST_F(ScrollRectTest, InertiaGlidesOnAndSlowsDown) {
    // 50 px a frame is 3000 px a second while the finger moves, far above the 500 asked for below.
    Drag({500.f, 600.f}, {0.f, 200.f}, 4);
    float released = Y();
    float speed = scroll->velocity().y;
    EXPECT_GT(speed, 500.f);
    Frames(10);
    EXPECT_GT(Y(), released + 20.f);
    EXPECT_LT(scroll->velocity().y, speed);
    // Ten seconds of frames. The speed must end at exactly 0, not merely keep shrinking.
    Frames(600);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0.f);
    EXPECT_LE(Y(), 1400.f + 0.5f);  // came to rest inside the content, springing back if it overshot
}

TEST_F(ScrollRectTest, ClampedNeverPassesTheEnds) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    Drag({500.f, 800.f}, {0.f, -300.f}, 10, false);
    EXPECT_FLOAT_EQ(Y(), 0.f);
    Input::FeedPointerUp(0, {500.f, 500.f});
    Frame();
    scroll->SetVerticalNormalizedPosition(0.f);
    // No frame runs in between: setting the normalized position moves the content at once.
    EXPECT_NEAR(Y(), 1400.f, 0.01f);
    Drag({500.f, 700.f}, {0.f, 400.f}, 10);
    Frames(30);
    EXPECT_NEAR(Y(), 1400.f, 0.01f);
}

TEST_F(ScrollRectTest, WheelScrollsTowardsWhatItPointsAt) {
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    // The pointer is put over the list first, since the wheel acts on what lies under it.
    Input::FeedPointerMove(kPointerMouseLeft, {500.f, 900.f});
    Input::FeedWheel({0.f, -2.f});  // towards the user: further down the list
    Frame();
    EXPECT_NEAR(Y(), 2.f * scroll->scrollSensitivity(), 0.01f);
    // Five notches back against two forward would end three above the start, so the clamp has to
    // stop the content at 0.
    Input::FeedWheel({0.f, 5.f});
    Frame();
    EXPECT_NEAR(Y(), 0.f, 0.01f);
}

TEST_F(ScrollRectTest, ButtonInTheListClicksOnTapButNotOnDrag) {
    // The list's top edge is at 600 + 600 = 1200 and the second row covers 100 to 200 below it, so
    // 150 down is its middle.
    Vector2 onButton(500.f, 1200.f - 150.f);  // the second row
    Input::FeedPointerDown(0, onButton);
    Frame();
    Input::FeedPointerUp(0, onButton);
    Frame();
    EXPECT_EQ(clicks, 1);
    Drag(onButton, {0.f, 150.f}, 6);
    // The drag begins on the same button, yet its release must not count as a second click.
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(Y(), 100.f);
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTrips) {
    scroll->SetVerticalNormalizedPosition(0.25f);
    // Measured from the top, 0.25 means three quarters of the travel: 0.75 * 1400 = 1050.
    EXPECT_NEAR(Y(), 0.75f * 1400.f, 0.01f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    std::vector<float> heard;
    scroll->onValueChanged.Add([&](Vector2 p) { heard.push_back(p.y); });
    scroll->SetVerticalNormalizedPosition(0.5f);
    Frame();
    // Exactly one call is expected by the end of the frame. ASSERT stops the test here, as
    // heard[0] would be out of bounds on an empty vector.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0], 0.5f, 1e-4f);
}

TEST(ScrollRectMath, RubberBandAndSpring) {
    EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(0.f, 600.f), 0.f);
    EXPECT_LT(ScrollRect::RubberDelta(600.f, 600.f), 600.f);
    EXPECT_GT(ScrollRect::RubberDelta(600.f, 600.f), ScrollRect::RubberDelta(300.f, 600.f));
    // The sign follows the direction of the pull, so both ends of the list give way alike.
    EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(-300.f, 600.f), -ScrollRect::RubberDelta(300.f, 600.f));
    EXPECT_FLOAT_EQ(ScrollRect::RubberDelta(300.f, 0.f), 0.f);
    // The speed lives outside the loop, because the spring continues from the motion of the step
    // before.
    float speed = 0.f, x = 100.f;
    for (int i = 0; i < 120; ++i) {
        float next = ScrollRect::SmoothDamp(x, 0.f, speed, 0.1f, 1.f / 60.f);
        EXPECT_LE(next, x);     // always towards the target
        EXPECT_GE(next, 0.f);   // never past it
        x = next;
    }
    EXPECT_NEAR(x, 0.f, 0.01f);
}

}  // namespace
