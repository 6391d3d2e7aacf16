// The social SDK as the game sees it: whether it is initialised, initialisation with a completion
// callback and a hide/show callback, and the app-activation event. There is no social service behind
// it in this build, so this is the local layer: initialisation completes on the next frame, the hide
// callback hears when the platform hides or shows the game, and activations are counted and logged.
// Everything is delivered at the start of a frame, on the main thread, like an SDK's callbacks would be.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <vector>

class SocialSdk : public engine::EngineSystem {
public:
    // After input and the UI event system at the start of the frame.
    static constexpr int kOrder = -980;

    using InitDelegate = std::function<void()>;
    // True when the game is shown again, false when it is hidden.
    using HideUnityDelegate = std::function<void(bool isGameShown)>;

    static bool IsInitialized();
    // Starts initialising; at the next frame the SDK reports itself initialised and `onInitComplete`
    // runs. Asking again while it runs or once it is done changes nothing (and logs). Needs an engine.
    static void Init(InitDelegate onInitComplete, HideUnityDelegate onHideUnity);
    // The app-activation event; only an initialised SDK takes it.
    static void ActivateApp();
    static int ActivationCount();

    // The platform glue's report that the game went to the background (false) or came back (true);
    // the hide callback hears of it at the next frame.
    static void NotifyGameShown(bool shown);

    void OnFrameBegin() override;

private:
    static SocialSdk* Current();

    bool m_initialized = false;
    bool m_initializing = false;
    int m_activations = 0;
    InitDelegate m_onInitComplete;
    HideUnityDelegate m_onHideUnity;
    std::vector<bool> m_pendingShown;
};
