// The hub's slider of five full-screen pages, its tab bar, and a recycling list of 1000 rows on the
// middle page, on a 1080 x 1920 screen (canvas units are pixels).
#include "UiFrameworkTestSupport.h"

#include "engine/core/Log.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "ui/UIOnOff.h"
#include "ui/UIPageSlider.h"
#include "ui/UIRecycleList.h"
#include "ui/UITabControl.h"

#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

// Row template for the recycling list: a 120-unit-high white bar with a text stretched over it.
// The tests rely on two things in it: the height of 120, behind the sums such as 1920 / 120, and
// the child name "Label", by which the fill callback finds the text.
const char* kRow = R"({
  "name": "Row",
  "rectTransform": {"sizeDelta": [0, 120]},
  "components": [{"type": "Image", "fields": {"color": "#FFFFFF"}}],
  "children": [{"name": "Label", "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                "components": [{"type": "Text", "fields": {"fontSize": 40}}]}]
})";

// Makes a named child that covers its parent. Callers that need another shape change the anchors,
// pivot and size afterwards. The parent owns the object, so the returned reference lasts as long
// as that object does.
RectTransform& Rect(const std::string& name, Transform& parent) {
    GameObject& go = GameObject::Create(name, &parent);
    auto& rt = go.AddComponent<RectTransform>();
    rt.StretchToParent();
    return rt;
}

// Fixture that builds a view with a slider on it, a content strip inside and five coloured pages
// in the strip. MakeList can add a vertical list to page 2, which gives a scroll view inside a
// scroll view; Drag plays a finger over either of them, and X tells where the strip stands.
class PageSliderTest : public UiFrameworkTest {
public:
    static constexpr int kPages = 5;
    static constexpr float kW = 1080.f;

    void SetUp() override {
        UiFrameworkTest::SetUp();
        RectTransform& view = Rect("Slider", mainCanvas->transform());
        view.gameObject().AddComponent<Image>().SetColor({0.f, 0.f, 0.f, 0.f});
        view.gameObject().AddComponent<RectMask2D>();
        content = &Rect("Content", view);
        // The strip hangs on the view's left edge at full height, with its pivot on that edge and
        // no width of its own. Its x is therefore 0 with page 0 in view and falls by 1080 for each
        // page, down to -4320 at page 4. The width of five pages has to come from the slider.
        content->SetAnchors({0.f, 0.f}, {0.f, 1.f});
        content->SetPivot({0.f, 0.5f});
        content->SetSizeDelta({0.f, 0.f});
        for (int i = 0; i < kPages; ++i) {
            RectTransform& page = Rect("Page" + std::to_string(i), *content);
            page.gameObject().AddComponent<Image>().SetColor({0.2f * static_cast<float>(i), 0.5f, 0.5f, 1.f});
        }
        slider = &view.gameObject().AddComponent<UIPageSlider>();
        slider->SetContent(content);
        slider->SetVertical(false);
        // Runs the slider once, so the tests start from pages already laid out and can read sizes
        // and jump at once.
        Frame();
    }

    // A list of `count` rows on page 2.
    UIRecycleList& MakeList(int count) {
        Transform& page = *content->GetChild(2);
        RectTransform& listView = Rect("List", page);
        listView.gameObject().AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});
        listView.gameObject().AddComponent<RectMask2D>();
        RectTransform& rows = Rect("Rows", listView);
        // The rows hang from the top edge with the pivot there too, so scrolling down the list
        // raises the y of this content from 0. Its height starts at 0 and is left to the list,
        // which must make it count * 120.
        rows.SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rows.SetPivot({0.5f, 1.f});
        rows.SetSizeDelta({0.f, 0.f});
        listScroll = &listView.gameObject().AddComponent<ScrollRect>();
        listScroll->SetContent(&rows);
        // With sideways scrolling off here, a horizontal drag that starts on the list is left for
        // the page slider around it.
        listScroll->SetHorizontal(false);
        auto& list = listView.gameObject().AddComponent<UIRecycleList>();
        list.SetRowTemplate(Template::FromJson(Json::parse(kRow), "Row"));
        // Writes the row's index into its label on each call. A reused row therefore shows the
        // wrong number unless the list calls this again for its new index, which is what the
        // recycling test looks for.
        list.SetDataSource(count, [this](GameObject& row, int index) {
            ++fills;
            row.transform().Find("Label")->gameObject().GetComponent<Text>()->SetText("Row " + std::to_string(index));
        });
        listContent = &rows;
        return list;
    }

    // Presses at one point, moves in equal steps with a frame after each, then lets go at the end
    // point. A delta of 400 in 10 steps moves 40 a frame, and the last step lands exactly on from
    // + delta. With release false the finger stays down, and the caller has to feed the pointer up
    // itself.
    void Drag(Vector2 from, Vector2 delta, int steps, bool release = true) {
        Input::FeedPointerDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::FeedPointerMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        if (release) {
            Input::FeedPointerUp(0, from + delta);
            Frame();
        }
    }
    float X() const { return content->anchoredPosition().x; }

    RectTransform* content = nullptr;
    UIPageSlider* slider = nullptr;
    // The two list pointers stay null until MakeList has run; fixtures that use only the slider
    // leave them so.
    ScrollRect* listScroll = nullptr;
    RectTransform* listContent = nullptr;
    int fills = 0;
};

