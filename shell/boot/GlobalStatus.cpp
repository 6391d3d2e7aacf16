/*
 * Drives the boot as a single coroutine over static progress state. Each stage after the first
 * waits on the optional gate, makes one blocking call into AppInit, then publishes through Info
 * the name of the work that comes next. The frame given up after that message lets a poller such
 * as LoadingPage show it before the next call blocks.
 */
#include "shell/boot/GlobalStatus.h"

#include "services/ads/AdManager.h"
#include "shell/boot/AppInit.h"
#include "shell/managers/AudioManager.h"
#include "shell/DebugLog.h"
#include "ui/UIBackKey.h"
#include "ui/UISound.h"

namespace Brisko {

void GlobalStatus::Init() {
    // LoadingPage and SingletonBoot both call this, so the guard keeps the second call from
    // starting another sequence.
    if (s_inited || m_initing) return;
    StartCoroutine(InitSequence());
}

void GlobalStatus::OnAwake() {
    if (!GetComponent<UIBackKey>()) gameObject().AddComponent<UIBackKey>();
    UISound::SetPlayer([](std::string_view name) { AudioManager::PlaySfx(name); });
}

void GlobalStatus::Info(const std::string& msg) {
    m_initMsg = msg;
    ++m_initStep;
    DebugLog::Log(msg, LogModule);
}

void GlobalStatus::ResetForTests() {
    m_level = 0;
    m_initing = false;
    m_initStep = 0;
    m_initMsg.clear();
    s_inited = false;
    s_gate = nullptr;
}

engine::Coroutine GlobalStatus::AwaitGate(int step) {
    // The gate is looked up again on every poll, so setting it to null releases a sequence that is
    // already waiting.
    if (s_gate) co_await engine::Wait::Until([step] { return !s_gate || s_gate(step); });
}

engine::Coroutine GlobalStatus::InitSequence() {
    m_initing = true;
    Info("Loading resources ...");
    co_await engine::Wait::Frame();

    co_await AwaitGate(2);
    AppInit::LoadTables();
    Info("Loading numeric data ...");
    co_await engine::Wait::Frame();

    co_await AwaitGate(3);
    AppInit::LoadNumericTables();
    Info("Loading cache & saved data ...");
    co_await engine::Wait::Frame();

    co_await AwaitGate(4);
    AppInit::LoadSavedData();
    Info("Preparing analytics ...");
    co_await engine::Wait::Frame();

    co_await AwaitGate(5);
    AppInit::PrepareAnalytics();
    Info("Initializing Facebook SDK ...");
    co_await engine::Wait::Frame();

    co_await AwaitGate(6);
    AppInit::StartSocialSdk();
    // Ads for players, when the build's ads settings switch them on (the developer page switches them too).
    AdManager::StartFromSettings();
    s_inited = true;
    Info("Initializing task done");
}

}  // namespace Brisko
