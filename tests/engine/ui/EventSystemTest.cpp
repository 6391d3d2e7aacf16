/*
 * Feeds raw pointer and wheel input, ticks the engine and checks who receives it: the UI controls
 * or the gesture recogniser, which stands for the game board. Button clicks, recognised gestures
 * and handler calls are collected in lists that the assertions compare. A press belongs to
 * whichever side it began on and stays there until release, so many tests check both that one side
 * reacted and that the other stayed silent. Input takes effect only when a frame runs, so the
 * tests tick between feeding and checking.
 */
#include "UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <functional>

using namespace engine;
using uitest::UiTest;

namespace {

// Records the pointer events its object receives.
class EventRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { calls.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { calls.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { calls.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
    // Only the newest delta is kept, which is enough to check how far a single drag step reported.
    void OnDrag(PointerEventData& e) override { calls.push_back("drag"); lastDelta = e.delta; }
    void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
    std::vector<std::string> calls;
    Vector2 lastDelta{0.f};
};

class EventSystemTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        // These are the gestures that got past the UI; an empty list means the board noticed
        // nothing.
        Input::Gestures().OnGesture.Add([this](const Gesture& g) { gestures.push_back(g.type); });
    }

    void Frame() { engine.Tick(1.f / 60.f); }

    // A finger press and release, a frame each, as a phone delivers them.
    void Tap(Vector2 at, int finger = 0) {
        Input::FeedPointerDown(finger, at);
        Frame();
        Input::FeedPointerUp(finger, at);
        Frame();
        // One more frame after the release has been handled, so that a report arriving a frame
        // later is still seen by the checks that follow.
        Frame();
    }

    // Counts simple taps only; swipes and pinches stay in the list without affecting the number.
    int Taps() const { return static_cast<int>(std::count(gestures.begin(), gestures.end(), GestureType::SimpleTap)); }

    Button& MakeButton(const std::string& name, Transform& parent, float x, float y, float w, float h) {
        Image& img = MakeImage(name, parent, x, y, w, h);
        Button& b = img.gameObject().AddComponent<Button>();
        // The name is captured by value because the handler outlives this call and its parameter.
        b.onClick.Add([this, name] { clicks.push_back(name); });
        return b;
    }

    Canvas* canvas = nullptr;
    std::vector<GestureType> gestures;
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, ButtonTakesThePressAndTheBoardGetsTheRest) {
    MakeButton("Play", canvas->transform(), 100, 100, 200, 80);
    Frame();

    // The button spans x 100 to 300 and y 100 to 180, so this point is inside and (600, 900)
    // further down is outside.
    Tap({150.f, 120.f});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(Taps(), 0);  // the board never heard of it
    EXPECT_TRUE(EventSystem::IsPointerOverUI({150.f, 120.f}));

    Tap({600.f, 900.f});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(Taps(), 1);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({600.f, 900.f}));

    // The mouse clicks too, within a single frame.
    Input::FeedPointerDown(kPointerMouseLeft, {120.f, 110.f});
    Input::FeedPointerUp(kPointerMouseLeft, {120.f, 110.f});
    Frame();
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(Taps(), 1);
}

// One way of changing the scene around a button, with the clicks and board taps it should lead to.
// Both counts at 0 mean the UI swallowed the press; a board tap means the press fell through. The
// default press point lies inside the button, which spans x 100 to 300 and y 100 to 200.
struct BlockCase {
    const char* name;
    std::function<void(EventSystemTest&, Button&)> setup;
    int clicks;
    int boardTaps;
    Vector2 press{150.f, 150.f};
};

