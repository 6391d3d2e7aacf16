// The three scenes the game boots through: the boot scene (UIConst::BootSceneName) fixes the save ids
// and hands over to the loading scene, which brings the managers up behind the loading page and then
// loads the main scene, where levels are played.
#pragma once

#include <string>

namespace app {

// Registers the shell's components and the boot, loading and main scene builders. Load
// UIConst::BootSceneName to start.
void RegisterBootScenes();

// The scene the loading page loads at its end, when it is not the template's (the hub, when it is on);
// empty: the template's.
void SetLoadingEndsOn(std::string scene);

// Starts straight on the main scene playing `level`, as the boot would have left things: the save ids
// set, the managers coming up in the background (as they do when the loading page hands over early).
void StartAtLevel(int level);

// The platform glue's notices: the window was hidden or shown (app pause and resume), and the
// application is quitting (from then on no manager is made).
void NotifyGameShown(bool shown);
void NotifyQuit();

}  // namespace app
