// Whether a level's board fits the screen it is first shown on: at 9:16, with the board camera at its
// start position and the level's camera size, every pin head and every band must lie between the
// caption bar at the top and the collect panel at the bottom.
#pragma once

#include "puzzle/rules/BoardRules.h"

#include <string>

struct BoardArea {
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
};

// The board's world area left free on a 9:16 screen at the given orthographic camera size.
BoardArea FreeBoardArea(float cameraSize);

struct BoardFitReport {
    bool fits = true;
    std::string outside;  // the first thing that does not fit, and where
};

BoardFitReport CheckBoardFit(const board_rules::Board& board, float cameraSize);
