// The collect-area part of the game scene, built in code: its own camera over its own region of the
// world, drawn over the whole screen after the board camera, with the area itself at the bottom of that
// view: the panel, the conveyor of transporter places and the row of six box slots (the sixth is the
// extra box). The camera's height is fixed, so on a taller phone the view is narrower and the row,
// centred, keeps its size; the waiting transporter sits on the left edge of whatever width there is.
#pragma once

#include "engine/core/Math.h"

class JamCollectArea;
class StageScript;

namespace engine {
class Camera;
}

// The render layer of the collect area and of every ring it has taken over; the collect camera draws
// it, the default layer and the UI's.
inline constexpr int CollectRenderLayer = 9;

struct CollectAreaSceneOptions {
    // Far from the board, so that neither camera ever shows the other's objects.
    engine::Vector3 origin{0.f, -200.f, 0.f};
    float cameraDepth = 1.f;  // the board camera draws at 0
    bool panel = true;
    // When given, the stage hands its rings to this area and converts them through this camera, and
    // the area asks it whether the board still holds a ring (to tell a level that can no longer end).
    StageScript* stage = nullptr;
};

struct CollectAreaScene {
    JamCollectArea* area = nullptr;
    engine::Camera* camera = nullptr;
};

// Half the view height of the collect-area camera: a 9:16 screen shows x from -3.35 to 3.35.
inline constexpr float CollectCameraSize = 3.35f / 0.5625f;
inline constexpr int CollectBoxSlots = 6;
inline constexpr float CollectBoxSpacing = 0.7f;

// Builds into the active scene. Register the collect components first (RegisterPuzzleCollectComponents).
CollectAreaScene BuildCollectAreaScene(const CollectAreaSceneOptions& options = {});
