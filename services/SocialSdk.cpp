/*
 * Splits initialisation in two: Init stores the callbacks and sets a flag, and the next
 * OnFrameBegin marks the SDK initialised and runs the completion callback. Hide and show reports
 * are queued and delivered in that same frame step, after the completion. The static calls reach
 * the instance through the running engine.
 */
#include "services/SocialSdk.h"

#include "shell/DebugLog.h"

namespace {
constexpr const char* LogModule = "SocialSdk";
}

SocialSdk* SocialSdk::Current() {
    engine::Engine* running = engine::Engine::TryCurrent();
    return running ? &running->System<SocialSdk>() : nullptr;
}

bool SocialSdk::IsInitialized() {
    engine::Engine* running = engine::Engine::TryCurrent();
    // This lookup can give null, so a missing engine and a missing system both read as not
    // initialised.
    SocialSdk* sdk = running ? running->FindSystem<SocialSdk>() : nullptr;
    return sdk && sdk->m_initialized;
}

void SocialSdk::Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity) {
    SocialSdk* sdk = Current();
    if (!sdk) {
        DebugLog::LogError("Init: no engine is running", LogModule);
        return;
    }
    if (sdk->m_initialized || sdk->m_initializing) {
        DebugLog::LogWarning("Init: already initialised or initialising", LogModule);
        return;
    }
    sdk->m_initializing = true;
    sdk->m_onInitComplete = std::move(onInitComplete);
    sdk->m_onHideUnity = std::move(onHideUnity);
    DebugLog::Log("initialising (local layer, no social service in this build)", LogModule);
}

void SocialSdk::ActivateApp() {
    SocialSdk* sdk = Current();
    if (!sdk || !sdk->m_initialized) {
        DebugLog::LogWarning("ActivateApp: the SDK is not initialised", LogModule);
        return;
    }
    ++sdk->m_activations;
    DebugLog::Log("app activated", LogModule);
}

int SocialSdk::ActivationCount() {
    engine::Engine* running = engine::Engine::TryCurrent();
    SocialSdk* sdk = running ? running->FindSystem<SocialSdk>() : nullptr;
    return sdk ? sdk->m_activations : 0;
}

void SocialSdk::NotifyGameShown(bool shown) {
    if (SocialSdk* sdk = Current()) sdk->m_pendingShown.push_back(shown);
}

void SocialSdk::OnFrameBegin() {
    if (m_initializing) {
        // Both flags change before the callback runs, so IsInitialized is already true inside it.
        m_initializing = false;
        m_initialized = true;
        DebugLog::Log("initialised", LogModule);
        // Taken out first: the callback may start things that call back into the SDK.
        InitDelegate done = std::move(m_onInitComplete);
        m_onInitComplete = nullptr;
        if (done) done();
    }
    // Taken after the completion callback, so a report made there still goes out this frame. One
    // made by the hide callback lands in the emptied queue and waits for the next.
    std::vector<bool> shown = std::move(m_pendingShown);
    m_pendingShown.clear();
    // Only a started SDK has a hide callback; reports before that have no one to go to.
    for (bool isShown : shown)
        if (m_onHideUnity) m_onHideUnity(isShown);
}