TEST_F(PageSliderTest, PagesFillTheViewportSideBySideEveryFrame) {
    EXPECT_NEAR(content->rect().width, kPages * kW, 0.01f);
    for (int i = 0; i < kPages; ++i) {
        auto& page = dynamic_cast<RectTransform&>(*content->GetChild(i));
        EXPECT_NEAR(page.rect().width, kW, 0.01f);
        EXPECT_NEAR(page.rect().height, 1920.f, 0.01f);
        // Distances are taken from page 0 instead of from the strip's edge, so the offset that
        // anchors and pivot add to each page drops out.
        EXPECT_NEAR(page.localPosition().x - content->GetChild(0)->localPosition().x, kW * static_cast<float>(i), 0.01f);
    }
    // A new screen shape resizes the pages in the next frame, and page 2 stays at 0.5.
    slider->JumpTo(2);
    // The width is compared with the viewport and not with kW, because a screen of another shape
    // may change how many canvas units the view is wide.
    Screen::SetSize(1080, 2520);
    Frames(2);
    EXPECT_NEAR(dynamic_cast<RectTransform&>(*content->GetChild(3)).rect().width, slider->viewport()->rect().width, 0.01f);
    EXPECT_NEAR(slider->horizontalNormalizedPosition(), 0.5f, 1e-3f);
}

TEST_F(PageSliderTest, JumpToIsAtOnceAndScrollToGlidesInHalfASecond) {
    slider->JumpTo(2);
    // The strip is 5400 wide and the view 1080, which leaves 4320 to scroll. Page 2 begins at
    // 2160, and 2160 / 4320 is 0.5. No frame is run before these checks, so the jump must move the
    // content within the call itself.
    EXPECT_NEAR(slider->horizontalNormalizedPosition(), 0.5f, 1e-4f);
    EXPECT_NEAR(X(), -2.f * kW, 0.02f);
    slider->ScrollTo(4);
    // A quarter of a second is halfway in time, but the easing is left open: the position need
    // only lie between the two pages. Another 0.3 s makes 0.55 s, just past the end of the glide.
    Seconds(0.25f);
    float mid = slider->horizontalNormalizedPosition();
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 1.f);
    Seconds(0.3f);
    EXPECT_FALSE(slider->IsScrollingTo());
    EXPECT_NEAR(slider->horizontalNormalizedPosition(), 1.f, 1e-4f);
    Frames(30);
    EXPECT_NEAR(X(), -4.f * kW, 0.02f);  // and it stays there
}

TEST_F(PageSliderTest, WithOnePageOrNoneJumpAndScrollDoNothing) {
    // The order 1, then 0 matters, since pages are destroyed from the end of the same strip and
    // none are made again for the second round.
    for (int keep : {1, 0}) {
        while (content->childCount() > keep) DestroyImmediate(content->GetChild(content->childCount() - 1)->gameObject());
        // Lets the slider take in the smaller number of pages before the position is noted, so a
        // shift from the new layout does not count as a scroll. The 0.6 s below outlasts the usual
        // half-second glide.
        Frame();
        float before = X();
        slider->JumpTo(3);
        slider->ScrollTo(3);
        Seconds(0.6f);
        EXPECT_EQ(X(), before) << keep << " pages";
    }
}

