/*
 * Plays collect area scenarios from start to end: a level starts with its targets and boxes, rings
 * are handed over, the engine ticks, and then the model, the scene hierarchy and the raised game
 * states are compared. A ring goes to a transporter with an open slot for its colour, otherwise
 * into a box. A full transporter departs, and the arrival of the next one pulls wanted rings out
 * of the boxes. Flights and departures take many frames, so the run times between steps decide
 * which phase a check sees.
 */
#include "CollectAreaFixture.h"

#include "engine/camera/Camera.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/StageScript.h"

using namespace engine;

namespace {

using CollectArea = CollectAreaFixture;

// Run rounds to whole 0.02 s frames, so this is 11 ticks and the departure below is 70.
constexpr float kLanding = 0.22f;      // a box landing's wait, and a frame to spare
constexpr float kDeparture = 1.4f;     // pulse 0.8 s, roll-in 0.5 s, and a little

// A box value of -1 means that the box holds no ring.
std::vector<int> Empty(int n) { return std::vector<int>(static_cast<size_t>(n), -1); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Where a ring goes

TEST_F(CollectArea, NeededRingHopsStraightIntoTheTransporterEvenWithBoxesOccupied) {
    Start({{0, 1, 2}, {3, 4, 5}});
    // Only the second target wants 5 and 4, so both have to wait in boxes while the first
    // transporter is current.
    CollectInTurn({5, 4});
    ASSERT_EQ(Boxes(), (std::vector<int>{5, 4, -1, -1, -1}));

    LineControlScript& wanted = Collect(1);
    Run(0.4f);

    EXPECT_EQ(Boxes(), (std::vector<int>{5, 4, -1, -1, -1}));
    // Six entries against the model's five: the scene always has the sixth box item, which the
    // model only counts after the extra box booster.
    EXPECT_EQ(BoxesShowingRings(), (std::vector<bool>{true, true, false, false, false, false}));
    GameObject* carrier = wanted.mRingObj.Get();
    ASSERT_NE(carrier, nullptr);
    PhotoScript* view = View(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(carrier->transform().parent(), view->GetPosTra(1)) << "the ring hangs on the transporter";
    EXPECT_NEAR(carrier->transform().localPosition().z, 1 * PhotoScript::SlotStep, 1e-4f);
    EXPECT_EQ(view->mCurrentExtrusionLevle, 1);
    EXPECT_FLOAT_EQ(view->fTargetBubbleRadius, -9.f);
    // The answer is the id wanted by the first open slot, not a slot number. Here both happen to
    // be 0.
    EXPECT_EQ(area->Model()->GetCurrentTpNullID(0), 0) << "slot 1 is filled, slot 0 still open";
}

TEST_F(CollectArea, SlotsSitAtTheirOffsetsAlongTheSlotNode) {
    Start({{2, 2, 5}, {0, 1, 3}});
    // The rings are collected in slot order: the first 2 takes slot 0, the second 2 takes slot 1
    // and the 5 takes slot 2, whose expected offset is 0.165 * 2 = 0.33.
    LineControlScript& first = Collect(2);
    Run(0.4f);
    LineControlScript& second = Collect(2);
    Run(0.4f);
    LineControlScript& third = Collect(5);
    Run(0.35f);  // hopped in and departing, and the crate has not burst yet

    ASSERT_TRUE(area->m_isTransporting) << "a full transporter departs";
    const std::array<LineControlScript*, 3> rings = {&first, &second, &third};
    for (int slot = 0; slot < 3; ++slot) {
        Transform& t = rings[static_cast<size_t>(slot)]->mRingObj->transform();
        EXPECT_NEAR(t.localPosition().z, 0.165f * static_cast<float>(slot), 1e-4f) << "slot " << slot;
        EXPECT_NEAR(t.localPosition().x, 0.f, 1e-4f);
    }
    // The slot node spreads the slots across the screen, left to right.
    EXPECT_LT(first.mRingObj->transform().position().x, second.mRingObj->transform().position().x);
    EXPECT_LT(second.mRingObj->transform().position().x, third.mRingObj->transform().position().x);
}

TEST_F(CollectArea, DuringADepartureEveryRingLandsInABoxAndBoardsTheNextTransporterOnArrival) {
    Start({{0, 0, 0}, {0, 0, 0}});
    // All three are handed over within one frame, so they have to pass through the queue before
    // the transporter is full.
    for (int i = 0; i < 3; ++i) Collect(0);
    ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 3.f));

    Collect(0);
    Collect(0);
    Run(0.5f);
    // Guards the box check below: with a transporter ready to load, both rings would have gone
    // straight into it.
    ASSERT_TRUE(area->m_isTransporting) << "still departing";
    EXPECT_EQ(Boxes(), (std::vector<int>{0, 0, -1, -1, -1})) << "wanted, but the transporter is leaving";
    EXPECT_EQ(BoxesShowingRings(), (std::vector<bool>{true, true, false, false, false, false}));

    ASSERT_TRUE(RunUntil([&] { return !area->m_isTransporting; }, 3.f));
    // The departure flag clears on arrival; the box rings still need this time to fly over.
    Run(0.4f);
    EXPECT_EQ(Boxes(), Empty(5)) << "the arrival took both box rings";
    EXPECT_EQ(BoxesShowingRings(), std::vector<bool>(6, false));
    EXPECT_EQ(LoadedRings(0), 2);
    EXPECT_EQ(area->Model()->GetCurrentTpNullID(0), 0);
    EXPECT_TRUE(states.empty());
}

// ---------------------------------------------------------------------------------------------------
// Win and loss

TEST_F(CollectArea, FiveFullBoxesAfterALandingLoseAtOnce) {
    // Blue is what the next transporter wants: the loss does not wait for it.
    Start({{0, 0, 0}, {1, 1, 1}});
    // The current target wants only 0, so these fill four of the five boxes, one short of a loss.
    CollectInTurn({1, 1, 1, 1});
    EXPECT_TRUE(states.empty());

    Collect(1);
    Run(kLanding);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kLose}));

    // Nothing moves on: a further ring waits in the queue and the loss is not raised again.
    Collect(0);
    Run(1.f);
    EXPECT_EQ(area->m_collectList.size(), 1u);
    EXPECT_EQ(states.size(), 1u);
}

