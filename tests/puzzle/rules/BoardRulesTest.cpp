// The pull rules on small hand-made boards: the top ring of a pin, covering, blocking by lower twists
// only, and what a released pull changes.
#include "puzzle/rules/BoardRules.h"

#include <gtest/gtest.h>

namespace {

using board_rules::Board;
using board_rules::PinSpec;
using board_rules::PullKind;
using board_rules::RingSpec;

RingSpec Ring(std::vector<int> pins, int put = 0, int twist = 0, int colour = 0) {
    return RingSpec{std::move(pins), twist, put, colour};
}

// Ring 0 runs from pin 0 to pin 1 across the board; ring 1 stands across its way (pins 2 and 3).
Board Cross(int twistOfLong, int layerOfLong, int twistOfCross, int layerOfCross) {
    return Board({{-2.5f, 0.f}, {2.5f, 0.f}, {0.f, 1.5f}, {0.f, -1.5f}},
                 {Ring({0, 1}, layerOfLong, twistOfLong), Ring({2, 3}, layerOfCross, twistOfCross)});
}

TEST(BoardRules, TheTopRingIsTheHighestLayerAndTheFirstPutOnAmongEquals) {
    const Board board({{0, 0}, {1, 0}, {2, 0}, {3, 0}},
                      {Ring({0, 1}, 1), Ring({1, 2}, 1), Ring({1, 3}, 0), Ring({2, 3}, 2)});
    EXPECT_EQ(board.TopRing(1), 0);  // rings 0 and 1 share layer 1: the first one put on
    EXPECT_EQ(board.TopRing(2), 3);
    EXPECT_EQ(board.TopRing(0), 0);
    EXPECT_EQ(board.TopRing(-1), -1);
    EXPECT_EQ(board.TopRing(4), -1);
    EXPECT_FALSE(board.IsCovered(0));       // same layer never covers
    EXPECT_EQ(board.CoveringRing(1), 3);    // on pin 2
    EXPECT_EQ(board.CoveringRing(2), 0);    // pin 1 before pin 3, in the ring's own order
}

TEST(BoardRules, ACoveredRingIsRefusedAndNamesTheRingOnTop) {
    Board board({{-2, 0}, {0, 0}, {2, 0}}, {Ring({0, 1}, 0), Ring({1, 2}, 1)});
    const auto refused = board.Apply({0});
    EXPECT_EQ(refused.kind, PullKind::Refused);
    EXPECT_EQ(refused.ring, 0);
    EXPECT_EQ(refused.coveringRing, 1);
    EXPECT_EQ(board.ActivePins(0).size(), 2u);  // nothing moved
    EXPECT_EQ(board.Apply({3}).kind, PullKind::NoRing);

    // The shared pin gives up the top ring, which leaves and frees pin 2 and then the lower ring.
    const auto released = board.Apply({1});
    EXPECT_EQ(released.kind, PullKind::Released);
    EXPECT_EQ(released.ring, 1);
    EXPECT_TRUE(released.ringLeaves);
    EXPECT_EQ(released.pinsLeaving, std::vector<int>{2});
    EXPECT_FALSE(board.OnBoard(1));
    EXPECT_EQ(board.Decide({0}).kind, PullKind::Released);
}

TEST(BoardRules, OnlyALowerTwistAcrossTheWayBlocks) {
    struct Case {
        const char* name;
        int twistOfLong, layerOfLong, twistOfCross, layerOfCross;
        bool blocked;
    };
    const Case cases[] = {
        {"flat ring is never blocked", 0, 0, 0, 0, false},
        {"flat ring over a twist", 0, 0, 1, 0, false},
        {"twist over a flat ring on its layer", 1, 0, 0, 0, true},
        {"equal twists pass", 1, 0, 1, 0, false},
        {"twist over a flat ring two layers away", 1, 2, 0, 0, true},
        {"twist over a flat ring three layers away", 1, 3, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Board board = Cross(c.twistOfLong, c.layerOfLong, c.twistOfCross, c.layerOfCross);
        const auto out = board.Decide({0});
        ASSERT_EQ(out.ring, 0);
        EXPECT_EQ(out.kind == PullKind::Blocked, c.blocked);
        if (c.blocked) {
            EXPECT_EQ(out.blocker, 1);
            // The disc stops with its rim (0.192 behind its centre) on the crossing band's ribbon edge.
            const float bandEdge = Board::PinOffsetX - 0.192f - 0.15f;
            EXPECT_NEAR(out.stop.x, bandEdge + 0.192f, 0.001f);
            EXPECT_NEAR(out.stop.y, 0.f, 0.012f);
        } else {
            // Unblocked, a two-pin ring slides onto its other disc.
            EXPECT_NEAR(out.stop.x, 2.5f + Board::PinOffsetX, 1e-5f);
        }
    }
}

TEST(BoardRules, ReleasingOnePinOfThreeKeepsTheRingAndAPullIsAValue) {
    const Board start({{-1, 0}, {1, 0}, {0, 1.5f}, {3, 0}}, {Ring({0, 1, 2}, 0), Ring({1, 3}, 0)});
    Board board = start;
    const auto first = board.Apply({2});
    EXPECT_EQ(first.kind, PullKind::Released);
    EXPECT_FALSE(first.ringLeaves);
    EXPECT_EQ(first.pinsLeaving, std::vector<int>{2});
    EXPECT_EQ(board.ActivePins(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(board.ActiveMask(0), 0b011u);

    // Pin 1 holds both rings on one layer: ring 0 came first. It leaves; pin 0 empties, pin 1 keeps ring 1.
    const auto second = board.Apply({1});
    EXPECT_EQ(second.ring, 0);
    EXPECT_TRUE(second.ringLeaves);
    EXPECT_EQ(second.pinsLeaving, std::vector<int>{0});
    EXPECT_EQ(board.RingsOn(1), std::vector<int>{1});
    EXPECT_EQ(board.RingsLeft(), 1);

    // Replaying the same moves on the starting board gives the same board.
    Board replay = start;
    for (int pin : {2, 1}) replay.Apply({pin});
    EXPECT_EQ(replay.ActiveMasks(), board.ActiveMasks());
}

TEST(BoardRules, RingsTheStageWouldNotBuildAreNotOnTheBoard) {
    std::vector<PinSpec> pins{{0, 0}, {1, 0}, {2, 0, 0, false}};
    const Board board(pins, {Ring({0, 7}), Ring({0, 0, 1}), Ring({0}), Ring({0, 2}), Ring({0, 1})});
    for (int r = 0; r < 4; ++r) EXPECT_FALSE(board.OnBoard(r)) << "ring " << r;
    EXPECT_TRUE(board.OnBoard(4));
    EXPECT_EQ(board.RingsLeft(), 1);
    EXPECT_EQ(board.RingsOn(0), std::vector<int>{4});
}

}  // namespace

namespace {

// Elements: a row of pins 0-1-2 with ring 0 over 0-1 and ring 1 over 1-2, plus a ring 2 over pins 3-4
// that can carry a key.
Board ElementRow() {
    return Board({{-2, 0}, {0, 0}, {2, 0}, {-2, 3}, {2, 3}}, {Ring({0, 1}), Ring({1, 2}), Ring({3, 4})});
}

TEST(BoardRulesElements, ALockedPinIsShutUntilItEmptiesThroughOtherPins) {
    Board board = ElementRow();
    board.SetLocked(1, true);
    const auto shut = board.Apply({1});
    EXPECT_EQ(shut.kind, PullKind::Shut);
    EXPECT_EQ(board.ActivePins(0).size(), 2u);
    EXPECT_EQ(board.Apply({0}).kind, PullKind::Released);
    EXPECT_TRUE(board.IsLocked(1));
    const auto last = board.Apply({2});
    ASSERT_EQ(last.kind, PullKind::Released);
    EXPECT_EQ(last.pinsLeaving, (std::vector<int>{2, 1}));
    EXPECT_FALSE(board.IsLocked(1)) << "the lock goes with its pin";
}

TEST(BoardRulesElements, AKeyOpensALockThatSharesARingWithAnotherWhenItsRingLeaves) {
    struct Case {
        const char* name;
        std::vector<int> locks;
        bool cut;
        int opened;  // -1: none
    };
    const std::vector<Case> cases = {
        {"two locks on ring 1, pulled", {1, 2}, false, 1},
        {"two locks on ring 1, cut", {1, 2}, true, 1},
        {"a lone lock is left to its rings", {1}, false, -1},
        {"locks that share no ring", {0, 2}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board = ElementRow();
        for (int p : c.locks) board.SetLocked(p, true);
        board.AddKey(2);
        if (c.cut) {
            board.Cut(2);
        } else {
            const auto out = board.Apply({3});
            ASSERT_EQ(out.kind, PullKind::Released);
            EXPECT_EQ(out.openedLock, c.opened);
        }
        EXPECT_FALSE(board.CarriesKey(2)) << "a key is used once";
        for (int p : c.locks) EXPECT_EQ(board.IsLocked(p), p != c.opened) << "pin " << p;
    }
}

TEST(BoardRulesElements, TheStageCorrectsTheLockItsKeyReallyOpened) {
    Board board = ElementRow();
    board.SetLocked(1, true);
    board.SetLocked(2, true);
    board.AddKey(2);
    EXPECT_EQ(board.KeyLocks(), (std::vector<int>{1, 2}));
    board.Apply({3});
    board.KeyOpened(2, 2);
    EXPECT_TRUE(board.IsLocked(1));
    EXPECT_FALSE(board.IsLocked(2));
    EXPECT_EQ(board.Apply({2}).kind, PullKind::Released);
}

TEST(BoardRulesElements, AClosedLidShutsItsPinAndAnOpenOneDoesNot) {
    Board board = ElementRow();
    board.SetLid(0, true);
    const std::string closed = board.ElementKey();
    EXPECT_EQ(board.Decide({0}).kind, PullKind::Shut);
    board.SetLid(0, false);
    EXPECT_NE(board.ElementKey(), closed);
    EXPECT_EQ(board.Decide({0}).kind, PullKind::Released);
    board.CloseAllLids();
    EXPECT_EQ(board.Decide({0}).kind, PullKind::Shut);
    // The box goes with its pin, lid down or not.
    board.Apply({1});
    EXPECT_FALSE(board.HasBox(0));
}

}  // namespace
