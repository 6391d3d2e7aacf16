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
#include "tests/meta/DialogTestSupport.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

namespace privacytest {

class PrivacyFixture : public metatest::DialogTest {
protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        using namespace engine;
        ASSERT_NO_FATAL_FAILURE(OpenStores(Prefs::InDataFolder));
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
        BuildPageScene();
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
        CloseStores();
    }

    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    static std::string TipText() {
        MessageTips* tip = MessageTips::m_currentTips.Get();
        return tip && tip->m_text ? tip->m_text->text() : std::string();
    }

    // 2026-03-02 10:00 local, as the game's clock.
    nrbf::DateTime m_now = nrbf::DateTime::FromParts(2026, 3, 2, 10);
};

}  // namespace privacytest
