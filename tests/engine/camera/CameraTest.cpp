/*
 * Checks how an orthographic camera maps between world, viewport and screen space, and how the
 * static camera lists and screen state react to changes. A test builds cameras through the
 * fixture's helper on the default 1080x1920 screen or one it sets itself, then compares
 * conversions with numbers worked out by hand or sends points there and back. Screen settings are
 * process-wide, so the fixture resets them around a test. The list tests depend on the order in
 * which cameras are created, enabled and given depths.
 */
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The default tolerance of 1e-3 serves both pixels and world units; unit directions are compared
// with a tighter one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    // Screen size and safe area are static and outlive the fixture. Resetting before and after
    // keeps a 1000x500 screen from leaking into another test, even when an assertion fails midway.
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }

    // The returned reference belongs to the new game object, so it must not be used once that
    // object is destroyed. Angles are in degrees. Calling this repeatedly adds cameras beside the
    // earlier ones, which matters to tests that read the camera lists.
    Camera& Make(const std::string& name, Vector3 position, float size = 5.f, ViewportRect rect = {},
                 Vector3 euler = {0.f, 0.f, 0.f}) {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(position);
        go.transform().SetEulerAngles(euler);
        Camera& cam = go.AddComponent<Camera>();
        cam.SetOrthographicSize(size);
        cam.SetRect(rect);
        return cam;
    }

    // GoogleTest builds a new fixture for each test, so this is constructed before SetUp and
    // destroyed after TearDown, and objects are created while it is alive.
    Engine engine;
};

TEST_F(CameraTest, ScreenOriginIsBottomLeft) {
    // 1080x1920 reference screen, 5 units up and down: 192 px per unit, 2.8125 units left and right.
    Camera& cam = Make("Cam", {0.f, 0.f, -10.f});
    struct Case {
        Vector3 world, screen;
    };
    // The last row, by hand: x = 540 + 1 * 192 = 732, y = 960 + 2 * 192 = 1344, and z = 5 - (-10)
    // = 15.
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, {540.f, 960.f, 10.f}},
        {{-2.8125f, -5.f, 0.f}, {0.f, 0.f, 10.f}},
        {{2.8125f, 5.f, 0.f}, {1080.f, 1920.f, 10.f}},
        {{1.f, 2.f, 5.f}, {732.f, 1344.f, 15.f}},  // z is the distance in front of the camera
    };
    for (const Case& c : cases) {
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
    }
    EXPECT_FLOAT_EQ(cam.aspect(), 1080.f / 1920.f);
    EXPECT_FLOAT_EQ(cam.pixelsPerUnit(), 192.f);
}

TEST_F(CameraTest, WorldScreenWorldRoundTripsForAnyPoseAndViewport) {
    struct Setup {
        const char* name;
        Vector3 position, euler;
        float size;
        ViewportRect rect;
    };
    const Setup setups[] = {
        {"plain", {0.f, 0.f, -10.f}, {0.f, 0.f, 0.f}, 5.f, {}},
        {"board", {-28.2f, -3.14f, -8.4f}, {0.f, 0.f, 0.f}, 9.f, {}},
        {"turned", {4.f, -2.f, -5.f}, {10.f, 20.f, 30.f}, 3.f, {}},
        {"lower third", {100.f, 0.f, -10.f}, {0.f, 0.f, 0.f}, 2.f, {0.f, 0.f, 1.f, 0.3f}},
    };
    // Several of these lie far outside a view, such as x = 101 for the plain camera, which sees
    // 2.8125 units to either side. The conversions therefore must not clamp to the viewport.
    const Vector3 points[] = {{0.f, 0.f, 0.f}, {1.5f, -2.5f, 0.f}, {-30.f, 1.f, 3.f}, {101.f, 0.5f, -1.f}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        Camera& cam = Make(s.name, s.position, s.size, s.rect, s.euler);
        for (const Vector3& p : points) {
            ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
            ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
            // The renderer's matrix agrees with the point conversion.
            Vector4 m = cam.worldToScreenMatrix() * Vector4(p, 1.f);
            ExpectNear(Vector3(m), cam.WorldToScreenPoint(p));
            // An orthographic transform leaves w at 1, so x, y and z can be used without a
            // perspective divide.
            EXPECT_FLOAT_EQ(m.w, 1.f);
        }
    }
}

