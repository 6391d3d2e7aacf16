/*
 * Pins down how anchors, pivot, anchored position and size combine into a rectangle, and how that
 * rectangle reacts to later changes. The tests hang children under a parent of known size at the
 * world origin, call setters and compare world corners with numbers worked out by hand. No layout
 * pass is run in between, so a getter must reflect the setters before it at once. Further tests
 * cover taking over from a plain transform, scaled parents and the refusal of non-finite input.
 */
#include "UiTestSupport.h"

#include "engine/core/Log.h"

#include <functional>
#include <limits>

using namespace engine;
using uitest::UiTest;

namespace {

// Supplies the shared parent. With the default pivot it spans -200 to 200 across and -100 to 100
// up, the edges from which the expected corners are calculated.
class RectTransformTest : public UiTest {
protected:
    // A 400 x 200 parent centred on the world origin (plain root object, so world = its local space).
    RectTransform& MakeParent(Vector2 pivot = {0.5f, 0.5f}) {
        GameObject& go = GameObject::Create("Parent");
        RectTransform& rt = go.AddComponent<RectTransform>();
        rt.SetPivot(pivot);
        rt.SetSizeDelta({400.f, 200.f});
        rt.SetAnchoredPosition({0.f, 0.f});
        return rt;
    }
};

// Compares with a tolerance because the corners come out of float arithmetic. The label names the
// case in the failure output, as the line reported is the one in here.
void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The five layout inputs of a child and the rectangle they must produce under the 400 x 200
// parent.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector2 size;         // expected rect size
    Vector2 bottomLeft;   // expected world corner
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheRectangle) {
    // Size is the anchor span times the parent size plus sizeDelta; the pivot sits at
    // anchoredPosition from the anchor. For the top-right case the anchor is (200, 100), the pivot
    // lands on (190, 90), and taking off the 60 x 40 size gives the corner (130, 50). For the full
    // stretch, 400 - 20 and 200 - 10 give 380 x 190.
    const LayoutCase cases[] = {
        {"point anchor at centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10.f, 20.f}, {100.f, 50.f},
         {100.f, 50.f}, {-40.f, -5.f}},
        {"point anchor bottom-left, pivot bottom-left", {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f}, {5.f, 5.f},
         {50.f, 50.f}, {50.f, 50.f}, {-195.f, -95.f}},
        {"point anchor top-right, pivot top-right", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f}, {-10.f, -10.f},
         {60.f, 40.f}, {60.f, 40.f}, {130.f, 50.f}},
        {"full stretch with a margin", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -10.f},
         {380.f, 190.f}, {-190.f, -95.f}},
        {"stretch across, fixed height at the bottom", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 8.f},
         {0.f, 30.f}, {400.f, 30.f}, {-200.f, -92.f}},
        {"stretch over the right half", {0.5f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, {0.f, 0.f},
         {200.f, 200.f}, {0.f, -100.f}},
    };
    for (const auto& c : cases) {
        RectTransform& parent = MakeParent();
        RectTransform& rt = MakeRect("Child", parent, c.anchorMin, c.anchorMax, c.anchoredPosition, c.sizeDelta, c.pivot);
        ExpectNear(rt.rect().size(), c.size, c.name);
        // The local rectangle is measured from the pivot, so its lower corner is the pivot
        // fraction of the size, negated.
        ExpectNear(rt.rect().min(), -c.pivot * c.size, c.name);
        // Corners run from bottom-left through top-left and top-right to bottom-right, so 0 and 2
        // are the opposite ends of the rectangle.
        auto corners = rt.GetWorldCorners();
        ExpectNear(Vector2(corners[0]), c.bottomLeft, c.name);
        ExpectNear(Vector2(corners[2]), c.bottomLeft + c.size, c.name);
        ExpectNear(rt.anchoredPosition(), c.anchoredPosition, c.name);
        // Each case builds its own parent, so the old one is removed at once rather than left for
        // the next round.
        DestroyImmediate(parent.gameObject());
    }
}

TEST_F(RectTransformTest, OffsetsMoveTheEdgesFromTheAnchors) {
    RectTransform& parent = MakeParent();
    // The uneven pivot matters: moving one edge changes both size and position, and a wrong pivot
    // share would be hidden by a centred one.
    RectTransform& rt = MakeRect("Child", parent, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f}, {0.25f, 0.75f});
    rt.SetOffsetMin({10.f, 20.f});
    rt.SetOffsetMax({-30.f, -40.f});
    // Read only after both setters have run, so this also shows that moving the upper edges left
    // the lower ones in place.
    ExpectNear(rt.offsetMin(), {10.f, 20.f}, "offsetMin");
    ExpectNear(rt.offsetMax(), {-30.f, -40.f}, "offsetMax");
    auto corners = rt.GetWorldCorners();
    // The anchors are the parent's corners: (-200 + 10, -100 + 20) here, and (200 - 30, 100 - 40)
    // for the opposite corner.
    ExpectNear(Vector2(corners[0]), {-190.f, -80.f}, "bottom-left");
    ExpectNear(Vector2(corners[2]), {170.f, 60.f}, "top-right");
    // With fixed anchors sizeDelta is offsetMax minus offsetMin: -30 - 10 and -40 - 20.
    ExpectNear(rt.sizeDelta(), {-40.f, -60.f}, "sizeDelta");
}

