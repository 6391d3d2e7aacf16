// The board under the real collect area, as the game scene builds them: the collect camera covers the
// whole screen, so only taps on its panel belong to it; a tap on a pin above the panel pulls the pin,
// and a level played to its end reports the win with its exact arguments.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/CollectAreaScene.h"
#include "puzzle/JamCollectArea.h"
#include "puzzle/RegisterPuzzleCollectComponents.h"
#include "shell/EventBus.h"

#include <tuple>

namespace boardtest {
namespace {

class BoardWithCollectAreaTest : public BoardTest {
protected:
    void BuildWithArea(int level) {
        const auto built = std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "TextFile" /
                           (LevelFile::FileNameForNumber(level) + ".bytes");
        ASSERT_TRUE(std::filesystem::exists(built)) << built;
        std::filesystem::copy_file(built, m_root / "TextFile" / built.filename());
        RegisterPuzzleCollectComponents();
        BoardSceneOptions options;
        options.level = level;
        options.startLevel = false;
        options.wallpaper = false;
        scene = BuildBoardScene(options);
        CollectAreaSceneOptions area;
        area.stage = scene.stage;
        collect = BuildCollectAreaScene(area);
        scene.stage->NewGame();
        Frames(40);
    }
    CollectAreaScene collect;
};

TEST_F(BoardWithCollectAreaTest, TapsAboveThePanelReachThePinsAndALevelIsWon) {
    BuildWithArea(1);
    ASSERT_NE(collect.area, nullptr);
    std::vector<std::tuple<int, int, int>> states;
    int handle = EventBus::GameState.Add([&](int s, int p, int steps) { states.emplace_back(s, p, steps); });

    // A tap on the panel itself is the area's, never a pull.
    const int before = OnBoard();
    TapScreen({Screen::width() * 0.5f, 20.f});
    Settle();
    EXPECT_EQ(OnBoard(), before);

    int taps = 0;
    while (OnBoard() > 0 && taps < 40) {
        PointControlScript* pin = scene.stage->GetPointControlList().front();
        Tap(*pin);
        ++taps;
        Settle();
    }
    EXPECT_EQ(OnBoard(), 0) << "taps on pins above the panel must pull them";
    for (int i = 0; i < 600 && states.empty(); ++i) engine.Tick(kDt);
    EventBus::GameState.Remove(handle);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], std::make_tuple(3, 20, 0));
}

}  // namespace
}  // namespace boardtest