TEST_F(EventSystemTest, ClickNeedsAnInteractableUncoveredButton) {
    const BlockCase cases[] = {
        {"plain", [](EventSystemTest&, Button&) {}, 1, 0},
        {"not interactable", [](EventSystemTest&, Button& b) { b.SetInteractable(false); }, 0, 0},
        {"group not interactable",
         [](EventSystemTest&, Button& b) {
             // The group sits on the panel, the button's parent, so this also checks that the
             // setting reaches down to children. The press is still swallowed, unlike with
             // blocksRaycasts off in the next row.
             b.gameObject().parent()->AddComponent<CanvasGroup>().SetInteractable(false);
         },
         0, 0},
        {"group lets raycasts through",
         [](EventSystemTest&, Button& b) {
             b.gameObject().parent()->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
         },
         0, 1},
        {"covered by a later sibling",
         [](EventSystemTest& t, Button& b) {
             // The cover is fully transparent and still blocks: what counts is being a raycast
             // target, not being visible.
             t.MakeImage("Cover", *b.transform().parent(), 0, 0, 400, 400, Color::Clear());
         },
         0, 0},
        {"cover ignores raycasts",
         [](EventSystemTest& t, Button& b) {
             t.MakeImage("Cover", *b.transform().parent(), 0, 0, 400, 400).SetRaycastTarget(false);
         },
         1, 0},
        {"covered by a popup canvas at a higher order",
         [](EventSystemTest& t, Button&) {
             Canvas& top = t.MakeCanvas("Top", 3);
             // The popup belongs to another canvas and wins through its sorting order 3, not
             // through its place among the siblings.
             t.MakeImage("Popup", top.transform(), 0, 0, 400, 400);
         },
         0, 0},
        {"button in a lower canvas than an empty one",
         [](EventSystemTest& t, Button&) { t.MakeCanvas("Empty", 3); }, 1, 0},
        {"outside the mask around it",
         [](EventSystemTest&, Button& b) {
             b.gameObject().parent()->AddComponent<RectMask2D>();
             // The button now spans x 250 to 450 while the masking panel ends at 400. The press at
             // x 420 hits the button's rectangle but lies outside the mask, so it goes to the
             // board.
             static_cast<RectTransform&>(b.transform()).SetAnchoredPosition({250.f, 100.f});  // sticks out to x 450
         },
         0, 1, {420.f, 150.f}},
        {"disabled object", [](EventSystemTest&, Button& b) { b.gameObject().SetActive(false); }, 0, 1},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty scene, so a cover or group from the previous row cannot
        // affect it. The canvas pointer is then set again, since the old object is gone. The
        // gesture listener from SetUp is not added a second time, which would double the tap
        // counts.
        engine.Clear();
        clicks.clear();
        gestures.clear();
        canvas = &MakeCanvas();
        RectTransform& panel = MakeBox("Panel", canvas->transform(), 0, 0, 400, 400);
        Button& button = MakeButton("Button", panel, 100, 100, 200, 100);
        c.setup(*this, button);
        Frame();
        Tap(c.press);
        EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks) << c.name;
        EXPECT_EQ(Taps(), c.boardTaps) << c.name;
    }
}

TEST_F(EventSystemTest, ReleaseAwayFromTheButtonIsNoClick) {
    Button& button = MakeButton("Play", canvas->transform(), 100, 100, 200, 80);
    ColorBlock colors;
    // Without a fade the tint reaches its target within the frame, so it can be compared exactly;
    // a longer fade would be caught partway.
    colors.fadeDuration = 0.f;
    button.SetColors(colors);
    button.SetPressScale(0.9f);
    Frame();

    Input::FeedPointerDown(0, {150.f, 120.f});
    Frame();
    EXPECT_EQ(button.targetGraphic()->tint(), colors.pressedColor);
    EXPECT_NEAR(button.transform().localScale().x, 0.9f, 1e-6f);
    Input::FeedPointerMove(0, {700.f, 700.f});
    Frame();
    EXPECT_NEAR(button.transform().localScale().x, 1.f, 1e-6f);  // let go of while outside
    // Released outside the button, where the press no longer counts as a click.
    Input::FeedPointerUp(0, {700.f, 700.f});
    Frame();
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(gestures.empty());  // still the UI's press: the board saw no swipe either
    EXPECT_EQ(button.targetGraphic()->tint(), colors.normalColor);

    // Starting elsewhere and sliding onto the button is no click either: the board owns that press.
    Input::FeedPointerDown(0, {700.f, 700.f});
    // This frame lets the press start on the board before the finger moves, which settles its
    // ownership.
    Frame();
    Input::FeedPointerMove(0, {150.f, 120.f});
    Frame();
    Input::FeedPointerUp(0, {150.f, 120.f});
    Frame();
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, MouseHoversAndTheWheelOverUiLeavesTheBoardAlone) {
    Button& button = MakeButton("Play", canvas->transform(), 100, 100, 200, 80);
    ColorBlock colors;
    colors.fadeDuration = 0.f;
    button.SetColors(colors);
    Frame();

    // The mouse moves without any button held, so this is hovering and not a press.
    Input::FeedPointerMove(kPointerMouseLeft, {150.f, 120.f});
    Frame();
    EXPECT_EQ(button.targetGraphic()->tint(), colors.highlightedColor);
    // The wheel event carries no position. Whether it reaches the board depends on where the mouse
    // was last: over the button it is swallowed, and after the move to (700, 700) it becomes a
    // PinchOut.
    Input::FeedWheel({0.f, 1.f});
    Frame();
    EXPECT_TRUE(gestures.empty());

    Input::FeedPointerMove(kPointerMouseLeft, {700.f, 700.f});
    Frame();
    EXPECT_EQ(button.targetGraphic()->tint(), colors.normalColor);
    Input::FeedWheel({0.f, 1.f});
    Frame();
    EXPECT_NE(std::find(gestures.begin(), gestures.end(), GestureType::PinchOut), gestures.end());

    // Not interactable: no highlight, whatever the pointer does.
    button.SetInteractable(false);
    // The pointer comes back over the button, yet its tint must be the disabled colour and not the
    // highlighted one.
    Input::FeedPointerMove(kPointerMouseLeft, {150.f, 120.f});
    Frame();
    EXPECT_EQ(button.targetGraphic()->tint(), colors.disabledColor);
}