TEST_F(RectTransformTest, ChildrenKeepTheirAnchoredPlaceWhenTheParentResizes) {
    RectTransform& parent = MakeParent();
    RectTransform& stretched = MakeRect("Stretched", parent, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {-20.f, -20.f});
    RectTransform& corner = MakeRect("Corner", parent, {1.f, 1.f}, {1.f, 1.f}, {-5.f, -5.f}, {30.f, 30.f}, {1.f, 1.f});
    // A grandchild pinned to the stretched child's left edge follows it too.
    RectTransform& grandchild =
        MakeRect("Grandchild", stretched, {0.f, 0.5f}, {0.f, 0.5f}, {3.f, 0.f}, {10.f, 10.f}, {0.f, 0.5f});

    // Only the parent is touched. The children must follow from their anchors, including the
    // grandchild, whose own parent changes size only as a consequence.
    parent.SetSizeDelta({800.f, 600.f});

    ExpectNear(stretched.rect().size(), {780.f, 580.f}, "stretched size");
    ExpectNear(corner.anchoredPosition(), {-5.f, -5.f}, "corner anchored position");
    ExpectNear(Vector2(corner.GetWorldCorners()[2]), {395.f, 295.f}, "corner top-right");
    // The stretched child's left edge is now at -390, and 3 further in gives -387. Vertically the
    // 10 high box is centred on 0, so it starts at -5.
    ExpectNear(Vector2(grandchild.GetWorldCorners()[0]), {-387.f, -5.f}, "grandchild bottom-left");

    // A pivot change on the parent moves its rectangle, and the children with it.
    parent.SetPivot({0.f, 0.f});
    // The parent's anchored position is still 0, so with the new pivot it spans 0 to 800 and 0 to
    // 600. The corner child stays 5 inside the far corner.
    ExpectNear(Vector2(corner.GetWorldCorners()[2]), {795.f, 595.f}, "corner after pivot change");
}

TEST_F(RectTransformTest, PivotAndAnchorChangesKeepTheAnchoredPosition) {
    RectTransform& parent = MakeParent();
    RectTransform& rt = MakeRect("Child", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {10.f, 0.f}, {100.f, 100.f});
    // Anchored position is the value that is kept, so the rectangle itself moves: its lower left
    // corner goes from (-40, -50) to (10, 0).
    rt.SetPivot({0.f, 0.f});
    ExpectNear(rt.anchoredPosition(), {10.f, 0.f}, "after pivot");
    ExpectNear(Vector2(rt.GetWorldCorners()[0]), {10.f, 0.f}, "pivot corner sits on the anchor");
    rt.SetAnchors({0.f, 0.f}, {0.f, 0.f});
    ExpectNear(rt.anchoredPosition(), {10.f, 0.f}, "after anchors");
    // The anchor is now the parent's corner (-200, -100), and the unchanged 10 across is added to
    // it.
    ExpectNear(Vector2(rt.GetWorldCorners()[0]), {-190.f, -100.f}, "moved to the new anchor");
}

TEST_F(RectTransformTest, InsetFromEachParentEdge) {
    struct Case {
        RectTransform::Edge edge;
        Vector2 expectMin, expectMax;  // world rectangle along the inset axis (other axis untouched)
        int axis;
    };
    const Case cases[] = {
        {RectTransform::Edge::Left, {-190.f, 0.f}, {-140.f, 0.f}, 0},
        {RectTransform::Edge::Right, {140.f, 0.f}, {190.f, 0.f}, 0},
        {RectTransform::Edge::Bottom, {0.f, -90.f}, {0.f, -40.f}, 1},
        {RectTransform::Edge::Top, {0.f, 40.f}, {0.f, 90.f}, 1},
    };
    for (const auto& c : cases) {
        RectTransform& parent = MakeParent();
        RectTransform& rt = MakeRect("Child", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {20.f, 20.f}, {0.3f, 0.7f});
        // An inset of 10 and a size of 50 from the left edge give -200 + 10 = -190 to -140. From
        // the right the same values count inwards, giving 140 to 190. The old centre anchors and
        // the uneven pivot must not shift the result.
        rt.SetInsetAndSizeFromParentEdge(c.edge, 10.f, 50.f);
        auto corners = rt.GetWorldCorners();
        // Only the inset axis is compared, which is why the other component in the table is just
        // 0.
        EXPECT_NEAR(corners[0][c.axis], c.expectMin[c.axis], 1e-3f) << static_cast<int>(c.edge);
        EXPECT_NEAR(corners[2][c.axis], c.expectMax[c.axis], 1e-3f) << static_cast<int>(c.edge);
        DestroyImmediate(parent.gameObject());
    }
}

