// The board under the real collect area, as the game scene builds them: the collect camera covers the
// whole screen, so only taps on its panel belong to it; a tap on a pin above the panel pulls the pin,
// and a level played to its end reports the win with its exact arguments, a level played badly the loss.
#include "tests/puzzle/board/BoardTestSupport.h"

#include "puzzle/collect_area/CollectAreaScene.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"

#include <algorithm>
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
    // A level of flat rings side by side in rows of three, each on its own two pins (ring i on pins
    // 2i and 2i + 1, pulled by a tap on pin 2i), in the given colours and with the given targets.
    void BuildRows(const std::vector<int>& colours, const TargetList& targets) {
        std::vector<PinData> pins;
        std::vector<CableData> cables;
        for (size_t i = 0; i < colours.size(); ++i) {
            const float x = -2.6f + 2.6f * static_cast<float>(i % 3);
            const float y = 2.6f - 2.f * static_cast<float>(i / 3);
            const int first = static_cast<int>(pins.size());
            pins.push_back(Pin(x - 0.55f, y, 2 * static_cast<int>(i) % 6));
            pins.push_back(Pin(x + 0.55f, y, (2 * static_cast<int>(i) + 1) % 6));
            cables.push_back(Cable({first, first + 1}, colours[i]));
        }
        StageData level = Level(pins, cables, 8.f);
        level.targetList = targets;
        WriteLevel(1, level);
        BuildScene(1);
    }
    // Until no ring is queued or flying and no departure or arrival plays (at most `limit` frames).
    void RunUntilStill(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (!collect.area->IsBusy() && collect.area->m_collectList.empty()) return;
            engine.Tick(kDt);
        }
        ADD_FAILURE() << "the collect area did not come to rest";
    }
    // Clears the scene for the next case of a table.
    void NextCase() {
        engine.Clear();
        CameraHandler::ResetStatics();
        Random::InitState(7);
    }
    void ListenToGameState() {
        if (m_stateHandle) EventBus::GameState.Remove(m_stateHandle);
        outcomes.clear();
        m_stateHandle =
            EventBus::GameState.Add([this](int s, int p, int steps) { outcomes.emplace_back(s, p, steps); });
    }
    void TearDown() override {
        if (m_stateHandle) EventBus::GameState.Remove(m_stateHandle);
        m_stateHandle = 0;
        BoardTest::TearDown();
    }
    CollectAreaScene collect;
    std::vector<std::tuple<int, int, int>> outcomes;  // every GameState raised since ListenToGameState

private:
    int m_stateHandle = 0;
};

const std::tuple<int, int, int> kWon{3, 20, 0};
// A level that can no longer end: the game page shows KEY_FAIL_ENTANGLE for any reason but 0.
const std::tuple<int, int, int> kLostStuck{4, static_cast<int>(GameFailReason::OutOfMoves), 0};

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