TEST_F(PageSliderTest, SteppedScrollLandsExactlyOnItsTarget) {
    slider->JumpTo(0);
    slider->StartCoroutine(slider->UpdateScrollTo(0.75f, 0.1f));
    // Two frames of 0.02 s leave the scroll under way at 0.04 s. Six more bring the total to 0.16
    // s, by which time it must stand on 0.75, the place of page 3 of 0 to 4, without stopping
    // short or overshooting.
    Frame(0.02f);
    Frame(0.02f);
    float early = slider->horizontalNormalizedPosition();
    EXPECT_GT(early, 0.f);
    EXPECT_LT(early, 0.75f);
    for (int i = 0; i < 6; ++i) Frame(0.02f);
    EXPECT_NEAR(slider->horizontalNormalizedPosition(), 0.75f, 1e-4f);
}

TEST_F(PageSliderTest, ADragPastTheFirstPageStretchesLessThanTheFingerAndSpringsBack) {
    slider->JumpTo(0);
    // The finger moves 400 in ten steps of 40. The first step goes into starting the drag, which
    // leaves 400 - 40 = 360 for the content to follow. The finger is kept down so the stretch can
    // be read before the spring begins to undo it.
    Drag({300.f, 900.f}, {400.f, 0.f}, 10, false);
    float pulled = X();
    // The finger went 360 past the press point's drag start; the content follows a rubber band.
    const float finger = 360.f;
    EXPECT_GT(pulled, 0.f);
    EXPECT_LT(pulled, finger * 0.5f);
    EXPECT_NEAR(pulled, ScrollRect::RubberDelta(finger, kW), 1.f);
    Input::FeedPointerUp(0, {700.f, 900.f});
    Frame();
    Seconds(slider->elasticity());
    EXPECT_LT(X(), pulled * 0.5f);  // most of the way back in about the elasticity time
    Seconds(0.4f);
    EXPECT_NEAR(X(), 0.f, 0.5f);
}

TEST_F(PageSliderTest, AFlingKeepsThirteenAndAHalfPercentOfItsSpeedEachSecond) {
    slider->JumpTo(2);
    // Without limits on the movement, the spring at the ends cannot change the speed, and the
    // slowdown can be measured alone.
    slider->SetMovementType(ScrollRect::MovementType::Unrestricted);
    slider->SetVelocity({-1000.f, 0.f});
    Frame(0.1f);
    // The share kept is a power of the frame time: 0.135 to the power 0.1 is about 0.819, so 1000
    // falls to about 819 after a tenth of a second. Ten such frames multiply up to 0.135 and leave
    // 135, which shows the result does not hang on the frame rate.
    EXPECT_NEAR(slider->velocity().x, -1000.f * std::pow(0.135f, 0.1f), 0.5f);
    for (int i = 0; i < 9; ++i) Frame(0.1f);
    EXPECT_NEAR(slider->velocity().x, -135.f, 0.5f);
    // Below a unit per second it stops for good.
    slider->SetVelocity({-1.02f, 0.f});
    // One frame takes 1.02 down to about 0.83, which is under one unit per second, so the speed
    // must be exactly 0 and not merely small.
    Frame(0.1f);
    EXPECT_EQ(slider->velocity().x, 0.f);
    float stopped = X();
    Frames(10);
    EXPECT_EQ(X(), stopped);
}

TEST_F(PageSliderTest, AFingerOnThePagesCatchesTheGlide) {
    slider->JumpTo(0);
    slider->ScrollTo(4);
    // Only a fifth of the glide has run, so it would clearly carry on if the press did not end it.
    // The finger then rests without moving, and the position must stay the same to the last bit
    // for 30 frames.
    Seconds(0.1f);
    Input::FeedPointerDown(0, {540.f, 900.f});
    Frame();
    EXPECT_FALSE(slider->IsScrollingTo());
    float caught = X();
    Frames(30);
    EXPECT_EQ(X(), caught);
    Input::FeedPointerUp(0, {540.f, 900.f});
    Frame();
}

