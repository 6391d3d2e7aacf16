/*
 * Checks the components that adapt a canvas, a page, an object's scale and a camera to the shape
 * of the screen. The tests feed a size through Screen, run frames so the component can react, then
 * read back offsets, scale, match or camera size. UICanvasAutoFit is the exception: its Fit is
 * called directly and no frame is run. Where one object goes through several screens, the expected
 * value is worked out from its starting value, not from the result before.
 */
#include "UiFrameworkTestSupport.h"

#include "engine/camera/Camera.h"
#include "ui/AutoFitScreen.h"
#include "ui/CameraAutoFit.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UICanvasScale.h"
#include "ui/UIFullScreen.h"
#include "ui/UISafeArea.h"

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class FittingTest : public UiFrameworkTest {
public:
    // Stretching ties the page to the canvas edges, so offsetMin and offsetMax read directly as
    // insets from the bottom left and top right corners.
    RectTransform& Stretched(const std::string& name) {
        GameObject& go = GameObject::Create(name, &mainCanvas->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.StretchToParent();
        return rt;
    }
};

TEST_F(FittingTest, SafeAreaInsetsInCanvasUnits) {
    // A 540 x 960 phone with a 40 px notch on top and 20 px of bar at the bottom; the canvas is twice that.
    Screen::SetSize(540, 960);
    // The rectangle starts 20 px up and is 900 high, so it ends at 920 and leaves 40 px on top. At
    // two canvas units a pixel the insets are 80 and 40.
    Screen::SetSafeArea({0.f, 20.f, 540.f, 900.f});
    Frame();
    RectTransform& page = Stretched("Page");
    auto& safe = page.gameObject().AddComponent<UISafeArea>();
    Frame();
    EXPECT_NEAR(page.offsetMax().y, -80.f, 0.01f);
    EXPECT_NEAR(page.offsetMin().y, 0.f, 0.01f);  // the bottom stays at the edge
    // The screen stays as it was, so the next frame has to notice the flag alone and apply the
    // bottom inset.
    safe.expandPortriatBottom = false;
    Frame();
    EXPECT_NEAR(page.offsetMin().y, 40.f, 0.01f);
    EXPECT_NEAR(page.offsetMin().x, 0.f, 0.01f);
}

TEST_F(FittingTest, FullScreenCoversTheMainCanvasFromAnywhere) {
    GameObject& holder = GameObject::Create("Holder", &mainCanvas->transform());
    auto& hrt = holder.AddComponent<RectTransform>();
    // The holder's size and offset are there to be overcome: a background that merely filled its
    // parent would be 300 x 200 and off centre.
    hrt.SetSizeDelta({300.f, 200.f});
    hrt.SetAnchoredPosition({100.f, -50.f});
    GameObject& bg = GameObject::Create("Background", &holder.transform());
    auto& rt = bg.AddComponent<RectTransform>();
    bg.AddComponent<UIFullScreen>();
    Frame();
    ScreenRect r = rt.GetScreenRect();
    EXPECT_NEAR(r.x, 0.f, 1.01f);
    EXPECT_NEAR(r.y, 0.f, 1.01f);
    EXPECT_NEAR(r.width, 1080.f, 1.01f);
    EXPECT_NEAR(r.height, 1920.f, 1.01f);
}

TEST_F(FittingTest, CanvasAutoFitMatchesTheSideThatKeepsTheDesignOnScreen) {
    struct Case {
        int w, h;
        bool portraitOkay, landscapeOkay;
        Vector2 reference;
        float match;
    };
    // The match follows width / height against the reference: 1080 / 2400 = 0.45 is under 0.5625
    // and gives 0, 1536 / 2048 = 0.75 is over it and gives 1, and a tie gives 1.
    const Case cases[] = {
        {1080, 1920, true, true, {1080, 1920}, 1.f},  // exactly the design: a = 1
        {1080, 2400, true, true, {1080, 1920}, 0.f},  // a tall phone: keep the width
        {1536, 2048, true, true, {1080, 1920}, 1.f},  // a tablet: keep the height
        {2400, 1080, true, true, {1920, 1080}, 1.f},  // landscape, long: a < 1
        {2048, 1536, true, true, {1920, 1080}, 0.f},
        {1080, 1920, false, true, {1920, 1080}, 0.f},  // only landscape allowed
    };
    GameObject& go = GameObject::Create("Scaled");
    auto& scaler = go.AddComponent<CanvasScaler>();
    auto& fit = go.AddComponent<UICanvasAutoFit>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        fit.portraitOkay = c.portraitOkay;
        fit.landscapeOkay = c.landscapeOkay;
        // One scaler serves all the cases, so Fit must overwrite both values left by the case
        // before.
        fit.Fit();
        EXPECT_EQ(scaler.referenceResolution(), c.reference);
        EXPECT_EQ(scaler.matchWidthOrHeight(), c.match);
    }
}