TEST_F(CameraTest, SideBySideAndStackedViewportsSplitTheScreen) {
    Screen::SetSize(1000, 500);
    Camera& left = Make("Left", {0.f, 0.f, -10.f}, 5.f, {0.f, 0.f, 0.5f, 1.f});
    Camera& right = Make("Right", {50.f, 0.f, -10.f}, 5.f, {0.5f, 0.f, 0.5f, 1.f});
    EXPECT_EQ(left.pixelRect(), (ScreenRect{0.f, 0.f, 500.f, 500.f}));
    EXPECT_EQ(right.pixelRect(), (ScreenRect{500.f, 0.f, 500.f, 500.f}));
    EXPECT_FLOAT_EQ(right.aspect(), 1.f);
    // A 500 px high viewport showing 10 units gives 50 px per unit. The right camera's centre is
    // at pixel 750, so the corner at 1000 is 250 / 50 = 5 units further, at world x = 55.
    ExpectNear(left.WorldToScreenPoint({0.f, 0.f, 0.f}), {250.f, 250.f, 10.f});
    ExpectNear(right.WorldToScreenPoint({50.f, 0.f, 0.f}), {750.f, 250.f, 10.f});
    ExpectNear(right.ScreenToWorldPoint({1000.f, 500.f, 10.f}), {55.f, 5.f, 0.f});
    EXPECT_TRUE(right.ContainsScreenPoint({600.f, 100.f}));
    EXPECT_FALSE(left.ContainsScreenPoint({600.f, 100.f}));

    Screen::SetSize(500, 1000);
    Camera& top = Make("Top", {0.f, 0.f, -10.f}, 5.f, {0.f, 0.5f, 1.f, 0.5f});
    Camera& bottom = Make("Bottom", {0.f, -50.f, -10.f}, 5.f, {0.f, 0.f, 1.f, 0.5f});
    EXPECT_EQ(top.pixelRect(), (ScreenRect{0.f, 500.f, 500.f, 500.f}));
    ExpectNear(top.WorldToScreenPoint({0.f, 5.f, 0.f}), {250.f, 1000.f, 10.f});
    ExpectNear(bottom.WorldToScreenPoint({0.f, -55.f, 0.f}), {250.f, 0.f, 10.f});
}

TEST_F(CameraTest, HandingAPointToAnotherCameraKeepsItsScreenSpot) {
    // A ring leaving the board is moved into the collect area's view at the same spot on screen.
    Camera& board = Make("Board", {-28.2f, -3.14f, -8.4f}, 9.f);
    Camera& collect = Make("Collect", {200.f, 0.f, -10.f}, 4.f, {0.f, 0.f, 1.f, 0.35f});
    Vector3 ring{-27.f, -9.f, 0.f};
    Vector3 screen = board.WorldToScreenPoint(ring);
    // The ring projects to about (668, 335), inside the collect strip, which is 672 px high. At
    // 672 / 8 = 84 px per unit it lands near x = 200 + 128 / 84 = 201.5.
    Vector3 moved = collect.ScreenToWorldPoint(screen);
    Vector3 seen = collect.WorldToScreenPoint(moved);
    EXPECT_NEAR(seen.x, screen.x, 1e-2f);
    EXPECT_NEAR(seen.y, screen.y, 1e-2f);
    EXPECT_NEAR(moved.z, -10.f + 8.4f, 1e-4f);  // as far in front of the collect camera as it was of the board's
}

