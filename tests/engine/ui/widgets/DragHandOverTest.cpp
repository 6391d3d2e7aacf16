// Scroll views inside scroll views: a drag goes by its first direction to the nearest view that moves
// that way, as on a phone a list on a row of pages scrolls up and down while the pages swipe sideways.
#include "../UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

#include <vector>

using namespace engine;
using uitest::UiTest;

namespace {

// Three 400 x 600 pages side by side in a horizontal view; on the first page a vertical list of 2000.
class DragHandOverTest : public UiTest {
public:
    // Builds the tree from the outside in: view, content, first page, list view, rows. The pages
    // view spans x 300 to 700 and y 600 to 1200, so the tests' press at (500, 700) lies within the
    // pages, the list and the row at once.
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas();
        RectTransform& pagesView = MakeBox("Pages", canvas.transform(), 300.f, 600.f, 400.f, 600.f);
        pagesView.gameObject().AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});
        pagesView.gameObject().AddComponent<RectMask2D>();
        // Anchored and pivoted on the left edge, so an x of 0 shows the first page and a negative
        // x brings in the pages to its right.
        pagesContent = &MakeRect("Content", pagesView, {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.f}, {1200.f, 0.f}, {0.f, 0.5f});
        RectTransform& page0 = MakeRect("Page0", *pagesContent, {0.f, 0.f}, {0.f, 1.f}, {0.f, 0.f}, {400.f, 0.f}, {0.f, 0.5f});
        pages = &pagesView.gameObject().AddComponent<ScrollRect>();
        pages->SetContent(pagesContent);
        pages->SetVertical(false);
        // Without inertia the content does not glide on after the release, so the positions read
        // after a drag come from the drag alone.
        pages->SetInertia(false);

        RectTransform& listView = MakeRect("List", page0, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        listView.gameObject().AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});
        // Anchored and pivoted on the top edge, so y is 0 at the start of the list and grows as
        // the rows move up.
        listContent = &MakeRect("Rows", listView, {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 2000.f}, {0.5f, 1.f});
        Image& row = MakeImage("Row", *listContent, 0, 0, 10, 10);
        row.gameObject().AddComponent<Button>().onClick.Add([this] { ++clicks; });
        // MakeImage places a small box by its bottom-left corner. The row is re-anchored here to
        // cover the full 2000 units of the content, which puts a clickable button under the press
        // point.
        auto& rowRt = dynamic_cast<RectTransform&>(row.transform());
        rowRt.SetAnchors({0.f, 1.f}, {1.f, 1.f});
        rowRt.SetPivot({0.5f, 1.f});
        rowRt.SetSizeDelta({0.f, 2000.f});
        rowRt.SetAnchoredPosition({0.f, 0.f});
        list = &listView.gameObject().AddComponent<ScrollRect>();
        list->SetContent(listContent);
        list->SetHorizontal(false);
        list->SetInertia(false);
        Frame();
    }

    void Frame() { engine.Tick(1.f / 60.f); }
    // Presses, moves in equal steps and releases at the last point, with a frame after each event
    // so that each one is handled separately. With a delta of 300 and 10 steps, each move is 30
    // pixels. steps must be at least 1, or the pointer jumps on release without a move.
    void Drag(Vector2 from, Vector2 delta, int steps) {
        Input::FeedPointerDown(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::FeedPointerMove(0, from + delta * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Input::FeedPointerUp(0, from + delta);
        Frame();
    }

    RectTransform* pagesContent = nullptr;
    RectTransform* listContent = nullptr;
    ScrollRect* pages = nullptr;
    ScrollRect* list = nullptr;
    int clicks = 0;
};

TEST_F(DragHandOverTest, TheFirstDirectionPicksTheViewThatMoves) {
    struct Case {
        const char* name;
        Vector2 delta;
        bool listBothWays;  // the list also moves sideways: it takes every drag
        bool listMoves;
        bool pagesMove;
    };
    // The slanted cases show that the larger part of the first movement decides and the rest is
    // not shared out: with (-120, 300) the list scrolls and the pages stay put despite 120 pixels
    // of sideways travel.
    for (const Case& c : std::vector<Case>{{"up", {0.f, 300.f}, false, true, false},
                                           {"mostly up", {-120.f, 300.f}, false, true, false},
                                           {"left", {-300.f, 0.f}, false, false, true},
                                           {"mostly left", {-300.f, 100.f}, false, false, true},
                                           {"left over a list that moves both ways", {-300.f, 0.f}, true, true, false}}) {
        SCOPED_TRACE(c.name);
        list->SetHorizontal(c.listBothWays);
        // Unrestricted movement keeps the ends of the content from cutting a drag short. It
        // matters most for the list's sideways case, where the rows are no wider than their view.
        list->SetMovementType(ScrollRect::MovementType::Unrestricted);
        pages->SetMovementType(ScrollRect::MovementType::Unrestricted);
        // The previous case left both contents displaced. They return to 0 and a frame passes
        // before the starting positions are taken.
        listContent->SetAnchoredPosition({0.f, 0.f});
        pagesContent->SetAnchoredPosition({0.f, 0.f});
        Frame();
        Vector2 listBefore = listContent->anchoredPosition();
        Vector2 pagesBefore = pagesContent->anchoredPosition();
        Drag({500.f, 700.f}, c.delta, 10);
        EXPECT_EQ(listContent->anchoredPosition() != listBefore, c.listMoves);
        EXPECT_EQ(pagesContent->anchoredPosition() != pagesBefore, c.pagesMove);
        if (c.pagesMove) {
            // Nine tenths of the way is expected because the first of the ten steps goes into
            // starting the drag: a delta of -300 moves the pages by about -270.
            EXPECT_NEAR(pagesContent->anchoredPosition().x - pagesBefore.x, c.delta.x * 0.9f, 1.f);
        }
        // The list that moves both ways is dragged sideways, so it has no vertical travel to
        // measure.
        if (c.listMoves && !c.listBothWays) {
            EXPECT_NEAR(listContent->anchoredPosition().y - listBefore.y, c.delta.y * 0.9f, 1.f);
        }
    }
    EXPECT_EQ(clicks, 0);  // no drag clicked the row it began on
}

TEST_F(DragHandOverTest, APressStopsTheGlideOfEveryViewItLandsIn) {
    pages->SetVelocity({-800.f, 0.f});
    list->SetVelocity({0.f, 500.f});
    // The point lies in the list and in the pages around it, so a single press has to reach both
    // views, although a drag would go to one of them.
    Input::FeedPointerDown(0, {500.f, 700.f});
    Frame();
    EXPECT_EQ(pages->velocity(), Vector2(0.f));
    EXPECT_EQ(list->velocity(), Vector2(0.f));
    // Released where it was pressed, so the gesture stays a tap and not a drag.
    Input::FeedPointerUp(0, {500.f, 700.f});
    Frame();
    EXPECT_EQ(clicks, 1);  // a tap still reaches the row
}

// A vertical bar beside a 400 x 600 list whose content grows from short to long.
class ScrollbarTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        Canvas& canvas = MakeCanvas();
        RectTransform& view = MakeBox("Scroll", canvas.transform(), 300.f, 600.f, 400.f, 600.f);
        view.gameObject().AddComponent<Image>().SetColor({1.f, 1.f, 1.f, 0.f});
        viewport = &MakeRect("Viewport", view, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        content = &MakeRect("Content", *viewport, {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 300.f}, {0.5f, 1.f});
        // The bar is a child of the outer view and not of the viewport, so narrowing the viewport
        // does not move it. It is 20 wide and sits along the right edge.
        RectTransform& barRt = MakeRect("Bar", view, {1.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {20.f, 0.f}, {1.f, 0.5f});
        RectTransform& handle = MakeRect("Handle", barRt, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        bar = &barRt.gameObject().AddComponent<Scrollbar>();
        bar->SetHandleRect(&handle);
        // With this direction the value 1 is the top of the track, which matches a normalized
        // position of 1 at the top of the list.
        bar->SetDirection(Scrollbar::Direction::BottomToTop);
        scroll = &view.gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
        scroll->SetViewport(viewport);
        scroll->SetHorizontal(false);
        scroll->SetVerticalScrollbar(bar);
        scroll->SetVerticalScrollbarSpacing(4.f);
        Frame();
    }
    void Frame() { engine.Tick(1.f / 60.f); }

    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    Scrollbar* bar = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollbarTest, VisibilityFollowsItsModeAndTheContent) {
    using V = ScrollRect::ScrollbarVisibility;
    struct Case {
        V mode;
        float contentHeight;
        bool shown;
        float viewportWidth;
    };
    // The view is 600 tall, so a content of 300 fits and one of 1200 needs the bar. Expanding
    // leaves the viewport at 400 while the bar is hidden and takes off the bar and its spacing
    // when it shows: 400 - 20 - 4 = 376.
    for (const Case& c : std::vector<Case>{{V::Permanent, 300.f, true, 400.f},
                                           {V::AutoHide, 300.f, false, 400.f},
                                           {V::AutoHide, 1200.f, true, 400.f},
                                           {V::AutoHideAndExpandViewport, 300.f, false, 400.f},
                                           {V::AutoHideAndExpandViewport, 1200.f, true, 376.f}}) {
        // Packs mode and height into one number for the failure trace: a mode of value 1 with a
        // height of 1200 reads 11200.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10000 + static_cast<int>(c.contentHeight));
        scroll->SetVerticalScrollbarVisibility(c.mode);
        content->SetSizeDelta({0.f, c.contentHeight});
        Frame();
        Frame();
        EXPECT_EQ(bar->gameObject().activeSelf(), c.shown);
        EXPECT_NEAR(viewport->rect().width, c.viewportWidth, 0.01f);
    }
}

TEST_F(ScrollbarTest, TheBarShowsTheShareInViewAndMovesTheList) {
    content->SetSizeDelta({0.f, 2400.f});
    Frame();
    // The size is the share of the content in view: 600 / 2400 = 0.25.
    EXPECT_NEAR(bar->size(), 0.25f, 1e-4f);
    EXPECT_NEAR(bar->value(), 1.f, 1e-4f);  // the top of the list
    bar->SetValue(0.f);
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
    // The bottom of the list is reached when the content has moved up by its height less the
    // viewport's: 2400 - 600 = 1800.
    EXPECT_NEAR(content->anchoredPosition().y, 1800.f, 0.5f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    Frame();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-3f);
    // The handle covers the share in view, halfway along the track.
    RectTransform* handle = bar->handleRect();
    // A handle of size 0.25 leaves 0.75 of the track free. At value 0.5 it starts at 0.5 * 0.75 =
    // 0.375 and ends at 0.375 + 0.25 = 0.625.
    EXPECT_NEAR(handle->anchorMin().y, 0.375f, 1e-3f);
    EXPECT_NEAR(handle->anchorMax().y, 0.625f, 1e-3f);
}

}  // namespace
