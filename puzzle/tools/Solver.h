// The level solver: searches pull orders under the game's rules (board_rules) and its collect flow
// (CollectRun over JamCollectModel) for one that wins. States are memoised (the board's ring masks
// with the collect state, boxes as a multiset) and pulls that lead to the same state are tried once,
// so orders that differ only in independent pulls are not searched again.
#pragma once

#include "puzzle/rules/BoardRules.h"
#include "puzzle/tools/CollectRun.h"

#include <cstddef>
#include <string>
#include <vector>

struct SolveOptions {
    // Give up after this many distinct states (the answer is then "unsolved", not "unwinnable").
    std::size_t maxStates = 4'000'000;
    // Also work out the difficulty figures (safe share, fewest boxes); the order alone is faster.
    bool figures = true;
};

struct SolveReport {
    enum class Verdict { Won, Unwinnable, GaveUp };
    Verdict verdict = Verdict::Unwinnable;
    std::vector<int> order;   // pins to pull, in order; every pull releases its top ring
    // Per pull of `order`: the locked pin its ring's key opens (the game's key takes a lock from which
    // the level can still be won, so the search tries each one it may take), or -1.
    std::vector<int> keyLocks;
    std::string reason;       // why it cannot be won (or why the search stopped)
    // Along the winning order: of the distinct releasing pulls offered at each step, the share after
    // which the level can still be won (1 = nothing can go wrong).
    double safeShare = 1.0;
    // The fewest waiting boxes that some winning order keeps occupied at its fullest.
    int fewestBoxes = 0;
    std::size_t states = 0;  // distinct states searched

    bool Won() const { return verdict == Verdict::Won; }
    int Pulls() const { return static_cast<int>(order.size()); }
};

SolveReport Solve(const board_rules::Board& board, const CollectStart& start, const SolveOptions& options = {});

// The first pull of a winning order from this board and collect state, or -1 when none wins.
int NextHintPin(const board_rules::Board& board, const CollectStart& start);
