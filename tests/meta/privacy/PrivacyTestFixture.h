// The scene the privacy pages and the feedback form open in, as the game has it: a main canvas with a
// base page, the page canvases, the shipped templates and texts, a real save folder and preference
// store, and the real input path.
#pragma once

#include "config/LocManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UISystem.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/privacy/ConsentFlags.h"
#include "meta/privacy/UIGDPRScp.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

namespace privacytest {

class PlainMeasurer : public engine::TextMeasurer {
public:
    engine::TextLayout Layout(const std::vector<engine::TextRun>& runs, const engine::TextFormat& format, float) override {
        std::string text;
        for (auto& r : runs) text += r.text;
        engine::TextLayout layout;
        layout.width = static_cast<float>(text.size()) * format.fontSize * 0.5f;
        layout.height = static_cast<float>(format.fontSize);
        return layout;
    }
};

class PrivacyFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        using namespace engine;
        Screen::SetSize(1080, 1920);
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_data.Path());
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_data.Path()));
        Timer::ResetForTests();
        Timer::SetNowSource([this] { return m_now; });
        LocManager::Instance().Initlize();
        LocManager::Instance().SetLanguage(1);
        LocManager::AlwaysUpper = true;
        RegisterMetaComponents();
        UIPage::ResetPageStack();
        MessageTips::m_currentTips.Reset();
        Audio::SetDevice(&m_audio);
        Application::CancelQuit();
        UIGDPRScp::IsShowGDPRTip = false;
        ConsentFlags::Connect({});
        engine.System<Input>();
        engine.System<TextInput>();
        engine.System<UISystem>().SetTextMeasurer(&m_measurer);
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.AddComponent<Camera>();
        Canvas& canvas = MakePageCanvas("Canvas");
        GameObject& base = GameObject::Create("Base", &canvas.transform());
        base.AddComponent<RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        MakePageCanvasRoots();
        Frames(1);
    }

    void TearDown() override {
        engine.Clear();
        UIPage::ResetPageStack();
        engine::Audio::SetDevice(nullptr);
        engine::Application::CancelQuit();
        UIGDPRScp::IsShowGDPRTip = false;
        LocManager::AlwaysUpper = false;
        Timer::SetNowSource(nullptr);
        Timer::ResetForTests();
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        DebugLog::SetEchoToStderr(true);
        engine::Screen::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    void Tap(const engine::Component* control) {
        ASSERT_NE(control, nullptr);
        Tap(control->gameObject());
    }
    void Tap(const engine::GameObject& go) {
        auto* rt = dynamic_cast<engine::RectTransform*>(&go.transform());
        ASSERT_NE(rt, nullptr) << go.name();
        ASSERT_TRUE(go.activeInHierarchy()) << go.name();
        const engine::ScreenRect r = rt->GetScreenRect();
        const engine::Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        engine::Input::FeedPointerDown(0, at);
        engine.Tick(kDt);
        engine::Input::FeedPointerUp(0, at);
        engine.Tick(kDt);
    }
    static std::string TipText() {
        MessageTips* tip = MessageTips::m_currentTips.Get();
        return tip && tip->m_text ? tip->m_text->text() : std::string();
    }
    const std::filesystem::path& DataFolder() const { return m_data.Path(); }

    PlainMeasurer m_measurer;
    engine::Engine engine;
    shelltest::RecordingAudioDevice m_audio;
    // 2026-03-02 10:00 local, as the game's clock.
    nrbf::DateTime m_now = nrbf::DateTime::FromParts(2026, 3, 2, 10);

private:
    shelltest::TempFolder m_data;
    std::filesystem::path m_previousData;
};

}  // namespace privacytest
