// The board part of the game scene, built in code: the three board roots, the board camera with its
// handler and pan markers, the wallpaper, and the stage object. The game scene adds the collect area
// (and sets the stage's mJamCollectArea and mBoxCamera); tests and the screenshot tool use it alone.
#pragma once

#include "engine/core/Math.h"

class CameraHandler;
class StageScript;

namespace engine {
class Camera;
}

// The render layer of everything on the board (the roots, the stage and the camera's wallpaper); the
// board camera draws it, the default layer and the UI's.
inline constexpr int BoardRenderLayer = 8;

struct BoardSceneOptions {
    int level = 1;
    bool startLevel = true;  // run NewGame at once
    bool wallpaper = true;
    engine::Color background = engine::Color::FromHex("#CFEAF2");
};

struct BoardScene {
    StageScript* stage = nullptr;
    engine::Camera* camera = nullptr;
    CameraHandler* handler = nullptr;
};

// Builds into the active scene. Register the board components first (RegisterPuzzleBoardComponents).
BoardScene BuildBoardScene(const BoardSceneOptions& options = {});
