/*
 * Checks how canvases are scaled, ordered, faded, clipped and placed in front of a camera. The
 * scaler test calls a static function with plain numbers; the others build a small hierarchy, then
 * either run the layout and read rectangles or have the UI system emit into a draw list and read
 * its commands. Images carry an id in their red channel, which lets the ordering tests recognise
 * them in that list. Layout is run by hand where no frame is ticked before the rectangles are
 * read.
 */
#include "UiTestSupport.h"

#include "engine/camera/Camera.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

#include <variant>

using namespace engine;
using uitest::UiTest;

namespace {

// One row of the table: a screen size, the weight between width (0) and height (1), and the factor
// expected against a 1080x1920 reference.
struct ScalerCase {
    int width, height;
    float match;
    float expected;
};

// Blending logarithms makes the halfway factor a geometric mean. For 1080x2400 the ratios are 1
// and 1.25, so match 0.5 gives sqrt(1.25) = 1.1180, where a plain average would give 1.125.
TEST(CanvasScalerTest, MatchWidthOrHeightBlendsInLogSpace) {
    const ScalerCase cases[] = {
        {1080, 1920, 0.f, 1.f},      {1080, 1920, 1.f, 1.f},
        {720, 1280, 0.f, 0.6667f},   {720, 1280, 0.5f, 0.6667f},   {720, 1280, 1.f, 0.6667f},
        {1080, 2400, 0.f, 1.f},      {1080, 2400, 0.5f, 1.1180f},  {1080, 2400, 1.f, 1.25f},
        {1200, 1920, 0.f, 1.1111f},  {1200, 1920, 0.5f, 1.0541f},  {1200, 1920, 1.f, 1.f},
        // Landscape against the portrait reference: width says 1.78, height 0.56, halfway is exactly 1.
        {1920, 1080, 0.f, 1.7778f},  {1920, 1080, 0.5f, 1.f},      {1920, 1080, 1.f, 0.5625f},
    };
    for (const auto& c : cases) {
        float f = CanvasScaler::ScaleWithScreenSize({float(c.width), float(c.height)}, {1080.f, 1920.f},
                                                    CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, c.match);
        EXPECT_NEAR(f, c.expected, 1e-3f) << c.width << "x" << c.height << " match " << c.match;
    }
    Vector2 wide(1920.f, 1080.f), ref(1080.f, 1920.f);
    // The ratios here are 1920/1080 = 1.7778 and 1080/1920 = 0.5625. Expand takes the smaller and
    // Shrink the larger; the match argument plays no part in these two results.
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(wide, ref, CanvasScaler::ScreenMatchMode::Expand, 0.f), 0.5625f, 1e-4f);
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(wide, ref, CanvasScaler::ScreenMatchMode::Shrink, 0.f), 1.7778f, 1e-3f);
    // Degenerate sizes do not poison the layout with infinities.
    EXPECT_EQ(CanvasScaler::ScaleWithScreenSize({0.f, 1920.f}, ref, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.f), 1.f);
    // A zero reference would mean dividing by zero, so the factor falls back to 1, as it does for
    // a zero screen width.
    EXPECT_EQ(CanvasScaler::ScaleWithScreenSize(wide, {0.f, 0.f}, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.f), 1.f);
    // A match that is not a number behaves like 0: the result is the width ratio, 1.7778.
    EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(wide, ref, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight,
                                                  std::nanf("")),
                1.7778f, 1e-3f);
}

class CanvasTest : public UiTest {};

