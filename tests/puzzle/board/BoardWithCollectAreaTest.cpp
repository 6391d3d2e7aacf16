// The board under the real collect area, as the game scene builds them: the collect camera covers the
// whole screen, so only taps on its panel belong to it; a tap on a pin above the panel pulls the pin,
// and a level played to its end reports the win with its exact arguments, a level played badly the loss.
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
        BuildScene(level);
    }
    // The game's pairing of board and area on the level file already in the test's resources.
    void BuildScene(int level) {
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

// Nine rings in three colours, none covering another, and the transporters want the colours in row
// order. Pulling the second and third rows first parks five rings in the five boxes while the
// transporter still waits for the first colour: the level is lost, once, with the loss's arguments.
TEST_F(BoardWithCollectAreaTest, ALevelTappedInTheWrongOrderFillsTheBoxesAndIsLost) {
    std::vector<PinData> pins;
    std::vector<CableData> cables;
    const float rows[] = {2.6f, 0.6f, -1.4f};
    const float columns[] = {-2.6f, 0.f, 2.6f};
    for (int row = 0; row < 3; ++row) {
        for (float x : columns) {
            const int first = static_cast<int>(pins.size());
            pins.push_back(Pin(x - 0.55f, rows[row]));
            pins.push_back(Pin(x + 0.55f, rows[row]));
            cables.push_back(Cable({first, first + 1}, row));
        }
    }
    StageData level = Level(pins, cables, 8.f);
    level.targetList = TargetList{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    WriteLevel(1, level);
    BuildScene(1);
    ASSERT_NE(collect.area, nullptr);
    std::vector<std::tuple<int, int, int>> states;
    int handle = EventBus::GameState.Add([&](int s, int p, int steps) { states.emplace_back(s, p, steps); });

    // Rings 3..7: the whole second row and two of the third, never the wanted colour.
    for (int ring = 3; ring <= 7 && states.empty(); ++ring) {
        ASSERT_NE(RingAt(ring), nullptr) << "ring " << ring;
        TapPin(2 * ring);
        Settle();
    }
    for (int i = 0; i < 600 && states.empty(); ++i) engine.Tick(kDt);
    // Nothing more may come of the lost level, not even a late win from a departure.
    for (int i = 0; i < 300; ++i) engine.Tick(kDt);
    EventBus::GameState.Remove(handle);
    EXPECT_EQ(OnBoard(), 4) << "five rings must have left the board";
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], std::make_tuple(4, 0, 0));
}

}  // namespace
}  // namespace boardtest
