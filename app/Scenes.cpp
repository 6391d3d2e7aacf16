#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "config/RegisterConfigComponents.h"
#include "engine/ui/RegisterUiComponents.h"
#include "ui/RegisterGameUi.h"
#include "app/Boot.h"
#include "app/Gallery.h"
#include "app/LanguagesPage.h"
#include "puzzle/board/StageScript.h"
#include "engine/core/Log.h"
#include "platform/sdl/SdlPlatform.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "meta/DebugPage.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/hub/HubScene.h"
#include "teams/RegisterTeamsComponents.h"
#include "shell/boot/GlobalStatus.h"
#include "shell/boot/MultiBoot.h"
#include "shell/UIConst.h"
#include "ui/UIPage.h"

#include <string>

namespace app {

void RegisterComponents() {
    engine::RegisterUiComponents();
    RegisterGameUiComponents();
    RegisterConfigComponents();
    RegisterPuzzleBoardComponents();
    RegisterPuzzleCollectComponents();
    RegisterPuzzlePageComponents();
    RegisterMetaComponents();
    RegisterTeamsComponents();
}

namespace {

constexpr std::string_view kGalleryScene = "KnotwellGallery";
// --editor: the main scene's stage starts in editing mode.
bool g_startInEditor = false;

// The main scene: the board over the collect area under the game page, which plays the level a
// caller chose (handed down here, as the page may not look at the boot's state) or the profile's.
void BuildMainScene(engine::Scene&) {
    if (Brisko::GlobalStatus::m_level > 0) {
        JamPage::RequestedLevel = Brisko::GlobalStatus::m_level;
        Brisko::GlobalStatus::m_level = 0;
    }
    BuildJamScene();
    if (g_startInEditor) {
        // Before the page's first new game, so the level opens for editing straight away.
        if (StageScript* stage = StageScript::Instance()) stage->mIsInNewEditing = true;
        if (JamPage* page = engine::FindObjectOfType<JamPage>()) {
            if (engine::Text* caption = page->mEditorText.Get()) caption->SetText("Editor:On");
        }
        g_startInEditor = false;
    }
    // The page's canvases and whatever renderer hangs under them are the UI's: both cameras draw that
    // layer, as they did before the board and the collect area had layers of their own.
    for (engine::Canvas* canvas : engine::Canvas::All()) {
        if (canvas->HasGameObject() && canvas->isRootCanvas()) {
            engine::RenderLayer::Set(canvas->gameObject(), engine::kUiRenderLayer);
        }
    }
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
    g_startInEditor = o.editor;
    engine::SceneManager::RegisterScene(std::string(UIConst::MainSceneName), BuildMainScene);
    // The developer page's UI test button opens the gallery as a scene of its own.
    engine::SceneManager::RegisterScene(std::string(kGalleryScene), [](engine::Scene&) { BuildGallery(); });
    DebugPage::OpenUiTestPage = [] { engine::SceneManager::LoadScene(std::string(kGalleryScene)); };
    // The hub, when it is on, is the main scene: the boot ends there and levels go back to it.
    HubSettings::SetForced(o.hub);
    SetLoadingEndsOn(HubSettings::Enabled() ? HubSettings::MainSceneName() : std::string());
    engine::SceneManager::RegisterScene(std::string(HubSettings::HubSceneName), [](engine::Scene&) { BuildHubScene(); });
    if (o.level > 0) {
        StartAtLevel(o.level);
    } else {
        engine::SceneManager::LoadScene(std::string(UIConst::BootSceneName));
    }
    if (HubSettings::Enabled()) {
        UIPage::MainScene = HubSettings::MainSceneName();
        DotWinDialog::ReturnScene = UIPage::MainScene;  // --level with the hub on: the win goes to the hub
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
