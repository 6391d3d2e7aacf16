#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "config/RegisterConfigComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "ui/RegisterGameUi.h"
#include "app/Boot.h"
#include "app/Gallery.h"
#include "app/LanguagesPage.h"
#include "app/LevelLoop.h"
#include "puzzle/StageScript.h"
#include "engine/core/Log.h"
#include "platform/sdl/SdlPlatform.h"
#include "puzzle/BoardScene.h"
#include "puzzle/CollectAreaScene.h"
#include "puzzle/RegisterPuzzleBoardComponents.h"
#include "puzzle/RegisterPuzzleCollectComponents.h"
#include "persistence/DataManager.h"
#include "shell/boot/GlobalStatus.h"
#include "shell/boot/MultiBoot.h"
#include "shell/UIConst.h"

#include <string>

namespace app {

void RegisterComponents() {
    engine::RegisterUiComponents();
    RegisterGameUiComponents();
    RegisterConfigComponents();
    RegisterPuzzleBoardComponents();
    RegisterPuzzleCollectComponents();
}

namespace {

// The level the main scene plays: the one a caller chose, else where the player's profile stands.
int LevelToPlay() {
    if (Brisko::GlobalStatus::m_level > 0) return Brisko::GlobalStatus::m_level;
    int level = DataManager::Instance().GetProfile().level;
    return level > 0 ? level : 1;
}

// Until the game page exists the main scene is the board of the level over the collect area.
void BuildMainScene(engine::Scene&) {
    BoardSceneOptions board;
    board.level = LevelToPlay();
    board.startLevel = false;  // the collect area must be there to take the level's targets
    BoardScene built = BuildBoardScene(board);
    CollectAreaSceneOptions area;
    area.stage = built.stage;
    BuildCollectAreaScene(area);
    built.stage->gameObject().AddComponent<LevelLoop>().stage = engine::Ref<StageScript>(built.stage);
    built.stage->NewGame();
}

}  // namespace

bool BuildStartScene(SceneContext& context) {
    const Options& o = context.options;
    // Whatever the start, saves go under the game's own ids.
    MultiBoot::SetUpIds();
    if (o.testScene) {
        BuildTestScene(context);
        return true;
    }
    if (o.gallery) {
        BuildGallery();
        return true;
    }
    if (o.languages) {
        BuildLanguagesPage();
        return true;
    }
    RegisterBootScenes();
    engine::SceneManager::RegisterScene(std::string(UIConst::MainSceneName), BuildMainScene);
    if (o.level > 0) {
        StartAtLevel(o.level);
    } else {
        engine::SceneManager::LoadScene(std::string(UIConst::BootSceneName));
    }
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