TEST_F(CollectArea, ArrivalThatCanTakeNothingFromFullBoxesLoses) {
    Start({{0, 1, 2}, {3, 3, 3}, {4, 4, 4}});
    CollectInTurn({0, 1});
    Collect(2);
    ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));
    // No target contains 5, so the arriving {3, 3, 3} cannot free a single box.
    for (int c : {5, 5, 5, 5, 5}) Collect(c);  // all land during the departure: no loss yet
    Run(1.f);
    ASSERT_TRUE(area->m_isTransporting);
    EXPECT_TRUE(states.empty());

    // RunUntil returns without another tick once the flag clears, so the loss must already have
    // been raised by then.
    ASSERT_TRUE(RunUntil([&] { return !area->m_isTransporting; }, 2.f));
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kLose}));
}

TEST_F(CollectArea, WinIsRaisedOnceTheLastTransporterHasDeparted) {
    Start({{0, 1, 2}, {3, 4, 5}});
    CollectInTurn({0, 1, 2});
    Run(kDeparture);
    EXPECT_TRUE(states.empty()) << "a transporter is still waiting";
    PhotoScript* current = View(0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->DisplayIds(), (std::vector<int>{3, 4, 5})) << "the next one moved in";
    // Holder -1 is the waiting place and holder 0 the current one. With two targets, nothing is
    // left to wait once the second has moved up.
    EXPECT_EQ(View(-1), nullptr) << "and none waits behind it";

    CollectInTurn({3, 4});
    Collect(5);
    // Covers the last ring's hop and part of the 0.8 s pulse, so a win raised merely on filling
    // the last slot would be caught here.
    Run(0.9f);
    EXPECT_TRUE(states.empty()) << "the last one is still bursting";
    Run(kDeparture);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kWin}));
    EXPECT_EQ(View(0), nullptr);
}

