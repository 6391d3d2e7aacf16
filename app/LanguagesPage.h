// Every offered language on one screen: its own name and a line of the game in it, drawn with the font
// and the Han form the game uses for it and upper-cased where the game upper-cases. `knotwell
// --languages` builds it instead of the start scene, for a person (and a screenshot) to judge.
#pragma once

namespace app {

// Loads the language tables the way the boot does (and sets the boot's upper-casing), then builds the
// page into the active scene.
void BuildLanguagesPage();

}  // namespace app