TEST_F(EventSystemTest, DragGoesToTheNearestDragHandlerAndCancelsTheClick) {
    RectTransform& scroll = MakeBox("Scroll", canvas->transform(), 0, 0, 600, 600);
    scroll.gameObject().AddComponent<Image>();
    auto& recorder = scroll.gameObject().AddComponent<EventRecorder>();
    // The button lies inside the scroll object and takes the press, but it does not handle drags,
    // so those go up to the recorder on its parent.
    MakeButton("Item", scroll, 100, 100, 200, 100);
    Frame();

    Input::FeedPointerDown(0, {150.f, 150.f});
    Frame();
    Input::FeedPointerMove(0, {150.f, 155.f});  // under the drag threshold
    Frame();
    EXPECT_EQ(recorder.calls, std::vector<std::string>{});
    // Now 40 px from the press point, which is past the threshold: begin and the first drag arrive
    // in the same frame.
    Input::FeedPointerMove(0, {150.f, 190.f});
    Frame();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "drag"}));
    // The delta is measured from the previous position, 190 - 155 = 35, and not from the press at
    // 150.
    EXPECT_EQ(recorder.lastDelta, Vector2(0.f, 35.f));
    Input::FeedPointerUp(0, {150.f, 190.f});
    Frame();
    Frame();
    // There is no down or up in the list, because the press itself went to the button.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin", "drag", "end"}));
    // The finger was released at (150, 190), still over the button, so it is the drag and not the
    // position that prevents the click.
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(gestures.empty());

    // A press on the scroll view itself: down, up and click go to it, with no drag.
    recorder.calls.clear();
    Tap({500.f, 500.f});
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(EventSystemTest, SliderFollowsTheFinger) {
    RectTransform& sliderRt = MakeBox("Slider", canvas->transform(), 100, 500, 500, 40);
    sliderRt.gameObject().AddComponent<Image>();
    RectTransform& fillArea = MakeRect("FillArea", sliderRt, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    RectTransform& fill = MakeRect("Fill", fillArea, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    fill.gameObject().AddComponent<Image>();
    RectTransform& handleArea = MakeRect("HandleArea", sliderRt, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    // Both horizontal anchors are equal, so the handle keeps its width of 40 while it stretches to
    // the height of its area.
    RectTransform& handle = MakeRect("Handle", handleArea, {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.f}, {40.f, 0.f});
    handle.gameObject().AddComponent<Image>();
    Slider& slider = sliderRt.gameObject().AddComponent<Slider>();
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    slider.SetMaxValue(10.f);
    slider.SetWholeNumbers(true);
    std::vector<float> heard;
    slider.onValueChanged.Add([&](float v) { heard.push_back(v); });
    Frame();

    // Press on the track at 20 %: jumps there.
    Input::FeedPointerDown(0, {200.f, 520.f});
    Frame();
    EXPECT_EQ(slider.value(), 2.f);
    EXPECT_NEAR(fill.GetScreenRect().Right(), 200.f, 1e-3f);
    // Half of the handle's width of 40 is added to get its centre.
    EXPECT_NEAR(handle.GetScreenRect().x + 20.f, 200.f, 1e-3f);
    // Drags follow from the first pixel (no threshold) and round to whole numbers.
    Input::FeedPointerMove(0, {203.f, 520.f});
    Frame();
    // 203 px corresponds to 2.06, which rounds to 2 again.
    EXPECT_EQ(slider.value(), 2.f);
    Input::FeedPointerMove(0, {475.f, 530.f});
    Frame();
    EXPECT_EQ(slider.value(), 8.f);  // 7.5 rounds up
    // Far beyond the end of the track at x 600, so the value is held at the maximum.
    Input::FeedPointerMove(0, {900.f, 530.f});
    Frame();
    EXPECT_EQ(slider.value(), 10.f);
    Input::FeedPointerUp(0, {900.f, 530.f});
    Frame();
    Frame();
    // Only real changes are reported: the move that stayed at 2 adds no entry.
    EXPECT_EQ(heard, (std::vector<float>{2.f, 8.f, 10.f}));
    EXPECT_TRUE(gestures.empty());

    // Grabbing the handle off-centre does not make it jump; moving 50 px moves one step.
    slider.SetValue(5.f);
    heard.clear();
    Input::FeedPointerDown(0, {360.f, 520.f});  // handle centre is at 350
    Frame();
    EXPECT_EQ(slider.value(), 5.f);
    // The press was 10 px right of the handle's centre. Keeping that distance puts the centre at
    // 400, and (400 - 100) / 50 = 6.
    Input::FeedPointerMove(0, {410.f, 520.f});
    Frame();
    EXPECT_EQ(slider.value(), 6.f);
    Input::FeedPointerUp(0, {410.f, 520.f});
    Frame();
    Frame();

    slider.SetInteractable(false);
    // On a working slider this point would set the value to 1. Here the value stays at 6, and the
    // tap is still kept from the board.
    Tap({150.f, 520.f});
    EXPECT_EQ(slider.value(), 6.f);
    EXPECT_EQ(Taps(), 0);
}

TEST_F(EventSystemTest, ToggleFlipsOnClick) {
    Image& bg = MakeImage("Toggle", canvas->transform(), 0, 0, 100, 100);
    Image& check = MakeImage("Check", bg.transform(), 10, 10, 80, 80);
    // The check mark covers the tapped point, so it is taken out of raycasting to leave the
    // background, which holds the toggle, as what is hit.
    check.SetRaycastTarget(false);
    Toggle& toggle = bg.gameObject().AddComponent<Toggle>();
    toggle.SetGraphic(&check);
    std::vector<bool> heard;
    toggle.onValueChanged.Add([&](bool on) { heard.push_back(on); });
    Frame();
    Tap({50.f, 50.f});
    Tap({50.f, 50.f});
    // The first report is false, so the toggle starts switched on; the second tap brings it, and
    // the check mark, back.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_TRUE(check.enabled());
}

TEST_F(EventSystemTest, SecondFingerOnTheUiDoesNotJoinAPinch) {
    MakeButton("Play", canvas->transform(), 100, 100, 200, 80);
    Frame();
    Input::FeedPointerDown(0, {600.f, 900.f});
    Frame();
    // The second finger lands on the button while the first is still held on the board. Ownership
    // is decided per finger, so this one gives a click and the other goes on as a one-finger
    // swipe.
    Input::FeedPointerDown(1, {150.f, 120.f});
    Frame();
    Input::FeedPointerMove(0, {700.f, 1000.f});
    Frame();
    Input::FeedPointerUp(1, {150.f, 120.f});
    Frame();
    Input::FeedPointerUp(0, {700.f, 1000.f});
    Frame();
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    // One finger on the board: a swipe, and no two-finger report.
    EXPECT_NE(std::find(gestures.begin(), gestures.end(), GestureType::SwipeStart), gestures.end());
    EXPECT_EQ(std::find(gestures.begin(), gestures.end(), GestureType::TwistEnd), gestures.end());
}

}  // namespace
