#include "puzzle/page/JamScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/collect_area/CollectAreaScene.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/CollectAreaBoosters.h"
#include "puzzle/page/ComboPraise.h"
#include "puzzle/page/JamPage.h"
#include "shell/DebugLog.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

using namespace engine;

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
    // The boosters reach the collect area through the stage's seam.
    if (scene.area) scene.area->gameObject().AddComponent<CollectAreaBoosters>();

    Canvas& canvas = MakePageCanvas("Canvas");
    GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
    pages.AddComponent<RectTransform>().StretchToParent();
    MakePageCanvasRoots();

    // The page goes in the main canvas (under the dialogs' own canvases), not on one of its own.
    GameObject* go = UIPage::CreateFromPrefab("JamPage", false, &pages.transform());
    scene.page = go ? go->GetComponent<JamPage>() : nullptr;
    if (!scene.page) {
        DebugLog::LogError("the JamPage template is missing or has no JamPage", "JamScene");
        return scene;
    }
    scene.page->m_jamMap = Ref<StageScript>(built.stage);
    scene.page->gameObject().AddComponent<ComboPraise>();
    return scene;
}
