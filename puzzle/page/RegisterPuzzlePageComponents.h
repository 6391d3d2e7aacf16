// Registers the game page's components with the template registry: JamPage, DotWinDialog and the
// coin counter.
#pragma once

void RegisterPuzzlePageComponents();