TEST_F(CollectArea, ANewLevelDuringADepartureEndsItWithoutALateWin) {
    Start({{0, 1, 2}});
    CollectInTurn({0, 1});
    Collect(2);
    ASSERT_TRUE(RunUntil([&] { return area->m_isTransporting; }, 2.f));

    // Restarts in the middle of the departure of the old level's only transporter, whose end would
    // have meant a win. The 3 s that follow are longer than a whole departure, so a leftover step
    // would have time to show itself.
    Start({{3, 4, 5}, {0, 0, 0}});
    Run(3.f);
    EXPECT_TRUE(states.empty());
    EXPECT_FALSE(area->m_isTransporting);
    EXPECT_EQ(area->m_collectStep, 0);
    ASSERT_NE(View(0), nullptr);
    EXPECT_EQ(View(0)->DisplayIds(), (std::vector<int>{3, 4, 5}));
    // The one child is the new level's current view.
    EXPECT_EQ(area->m_currentTpParent[0]->childCount(), 1) << "the old views are gone";
    EXPECT_EQ(area->m_departParent->childCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Boosters

TEST_F(CollectArea, ExtraBoxMakesARowOfSixShiftedLeftAndOnlyOnce) {
    Start({{0, 0, 0}, {1, 1, 1}});
    ASSERT_TRUE(area->IsCanAddNewBox());
    EXPECT_TRUE(area->AddNewBox());

    EXPECT_EQ(area->Model()->GetBoxNum(), 6);
    // The shift of the row is read before any tick, so it must take effect at once. The extra
    // box's own position is checked only after 0.6 s.
    const Vector3 row = area->m_collectBox->localPosition();
    EXPECT_NEAR(row.x, -0.4f, 1e-5f);
    EXPECT_NEAR(row.y, 5.f, 1e-5f);
    EXPECT_TRUE(area->m_boxItemList[5]->gameObject().activeSelf());
    EXPECT_FALSE(area->IsCanAddNewBox());
    EXPECT_FALSE(area->AddNewBox());
    EXPECT_EQ(area->Model()->GetBoxNum(), 6);

    Run(0.6f);
    const Vector3 extra = area->m_boxItemList[5]->transform().localPosition();
    EXPECT_NEAR(extra.x, 2.1f, 1e-4f);
    EXPECT_NEAR(extra.y, 0.f, 1e-4f);

    // The sixth box is a real one: five rings no longer lose, the sixth does.
    CollectInTurn({1, 1, 1, 1, 1});
    EXPECT_TRUE(states.empty());
    Collect(1);
    Run(kLanding);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kLose}));
    EXPECT_TRUE(area->m_boxItemList[5]->FirstRing() != nullptr);

    // The next level takes the extra box away again.
    Start({{0, 0, 0}});
    EXPECT_EQ(area->Model()->GetBoxNum(), 5);
    EXPECT_NEAR(area->m_collectBox->localPosition().x, 0.f, 1e-5f);
    EXPECT_TRUE(area->IsCanAddNewBox());
}