// The canvas size is the screen size divided by the scale factor. At 1080x2400 with match 1 the
// factor is 2400/1920 = 1.25, so the canvas is 1080/1.25 = 864 by 1920 units.
TEST_F(CanvasTest, ScaledCanvasCoversTheScreenInReferenceUnits) {
    struct Case {
        int width, height;
        float match;
        Vector2 canvasSize;
    };
    const Case cases[] = {
        {1080, 2400, 0.f, {1080.f, 2400.f}},
        {1080, 2400, 1.f, {864.f, 1920.f}},
        {540, 960, 0.5f, {1080.f, 1920.f}},
    };
    for (const auto& c : cases) {
        Screen::SetSize(c.width, c.height);
        GameObject& go = GameObject::Create("Canvas");
        Canvas& canvas = go.AddComponent<Canvas>();
        CanvasScaler& scaler = go.AddComponent<CanvasScaler>();
        scaler.SetMatchWidthOrHeight(c.match);
        // Anchors and pivot all sit at (1, 1) with no offset, so the element's own top-right
        // corner coincides with that of the canvas.
        RectTransform& topRight = MakeRect("TopRight", go.transform(), {1.f, 1.f}, {1.f, 1.f}, {0.f, 0.f},
                                           {100.f, 100.f}, {1.f, 1.f});
        // No frame is ticked in this test, so the layout has to run before any rectangle is read.
        UISystem::Current().UpdateLayout();

        auto* rt = canvas.rectTransform();
        ASSERT_NE(rt, nullptr);
        EXPECT_NEAR(rt->rect().width, c.canvasSize.x, 0.01f);
        EXPECT_NEAR(rt->rect().height, c.canvasSize.y, 0.01f);
        // An element pinned to the top-right corner ends at the screen's top-right pixel, scaled.
        ScreenRect r = topRight.GetScreenRect();
        float s = canvas.scaleFactor();
        EXPECT_NEAR(r.Right(), float(c.width), 0.01f);
        EXPECT_NEAR(r.Top(), float(c.height), 0.01f);
        // Sizes are in canvas units: with a factor of 1.25 the 100 units cover 125 pixels.
        EXPECT_NEAR(r.width, 100.f * s, 0.01f);
        // Removed at once, so this row's canvas is gone before the next row changes the screen
        // size.
        DestroyImmediate(go);
    }
}

// The draw list's commands in draw order, each named by the red channel its image was given.
std::vector<int> DrawnOrder(UISystem& ui, DrawList& list) {
    // Callers pass the same list repeatedly; without clearing it, commands of the previous call
    // would be counted again.
    list.Clear();
    ui.Emit(list);
    list.Sort();
    std::vector<int> ids;
    for (auto& cmd : list.Commands()) {
        if (auto* mesh = std::get_if<MeshCommand>(&cmd.content); mesh && !mesh->mesh.vertices.empty()) {
            // Undoes Id: red 0.12 becomes 12. Rounding rather than truncating absorbs the float
            // error of the division and multiplication.
            ids.push_back(static_cast<int>(std::lround(mesh->mesh.vertices[0].color.r * 100.f)));
        } else {
            // A command that is no mesh, or has no vertices, keeps its place as -1, so an
            // unexpected one makes the comparison fail instead of going unnoticed.
            ids.push_back(-1);
        }
    }
    return ids;
}

Color Id(int id) { return {id / 100.f, 0.f, 0.f, 1.f}; }

TEST_F(CanvasTest, SiblingsDrawInHierarchyOrderAndCanvasesBySortingOrder) {
    // The canvas with the higher order is created first, so creation order alone could not produce
    // the expected result.
    Canvas& high = MakeCanvas("High", 5);
    Canvas& low = MakeCanvas("Low", 1);
    MakeImage("H1", high.transform(), 0, 0, 10, 10, Id(50));
    Image& l1 = MakeImage("L1", low.transform(), 0, 0, 10, 10, Id(10));
    MakeImage("L2", low.transform(), 0, 0, 10, 10, Id(11));
    MakeImage("L1child", l1.transform(), 0, 0, 5, 5, Id(12));

    DrawList list;
    UISystem& ui = UISystem::Current();
    // Children right after their parent, later siblings later; the higher canvas over everything.
    EXPECT_EQ(DrawnOrder(ui, list), (std::vector<int>{10, 12, 11, 50}));

    // The child with id 12 moves along with its parent and is still drawn right after it.
    l1.transform().SetAsLastSibling();
    EXPECT_EQ(DrawnOrder(ui, list), (std::vector<int>{11, 10, 12, 50}));

    // A nested canvas that overrides sorting leaves its parent's batch for its own order.
    Canvas& nested = l1.gameObject().AddComponent<Canvas>();
    // With order 9 against High's 5, the nested canvas takes ids 10 and 12 over id 50, while 11
    // stays in Low at order 1.
    nested.SetOverrideSorting(true);
    nested.SetSortingOrder(9);
    EXPECT_EQ(DrawnOrder(ui, list), (std::vector<int>{11, 50, 10, 12}));
    // The order 9 is still set but no longer counts, so both images return to their place within
    // Low.
    nested.SetOverrideSorting(false);
    EXPECT_EQ(DrawnOrder(ui, list), (std::vector<int>{11, 10, 12, 50}));

    // Low goes from 1 to 7 and passes High's 5, and the nested canvas goes with it because it no
    // longer overrides sorting.
    low.SetSortingOrder(7);
    EXPECT_EQ(DrawnOrder(ui, list), (std::vector<int>{50, 11, 10, 12}));
}

