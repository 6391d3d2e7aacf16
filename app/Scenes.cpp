#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "config/RegisterConfigComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "platform/sdl/SdlPlatform.h"

namespace app {

void RegisterComponents() {
    engine::RegisterUiComponents();
    RegisterConfigComponents();
}

bool BuildStartScene(SceneContext& context) {
    // The boot scene does not exist yet; the test scene is what the game opens with for now.
    BuildTestScene(context);
    return true;
}

void DrawFrame(SceneContext& context, engine::RenderSystem& render) {
    auto& backend = context.sdl.Renderer();
    engine::DrawList& list = render.drawList();
    list.Sort();
    backend.BeginFrame(render.clearColor());
    backend.Draw(list);
}

}  // namespace app
