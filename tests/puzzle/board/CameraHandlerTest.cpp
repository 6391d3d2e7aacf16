// The board camera: taps to CameraClick (unless input is stopped), drag with the pull-back at the
// limits, pinch and stepwise zoom within the level's limits, the per-level reset.
#include "tests/puzzle/board/BoardTestSupport.h"

namespace boardtest {
namespace {

class CameraInput : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        WriteLevel(1, Level({Pin(-1, 0), Pin(1, 0)}, {Cable({0, 1}, 0)}, 9.f));
        Build(1);
        handler = scene.handler;
        m_click = EventBus::CameraClick.Add([this](const Vector3& p) { clicks.push_back(p); });
    }
    void TearDown() override {
        EventBus::CameraClick.Remove(m_click);
        BoardTest::TearDown();
    }
    Vector3 CameraAt() const { return scene.camera->transform().position(); }
    void Drag(std::vector<Vector2> points) {
        Input::FeedPointerDown(0, points.front());
        engine.Tick(kDt);
        for (size_t i = 1; i < points.size(); ++i) {
            Input::FeedPointerMove(0, points[i]);
            engine.Tick(kDt);
        }
        Input::FeedPointerUp(0, points.back());
        engine.Tick(kDt);
    }

    CameraHandler* handler = nullptr;
    std::vector<Vector3> clicks;

private:
    int m_click = 0;
};

TEST_F(CameraInput, TapsBecomeClicksUnlessInputIsStopped) {
    TapScreen({300.f, 700.f});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], Vector3(300.f, 700.f, 0.f));
    CameraHandler::InputStop = true;
    TapScreen({300.f, 700.f});
    CameraHandler::InputStop = false;
    Frames(3);
    EXPECT_EQ(clicks.size(), 1u);  // dropped, not queued
}

TEST_F(CameraInput, StepZoomStaysWithinTheLevelsLimits) {
    // The level's camera size is the widest view; two units closer is the nearest.
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 9.f);
    EXPECT_FLOAT_EQ(CameraHandler::mMinCameraSize, 7.f);
    EXPECT_FALSE(handler->ChangeSize(+1.f));  // already at the widest
    EXPECT_TRUE(handler->ChangeSize(-1.5f));
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 7.5f);
    EXPECT_TRUE(handler->ChangeSize(-1.5f));  // clamped to 7
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 7.f);
    EXPECT_FALSE(handler->ChangeSize(-1.f));
    EXPECT_TRUE(handler->ChangeSize(+5.f));
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 9.f);
}

TEST_F(CameraInput, PinchZoomsByPixelsAndStopsAtTheLimits) {
    // Each wheel notch is a 50 pixel pinch: 0.5 world units of size.
    Input::FeedWheel({0.f, 1.f});  // out: closer
    Frames(1);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 8.5f);
    for (int i = 0; i < 10; ++i) {
        Input::FeedWheel({0.f, 1.f});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 7.f);
    for (int i = 0; i < 10; ++i) {
        Input::FeedWheel({0.f, -1.f});
        Frames(1);
    }
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 9.f);
}

TEST_F(CameraInput, DraggingMovesTheViewWithTheFingerAndPullsBackAtTheLimit) {
    const Vector3 start = CameraAt();
    // 100 pixels to the right moves the camera 0.5 left (the board follows the finger).
    Drag({{500.f, 900.f}, {530.f, 900.f}, {600.f, 900.f}});
    EXPECT_NEAR(CameraAt().x, start.x - (600.f - 530.f) * CameraHandler::DragUnitsPerPixel, 1e-4f);
    // The first sample past the move threshold only starts the swipe: it moves nothing.

    // Far past the right limit: each move ends a fifth of its overshoot past it, and moves without
    // finger travel keep pulling it back.
    handler->mRight = CameraAt().x;
    const float limit = handler->mRight;
    Input::FeedPointerDown(0, {800.f, 900.f});
    engine.Tick(kDt);
    Input::FeedPointerMove(0, {770.f, 900.f});  // starts the swipe
    engine.Tick(kDt);
    Input::FeedPointerMove(0, {570.f, 900.f});  // 200 pixels left: 1 unit right
    engine.Tick(kDt);
    EXPECT_NEAR(CameraAt().x, limit + 0.2f, 1e-4f);
    Input::FeedPointerMove(0, {570.f, 901.f});
    engine.Tick(kDt);
    EXPECT_NEAR(CameraAt().x, limit + 0.04f, 1e-4f);
    Input::FeedPointerMove(0, {570.f, 902.f});
    engine.Tick(kDt);
    EXPECT_NEAR(CameraAt().x, limit + 0.008f, 1e-4f);
    Input::FeedPointerUp(0, {570.f, 902.f});
    engine.Tick(kDt);
    EXPECT_FALSE(handler->mIsDrag);
}