TEST_F(CameraTest, ViewportBeyondTheScreenIsCutOff) {
    Screen::SetSize(1000, 500);
    Camera& cam = Make("Cam", {0.f, 0.f, -10.f}, 5.f, {0.75f, -0.5f, 0.5f, 1.f});
    // Uncut, the viewport would span x 750 to 1250 and y -250 to 250; the part on the screen is
    // 250 by 250.
    EXPECT_EQ(cam.pixelRect(), (ScreenRect{750.f, 0.f, 250.f, 250.f}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1.f);

    Camera& off = Make("Off", {0.f, 0.f, -10.f}, 5.f, {1.5f, 0.f, 0.5f, 1.f});
    EXPECT_TRUE(off.pixelRect().Empty());
    Vector3 w = off.ScreenToWorldPoint({10.f, 10.f, 1.f});  // no inside: lands in the middle, never inf
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneUnderThePointAndLooksForward) {
    Camera& cam = Make("Cam", {3.f, 4.f, -10.f});
    cam.SetNearClipPlane(0.5f);
    Ray centre = cam.ScreenPointToRay({540.f, 960.f});
    ExpectNear(centre.origin, {3.f, 4.f, -9.5f});
    ExpectNear(centre.direction, {0.f, 0.f, 1.f}, 1e-6f);
    Ray corner = cam.ScreenPointToRay({0.f, 1920.f});
    ExpectNear(corner.origin, {3.f - 2.8125f, 9.f, -9.5f});
    ExpectNear(corner.direction, {0.f, 0.f, 1.f}, 1e-6f);
    // A ray through a point hits the world point that maps back to it.
    Vector3 hit = corner.GetPoint(10.f);
    // The ray begins 0.5 in front of the camera, so 10 units along it the depth is 10.5, not 10.
    ExpectNear(cam.WorldToScreenPoint(hit), {0.f, 1920.f, 10.5f});

    Camera& side = Make("Side", {0.f, 0.f, 0.f}, 5.f, {}, {0.f, 90.f, 0.f});  // turned to look along +x
    Ray r = side.ScreenPointToRay({540.f, 960.f});
    ExpectNear(r.direction, {1.f, 0.f, 0.f}, 1e-5f);
    // No near plane was set here, so the origin sits at the default 0.3, measured along the turned
    // view direction.
    ExpectNear(r.origin, {0.3f, 0.f, 0.f}, 1e-5f);
}

TEST_F(CameraTest, ViewRectCoversWhatTheCameraSees) {
    Camera& cam = Make("Cam", {10.f, 20.f, -10.f});
    WorldRect r = cam.viewRect();
    EXPECT_NEAR(r.xMin, 10.f - 2.8125f, 1e-4f);
    EXPECT_NEAR(r.xMax, 10.f + 2.8125f, 1e-4f);
    EXPECT_NEAR(r.yMin, 15.f, 1e-4f);
    EXPECT_NEAR(r.yMax, 25.f, 1e-4f);
    EXPECT_TRUE(r.Contains({12.f, 24.f}));
    // The view ends at x = 12.8125, so a rectangle starting at 13 misses it by 0.1875.
    EXPECT_FALSE(r.Overlaps({13.f, 0.f, 20.f, 30.f}));

    Camera& turned = Make("Turned", {0.f, 0.f, -10.f}, 5.f, {}, {0.f, 0.f, 90.f});
    WorldRect t = turned.viewRect();
    // A quarter roll swaps the extents: the 10 unit height now lies along x and the 5.625 unit
    // width along y.
    EXPECT_NEAR(t.width(), 10.f, 1e-4f);
    EXPECT_NEAR(t.height(), 5.625f, 1e-4f);
}

TEST_F(CameraTest, AllCamerasByDepthAndMainIsTheFirstTaggedOne) {
    auto names = [] {
        std::vector<std::string> out;
        for (Camera* c : Camera::allCameras()) out.push_back(c->gameObject().name());
        return out;
    };
    Camera& ui = Make("UI", {0.f, 0.f, -10.f});
    ui.SetDepth(2.f);
    Camera& board = Make("Board", {0.f, 0.f, -10.f});
    board.SetDepth(-1.f);
    board.gameObject().SetTag("MainCamera");
    Camera& collect = Make("Collect", {0.f, 0.f, -10.f});  // depth 0
    Camera& spare = Make("Spare", {0.f, 0.f, -10.f});      // depth 0, enabled after Collect
    spare.gameObject().SetTag("MainCamera");
    // Lower depth comes first, and equal depths keep the order of enabling, which puts Collect
    // before Spare.
    EXPECT_EQ(names(), (std::vector<std::string>{"Board", "Collect", "Spare", "UI"}));
    EXPECT_EQ(Camera::main(), &board);

    board.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &spare);
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    board.SetEnabled(true);
    board.SetDepth(5.f);  // re-sorted on the next ask
    EXPECT_EQ(names(), (std::vector<std::string>{"Collect", "Spare", "UI", "Board"}));
    // Board is tagged and enabled again, but its depth of 5 now sorts it behind Spare at 0, so the
    // main camera changes with depth.
    EXPECT_EQ(Camera::main(), &spare);

    spare.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &board);
    Destroy(board.gameObject());
    EXPECT_EQ(Camera::main(), nullptr);  // gone from the lists as soon as it is marked
    engine.Tick(0.f);
    // Spare is missing because its object is still inactive, not because it was destroyed.
    EXPECT_EQ(names(), (std::vector<std::string>{"Collect", "UI"}));
    (void)collect;
}