TEST_F(RectTransformTest, ReplacingThePlainTransformKeepsThePose) {
    GameObject& go = GameObject::Create("Moved");
    go.transform().SetLocalPosition({12.f, 34.f, 5.f});
    go.transform().SetLocalScale({2.f, 2.f, 1.f});
    RectTransform& rt = go.AddComponent<RectTransform>();
    // The object's transform is now the new component, so code that asks the object for its
    // transform reaches the same instance.
    EXPECT_EQ(&go.transform(), &rt);
    EXPECT_EQ(rt.localPosition(), Vector3(12.f, 34.f, 5.f));
    EXPECT_EQ(rt.localScale(), Vector3(2.f, 2.f, 1.f));
    // Moving it like any transform (a tween does) is what anchoredPosition then reports.
    rt.SetLocalPosition({1.f, 2.f, 5.f});
    ExpectNear(rt.anchoredPosition(), {1.f, 2.f}, "anchored after a move");
    rt.SetAnchoredPosition({7.f, 8.f});
    // Anchored position covers x and y only; the depth of 5 has to survive. Without a parent and
    // with zero anchored offset at the origin, x and y match the local position.
    EXPECT_EQ(rt.localPosition(), Vector3(7.f, 8.f, 5.f));
}

TEST_F(RectTransformTest, ScaledAndNestedParentsCarryTheWorldCorners) {
    RectTransform& parent = MakeParent();
    parent.SetLocalScale({2.f, 2.f, 1.f});
    parent.SetLocalPosition({100.f, 0.f, 0.f});
    RectTransform& child = MakeRect("Child", parent, {1.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {10.f, 10.f}, {1.f, 0.f});
    // The parent's bottom-right corner: (100 + 2 * 200, 2 * -100).
    auto corners = child.GetWorldCorners();
    ExpectNear(Vector2(corners[3]), {500.f, -200.f}, "bottom-right");
    // The parent's scale applies to the child's size as well: 10 units become 20, so the opposite
    // corner is at 500 - 20 and -200 + 20.
    ExpectNear(Vector2(corners[1]), {480.f, -180.f}, "top-left");
}

TEST_F(RectTransformTest, NonFiniteValuesAreRefusedWithAnError) {
    RectTransform& parent = MakeParent();
    RectTransform& rt = MakeRect("Child", parent, {0.f, 0.f}, {1.f, 1.f}, {5.f, 5.f}, {-10.f, -10.f});
    RectTransform& grandchild = MakeRect("Grandchild", rt, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Kept as callables so that nothing runs before the log sink is in place. Several calls mix a
    // finite and a bad component, and must be refused whole rather than applied in part.
    const std::function<void()> bad[] = {
        [&] { rt.SetSizeDelta({nan, 1.f}); },
        [&] { rt.SetAnchoredPosition({0.f, inf}); },
        [&] { rt.SetAnchorMin({nan, nan}); },
        [&] { rt.SetAnchors({0.f, 0.f}, {inf, 1.f}); },
        [&] { rt.SetPivot({nan, 0.f}); },
        [&] { rt.SetOffsetMax({-inf, 0.f}); },
        [&] { parent.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, nan); },
    };
    int errors = 0;
    // Counts error messages only; the comparison adds 1 or 0. The sink refers to the local
    // counter, so it must be removed before the test ends.
    int sink = Log::AddSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    Log::SetStderr(false);
    for (auto& call : bad) call();
    Log::SetStderr(true);
    Log::RemoveSink(sink);
    // One error for each refused call, even where both components are bad.
    EXPECT_EQ(errors, static_cast<int>(std::size(bad)));
    ExpectNear(rt.rect().size(), {390.f, 190.f}, "size untouched");
    ExpectNear(rt.anchoredPosition(), {5.f, 5.f}, "position untouched");
    // The last bad call targets the parent, whose size would have passed down through both
    // stretched levels. 400 - 10 and 200 - 10 show that it did not.
    ExpectNear(grandchild.rect().size(), {390.f, 190.f}, "children untouched");
}

}  // namespace
