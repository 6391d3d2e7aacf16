/*
 * Shows boot progress by polling the static step and message of GlobalStatus, then loads the main
 * scene. Two loops share _curSliderVal: the Progress coroutine sets it as the target, and Update
 * eases the slider towards it frame by frame. OnShow sets both to StartValue before starting the
 * coroutine, so they begin in agreement.
 */
#include "shell/boot/LoadingPage.h"

#include "config/LocManager.h"
#include "config/enLocalization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/boot/GlobalStatus.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Brisko::GlobalStatus;

// With value 0.06, target 0.5 and speed 0.25, s is 0.15625 and the result is 0.12875. Speed 1
// jumps straight to the target and speed 0 never moves.
float LoadingPage::Ease(float value, float target, float speed) {
    // Smoothstep of the speed: 0.25 closes 15.625 % of the gap each frame.
    const float t = std::clamp(speed, 0.f, 1.f);
    const float s = t * t * (3.f - 2.f * t);
    return target * s + value * (1.f - s);
}

// 0.125 gives 12.5 and so "12%", while 0.375 gives 37.5 and so "38%".
std::string LoadingPage::PercentText(float value) {
    // nearbyint rounds in the current mode, which is to nearest with halves to even.
    const double percent = std::nearbyint(static_cast<double>(value) * 100.0);
    return std::to_string(static_cast<long long>(percent)) + "%";
}

void LoadingPage::Start() {
    // A page with a member missing still loads the main scene; it only shows less.
    const std::pair<bool, const char*> members[] = {{static_cast<bool>(m_slider), "m_slider"},
                                                    {static_cast<bool>(m_percentText), "m_percentText"},
                                                    {static_cast<bool>(m_statusText), "m_statusText"},
                                                    {static_cast<bool>(m_verText), "m_verText"},
                                                    {static_cast<bool>(m_logoImg), "m_logoImg"}};
    for (const auto& [set, name] : members)
        if (!set) DebugLog::LogWarning(std::string(name) + " is not set in the template", "LoadingPage");
    if (m_mainScene.empty()) DebugLog::LogError("m_mainScene is not set: nothing to load at the end", "LoadingPage");
    if (m_verText) m_verText->SetText(std::string(BuildSystemConfig::BUILD_VERSION));
    OnShow();
}

void LoadingPage::OnShow() {
    ResetPageStack();
    PushPage();
    if (GlobalStatus* status = GlobalStatus::Instance()) status->Init();
    ShowLogo();
    // The target starts where the bar does, so the first frames do not pull it back towards zero.
    _curSliderVal = StartValue;
    SetBar(StartValue);
    StartCoroutine(Progress());
}

void LoadingPage::ShowLogo() {
    if (!m_logoImg) return;
    const bool chinese = LocManager::Instance().GetLanguage() == static_cast<int>(enLocalization::KEY_CN);
    m_logoImg->SetSprite(chinese ? m_cnLogoSprite : m_enLogoSprite);
}

void LoadingPage::SetBar(float value) {
    if (m_slider) m_slider->SetValue(value);
    if (m_percentText) m_percentText->SetText(PercentText(value));
}

void LoadingPage::Update() {
    // The slider itself holds the eased value between frames, so without one the percentage text
    // stays at its starting "6%".
    if (!m_slider) return;
    const float value = m_slider->value();
    if (value == _curSliderVal) return;
    SetBar(Ease(value, _curSliderVal, _speed));
}

engine::Coroutine LoadingPage::Progress() {
    co_await engine::Wait::Seconds(0.02f);
    for (int pass = 0; pass < Passes; ++pass) {
        const int step = GlobalStatus::m_initStep;
        // The fraction rises with each message but cannot reach 1: step 1 aims at 0.5, step 3 at
        // 0.75 and step 6 at about 0.857. The last stretch is left for the end of the loop.
        _curSliderVal = static_cast<float>(step) / static_cast<float>(step + 1);
        if (m_statusText) m_statusText->SetText(GlobalStatus::m_initMsg);
        // Passes last a tenth of a second while the boot runs, which bounds the wait to about five
        // seconds plus frame time. Once it is done, the remaining passes take one frame each.
        if (!GlobalStatus::Inited()) {
            co_await engine::Wait::Seconds(0.1f);
        } else {
            co_await engine::Wait::Frame();
        }
    }
    _curSliderVal = 1.f;
    // Time for Update to close the gap: at 60 frames a second about 30 easing steps leave under 1
    // % of it.
    co_await engine::Wait::Seconds(0.5f);
    if (m_mainScene.empty()) co_return;
    UIPage::MainScene = m_mainScene;
    engine::SceneManager::LoadScene(m_mainScene);
}
