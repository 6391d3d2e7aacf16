/*
 * Decides which scene the game treats as its main one and builds the hub scene in code. The choice
 * is worked out from the forced flag and the stored preference at each call, so a change of either
 * shows in the next answer. The builder makes the camera and canvases first, because the slider
 * page needs the "UIPages" object as its parent.
 */
#include "meta/hub/HubScene.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/JamPage.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "shell/UIConst.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

using namespace engine;

void HubSettings::SetPreference(bool on) { PrefStore::Instance().SetInt(HubPref, on ? 1 : 0); }

// The forced flag wins and is not written to the store; a preference that was never set reads as
// 0, which is off.
bool HubSettings::Enabled() { return s_forced || PrefStore::Instance().GetInt(HubPref, 0) != 0; }

std::string HubSettings::MainSceneName() {
    return std::string(Enabled() ? HubSceneName : UIConst::MainSceneName);
}

void BuildHubScene() {
    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag(Camera::kMainCameraTag);
    camGo.transform().SetPosition({0.f, 0.f, -10.f});
    auto& camera = camGo.AddComponent<Camera>();
    camera.SetOrthographicSize(5.f);
    camera.SetBackgroundColor(Color::FromHex("#9FD6F2"));

    Canvas& canvas = MakePageCanvas("Canvas");
    GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
    pages.AddComponent<RectTransform>().StretchToParent();
    MakePageCanvasRoots();
    RenderLayer::Set(canvas.gameObject(), kUiRenderLayer);

    // Without the template the camera and canvases stay in place and the error is logged.
    if (!UIPage::CreateFromPrefab(HubSettings::SceneTemplate, false, &pages.transform())) {
        DebugLog::LogError("the hub's \"" + std::string(HubSettings::SceneTemplate) + "\" template is missing", "HubScene");
    }
}

