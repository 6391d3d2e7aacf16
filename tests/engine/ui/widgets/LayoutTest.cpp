/*
 * Checks layout results as plain numbers: a test builds a small tree of rectangles, attaches
 * layout groups or fitters, lets the engine run a frame and compares the boxes with sums worked
 * out by hand. The fixture supplies a canvas and a fixed-width text measurer, so label sizes need
 * no real font. Setters only describe the wanted layout, so sizes are read after Frame() or an
 * immediate rebuild. The table-driven tests clear the engine and make a new canvas before each
 * case, so nothing from one case takes part in the next.
 */
#include "../UiTestSupport.h"

#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiTest;

namespace {

class LayoutTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        UISystem::Current().SetTextMeasurer(&measurer);
        canvas = &MakeCanvas();
    }
    void TearDown() override {
        engine.Clear();  // while the measurer the fields ask is still alive
        // The measurer is a member of this fixture and dies with it, so the UI system must not
        // keep the pointer for the next test.
        UISystem::Current().SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    void Frame() { engine.Tick(1.f / 60.f); }

    // A child with a fixed preferred size.
    RectTransform& Item(Transform& parent, const std::string& name, float w, float h, float flexW = -1.f) {
        // The child starts at 10 x 10, a size none of the checks expect, so a right answer can
        // only come from the layout pass.
        RectTransform& rt = MakeRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
        auto& le = rt.gameObject().AddComponent<LayoutElement>();
        le.SetPreferredWidth(w);
        le.SetPreferredHeight(h);
        // Left at -1, the child claims no share of spare room: "Fixed" in the row test stays at
        // its preferred 100 while its neighbours grow.
        le.SetFlexibleWidth(flexW);
        return rt;
    }
    // An element's rectangle in its parent's space: left, bottom, width, height.
    static Vector4 Box(const RectTransform& rt) {
        // The rect is measured from the element's own pivot and localPosition places that pivot in
        // the parent, so their sum is the lower left corner. A box 100 wide with a centred pivot
        // has r.x = -50; with the pivot at 150 its left edge is at 100.
        Rect r = rt.rect();
        Vector3 p = rt.localPosition();
        // In the result z is the width and w the height, so y + w gives the top edge, which the
        // column and grid tests rely on.
        return {p.x + r.x, p.y + r.y, r.width, r.height};
    }

    uitest::FixedWidthMeasurer measurer;
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, ColumnWithFitterStacksChildrenFromTheTop) {
    // A list's content: anchored at the top of its parent, as tall as its rows.
    RectTransform& content = MakeRect("Content", canvas->transform(), {0.f, 1.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f},
                                      {0.5f, 1.f});
    auto& group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the sums below show: 30 and 40 add to the height,
    // 10 and 20 come off the width.
    group.SetPadding({10.f, 20.f, 30.f, 40.f});
    group.SetSpacing(5.f);
    group.SetChildForceExpandHeight(false);
    content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform& a = Item(content, "A", 100.f, 50.f);
    RectTransform& hidden = Item(content, "Hidden", 100.f, 500.f);
    // An inactive child must cost neither its 500 of height nor a gap: the total is 30 + 50 + 5 +
    // 70 + 40 = 195, with a single spacing of 5.
    hidden.gameObject().SetActive(false);
    RectTransform& b = Item(content, "B", 100.f, 70.f);
    Frame();

    EXPECT_FLOAT_EQ(content.rect().height, 30.f + 50.f + 5.f + 70.f + 40.f);
    // The rect's y is its bottom edge, so the top is y plus height. Rows are measured down from
    // here because the list hangs from its top edge.
    float top = content.rect().y + content.rect().height;  // in the content's space
    Vector4 boxA = Box(a), boxB = Box(b);
    EXPECT_FLOAT_EQ(boxA.y + boxA.w, top - 30.f);
    EXPECT_FLOAT_EQ(boxB.y + boxB.w, top - 30.f - 50.f - 5.f);
    // Stretched across, inside the padding.
    EXPECT_FLOAT_EQ(boxA.x, content.rect().x + 10.f);
    EXPECT_FLOAT_EQ(boxA.z, 1080.f - 10.f - 20.f);

    // A row appearing moves the others and grows the content.
    hidden.gameObject().SetActive(true);
    Frame();
    // The returning row adds its 500 and one more gap of 5, taking the height from 195 to 700.
    EXPECT_FLOAT_EQ(content.rect().height, 30.f + 50.f + 5.f + 500.f + 5.f + 70.f + 40.f);
}

