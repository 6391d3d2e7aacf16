// The solver on small hand-made boards whose answers are known: a box needed, the five boxes too few,
// two twisted rings that must go in one order, a board that locks, and targets the board cannot meet.
#include "puzzle/tools/Solver.h"
#include "puzzle/tools/StageBoard.h"

#include <gtest/gtest.h>

#include "puzzle/board/StageDataJson.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using board_rules::Board;
using board_rules::PinSpec;
using board_rules::PullKind;
using board_rules::RingSpec;

RingSpec ColouredRing(std::vector<int> pins, int colour, int put = 0, int twist = 0) {
    return RingSpec{std::move(pins), twist, put, colour};
}

// Pins on a wide grid: pin i stands at column i % 8, row i / 8, far enough apart that flat rings
// between neighbours cross nothing.
std::vector<PinSpec> Grid(int count) {
    std::vector<PinSpec> pins;
    for (int i = 0; i < count; ++i) pins.push_back({-3.5f + static_cast<float>(i % 8), 4.f - 1.5f * static_cast<float>(i / 8), 0});
    return pins;
}

// Plays the solver's order on the board and the collect flow, each key opening the lock the plan
// gives it (the game's key takes one that keeps the level winnable): every pull must release, and
// the level must be won by the last one.
void ExpectWinningOrder(const Board& start, const CollectStart& collect, const SolveReport& report) {
    Board board = start;
    CollectRun run(collect);
    const std::vector<int>& order = report.order;
    ASSERT_EQ(report.keyLocks.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(run.state(), CollectRun::State::Playing) << "the level ended before pull " << i;
        const auto out = board.Apply({order[i]});
        ASSERT_EQ(out.kind, PullKind::Released) << "pull " << i << " (pin " << order[i] << ")";
        const int lock = report.keyLocks[i];
        if (lock >= 0) {
            ASSERT_NE(std::find(out.keyLocks.begin(), out.keyLocks.end(), lock), out.keyLocks.end())
                << "pull " << i << ": the key cannot reach the lock on pin " << lock;
            board.KeyOpened(out.ring, lock);
        } else {
            ASSERT_EQ(out.openedLock, -1) << "pull " << i << ": a key opened a lock the plan does not name";
        }
        if (out.ringLeaves) run.Feed(board.RingAt(out.ring).colour);
    }
    EXPECT_EQ(run.state(), CollectRun::State::Won);
}

TEST(Solver, AColourTheTransporterDoesNotWantYetWaitsInABox) {
    // The blue ring lies over the first two reds; the third red is free. Reds load first, then blues.
    const Board board(Grid(12), {ColouredRing({0, 1}, 1, 1), ColouredRing({0, 8}, 0), ColouredRing({1, 9}, 0), ColouredRing({4, 5}, 0),
                                 ColouredRing({6, 7}, 1), ColouredRing({10, 11}, 1)});
    const auto start = CollectStart::ForLevel({{0, 0, 0}, {1, 1, 1}});
    const SolveReport report = Solve(board, start);
    ASSERT_TRUE(report.Won()) << report.reason;
    ExpectWinningOrder(board, start, report);
    EXPECT_EQ(report.Pulls(), 6);
    EXPECT_EQ(report.fewestBoxes, 1);
    EXPECT_GT(report.safeShare, 0.0);
    EXPECT_LE(report.safeShare, 1.0);
}

TEST(Solver, SixRingsOverTheLastRedAreOneTooManyForFiveBoxes) {
    // Red ring 0 lies under six rings (three blue, three yellow) that must all wait in boxes first.
    std::vector<RingSpec> rings{ColouredRing({0, 1}, 0), ColouredRing({2, 3}, 0), ColouredRing({4, 5}, 0)};
    for (int k = 0; k < 6; ++k) rings.push_back(ColouredRing({k % 2, 8 + k}, k < 3 ? 1 : 2, 1));
    const Board board(Grid(16), rings);
    const auto targets = std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};

    const SolveReport five = Solve(board, CollectStart::ForLevel(targets, 5));
    EXPECT_EQ(five.verdict, SolveReport::Verdict::Unwinnable);
    EXPECT_NE(five.reason.find("fills the 5 boxes"), std::string::npos) << five.reason;
    EXPECT_NE(five.reason.find("take 7"), std::string::npos) << five.reason;

    const SolveReport seven = Solve(board, CollectStart::ForLevel(targets, 7));
    ASSERT_TRUE(seven.Won()) << seven.reason;
    ExpectWinningOrder(board, CollectStart::ForLevel(targets, 7), seven);
    EXPECT_EQ(seven.fewestBoxes, 6);
}

