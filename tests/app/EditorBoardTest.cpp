// The editor's pin drag on a real board in editing mode: the press takes the pin under it through
// the board camera, the pin follows the finger without jumping to it, the rings over it follow, and
// the level the editor would save has the pin in its new place.
#include "app/EditorBoard.h"

#include "../puzzle/board/BoardTestSupport.h"
#include "puzzle/board/CableNode.h"

namespace {

using namespace boardtest;

class EditorBoardTest : public BoardTest {
protected:
    // Three pins in a row, one ring over the left two and one over the right two.
    void BuildEditing() {
        WriteLevel(1, Level({Pin(-1.f, 0.f, 0), Pin(0.f, 0.f, 1), Pin(1.f, 0.f, 2)},
                            {Cable({0, 1}, 0), Cable({1, 2}, 1)}));
        BoardSceneOptions options;
        options.level = 1;
        options.startLevel = false;
        options.wallpaper = false;
        scene = BuildBoardScene(options);
        scene.stage->mIsInNewEditing = true;
        scene.stage->NewGame();
        Frames(20);
    }

    // Every disc of every edited ring that stands within `d` of (x, y).
    int DiscsNear(const Vector3& at, float d = 0.05f) const {
        int n = 0;
        for (LineControlScript* ring : scene.stage->EditorRings()) {
            for (const auto& disc : ring->GetActiveDiscList()) {
                if (!disc) continue;
                const Vector3 p = disc->transform().position();
                n += glm::length(Vector2(p.x - at.x, p.y - at.y)) < d;
            }
        }
        return n;
    }
};

TEST_F(EditorBoardTest, DraggingAPinMovesItAndTheRingsOverItFollow) {
    BuildEditing();
    ASSERT_EQ(scene.stage->EditorRings().size(), 2u);
    PointControlScript* middle = scene.stage->EditorPinAt({0.f, 0.f, 0.f});
    ASSERT_NE(middle, nullptr);
    ASSERT_EQ(DiscsNear({0.f, 0.f, 0.f}), 2);  // both rings hold the middle pin

    // Taken a little off its centre and let go higher up: it keeps that offset, it does not jump.
    editor::PinDrag drag;
    const Vector3 grab{0.08f, -0.05f, 0.f};
    ASSERT_TRUE(drag.Begin(*scene.stage, ScreenOf(grab)));
    EXPECT_EQ(drag.Pin(), middle);
    const Vector3 to{0.3f, 1.2f, 0.f};
    drag.MoveTo(ScreenOf(to + grab));
    drag.End();
    Frames(3);

    const Vector3 p = middle->transform().position();
    EXPECT_NEAR(p.x, to.x, 0.01f);
    EXPECT_NEAR(p.y, to.y, 0.01f);
    EXPECT_EQ(scene.stage->EditorPinAt({0.f, 0.f, 0.f}), nullptr);
    EXPECT_EQ(DiscsNear(to), 2) << "both rings follow the pin";
    EXPECT_EQ(DiscsNear({-1.f, 0.f, 0.f}), 1) << "the other pins stay";
    EXPECT_EQ(DiscsNear({1.f, 0.f, 0.f}), 1);

    // What a save would write: three pins, the middle one moved, both rings still over it.
    const StageData level = scene.stage->EditedLevel();
    ASSERT_EQ(level.pins.size(), 3u);
    int moved = -1;
    for (size_t i = 0; i < level.pins.size(); ++i) {
        if (std::abs(level.pins[i]->fX - to.x) < 0.01f && std::abs(level.pins[i]->fY - to.y) < 0.01f)
            moved = static_cast<int>(i);
    }
    ASSERT_GE(moved, 0);
    ASSERT_EQ(level.cables.size(), 2u);
    for (const auto& cable : level.cables) {
        EXPECT_NE(std::find(cable->mPins.begin(), cable->mPins.end(), moved), cable->mPins.end());
    }
}

TEST_F(EditorBoardTest, ATapOnAPinPicksItButPullsNothing) {
    BuildEditing();
    int picked = 0;
    const int handle = EventBus::ClickStageObj.Add([&](engine::Component* c) { picked += c != nullptr; });
    for (const Vector3 at : {Vector3{0.f, 0.f, 0.f}, Vector3{-1.f, 0.f, 0.f}}) {
        TapScreen(ScreenOf(at));
        Frames(30);
        EXPECT_NE(scene.stage->EditorPinAt(at), nullptr);
    }
    EventBus::ClickStageObj.Remove(handle);
    EXPECT_EQ(picked, 2) << "the taps reach the stage";
    EXPECT_EQ(DiscsNear({0.f, 0.f, 0.f}), 2) << "both rings still hold the middle pin";
    EXPECT_EQ(DiscsNear({-1.f, 0.f, 0.f}), 1);
    EXPECT_EQ(scene.stage->EditedLevel().cables.size(), 2u);
}

TEST_F(EditorBoardTest, APressBesideEveryPinTakesNothing) {
    BuildEditing();
    editor::PinDrag drag;
    EXPECT_FALSE(drag.Begin(*scene.stage, ScreenOf({0.5f, 1.5f, 0.f})));
    EXPECT_FALSE(drag.Active());
    drag.MoveTo(ScreenOf({0.f, 0.f, 0.f}));  // nothing held: nothing moves
    EXPECT_NE(scene.stage->EditorPinAt({-1.f, 0.f, 0.f}), nullptr);
    EXPECT_NE(scene.stage->EditorPinAt({1.f, 0.f, 0.f}), nullptr);
}

}  // namespace
