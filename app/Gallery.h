// The UI gallery: every widget and every shared UI template on one screen, for a person (and a
// screenshot) to judge the look. `knotwell --gallery` builds it instead of the start scene. The digit
// keys open the level dialogs over it (a script's "frame 5 key 4"; see Gallery.cpp for which is which).
#pragma once

namespace app {

// Builds the gallery into the active scene: the page canvases ("/Canvas", "/CanvasPrefab", "/UIPages"),
// a widget board, small previews of the dialogs, and a live tip and buttons bubble. Registers the UI
// component types first, so it works on a fresh engine.
void BuildGallery();

}  // namespace app