TEST_F(CanvasTest, OverlayDrawsAfterEveryCameraAndHiddenThingsDoNot) {
    Canvas& canvas = MakeCanvas();
    Image& shown = MakeImage("Shown", canvas.transform(), 0, 0, 10, 10, Id(20));
    Image& disabled = MakeImage("Disabled", canvas.transform(), 0, 0, 10, 10, Id(21));
    Image& inactive = MakeImage("Inactive", canvas.transform(), 0, 0, 10, 10, Id(22));
    disabled.SetEnabled(false);
    inactive.gameObject().SetActive(false);
    (void)shown;

    // A frame as the engine draws it: the world cameras fill the list, the UI adds on top.
    GameObject& camGo = GameObject::Create("Camera");
    Camera& cam = camGo.AddComponent<Camera>();
    // Even a camera with depth 50 must come before the overlay, which the sorted frame below
    // confirms.
    cam.SetDepth(50.f);
    RenderSystem& render = engine.System<RenderSystem>();
    engine.Tick(1.f / 60.f);
    DrawList& frame = render.drawList();
    frame.Sort();
    ASSERT_EQ(frame.Size(), 2u);  // the camera's background and the one visible image
    auto& last = std::get<MeshCommand>(frame.Commands()[1].content);
    EXPECT_NEAR(last.mesh.vertices[0].color.r, 0.20f, 1e-4f);
    EXPECT_EQ(frame.Commands()[0].key.cameraDepth, 50);

    DrawList list;
    canvas.SetEnabled(false);
    // The list is fresh and filled by the UI alone, so it must be empty once the only canvas is
    // disabled.
    UISystem::Current().Emit(list);
    EXPECT_TRUE(list.Empty());
}

TEST_F(CanvasTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Canvas& canvas = MakeCanvas();
    RectTransform& outer = MakeBox("Outer", canvas.transform(), 0, 0, 100, 100);
    RectTransform& inner = MakeBox("Inner", outer, 0, 0, 100, 100);
    CanvasGroup& outerGroup = outer.gameObject().AddComponent<CanvasGroup>();
    CanvasGroup& innerGroup = inner.gameObject().AddComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.4f);
    Image& img = MakeImage("Image", inner, 0, 0, 10, 10, {1.f, 1.f, 1.f, 0.5f});

    // Gives the alpha of the first emitted vertex, from a new list on each call so that changes to
    // the groups show up. An empty list counts as 0, because something fully transparent emits no
    // command.
    auto drawnAlpha = [&]() -> float {
        DrawList list;
        UISystem::Current().Emit(list);
        if (list.Empty()) return 0.f;
        return std::get<MeshCommand>(list.Commands()[0].content).mesh.vertices[0].color.a;
    };
    // Outer group 0.5, inner group 0.4 and the image's own 0.5 multiply to 0.1. Leaving out the
    // outer group, by ignoring parents or by disabling it, gives 0.2.
    EXPECT_NEAR(drawnAlpha(), 0.5f * 0.4f * 0.5f, 1e-5f);
    innerGroup.SetIgnoreParentGroups(true);
    EXPECT_NEAR(drawnAlpha(), 0.4f * 0.5f, 1e-5f);
    innerGroup.SetIgnoreParentGroups(false);
    outerGroup.SetEnabled(false);
    EXPECT_NEAR(drawnAlpha(), 0.4f * 0.5f, 1e-5f);
    // A group at alpha 0 hides everything below it.
    outerGroup.SetEnabled(true);
    outerGroup.SetAlpha(0.f);
    DrawList list;
    UISystem::Current().Emit(list);
    EXPECT_TRUE(list.Empty());
    // There is no vertex to inspect any more, so the combined alpha is asked for directly.
    EXPECT_NEAR(CanvasGroup::EffectOn(img.gameObject()).alpha, 0.f, 1e-6f);
}