TEST_F(LayoutTest, RowSharesSpareRoomByFlexibleSize) {
    RectTransform& row = MakeBox("Row", canvas->transform(), 0.f, 0.f, 700.f, 100.f);
    auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    // Forced expansion is switched off so that only the flexible sizes decide who gets the spare
    // width.
    group.SetChildForceExpandWidth(false);
    group.SetSpacing(10.f);
    RectTransform& fixed = Item(row, "Fixed", 100.f, 40.f);
    RectTransform& one = Item(row, "One", 100.f, 40.f, 1.f);
    RectTransform& three = Item(row, "Three", 100.f, 40.f, 3.f);
    Frame();
    // 700 - 300 preferred - 20 spacing = 380 spare: a quarter and three quarters.
    EXPECT_FLOAT_EQ(Box(fixed).z, 100.f);
    EXPECT_FLOAT_EQ(Box(one).z, 100.f + 95.f);
    EXPECT_FLOAT_EQ(Box(three).z, 100.f + 285.f);
    // The third child starts after the first (100), a gap (10), the widened second (100 + 95) and
    // another gap (10), which makes 315.
    EXPECT_FLOAT_EQ(Box(three).x, 100.f + 10.f + 195.f + 10.f);
    // Heights follow the row (force expand height is on by default).
    EXPECT_FLOAT_EQ(Box(one).w, 100.f);
}

TEST_F(LayoutTest, RowWithoutControlOnlyMovesAndAlignsChildren) {
    RectTransform& row = MakeBox("Row", canvas->transform(), 0.f, 0.f, 500.f, 100.f);
    auto& group = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    // With control off, the group may place the children but must leave their sizes alone. That is
    // why these are plain rects without a LayoutElement.
    group.SetChildControlWidth(false);
    group.SetChildControlHeight(false);
    group.SetChildForceExpandWidth(false);
    group.SetChildForceExpandHeight(false);
    group.SetChildAlignment(TextAnchor::MiddleCenter);
    RectTransform& a = MakeRect("A", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 40.f});
    RectTransform& b = MakeRect("B", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 60.f});
    Frame();
    EXPECT_FLOAT_EQ(Box(a).z, 100.f);  // sizes kept
    EXPECT_FLOAT_EQ(Box(b).w, 60.f);
    // The children take 100 + 200 of the 500 with no spacing set, leaving 200. Centring puts 100
    // of it before A, and B follows directly at 100 + 100 = 200.
    EXPECT_FLOAT_EQ(Box(a).x, 100.f);  // 200 spare, half of it on the left
    EXPECT_FLOAT_EQ(Box(b).x, 200.f);
    // A is 40 tall in a row of 100, so (100 - 40) / 2 = 30 remains below it.
    EXPECT_FLOAT_EQ(Box(a).y, 30.f);   // centred up and down
}

TEST_F(LayoutTest, NestedGroupsReportTheirContents) {
    RectTransform& column = MakeRect("Column", canvas->transform(), {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f}, {0.f, 0.f},
                                     {0.f, 1.f});
    auto& vg = column.gameObject().AddComponent<VerticalLayoutGroup>();
    vg.SetChildForceExpandHeight(false);
    vg.SetChildForceExpandWidth(false);
    auto& fit = column.gameObject().AddComponent<ContentSizeFitter>();
    fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // The row's own 10 x 10 must not matter: the column has to ask the inner group for its
    // preferred size, not read the rect.
    RectTransform& row = MakeRect("Row", column, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {10.f, 10.f});
    auto& hg = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    hg.SetSpacing(8.f);
    Item(row, "A", 120.f, 30.f);
    Item(row, "B", 80.f, 45.f);
    Frame();
    // Along the row the sizes add up, 120 + 8 + 80 = 208; across it the tallest child counts, so
    // the height is 45 and not 75.
    EXPECT_FLOAT_EQ(column.rect().width, 208.f);
    EXPECT_FLOAT_EQ(column.rect().height, 45.f);
}

TEST_F(LayoutTest, FitterSizesALabelToItsText) {
    RectTransform& rt = MakeBox("Label", canvas->transform(), 0.f, 0.f, 10.f, 10.f);
    auto& text = rt.gameObject().AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("hello");
    auto& fit = rt.gameObject().AddComponent<ContentSizeFitter>();
    fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fit.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Frame();
    // The measurer makes each character half the font size wide and a line as tall as the font
    // size: at size 40, five characters are 100 x 40.
    EXPECT_FLOAT_EQ(rt.rect().width, 5 * 20.f);
    EXPECT_FLOAT_EQ(rt.rect().height, 40.f);
    text.SetText("hello, world");
    // No frame runs after the text change, so the new width of 240 shows that the immediate
    // rebuild does the whole job by itself.
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    EXPECT_FLOAT_EQ(rt.rect().width, 12 * 20.f);
}

