// A level record as a board of the pull rules: pins and rings exactly as the stage builds them.
#pragma once

#include "puzzle/board/StageData.h"
#include "puzzle/rules/BoardRules.h"

#include <vector>

// Elements join the board too: locks and boxes (lid down) on their pins, keys on the ring they would
// ride (the one whose middle is nearest); one whose pin is not on the board is left out.
board_rules::Board BoardFromStage(const StageData& level);
// The ring a key at (x, y) (the stage's world) rides: the nearest middle, -1 when no ring is left.
int KeyRing(const board_rules::Board& board, float x, float y);
// The level's transporter targets (empty when the level stores none).
std::vector<std::vector<int>> TargetsOf(const StageData& level);