TEST(Solver, TheLessTwistedRingAcrossTheWayGoesFirst) {
    // Ring 0 (twist 2) runs across the board; ring 1 (twist 1) stands across its way and blocks it.
    const Board board({{-2.5f, 0.f}, {2.5f, 0.f}, {0.f, 1.5f}, {0.f, -1.5f}, {-3.f, 4.f}, {-1.f, 4.f}},
                      {ColouredRing({0, 1}, 0, 0, 2), ColouredRing({2, 3}, 1, 0, 1), ColouredRing({4, 5}, 2)});
    ASSERT_EQ(board.Decide({0}).kind, PullKind::Blocked);
    ASSERT_EQ(board.Decide({0}).blocker, 1);
    const auto start = CollectStart::ForLevel({{0, 1, 2}});
    const SolveReport report = Solve(board, start);
    ASSERT_TRUE(report.Won()) << report.reason;
    ExpectWinningOrder(board, start, report);
    auto at = [&](std::initializer_list<int> pins) {
        return std::find_if(report.order.begin(), report.order.end(),
                            [&](int p) { return std::find(pins.begin(), pins.end(), p) != pins.end(); }) -
               report.order.begin();
    };
    EXPECT_LT(at({2, 3}), at({0, 1}));
    EXPECT_EQ(report.fewestBoxes, 0);
}

TEST(Solver, UnwinnableLevelsSayWhy) {
    struct Case {
        const char* name;
        Board board;
        std::vector<std::vector<int>> targets;
        const char* reason;
    };
    // A twisted ring on top of a flat one that lies across its way: neither can ever go.
    const Board locked({{-2.5f, 0.f}, {2.5f, 0.f}, {0.f, 1.5f}, {0.f, -1.5f}},
                       {ColouredRing({0, 1}, 0, 1, 1), ColouredRing({2, 3, 1}, 0, 0, 0)});
    const Board twoReds(Grid(4), {ColouredRing({0, 1}, 0), ColouredRing({2, 3}, 0)});
    const Case cases[] = {
        {"a lock", locked, {{0, 0}}, "rings 0, 1 stay covered or blocked"},
        {"too few of a colour", twoReds, {{0, 0, 0}}, "ask for 3 red rings; the board has 2"},
        {"no targets", twoReds, {}, "stores no targets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SolveReport report = Solve(c.board, CollectStart::ForLevel(c.targets));
        EXPECT_EQ(report.verdict, SolveReport::Verdict::Unwinnable);
        EXPECT_TRUE(report.order.empty());
        EXPECT_NE(report.reason.find(c.reason), std::string::npos) << report.reason;
    }
}

TEST(Solver, TheHintIsTheFirstPullOfAWinFromWhereTheGameStands) {
    const Board board(Grid(12), {ColouredRing({0, 1}, 1, 1), ColouredRing({0, 8}, 0), ColouredRing({1, 9}, 0), ColouredRing({4, 5}, 0),
                                 ColouredRing({6, 7}, 1), ColouredRing({10, 11}, 1)});
    // Mid-game: two reds loaded, a blue waiting in a box. The hint releases a ring, and the game can
    // still be won after it.
    CollectStart start = CollectStart::ForLevel({{0, 0, 0}, {1, 1, 1}});
    start.loaded = {0, 0};
    start.boxes[0] = 1;
    Board played = board;
    const int hint = NextHintPin(played, start);
    ASSERT_GE(hint, 0);
    const auto out = played.Apply({hint});
    ASSERT_EQ(out.kind, PullKind::Released);
    CollectRun run(start);
    if (out.ringLeaves) run.Feed(played.RingAt(out.ring).colour);
    ASSERT_NE(run.state(), CollectRun::State::Lost);
    if (run.state() == CollectRun::State::Playing) {
        CollectStart after = CollectStart::FromModel(run.Model());
        EXPECT_TRUE(Solve(played, after).Won());
    }

    // With the boxes full but one and nothing free that a transporter wants, no pull wins.
    CollectStart hopeless = CollectStart::ForLevel({{2, 2, 2}});
    const Board noYellow(Grid(4), {ColouredRing({0, 1}, 0), ColouredRing({2, 3}, 0)});
    EXPECT_EQ(NextHintPin(noYellow, hopeless), -1);
}

}  // namespace

