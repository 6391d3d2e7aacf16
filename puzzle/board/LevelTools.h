// The level tools' colour and target work, as values: targets from the pins' colours, ring colours
// that fit a target sequence (a simulated play through the waiting boxes), the position map that
// merges pins standing on one spot, and the check that keeps a level whose targets the rings cannot
// meet from ever being written. No scene: the stage's editor, the level tool and the tests share it.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "puzzle/board/StageData.h"
#include "puzzle/rules/BoardRules.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace LevelTools {

// Two pins closer than this stand on the same spot (one pin record).
inline constexpr float SharePointDistance = 0.2f;
// Saved pin records carry this depth.
inline constexpr float SavedPinZ = 0.192f;
inline constexpr int BottleCellCount = 5;
// A waiting ring supplies a transporter slot with this chance (the finishing entry always takes it).
inline constexpr float CellSupplyChance = 0.1f;

// ---- targets ----

// Targets from the pins' colours, in pin order: every third pin of a kind (colour mod 100) closes a
// group of those three colours; the closed groups come out in a shuffled order (RandomList), then the
// groups still open (one or two colours), in the order their kinds hold positions.
TargetList GenerateNewTarget(const std::vector<int32_t>& pinColours, engine::RandomSource& random);

// A shuffled copy of `inList`, which is emptied. The last element never stays last (two or more).
template <class T>
std::vector<T> RandomList(std::vector<T>& inList, engine::RandomSource& random) {
    std::vector<T> result;
    const size_t n = inList.size();
    for (size_t i = 0; i < n; ++i) {
        const int upper = static_cast<int>(inList.size()) - 1;  // exclusive: the last stays while others remain
        const int pick = upper > 0 ? random.Range(0, upper) : 0;
        result.push_back(std::move(inList[static_cast<size_t>(pick)]));
        inList.erase(inList.begin() + pick);
    }
    if (!result.empty()) {
        T last = std::move(result.back());
        result.pop_back();
        const int at = result.empty() ? 0 : random.Range(0, static_cast<int>(result.size()));
        result.insert(result.begin() + at, std::move(last));
    }
    return result;
}

// True for an empty list; with one or two entries, when the first is of `iType`'s kind; false from three.
bool IsCanAddColorType(const std::vector<int32_t>& colorlist, int32_t iType);

// A colour sequence of `length` in which no colour is drawn a third time while another colour has been
// drawn less: colours drawn once or twice are counted; with fewer than three counted a colour is drawn
// at random, else the least drawn counted colour is taken (the first on a tie); a third draw drops the
// colour from the count.
std::vector<int32_t> JamSetColor(int length, engine::RandomSource& random);

// Empty when the level's targets ask for exactly the colours its rings have (or it stores none);
// otherwise one line that says what is asked and what is there, e.g.
// "the targets ask for red x6, blue x1 but the rings are red x3, blue x4".
std::string TargetMismatch(const StageData& level);
// Every reason the tools refuse to write the level: LevelFile::Check, with TargetMismatch's line for
// the targets. Empty for a level that may be written.
std::vector<std::string> RefuseReasons(const StageData& level);

// ---- colours for a target sequence ----

// The simulated waiting boxes: cell number (1 to 5, in that order) and the ring waiting there (-1 none).
using BottleCells = std::vector<std::pair<int, int>>;
BottleCells NewBottleCells();
int GetBottleNullCell(const BottleCells& iBottleCells);

// The rings that must leave the board before `ring` can (itself last), among `source`: rings higher on
// a shared pin, and for a two-pin ring the rings of lower twist across the way from its first pin to
// its second; transitively. A ring met again on its own chain is not followed (a blocking cycle).
std::vector<int> HinderList(const board_rules::Board& board, int ring, const std::vector<int>& source);

// Ring colours that fit the level's targets, written into its cables. A level without targets is left
// as it is. False, with `error` "error", when the simulated play finds no free ring for a slot; the
// colours given up to then stay.
class ColorRun {
public:
    ColorRun(StageData& level, engine::RandomSource& random);

    bool GenerateColor(std::string* error = nullptr);
    // A ring waiting in a cell takes `color` (on the finishing entry always, else with a 0.1 chance per
    // occupied cell); true when one did.
    bool SelectCanAddColorLineByBottleCells(int32_t color, BottleCells& iBottleCells, bool isFinish);
    // Picks a reachable ring among the candidates (small need steps preferred, a step only when the
    // cells can hold its blockers), parks its blockers in the cells and gives it `color`. False when
    // no ring fits.
    bool SelectCanAddColorLine(int32_t color, std::vector<int>& lineControlList, BottleCells& iBottleCells);

private:
    StageData& m_level;
    engine::RandomSource& m_random;
    board_rules::Board m_board;
};

// ---- the position map ----

// Pins by position, in the order first seen, with their colours.
using PositionMap = std::vector<std::pair<engine::Vector3, int32_t>>;
// The entry within 0.2 of `pos`: its index and colour, true. Else `pos` joins the map with `color`,
// `index` is the new entry's, `pointColor` = `color`, false.
bool IsSharePoint(int& index, int32_t& pointColor, const engine::Vector3& pos, int32_t color, PositionMap& map);

}  // namespace LevelTools
