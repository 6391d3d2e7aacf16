// Generated levels that can be played: a board from the generator, targets for its rings, ring colours
// that fit them (a simulated play), then held to the save check, the solver and the screen. Boards
// that fail are drawn again.
#pragma once

#include "engine/core/Random.h"
#include "puzzle/board/StageData.h"

#include <string>

// Empty when the level may be written, the solver wins it and it fits the screen; else why not.
std::string VerifyLevel(const StageData& level);

// A verified generated level, or one without cables (and `reason` the last failure) after `attempts`
// boards in a row failed.
StageData MakeVerifiedLevel(engine::RandomSource& random, std::string* reason = nullptr, int attempts = 200,
                            int* used = nullptr);