TEST_F(CollectArea, DoubleModeWithTwoTargetsLeftShowsBothAndWinsWhenTheSecondDeparts) {
    Start({{0, 1, 2}, {3, 4, 5}});
    Run(0.6f);
    ASSERT_TRUE(area->isCanDoubleTransporter());
    EXPECT_TRUE(area->DoubleTransporter());
    // The mode can be entered once; starting another level makes it available again.
    EXPECT_FALSE(area->isCanDoubleTransporter());
    EXPECT_FALSE(area->DoubleTransporter());

    Run(0.6f);
    ASSERT_NE(View(1), nullptr);
    ASSERT_NE(View(0), nullptr);
    EXPECT_EQ(View(1)->DisplayIds(), (std::vector<int>{0, 1, 2})) << "the first moved to the right";
    EXPECT_EQ(View(0)->DisplayIds(), (std::vector<int>{3, 4, 5})) << "the waiting one became current";
    EXPECT_EQ(View(-1), nullptr) << "no new waiting transporter";
    // The holders stand 2.0 apart. The views' local x of 0 further down shows that both have
    // finished sliding into their holders.
    EXPECT_NEAR(area->m_currentTpParent[0]->localPosition().x, -0.7f, 1e-5f);
    EXPECT_NEAR(area->m_currentTpParent[1]->localPosition().x, 1.3f, 1e-5f);
    EXPECT_NEAR(View(0)->transform().localPosition().x, 0.f, 1e-4f);
    EXPECT_NEAR(View(1)->transform().localPosition().x, 0.f, 1e-4f);

    // Rings go to whichever of the two wants them.
    CollectInTurn({3, 0});
    EXPECT_EQ(LoadedRings(0), 1);
    EXPECT_EQ(LoadedRings(1), 1);

    // Completes {0, 1, 2} on the right, which departs alone. No target remains to replace it, so
    // holder 1 stays empty and the win has to wait for the left one.
    CollectInTurn({1, 2});
    Run(kDeparture);
    EXPECT_TRUE(states.empty()) << "the left one is still there";
    EXPECT_EQ(View(1), nullptr);
    EXPECT_TRUE(area->Model()->IsTpEmpty(1));

    CollectInTurn({4, 5});
    Run(kDeparture);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kWin}));
}

