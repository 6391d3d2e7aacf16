#include "puzzle/page/JamScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "puzzle/BoardScene.h"
#include "puzzle/CollectAreaScene.h"
#include "puzzle/StageScript.h"
#include "puzzle/page/JamPage.h"
#include "shell/DebugLog.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"

using namespace engine;

namespace {

Canvas& MakeCanvas(const std::string& name) {
    GameObject& go = GameObject::Create(name);
    go.AddComponent<RectTransform>();
    auto& scaler = go.AddComponent<CanvasScaler>();
    scaler.SetReferenceResolution({1080.f, 1920.f});
    go.AddComponent<UICanvasAutoFit>();
    return go.AddComponent<Canvas>();
}

}  // namespace

JamScene BuildJamScene(bool wallpaper) {
    JamScene scene;
    BoardSceneOptions board;
    board.startLevel = false;  // the page picks the level and starts it
    board.wallpaper = wallpaper;
    BoardScene built = BuildBoardScene(board);
    scene.stage = built.stage;
    scene.boardCamera = built.camera;
    CollectAreaSceneOptions area;
    area.stage = built.stage;
    scene.area = BuildCollectAreaScene(area).area;

    Canvas& canvas = MakeCanvas("Canvas");
    GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
    pages.AddComponent<RectTransform>().StretchToParent();
    MakeCanvas("CanvasPrefab").gameObject().SetActive(false);
    GameObject::Create("UIPages");

    // The page goes in the main canvas (under the dialogs' own canvases), not on one of its own.
    GameObject* go = UIPage::CreateFromPrefab("JamPage", false, &pages.transform());
    scene.page = go ? go->GetComponent<JamPage>() : nullptr;
    if (!scene.page) {
        DebugLog::LogError("the JamPage template is missing or has no JamPage", "JamScene");
        return scene;
    }
    scene.page->m_jamMap = Ref<StageScript>(built.stage);
    return scene;
}