TEST_F(PageSliderTest, AVerticalDragScrollsTheListAndASidewaysOneSwipesThePage) {
    MakeList(1000);
    slider->JumpTo(2);
    Frame();
    float listY = listContent->anchoredPosition().y;
    float pagesX = X();
    // Each step is (4, 60), plainly vertical, so the list must take the whole drag and the slider
    // must not pick up even the 40 sideways. The second drag steps by (-50, 6) and must go the
    // other way round.
    Drag({540.f, 600.f}, {40.f, 600.f}, 10);
    EXPECT_GT(listContent->anchoredPosition().y - listY, 400.f);
    EXPECT_NEAR(X(), pagesX, 0.01f);
    // Ends the fling that the first drag left in the list. Otherwise the list would coast on
    // during the second drag, and its y would change without the finger having moved it.
    listScroll->StopMovement();
    listY = listContent->anchoredPosition().y;
    Drag({800.f, 900.f}, {-500.f, 60.f}, 10);
    EXPECT_LT(X(), pagesX - 300.f);
    EXPECT_NEAR(listContent->anchoredPosition().y, listY, 0.01f);
}

TEST_F(PageSliderTest, TheRecyclingListKeepsOnlyTheRowsInViewAndShowsTheirData) {
    UIRecycleList& list = MakeList(1000);
    slider->JumpTo(2);
    Frame();
    EXPECT_NEAR(listContent->rect().height, 1000 * 120.f, 0.01f);
    // 1920 / 120 = 16 rows in view, and two beyond the bottom edge.
    const size_t most = 16 + 1 + 2 * static_cast<size_t>(list.m_margin);
    // At most 17 rows touch the view, since a scroll position inside a row shows part of one at
    // the top and part of another at the bottom. The margin then adds its rows at both ends.
    EXPECT_LE(list.LiveRows().size(), most);
    EXPECT_EQ(list.LiveRows().begin()->first, 0);
    // A long scroll, a screenful a frame, to row 700 or so.
    for (int i = 0; i < 50; ++i) {
        // Each step is shorter than the 1920 view, so successive views overlap by 220. Fifty steps
        // make 85000, still inside the 118080 that 1000 rows can scroll. Row 708 starts at 84960,
        // so it is the top row with 40 of its height already above the edge.
        listContent->SetAnchoredPosition(listContent->anchoredPosition() + Vector2(0.f, 1700.f));
        Frame();
        EXPECT_LE(list.LiveRows().size(), most);
    }
    // The scroll passes some 700 rows, so a list that made new ones as it went would be far over
    // this limit.
    EXPECT_LE(list.RowsMade(), static_cast<int>(most) + 1);  // the rows are reused, not made anew
    const float scrolled = listContent->anchoredPosition().y;
    const int top = static_cast<int>(scrolled / 120.f);
    ASSERT_NE(list.RowAt(top), nullptr);
    // The margin keeps a few rows alive above the view; the one just beyond it must have been
    // given up.
    EXPECT_EQ(list.RowAt(top - list.m_margin - 1), nullptr);
    for (auto& [index, ref] : list.LiveRows()) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->transform().Find("Label")->gameObject().GetComponent<Text>()->text(), "Row " + std::to_string(index));
        auto& rt = dynamic_cast<RectTransform&>(ref->transform());
        EXPECT_NEAR(rt.anchoredPosition().y, -120.f * static_cast<float>(index), 0.01f);
        EXPECT_TRUE(ref->activeSelf());
    }
    // The row at the view's top edge is on screen there.
    ScreenRect r = dynamic_cast<RectTransform&>(list.RowAt(top)->transform()).GetScreenRect();
    // Screen y grows upwards, so the view's top edge is at 1920. Row 708 reaches from 1840 to 1960
    // and straddles it.
    EXPECT_LE(r.y, 1920.f);
    EXPECT_GE(r.y + r.height, 1920.f);
}