TEST_F(CameraInput, ASwipeDuringAPinchDoesNotPan) {
    const Vector3 start = CameraAt();
    handler->mIsPinch = true;  // two fingers are pinching (cleared by the twist end)
    Drag({{500.f, 900.f}, {530.f, 900.f}, {700.f, 900.f}});
    EXPECT_EQ(CameraAt(), start);
    handler->OnPinchEnd(Gesture{});
    Drag({{500.f, 900.f}, {530.f, 900.f}, {700.f, 900.f}});
    EXPECT_NE(CameraAt(), start);
}

TEST_F(CameraInput, EachLevelResetsTheView) {
    handler->ChangeSize(-2.f);
    scene.camera->transform().SetPosition({1.f, 1.f, -8.4f});
    Frames(40);
    WriteLevel(2, Level({Pin(-1, 0), Pin(1, 0)}, {Cable({0, 1}, 0)}, 11.f));
    scene.stage->mLevel = 2;
    scene.stage->NewGame();
    Frames(15);  // on its way
    EXPECT_GT(scene.camera->orthographicSize(), 7.f);
    EXPECT_LT(scene.camera->orthographicSize(), 11.f);
    Frames(25);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 11.f);
    EXPECT_NEAR(glm::length(CameraAt() - handler->m_resetPosition), 0.f, 1e-4f);
    EXPECT_EQ(handler->mLastInput, Vector2(0.f));
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 11.f);
    EXPECT_FLOAT_EQ(CameraHandler::mMinCameraSize, 9.f);
}

// Levels are laid out for 9:16. On a 21:9 phone the view widens so a board that spans a 9:16 screen
// keeps its side margins; zooming stays within the level's limits widened the same way.
TEST_F(CameraInput, NarrowScreensWidenTheViewAndItsLimits) {
    Screen::SetSize(1080, 2520);
    const float fit = (1080.f / 1920.f) / (1080.f / 2520.f);
    EXPECT_FLOAT_EQ(CameraHandler::ScreenFit(), fit);
    WriteLevel(2, Level({Pin(-3.9f, 0), Pin(3.9f, 0)}, {Cable({0, 1}, 0)}, 10.f));
    scene.stage->mLevel = 2;
    scene.stage->NewGame();
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 10.f * fit);
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 10.f);
    EXPECT_FLOAT_EQ(CameraHandler::mMinCameraSize, 8.f);
    for (int index : {0, 1}) {
        const float x = ScreenOf(PinAt(index)->transform().position()).x;
        EXPECT_GT(x, 0.1f * Screen::width()) << index;
        EXPECT_LT(x, 0.9f * Screen::width()) << index;
    }
    EXPECT_FALSE(handler->ChangeSize(+1.f));
    EXPECT_TRUE(handler->ChangeSize(-5.f));
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 8.f * fit);

    // Back on 9:16 the level's own sizes hold.
    Screen::SetSize(1080, 1920);
    EXPECT_FLOAT_EQ(CameraHandler::ScreenFit(), 1.f);
    scene.stage->NewGame();
    Frames(40);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), 10.f);
}