// When the board is empty, nothing is queued or flying and no departure plays, no ring will ever come
// again: a transporter still waiting for a colour that no box holds can never leave. The level is lost
// then, once, with its own fail reason, and not a moment before: while a ring is left to pull, every
// pull leaves the area still and undecided.
TEST_F(BoardWithCollectAreaTest, ALevelThatCanNoLongerEndIsLostOnceTheBoardIsEmpty) {
    struct Case {
        const char* what;
        std::vector<int> colours;  // pulled in this order
        TargetList targets;
        bool doubled;  // the second transporter opened before the first pull
    };
    const std::vector<Case> cases = {
        {"the transporter waits for a colour the board lacks", {0, 0, 1}, {{0, 0, 5}}, false},
        {"the next transporter waits for it", {0, 0, 0, 1, 1}, {{0, 0, 0}, {1, 1, 5}}, false},
        // The left one departs as the last of the pair; the right one waits for ever.
        {"the one left of a pair waits for it", {2, 0, 0, 0}, {{5, 5, 5}, {0, 0, 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildRows(c.colours, c.targets);
        ASSERT_NE(collect.area, nullptr);
        ListenToGameState();
        if (c.doubled) { ASSERT_TRUE(collect.area->DoubleTransporter()); }
        for (size_t ring = 0; ring < c.colours.size(); ++ring) {
            TapPin(2 * static_cast<int>(ring));
            Settle();
            if (ring + 1 < c.colours.size()) {
                RunUntilStill();
                EXPECT_TRUE(outcomes.empty()) << "lost with ring " << ring + 1 << " still on the board";
            }
        }
        EXPECT_EQ(OnBoard(), 0);
        for (int i = 0; i < 600 && outcomes.empty(); ++i) engine.Tick(kDt);
        for (int i = 0; i < 120; ++i) engine.Tick(kDt);
        EXPECT_EQ(outcomes, (std::vector<std::tuple<int, int, int>>{kLostStuck}));
        NextCase();
    }
}

// The board empties while its last rings are still flying and the transporter they complete departs;
// the boxes hold what the next one wants. Nothing is stuck: the level is won, and never lost first.
TEST_F(BoardWithCollectAreaTest, BoxRingsTheNextTransporterTakesKeepALevelWithAnEmptyBoardGoing) {
    BuildRows({1, 1, 1, 0, 0, 0}, {{0, 0, 0}, {1, 1, 1}});
    ASSERT_NE(collect.area, nullptr);
    ListenToGameState();
    for (int ring = 0; ring < 6; ++ring) {
        TapPin(2 * ring);
        Settle();
    }
    EXPECT_EQ(OnBoard(), 0);
    for (int i = 0; i < 600 && outcomes.empty(); ++i) engine.Tick(kDt);
    for (int i = 0; i < 120; ++i) engine.Tick(kDt);
    EXPECT_EQ(outcomes, (std::vector<std::tuple<int, int, int>>{kWon}));
}

// The shuffle swaps colours among the pins that still hold rings. Pins whose rings have all left are
// hidden, and hold no ring, so they carry the sums of a pin with one flat ring: they must stay out of
// it, neither moving nor taking a live pin's colour.
TEST_F(BoardWithCollectAreaTest, TheShuffleLeavesPinsWhoseRingsHaveGone) {
    struct Case {
        const char* what;
        std::vector<int> pulled;  // rings taken off the board first
        std::vector<int> swapped; // the pins that change places and colours
    };
    const std::vector<Case> cases = {
        {"one ring left", {0}, {2, 3}},
        {"no ring left", {0, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildRows({0, 1}, {{0, 1}});
        for (int ring : c.pulled) {
            TapPin(2 * ring);
            Settle();
        }
        Frames(60);  // the released pins have vanished
        std::vector<PointControlScript*> pins;
        std::vector<Vector3> start;
        std::vector<int> colours;
        for (int i = 0; i < 4; ++i) {
            pins.push_back(PinAt(i));
            ASSERT_NE(pins.back(), nullptr);
            start.push_back(pins.back()->transform().position());
            colours.push_back(BottleType::ToInt(pins.back()->mType));
        }
        CameraHandler::InputStop = true;  // the caller stops taps for the show
        scene.stage->ReSortAllPins();
        std::vector<float> travelled(4, 0.f);
        for (int f = 0; f < 110; ++f) {
            engine.Tick(kDt);
            for (size_t k = 0; k < 4; ++k) {
                travelled[k] = std::max(travelled[k], glm::length(pins[k]->transform().position() - start[k]));
            }
        }
        for (int i = 0; i < 4; ++i) {
            const bool swaps = std::find(c.swapped.begin(), c.swapped.end(), i) != c.swapped.end();
            const size_t k = static_cast<size_t>(i);
            if (swaps) {
                EXPECT_GT(travelled[k], 1.f) << "pin " << i << " takes part";
                EXPECT_EQ(BottleType::ToInt(pins[k]->mType), colours[k ^ 1u]) << "pin " << i;
            } else {
                EXPECT_EQ(travelled[k], 0.f) << "pin " << i << " moved";
                EXPECT_EQ(BottleType::ToInt(pins[k]->mType), colours[k]) << "pin " << i;
            }
            EXPECT_EQ(pins[k]->transform().position(), start[k]) << "pin " << i << " is back in its place";
        }
        // Taps open again after the last pair; with no pair nothing was scheduled to open them.
        EXPECT_EQ(CameraHandler::InputStop, c.swapped.empty());
        NextCase();
    }
}

}  // namespace
}  // namespace boardtest
