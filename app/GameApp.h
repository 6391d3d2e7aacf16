// The game's main loop on the SDL platform: flags in, frames out. Owns the engine, feeds it the
// platform's events and the input script, draws what the cameras and canvases emit and saves the
// screenshots that were asked for.
#pragma once

#include "app/Options.h"

namespace app {

// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
