// Which scene the game opens with, and how a frame's draw list reaches the backend.
#pragma once

#include "app/Options.h"

namespace platform {
class SdlPlatform;
}
namespace engine {
class RenderSystem;
}

namespace app {

struct SceneContext {
    platform::SdlPlatform& sdl;
    const Options& options;
};

// Registers every component type with the template registry (once per engine).
void RegisterComponents();

// Registers the scenes and opens the first one. False (with a log line) when that fails.
bool BuildStartScene(SceneContext& context);

// The backend test scene: ring bands around pins, text in six scripts, an SVG picture and a button
// that plays a sound.
void BuildTestScene(SceneContext& context);

void DrawFrame(SceneContext& context, engine::RenderSystem& render);

}  // namespace app