TEST_F(LayoutTest, GridFillsRowsFromItsStartCorner) {
    struct Case {
        const char* what;
        GridLayoutGroup::Constraint constraint;
        int count;
        GridLayoutGroup::Corner corner;
        int index;          // the child looked at
        Vector2 expected;   // its cell's top-left, from the grid's top-left (x right, y down)
    };
    using C = GridLayoutGroup::Constraint;
    using K = GridLayoutGroup::Corner;
    // Three cells need 3 * 100 + 2 * 10 = 320 of the 350, while four would need 430. Child 4 is
    // then in the second row and second column, at (110, 110). With two columns child 5 is in the
    // third row, at (110, 220). From the upper right, child 0 takes the third column, at 220.
    const Case cases[] = {
        {"flexible: 3 fit across 350", C::Flexible, 7, K::UpperLeft, 4, {110.f, 110.f}},
        {"fixed 2 columns", C::FixedColumnCount, 7, K::UpperLeft, 5, {110.f, 220.f}},
        {"from the upper right", C::Flexible, 7, K::UpperRight, 0, {220.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        canvas = &MakeCanvas();
        RectTransform& grid = MakeRect("Grid", canvas->transform(), {0.f, 1.f}, {0.f, 1.f}, {0.f, 0.f},
                                       {350.f, 0.f}, {0.f, 1.f});
        auto& g = grid.gameObject().AddComponent<GridLayoutGroup>();
        g.SetCellSize({100.f, 100.f});
        g.SetSpacing({10.f, 10.f});
        g.SetConstraint(c.constraint);
        // Set in every case, but the flexible ones must ignore it and still come out with three
        // columns.
        g.SetConstraintCount(2);
        g.SetStartCorner(c.corner);
        grid.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
        std::vector<RectTransform*> cells;
        for (int i = 0; i < c.count; ++i)
            cells.push_back(&MakeRect("Cell" + std::to_string(i), grid, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1, 1}));
        Frame();
        Vector4 box = Box(*cells[static_cast<size_t>(c.index)]);
        // Cells are placed in a space where y points up, while the expected offsets count
        // downwards, hence the distance from the top edge.
        float gridTop = grid.rect().y + grid.rect().height;
        EXPECT_FLOAT_EQ(box.x - grid.rect().x, c.expected.x);
        EXPECT_FLOAT_EQ(gridTop - (box.y + box.w), c.expected.y);
        EXPECT_FLOAT_EQ(box.z, 100.f);
        int columns = c.constraint == C::FixedColumnCount ? 2 : 3;
        // Division rounded up, so a part-filled last row counts: 7 children make 3 rows of three
        // columns or 4 rows of two.
        int rows = (c.count + columns - 1) / columns;
        // Each row brings 100 plus a gap of 10, except that the last has no gap below it: 3 rows
        // give 320, 4 give 430.
        EXPECT_FLOAT_EQ(grid.rect().height, rows * 110.f - 10.f);
    }
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    using M = AspectRatioFitter::AspectMode;
    struct Case {
        M mode;
        Vector2 expected;  // in a 400 x 300 parent, starting at 200 x 100, ratio 2
    };
    // In the 400 x 300 parent, fitting is limited by the width, 400 / 2 = 200 tall, which stays
    // within 300. Enveloping is limited by the height instead: 300 * 2 = 600 wide, as 400 x 200
    // would leave part of the parent uncovered.
    for (Case c : {Case{M::WidthControlsHeight, {200.f, 100.f}}, Case{M::HeightControlsWidth, {200.f, 100.f}},
                   Case{M::FitInParent, {400.f, 200.f}}, Case{M::EnvelopeParent, {600.f, 300.f}}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        engine.Clear();
        canvas = &MakeCanvas();
        RectTransform& parent = MakeBox("Parent", canvas->transform(), 0.f, 0.f, 400.f, 300.f);
        // A height of 160 breaks the ratio on purpose, so the width-driven case has to change it
        // to 200 / 2 = 100.
        RectTransform& rt = MakeRect("Picture", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {200.f, 160.f});
        // Here the height is the input, so the width starts wrong at 50 and must become 100 * 2 =
        // 200.
        if (c.mode == M::HeightControlsWidth) rt.SetSizeDelta({50.f, 100.f});
        auto& fit = rt.gameObject().AddComponent<AspectRatioFitter>();
        fit.SetAspectMode(c.mode);
        fit.SetAspectRatio(2.f);
        Frame();
        EXPECT_FLOAT_EQ(rt.rect().width, c.expected.x);
        EXPECT_FLOAT_EQ(rt.rect().height, c.expected.y);
    }
}

}  // namespace
