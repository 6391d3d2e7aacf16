// A level record as a board of the pull rules: pins and rings exactly as the stage builds them.
#pragma once

#include "puzzle/board/StageData.h"
#include "puzzle/rules/BoardRules.h"

#include <vector>

board_rules::Board BoardFromStage(const StageData& level);
// The level's transporter targets (empty when the level stores none).
std::vector<std::vector<int>> TargetsOf(const StageData& level);
