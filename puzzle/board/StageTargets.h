// Transporter targets for a level that stores none. Pure, with the random source passed in, so a seeded
// run always asks for the same sequence.
#pragma once

#include "engine/core/Random.h"
#include "puzzle/board/StageData.h"

namespace StageTargets {

// One entry of three rings per colour, for `ringCount` rings: the last entry holds the one or two
// rings left over. Colours are drawn without repeating until all six base colours have been used.
TargetList Calculate(int ringCount, engine::RandomSource& random);

}  // namespace StageTargets
