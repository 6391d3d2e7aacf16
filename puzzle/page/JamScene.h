// The main scene as the game plays it: the canvases pages expect ("/Canvas" with "UIPages",
// "/CanvasPrefab", "/UIPages"), the board over the collect area, and the game page on top, which
// starts the level itself. The app's main scene and the page's tests build exactly this.
#pragma once

class JamPage;
class JamCollectArea;
class StageScript;

namespace engine {
class Camera;
}

struct JamScene {
    JamPage* page = nullptr;
    StageScript* stage = nullptr;
    JamCollectArea* area = nullptr;
    engine::Camera* boardCamera = nullptr;
};

// Builds into the active scene. Register the UI, board, collect and page components first.
JamScene BuildJamScene(bool wallpaper = true);
