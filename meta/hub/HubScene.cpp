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

    if (!UIPage::CreateFromPrefab(HubSettings::SceneTemplate, false, &pages.transform())) {
        DebugLog::LogError("the hub's \"" + std::string(HubSettings::SceneTemplate) + "\" template is missing", "HubScene");
    }
}

namespace {

struct StarGrant {
    ObjectId page;
    int level = 0;
};
int g_starListener = 0;
StarGrant g_lastStar;

void OnLevelState(int state, int, int) {
    if (state != static_cast<int>(GameState::WIN)) return;
    JamPage* page = FindObjectOfType<JamPage>();
    if (!page) return;
    // The same win reported twice (the page keeps its level until the next one starts) pays once.
    const StarGrant grant{page->GetInstanceID(), page->m_level};
    if (grant.page == g_lastStar.page && grant.level == g_lastStar.level) return;
    g_lastStar = grant;
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.star += 1;
    data.SaveProfile(profile);
    DebugLog::Log("level " + std::to_string(grant.level) + " won: a star, " + std::to_string(profile.star) + " in all",
                  "HubScene");
}

}  // namespace

void InstallLevelStars() {
    if (g_starListener) EventBus::GameState.Remove(g_starListener);
    g_starListener = EventBus::GameState.Add(OnLevelState);
}