TEST_F(CameraTest, BadSettingsAreRefusedAndKeepTheOldValue) {
    Camera& cam = Make("Cam", {0.f, 0.f, -10.f});
    cam.SetOrthographicSize(0.f);
    cam.SetOrthographicSize(-3.f);
    // NaN compares false with everything, so a plain "size <= 0" test would let it through.
    cam.SetOrthographicSize(NAN);
    EXPECT_EQ(cam.orthographicSize(), 5.f);
    // The planes are checked against each other: 0.1 is below the near plane's 0.3, and 2000 is
    // beyond the far plane's 1000.
    cam.SetFarClipPlane(0.1f);  // nearer than the near plane
    cam.SetNearClipPlane(2000.f);
    EXPECT_EQ(cam.nearClipPlane(), 0.3f);
    EXPECT_EQ(cam.farClipPlane(), 1000.f);
    cam.SetRect({0.f, 0.f, -1.f, 1.f});
    EXPECT_EQ(cam.rect(), ViewportRect{});
    EXPECT_TRUE(cam.RendersLayer(31));
    cam.SetCullingMask(1u << 5);
    EXPECT_TRUE(cam.RendersLayer(5));
    EXPECT_FALSE(cam.RendersLayer(0));
    // The mask has 32 bits. Shifting by 32 or -1 is undefined in C++, so the layer number has to
    // be range-checked before the bit test.
    EXPECT_FALSE(cam.RendersLayer(32));
    EXPECT_FALSE(cam.RendersLayer(-1));
}

TEST_F(CameraTest, ScreenSizeSafeAreaAndOrientation) {
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    Screen::SetSize(0, 100);  // refused
    EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0.f, 0.f, 1080.f, 1920.f}));

    Screen::SetSafeArea({0.f, 60.f, 1080.f, 1780.f});
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
    // The area spanned y 60 to 1840; cut at the new height of 1080 it keeps 1080 - 60 = 1020. Its
    // width stays 1080 although the screen is now wider.
    EXPECT_EQ(Screen::safeArea(), (ScreenRect{0.f, 60.f, 1080.f, 1020.f}));  // cut to the new screen
    // Width and height cannot tell the two landscape directions apart, so this one has to be set
    // explicitly.
    Screen::SetOrientation(ScreenOrientation::LandscapeRight);
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeRight);
    Screen::SetSafeArea({0.f, 0.f, 0.f, 10.f});  // refused
    EXPECT_EQ(Screen::safeArea().y, 60.f);

    // Cameras follow the screen size.
    Camera& cam = Make("Cam", {0.f, 0.f, -10.f});
    EXPECT_FLOAT_EQ(cam.aspect(), 1920.f / 1080.f);
}

}  // namespace
