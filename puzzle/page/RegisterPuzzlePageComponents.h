// Registers the game page's components with the template registry: JamPage, DotWinDialog and the
// coin counter.
#pragma once

void RegisterPuzzlePageComponents();
// The plain level dialogs (WinDialog, LoseDialog, ConfirmQuitDialog, NewGameDialog); part of the above.
void RegisterLevelFlowDialogs();