namespace {

// Pins 1 and 2 are locked and share ring 0 (red); a key rides ring 1 (blue) over pins 0 and 3; a box
// with its lid down covers pin 4, which ring 2 (yellow) also leaves through pin 5.
Board LocksKeyAndBox(bool key = true) {
    Board board({{-2, 0}, {0, 0}, {2, 0}, {-2, 2}, {0, 4}, {2, 4}},
                {ColouredRing({1, 2}, 0), ColouredRing({0, 3}, 1), ColouredRing({4, 5}, 2)});
    board.SetLocked(1, true);
    board.SetLocked(2, true);
    if (key) board.AddKey(1);
    board.SetLid(4, false);  // open now, but it may drop after any pull
    return board;
}

TEST(SolverElements, TheKeyRingGoesFirstAndNoPullCountsOnAnOpenLid) {
    const Board board = LocksKeyAndBox();
    const auto start = CollectStart::ForLevel({{1, 0, 2}});
    const SolveReport report = Solve(board, start);
    ASSERT_TRUE(report.Won()) << report.reason;
    ASSERT_FALSE(report.order.empty());
    const auto keyPull = std::find_if(report.order.begin(), report.order.end(), [](int p) { return p == 0 || p == 3; });
    const auto lockedPull = std::find_if(report.order.begin(), report.order.end(), [](int p) { return p == 1 || p == 2; });
    EXPECT_LT(keyPull - report.order.begin(), lockedPull - report.order.begin()) << "the key opens the way";
    EXPECT_EQ(std::count(report.order.begin(), report.order.end(), 4), 0) << "pin 4 is under the box";
    Board closed = board;
    closed.CloseAllLids();
    ExpectWinningOrder(closed, start, report);
}

TEST(SolverElements, TheKeyMayOpenAnyLockItReachesAndThePlanSaysWhich) {
    // Two locked pairs: red ring 1 on pins 1 and 2, yellow ring 2 on pins 4 and 5; the key rides the
    // blue ring 0, and a second yellow ring 3 is free. Opening the first lock the key reaches (pin 1)
    // frees the red and leaves one yellow short; only a key that opens pin 4 or 5 wins.
    Board board(Grid(8), {ColouredRing({0, 3}, 1), ColouredRing({1, 2}, 0), ColouredRing({4, 5}, 2), ColouredRing({6, 7}, 2)});
    for (int pin : {1, 2, 4, 5}) board.SetLocked(pin, true);
    board.AddKey(0);
    const auto start = CollectStart::ForLevel({{1, 2, 2}});

    Board firstLock = board;
    const auto opened = firstLock.Apply({0});
    ASSERT_EQ(opened.openedLock, 1) << "the rules' own pick is the first lock";
    EXPECT_EQ(opened.keyLocks, (std::vector<int>{1, 2, 4, 5}));

    const SolveReport report = Solve(board, start);
    ASSERT_TRUE(report.Won()) << report.reason;
    const auto keyPull = std::find(report.order.begin(), report.order.end(), 0) != report.order.end()
                             ? std::find(report.order.begin(), report.order.end(), 0)
                             : std::find(report.order.begin(), report.order.end(), 3);
    ASSERT_NE(keyPull, report.order.end());
    const int lock = report.keyLocks[static_cast<std::size_t>(keyPull - report.order.begin())];
    EXPECT_TRUE(lock == 4 || lock == 5) << "the key must free the yellow ring, not lock " << lock;
    ExpectWinningOrder(board, start, report);
}

TEST(SolverElements, TwoLocksWithoutAKeyHoldTheirRingForever) {
    const SolveReport report = Solve(LocksKeyAndBox(false), CollectStart::ForLevel({{1, 0, 2}}));
    EXPECT_FALSE(report.Won());
}

}  // namespace

namespace {

TEST(SolverElements, ALevelFileWithLocksAKeyAndABoxIsSolvedAsTheStageBuildsIt) {
    std::ifstream in(std::string(KNOTWELL_SOURCE_ROOT) + "/tests/puzzle/rules/fixtures/level_lock_key_box.json");
    std::stringstream text;
    text << in.rdbuf();
    StageData level;
    std::string error;
    ASSERT_TRUE(StageDataFromText(text.str(), level, error)) << error;
    const Board board = BoardFromStage(level);
    EXPECT_TRUE(board.IsLocked(1) && board.IsLocked(2));
    EXPECT_TRUE(board.CarriesKey(1)) << "the key rides the blue band beside it";
    EXPECT_TRUE(board.IsLidClosed(5));
    const auto start = CollectStart::ForLevel(TargetsOf(level));
    const SolveReport report = Solve(board, start);
    ASSERT_TRUE(report.Won()) << report.reason;
    ExpectWinningOrder(board, start, report);
    EXPECT_EQ(std::count(report.order.begin(), report.order.end(), 5), 0);

    // Without its key the two locks hold the red band for good.
    level.mElements->erase(level.mElements->begin() + 2);
    EXPECT_FALSE(Solve(BoardFromStage(level), start).Won());
}

}  // namespace