// With the game page around, the board goes in the middle of the band between the booster bar and the
// caption, and follows the band when the window changes shape.
TEST_F(CameraInput, AFramedBoardSitsInTheMiddleOfTheFreeBandAndFollowsTheWindow) {
    const float markerLeft = handler->mLeft;
    const float markerTop = handler->mTop;
    handler->SetBoardSpace(600.f, 1700.f);
    WriteLevel(2, Level({Pin(-3.9f, 2.f), Pin(3.9f, 2.f)}, {Cable({0, 1}, 0)}, 10.f));
    scene.stage->mLevel = 2;
    scene.stage->NewGame();
    Frames(40);
    ASSERT_TRUE(handler->framing().has_value());
    const auto expectPinsCentredIn = [&](float bottom, float top) {
        for (int index : {0, 1}) {
            const Vector2 at = ScreenOf(PinAt(index)->transform().position());
            EXPECT_NEAR(at.y, 0.5f * (bottom + top), 1.f) << index;
            EXPECT_GT(at.x, 0.f) << index;
            EXPECT_LT(at.x, static_cast<float>(Screen::width())) << index;
        }
        EXPECT_NEAR(ScreenOf(PinAt(0)->transform().position()).x + ScreenOf(PinAt(1)->transform().position()).x,
                    static_cast<float>(Screen::width()), 1.f);
    };
    expectPinsCentredIn(600.f, 1700.f);
    const float framed = handler->framing()->size;
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize(), framed);
    // The level's limits keep their values; the framed size is the widest view, and one step of 2
    // reaches the nearest.
    EXPECT_FLOAT_EQ(CameraHandler::mMaxCameraSize, 10.f);
    EXPECT_FLOAT_EQ(CameraHandler::ScreenFit(), framed / 10.f);
    EXPECT_FALSE(handler->ChangeSize(+1.f));
    EXPECT_TRUE(handler->ChangeSize(-5.f));
    Frames(40);
    EXPECT_NEAR(scene.camera->orthographicSize(), 0.8f * framed, 1e-4f);
    // The pan room moves with the start position.
    EXPECT_NEAR(handler->mLeft - markerLeft, handler->framing()->x - handler->m_resetPosition.x, 1e-4f);
    EXPECT_NEAR(handler->mTop - markerTop, handler->framing()->y - handler->m_resetPosition.y, 1e-4f);

    // A 21:9 window: framed anew at once, the player's zoom kept as a share of the framed size.
    Screen::SetSize(1080, 2520);
    handler->SetBoardSpace(700.f, 2300.f);
    Frames(1);
    EXPECT_NE(handler->framing()->size, framed);
    EXPECT_NEAR(scene.camera->orthographicSize(), 0.8f * handler->framing()->size, 1e-4f);
    handler->ChangeSize(+5.f);
    Frames(40);
    expectPinsCentredIn(700.f, 2300.f);

    // The level's own size, as the normal-camera button asks for it, is the framed view again.
    handler->ChangeSize(-5.f);
    scene.camera->transform().SetPosition({2.f, 2.f, -8.4f});
    Frames(40);
    handler->ReSetCamera(scene.stage->GetDefalutCameraSize());
    Frames(40);
    expectPinsCentredIn(700.f, 2300.f);
}

TEST_F(CameraInput, ALevelStartedBeforeTheBandIsKnownIsFramedWhenItIs) {
    WriteLevel(2, Level({Pin(-2.f, 1.f), Pin(2.f, 1.f)}, {Cable({0, 1}, 0)}, 8.f));
    scene.stage->mLevel = 2;
    scene.stage->NewGame();
    Frames(40);
    EXPECT_FALSE(handler->framing().has_value());  // the scene's fixed start
    handler->SetBoardSpace(500.f, 1800.f);
    Frames(40);
    ASSERT_TRUE(handler->framing().has_value());
    EXPECT_NEAR(ScreenOf(PinAt(0)->transform().position()).y, 1150.f, 1.f);
}

TEST_F(CameraInput, PanLimitsComeFromTheMarkers) {
    GameObject::Find("/BoardBounds/LeftTop")->transform().SetPosition({-5.f, 3.f, 0.f});
    GameObject::Find("/BoardBounds/RightBottom")->transform().SetPosition({4.f, -7.f, 0.f});
    handler->Init();
    EXPECT_FLOAT_EQ(handler->mLeft, -5.f);
    EXPECT_FLOAT_EQ(handler->mTop, 3.f);
    EXPECT_FLOAT_EQ(handler->mRight, 4.f);
    EXPECT_FLOAT_EQ(handler->mBottom, -7.f);
}

}  // namespace
}  // namespace boardtest
