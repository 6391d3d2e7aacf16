// Registers the board's component types (pins, rings, cables, the stage, the board camera, effects)
// with the template registry. The app calls it once at start-up; calling it again is harmless.
#pragma once

void RegisterPuzzleBoardComponents();