TEST_F(CanvasTest, RectMaskClipsWhatIsDrawnBelowIt) {
    Canvas& canvas = MakeCanvas();
    RectTransform& view = MakeBox("View", canvas.transform(), 100, 100, 200, 50);
    view.gameObject().AddComponent<RectMask2D>();
    MakeImage("Content", view, 0, 0, 400, 400);
    // A sibling of the masked view, not a descendant, so its command must carry no clip rectangle.
    MakeImage("Outside", canvas.transform(), 0, 0, 10, 10);
    DrawList list;
    UISystem::Current().Emit(list);
    ASSERT_EQ(list.Size(), 2u);
    ASSERT_TRUE(list.Commands()[0].clip.has_value());
    // The content is 400x400, but its clip is the view's own rectangle.
    EXPECT_EQ(*list.Commands()[0].clip, (ScreenRect{100.f, 100.f, 200.f, 50.f}));
    EXPECT_FALSE(list.Commands()[1].clip.has_value());
}

TEST_F(CanvasTest, CameraCanvasStandsInFrontOfItsCamera) {
    GameObject& camGo = GameObject::Create("Camera");
    Camera& cam = camGo.AddComponent<Camera>();
    cam.SetOrthographicSize(8.f);
    camGo.transform().SetPosition({3.f, -2.f, -10.f});

    Canvas& canvas = MakeCanvas();
    canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&cam);
    canvas.SetPlaneDistance(5.f);
    // The box starts at (540, 960), the centre of the screen, so its lower-left corner must fall
    // on the camera's axis at x 3, y -2.
    RectTransform& box = MakeBox("Box", canvas.transform(), 540, 960, 108, 192);
    UISystem::Current().UpdateLayout();

    // Canvas units stay screen pixels on screen, while the elements live in the camera's world.
    ScreenRect r = box.GetScreenRect();
    EXPECT_NEAR(r.x, 540.f, 0.05f);
    EXPECT_NEAR(r.y, 960.f, 0.05f);
    EXPECT_NEAR(r.width, 108.f, 0.05f);
    EXPECT_NEAR(r.height, 192.f, 0.05f);
    Vector3 world = box.GetWorldCorners()[0];
    EXPECT_NEAR(world.x, 3.f, 1e-3f);  // the screen centre is the camera's axis
    EXPECT_NEAR(world.y, -2.f, 1e-3f);
    // The camera stands at z -10 and the plane is 5 in front of it, hence -5.
    EXPECT_NEAR(world.z, -5.f, 1e-3f);
    // Corner 2 is the top right one: 540 + 108 = 648 and 960 + 192 = 1152 pixels.
    Vector3 onScreen = cam.WorldToScreenPoint(box.GetWorldCorners()[2]);
    EXPECT_NEAR(onScreen.x, 648.f, 0.05f);
    EXPECT_NEAR(onScreen.y, 1152.f, 0.05f);

    DrawKey key = canvas.Key();
    EXPECT_EQ(key.cameraDepth, UISystem::CameraSortKey(cam));
    EXPECT_NE(key.cameraDepth, kOverlayCameraDepth);

    // Without a working camera it falls back to an overlay.
    cam.SetEnabled(false);
    UISystem::Current().UpdateLayout();
    EXPECT_EQ(canvas.Key().cameraDepth, kOverlayCameraDepth);
    // As an overlay the canvas has world corners in pixels again, so this corner is back at x 540
    // instead of the camera's 3.
    EXPECT_NEAR(box.GetWorldCorners()[0].x, 540.f, 1e-3f);
}

}  // namespace
