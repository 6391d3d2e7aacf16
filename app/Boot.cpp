#include "app/Boot.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "shell/boot/GlobalStatus.h"
#include "shell/boot/LoadingPage.h"
#include "shell/boot/MultiBoot.h"
#include "shell/boot/RegisterShellComponents.h"
#include "shell/Singleton.h"
#include "shell/boot/SingletonBoot.h"
#include "services/AnalyticsRecorder.h"
#include "services/SocialSdk.h"
#include "shell/UIConst.h"

#include <string>
#include <utility>

namespace app {

namespace {

using namespace engine;

std::string g_loadingEndsOn;

void AddCamera(const char* colour) {
    auto& go = GameObject::Create("Main Camera");
    go.SetTag(Camera::kMainCameraTag);
    go.transform().SetPosition({0, 0, -10});
    auto& camera = go.AddComponent<Camera>();
    camera.SetOrthographicSize(5.f);
    camera.SetBackgroundColor(Color::FromHex(colour));
}

// "/Canvas" with its page layer "/Canvas/UIPages", scaled to the 1080 x 1920 reference screen.
Transform& AddCanvas() {
    auto& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<RectTransform>();
    canvasGo.AddComponent<Canvas>();
    auto& scaler = canvasGo.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    auto& pages = GameObject::Create("UIPages", &canvasGo.transform());
    auto& rt = pages.AddComponent<RectTransform>();
    rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rt.SetSizeDelta({0.f, 0.f});
    return pages.transform();
}

void BuildBootScene(Scene&) { GameObject::Create("MultiBoot").AddComponent<MultiBoot>(); }

void BuildLoadingScene(Scene&) {
    // The initialisation starts as the scene comes up; the page shows its progress from its Start.
    GameObject::Create("SingletonBoot").AddComponent<SingletonBoot>();
    AddCamera("#FFF4E0");
    Transform& pages = AddCanvas();
    GameObject& page = Instantiate(Resources::Template("UI/1080/LoadingPage"), &pages);
    // Another main scene (the hub) is where the loading page ends instead.
    if (!g_loadingEndsOn.empty()) {
        if (auto* loading = page.GetComponent<LoadingPage>()) loading->m_mainScene = g_loadingEndsOn;
    }
}

void BuildBootMainScene(Scene&) {
    AddCamera("#BFE3F5");
    AddCanvas();
}

}  // namespace

void RegisterBootScenes() {
    RegisterShellComponents();
    SceneManager::RegisterScene(std::string(UIConst::BootSceneName), BuildBootScene);
    SceneManager::RegisterScene(std::string(UIConst::LoadingSceneName), BuildLoadingScene);
    SceneManager::RegisterScene(std::string(UIConst::MainSceneName), BuildBootMainScene);
}

void SetLoadingEndsOn(std::string scene) { g_loadingEndsOn = std::move(scene); }

void StartAtLevel(int level) {
    MultiBoot::SetUpIds();
    Brisko::GlobalStatus::m_level = level;
    if (auto* status = Brisko::GlobalStatus::Instance()) status->Init();
    SceneManager::LoadScene(std::string(UIConst::MainSceneName));
}

// The held analytics lines are written when the game goes to the background or quits: the system may
// end a backgrounded game without another word.
void NotifyGameShown(bool shown) {
    if (!shown) AnalyticsRecorder::FlushAll();
    SocialSdk::NotifyGameShown(shown);
}

void NotifyQuit() {
    AnalyticsRecorder::FlushAll();
    Brisko::SingletonBase::OnApplicationQuit();
}

}  // namespace app