TEST_F(PageSliderTest, TheRecyclingListFollowsItsCount) {
    UIRecycleList& list = MakeList(3);
    slider->JumpTo(2);
    Frame();
    EXPECT_EQ(list.LiveRows().size(), 3u);
    list.ScrollToRow(2);  // a short list does not scroll
    EXPECT_NEAR(listContent->anchoredPosition().y, 0.f, 0.01f);
    list.SetCount(40);
    Frame();
    list.ScrollToRow(30);
    Frame();
    ASSERT_NE(list.RowAt(30), nullptr);
    // Forty rows are 4800 high and leave 4800 - 1920 = 2880 to scroll, so the list cannot bring
    // row 30 to the top at 3600. It stops up to 720 short, hence the wide tolerance, and row 30 is
    // still in view.
    EXPECT_NEAR(listContent->anchoredPosition().y, 30 * 120.f - 0.f, 1200.f);  // as far as the end allows
    list.SetCount(0);
    Frame();
    EXPECT_TRUE(list.LiveRows().empty());
}

TEST_F(PageSliderTest, AListWithoutItsRowTemplateStaysEmptyAndSaysSoOnce) {
    UIRecycleList& list = MakeList(0);
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // Takes away the template that MakeList set, which leaves the path as the sole way to get
    // rows. Starting from a count of 0 made sure no row had been built from the good template
    // before.
    list.SetRowTemplate(Template());
    list.m_rowTemplate = "UI/1080/Parts/NoSuchRow";
    list.SetCount(50);
    Frames(5);
    // Removed before the assertions, because a failed ASSERT returns at once and the sink holds a
    // reference to the local vector.
    Log::RemoveSink(sink);
    EXPECT_TRUE(list.LiveRows().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchRow"), std::string::npos);
}

// Five tabs, each with a button and an on/off look whose marker shows when selected.
class TabControlTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // A page below, as the hub is, so a tip that closes does not leave the scene.
        auto& hub = Rect("Hub", mainCanvas->transform()).gameObject().AddComponent<UIPage>();
        hub.m_isScenePage = true;
        hub.Show();
        RectTransform& barRt = Rect("TabBar", mainCanvas->transform());
        barRt.SetAnchors({0.f, 0.f}, {1.f, 0.f});
        barRt.SetPivot({0.5f, 0.f});
        barRt.SetSizeDelta({0.f, 200.f});
        bar = &barRt.gameObject().AddComponent<UITabControl>();
        for (int i = 0; i < 5; ++i) {
            RectTransform& item = Rect("Tab" + std::to_string(i), barRt);
            // Each tab takes a fifth of the bar; tab 2 spans 0.4 to 0.6 of its width.
            item.SetAnchors({0.2f * static_cast<float>(i), 0.f}, {0.2f * static_cast<float>(i + 1), 1.f});
            item.gameObject().AddComponent<Image>();
            item.gameObject().AddComponent<Button>();
            RectTransform& marker = Rect("Selected", item);
            marker.gameObject().SetActive(false);
            auto& look = item.gameObject().AddComponent<UIOnOff>();
            look.m_onObject = &marker.gameObject();
            bar->m_items.emplace_back(&item.gameObject().AddComponent<UITabControlItem>());
        }
        // Connected before the first SelectItem, so an empty list of changes afterwards proves
        // that selecting from code raises no event.
        bar->m_OnSelectChanged.Add([this](int i) { changes.push_back(i); });
        // UIOnOff shows its off state when it starts. The frame gets that over with before tab 2
        // is selected and its marker comes on.
        Frame();
        bar->SelectItem(2);
        Frame();
    }
    void TapTab(int i) { Tap(CenterOf(bar->m_items[static_cast<size_t>(i)]->gameObject())); }
    bool Marked(int i) const {
        return bar->m_items[static_cast<size_t>(i)]->transform().Find("Selected")->gameObject().activeSelf();
    }

    UITabControl* bar = nullptr;
    std::vector<int> changes;
};

// SetUp only appends the items to the bar and sets neither of these fields, so both links have to
// be filled in once the components run.
TEST_F(TabControlTest, ItemsKnowTheirBarAndPlace) {
    for (int i = 0; i < bar->Count(); ++i) {
        EXPECT_EQ(bar->m_items[static_cast<size_t>(i)]->m_index, i);
        EXPECT_EQ(bar->m_items[static_cast<size_t>(i)]->m_tabbar.Get(), bar);
    }
}

