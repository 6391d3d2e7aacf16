// The gallery's hub preview: five full-screen pages on a page slider under a tab bar, as the hub will
// have them. The "P" key opens it over the gallery (a script's "key p"); the shop tab is not open yet and
// shows the wait tip; the back key on it quits the game, as on the hub.
#pragma once

namespace app {

// Adds the key handler that opens the preview (to the gallery's boot object).
void InstallGallerySliderPage();

}  // namespace app