TEST_F(CollectArea, DoubleModeWithOnlyTheCurrentTargetMovesItRightAndWinsWhenItDeparts) {
    Start({{0, 1, 2}});
    // Fills slot 2 before the move, so the test can see that the loaded ring travels along with
    // its transporter.
    CollectInTurn({2});
    EXPECT_TRUE(area->DoubleTransporter());
    Run(0.6f);

    EXPECT_EQ(View(0), nullptr);
    ASSERT_NE(View(1), nullptr);
    EXPECT_EQ(View(1)->DisplayIds(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LoadedRings(1), 1) << "its load moved with it";
    EXPECT_TRUE(area->Model()->IsTpEmpty(0));
    // Transporter 0 has no slots now, so the search goes on to transporter 1, where slot 0 still
    // wants id 0.
    EXPECT_EQ(area->GetCurrentNeedType(), EnBottleType::red) << "the right one's first open slot";

    CollectInTurn({0, 1});
    Run(kDeparture);
    EXPECT_EQ(states, (std::vector<GameStateArgs>{kWin}));
    EXPECT_EQ(Boxes(), Empty(5)) << "transporter 0 took nothing";
}

TEST_F(CollectArea, DoubleModePullsWantedBoxRingsIntoTheNewLeftTransporter) {
    Start({{0, 0, 0}, {4, 4, 1}});
    // The current {0, 0, 0} wants neither, so both wait in boxes until doubling makes {4, 4, 1}
    // current.
    CollectInTurn({4, 1});
    ASSERT_EQ(Boxes(), (std::vector<int>{4, 1, -1, -1, -1}));
    EXPECT_TRUE(area->DoubleTransporter());
    Run(0.5f);
    EXPECT_EQ(Boxes(), Empty(5));
    EXPECT_EQ(LoadedRings(0), 2);
    // The 4 took slot 0 and the 1 took slot 2, which leaves slot 1 open, wanting another 4.
    EXPECT_EQ(area->Model()->GetCurrentTpNullID(0), 4);
}

TEST_F(CollectArea, CurrentNeedTypeIsTheFirstOpenSlotOfTheLeftThenTheRightTransporter) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> targets;
        std::vector<int> collected;
        bool doubled;
        int expected;
    };
    const std::vector<Case> cases = {
        {"fresh", {{2, 3, 4}}, {}, false, 2},
        {"first slot filled", {{2, 3, 4}}, {2}, false, 3},
        {"special id as it is", {{102, 3}}, {}, false, 102},
        {"left transporter first", {{2, 3, 4}, {5, 1, 0}}, {}, true, 5},
        {"right one when the left is empty", {{2, 3, 4}}, {}, true, 2},
        {"nothing to load", {}, {}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one area, so each start has to drop the load and the double mode of the
        // row before.
        Start(c.targets);
        if (c.doubled) area->DoubleTransporter();
        // Runs after the doubling, so a collected ring would be offered to both transporters.
        CollectInTurn(c.collected);
        EXPECT_EQ(static_cast<int>(area->GetCurrentNeedType()), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------------
// Failures

TEST_F(CollectArea, BoxRingThatIsMissingFromItsBoxIsLoggedAndSkipped) {
    Start({{0, 1, 2}, {3, 3, 5}});
    CollectInTurn({3, 5});
    // Something took the ring out of box 0 behind the model's back.
    GameObject* stray = area->m_boxItemList[0]->FirstRing();
    ASSERT_NE(stray, nullptr);
    // Removes the object at once, while the model still lists colour 3 in box 0.
    DestroyImmediate(*stray);

    CollectInTurn({0, 1, 2});
    Run(kDeparture + 0.5f);
    EXPECT_EQ(CountLogs("[JamCollectArea] error: don't match the model and the area: 0"), 1);
    // The arriving {3, 3, 5} wants both box rings: the 3 is gone, and the 5 still takes slot 2.
    EXPECT_EQ(LoadedRings(0), 1) << "the ring of box 1 still boarded";
    // Box 0 is freed in the model too, even though no ring came out of it.
    EXPECT_EQ(Boxes(), Empty(5));
}

TEST_F(CollectArea, BadHandOversAreLoggedAndPlayGoesOn) {
    Start({{0, 1, 2}});
    LineControlScript& noCarrier = MakeRing(0);
    // The two bad rings fail at different moments: this one loses its carrier before the
    // hand-over, the next one is destroyed while already queued. The good ring goes last, so it
    // only arrives if neither of them blocks the queue.
    DestroyImmediate(*noCarrier.mRingObj.Get());
    area->Collect(noCarrier);
    LineControlScript& gone = MakeRing(1);
    area->Collect(gone);
    DestroyImmediate(gone.gameObject());
    Collect(0);
    Run(0.5f);

    EXPECT_EQ(CountLogs("left the board without a carrier"), 1);
    EXPECT_EQ(LoadedRings(0), 1) << "the good ring behind them was collected";
    EXPECT_TRUE(area->m_collectList.empty());
    EXPECT_EQ(area->m_collectStep, 0);
}

TEST_F(CollectArea, LevelStartsWithOddBoxesAndTargets) {
    // More boxes than slots: the extra ones are dropped with an error.
    Start({{0, 1, 2}}, Empty(8));
    EXPECT_EQ(CountLogs("more boxes than box slots: 8 > 6"), 1);
    // The level already fills all six slots, so there is no room left for the extra box booster.
    EXPECT_EQ(area->Model()->GetBoxNum(), 6);
    EXPECT_FALSE(area->IsCanAddNewBox());

    // A locked box hides its holder, shows its lock and takes no ring.
    Start({{0, 1, 2}}, {-2, -1, -1, -1, -1});
    JamCollectBoxItem& locked = *area->m_boxItemList[0];
    EXPECT_FALSE(locked.m_boxObj->activeSelf());
    EXPECT_TRUE(locked.m_lockObj->activeSelf());
    CollectInTurn({5});
    EXPECT_EQ(Boxes(), (std::vector<int>{-2, 5, -1, -1, -1}));
    EXPECT_FALSE(area->m_boxItemList[1]->m_lockObj->activeSelf());

    // No targets at all: no transporter, every ring waits in a box.
    Start({});
    Run(0.1f);
    EXPECT_EQ(View(0), nullptr);
    EXPECT_EQ(View(-1), nullptr);
    CollectInTurn({0});
    EXPECT_EQ(Boxes(), (std::vector<int>{0, -1, -1, -1, -1}));

    // A colour with no transporter template gives no view.
    EXPECT_EQ(area->GetTransporterGo(9, {9, 9, 9}, area->m_currentTpParent[0].Get()), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Layout

TEST_F(CollectArea, ConveyorLeftEdgeAndRowFitPortraitPhonesFrom9x16To9x21) {
    struct Case {
        int width, height;
        float leftEdge;
    };
    // The left edge scales with width over height. From 3.35 at 1920 high, 3.35 * 1920 / 2340
    // gives 2.7487 and 3.35 * 1920 / 2520 gives 2.5524.
    const std::vector<Case> cases = {{1080, 1920, -3.35f}, {1080, 2340, -2.7487f}, {1080, 2520, -2.5524f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Has to come before Start, so that the edge checked next belongs to this row's screen
        // shape.
        Screen::SetSize(c.width, c.height);
        Start({{0, 1, 2}, {3, 4, 5}});
        EXPECT_NEAR(area->fLeftPosX, c.leftEdge, 1e-3f);
        Run(0.6f);

        const WorldRect view = scene.camera->viewRect();
        const Vector3 origin = area->transform().position();
        // The waiting transporter stands on the left edge of the view.
        EXPECT_NEAR(area->TransporterView(-1)->transform().position().x - origin.x, view.xMin - origin.x, 1e-3f);
        // The row of six (after the extra box) and the pair of transporters stay inside it.
        area->AddNewBox();
        Run(0.6f);
        for (const auto& item : area->m_boxItemList) {
            const float x = item->transform().position().x;
            // Requires 0.35 of room on both sides of a box's centre. Transporters below need 0.95,
            // which still fits between two holders 2.0 apart.
            EXPECT_GT(x - 0.35f, view.xMin);
            EXPECT_LT(x + 0.35f, view.xMax);
        }
        area->DoubleTransporter();
        Run(0.6f);
        for (int h : {0, 1}) {
            const float x = View(h)->transform().position().x;
            EXPECT_GT(x - 0.95f, view.xMin) << "holder " << h;
            EXPECT_LT(x + 0.95f, view.xMax) << "holder " << h;
        }
        // The area fills the bottom of the screen, under the board.
        EXPECT_LT(scene.camera->WorldToScreenPoint(area->m_currentTpParent[0]->position()).y, c.height * 0.3f);
    }
}

// ---------------------------------------------------------------------------------------------------
// The board's hand-over

TEST_F(CollectArea, StageHandsARingOverAtTheSameSpotOfTheScreen) {
    BoardSceneOptions options;
    options.startLevel = false;
    options.wallpaper = false;
    BoardScene board = BuildBoardScene(options);
    CollectAreaSceneOptions collectOptions;
    collectOptions.stage = board.stage;
    // Only the stage's seam is under test: a second area wired to the board's stage.
    CollectAreaScene wired = BuildCollectAreaScene(collectOptions);
    // Start, MakeRing and Boxes all work on this pointer, so from here on they use the wired area
    // instead of the one from SetUp.
    area = wired.area;
    Start({{3, 3, 3}});

    LineControlScript& ring = MakeRing(1);
    Transform& carrier = ring.mRingObj->transform();
    carrier.SetPosition({0.5f, -2.f, -0.1f});  // on the board
    const Vector3 screen = board.camera->WorldToScreenPoint(carrier.position());
    // Goes through the event that the stage listens to, not through Collect, so the stage's
    // conversion between the two cameras is part of the test.
    EventBus::CollectRing.Invoke(&ring);

    // Measured with the other camera and before any tick: the carrier must have been moved in the
    // world at once for its screen spot to stay within half a pixel.
    const Vector3 seen = wired.camera->WorldToScreenPoint(carrier.position());
    EXPECT_NEAR(seen.x, screen.x, 0.5f);
    EXPECT_NEAR(seen.y, screen.y, 0.5f);
    Run(0.5f);
    EXPECT_EQ(Boxes(), (std::vector<int>{1, -1, -1, -1, -1}));
    // Colour 1 is not in {3, 3, 3}, so the flight ends in box 0 and the carrier hangs under that
    // box's parent node.
    EXPECT_EQ(carrier.parent(), area->m_boxItemList[0]->BoxParent());
}