TEST_F(TabControlTest, TappingATabSelectsItOnceAndTheSelectedOneRaisesNothing) {
    EXPECT_TRUE(changes.empty());  // SelectItem raises nothing
    EXPECT_TRUE(Marked(2));
    TapTab(4);
    EXPECT_EQ(changes, (std::vector<int>{4}));
    EXPECT_EQ(bar->SelectedIndex(), 4);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Marked(i), i == 4) << i;
    TapTab(4);
    EXPECT_EQ(changes, (std::vector<int>{4}));
    // The second tap changes nothing, yet it still clicks: the sound belongs to the press and not
    // to the selection.
    EXPECT_EQ(sounds, (std::vector<std::string>{"ui_click", "ui_click"}));
}

TEST_F(TabControlTest, TheBlockedFirstTabShowsTheWaitTipAndChangesNothing) {
    bar->m_temp = true;
    TapTab(0);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(bar->SelectedIndex(), 2);
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(0));
    // Asserted and not just expected, since the lines below read through these references.
    ASSERT_TRUE(MessageTips::m_currentTips);
    ASSERT_TRUE(MessageTips::m_currentTips->m_text);
    EXPECT_EQ(MessageTips::m_currentTips->m_text->text(), "PLEASE WAIT A MOMENT!");
    Seconds(2.2f);
    EXPECT_FALSE(MessageTips::m_currentTips);  // gone after its two seconds
    // Unblocked, the same tap selects it.
    bar->m_temp = false;
    TapTab(0);
    EXPECT_EQ(changes, (std::vector<int>{0}));
}

TEST_F(TabControlTest, OnOffMovesEveryTargetItHas) {
    GameObject& go = GameObject::Create("Switch", &mainCanvas->transform());
    auto& rt = go.AddComponent<RectTransform>();
    auto& img = go.AddComponent<Image>();
    RectTransform& knob = Rect("Knob", rt);
    RectTransform& light = Rect("Light", rt);
    auto& lightImg = light.gameObject().AddComponent<Image>();
    auto& look = go.AddComponent<UIOnOff>();
    look.m_colorImage = &img;
    look.m_spriteImage = &lightImg;
    look.m_offSprite = "Sprite/ui/off";
    look.m_onSprite = "Sprite/ui/on";
    look.m_moveTarget = &knob;
    look.m_offPosition = {-40.f, 0.f, 0.f};
    look.m_onPosition = {40.f, 0.f, 0.f};
    look.m_sizeTarget = &light;
    look.m_offSize = {10.f, 10.f};
    look.m_onSize = {30.f, 20.f};
    look.m_scaleTarget = &rt;
    look.m_offScale = Vector3(1.f);
    look.m_onScale = Vector3(1.2f);
    Frame();  // Start shows the off state at once
    EXPECT_EQ(knob.localPosition(), Vector3(-40.f, 0.f, 0.f));
    // No colours were given, so the white here and the green below are the component's own
    // defaults.
    EXPECT_EQ(img.color(), Color::White());
    EXPECT_EQ(lightImg.sprite(), "Sprite/ui/off");
    look.SetState(true);
    EXPECT_EQ(img.color(), (Color{0.f, 1.f, 0.f, 1.f}));
    EXPECT_EQ(lightImg.sprite(), "Sprite/ui/on");
    EXPECT_EQ(light.sizeDelta(), Vector2(30.f, 20.f));  // at once
    Frames(6);
    EXPECT_GT(knob.localPosition().x, -40.f);
    // The upper bound of 80 lets the knob swing past its goal of 40 on the way; the test demands
    // only that it has left the start and ends exactly in place.
    EXPECT_LT(knob.localPosition().x, 40.f + 40.f);
    Seconds(0.3f);
    EXPECT_NEAR(knob.localPosition().x, 40.f, 1e-3f);
    EXPECT_NEAR(rt.localScale().x, 1.2f, 1e-4f);
    // The first colour is for off and the second for on. Setting them leaves the picture green
    // until the next SetState, which then draws the new off colour, black.
    look.SetThemeColor(Color::Black(), Color::White());
    EXPECT_EQ(img.color(), (Color{0.f, 1.f, 0.f, 1.f}));  // not redrawn
    look.SetState(false);
    EXPECT_EQ(img.color(), Color::Black());
}

}  // namespace