TEST_F(FittingTest, CanvasScaleSetsTheMatchOnce) {
    struct Case {
        int w, h;
        float match;
    };
    for (Case c : {Case{2400, 1080, 1.f}, Case{1136, 640, 0.f}, Case{1080, 1920, 0.5f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        GameObject& go = GameObject::Create("Scaled");
        auto& scaler = go.AddComponent<CanvasScaler>();
        // 0.25 is none of the expected results, so a component that left the match alone would
        // fail in each case.
        scaler.SetMatchWidthOrHeight(0.25f);
        go.AddComponent<UICanvasScale>();
        Frame();
        EXPECT_EQ(scaler.matchWidthOrHeight(), c.match);
    }
}

TEST_F(FittingTest, AutoFitScreenShrinksOnlyOnNarrowScreens) {
    GameObject& go = GameObject::Create("Board", &mainCanvas->transform());
    // A starting scale other than 1 shows that the fit multiplies the object's own scale instead
    // of replacing it.
    go.AddComponent<RectTransform>().SetLocalScale({2.f, 2.f, 2.f});
    go.AddComponent<AutoFitScreen>();
    Screen::SetSize(640, 1136);
    Frame();
    EXPECT_NEAR(go.transform().localScale().x, 2.f, 1e-5f);
    Screen::SetSize(1080, 2400);  // 0.45 against 0.5634
    Frame();
    // 0.45 / 0.5634 is about 0.799, so the scale drops from 2 to about 1.6.
    EXPECT_NEAR(go.transform().localScale().x, 2.f * 0.45f / (640.f / 1136.f), 1e-4f);
    Screen::SetSize(1536, 2048);  // wider than the design: never grows
    Frame();
    EXPECT_NEAR(go.transform().localScale().x, 2.f, 1e-5f);
}

TEST_F(FittingTest, CameraAutoFitWidensTheBoardCameraOnNarrowScreens) {
    GameObject& go = GameObject::Create("BoardCamera");
    auto& cam = go.AddComponent<Camera>();
    cam.SetOrthographicSize(16.f);
    go.AddComponent<CameraAutoFit>();
    Frame();
    EXPECT_FLOAT_EQ(cam.orthographicSize(), 16.f);
    Screen::SetSize(1080, 2400);  // 0.45 against 0.5625: 16 * 1.25 = 20
    // The new size may take several frames to arrive, so the test waits well past one.
    Frames(40);
    EXPECT_FLOAT_EQ(cam.orthographicSize(), 20.f);
    // The fraction is dropped, not rounded up, and the factor applies to the base 16, not to the
    // 20 reached before.
    Screen::SetSize(1080, 2340);  // 16 * 1.21875 = 19.5 -> 19
    Frames(40);
    EXPECT_FLOAT_EQ(cam.orthographicSize(), 19.f);
    Screen::SetSize(1536, 2048);  // wider than the design: the base size
    Frames(40);
    EXPECT_FLOAT_EQ(cam.orthographicSize(), 16.f);
}

}  // namespace
