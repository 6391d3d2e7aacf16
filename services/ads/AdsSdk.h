// The ads mediation SDK as the game sees it: a key and a user id, initialisation that reports the
// consent rules, rewarded videos and interstitials loaded, queried and shown by unit id, the consent
// flags, lifecycle callbacks and a mediation debugger. No ad network is part of this build, so this is
// the local layer: a load reports after the settings' load time and fills at the settings' fill rate
// (never without a network connection), and a shown ad is the game's own house ad, a full-screen page
// with a countdown and a close button that the game's UI puts up through the presenter it installs.
//
// Callbacks are delivered at the start of a frame, on the main thread, as an SDK's are: every call that
// reports (a load's outcome, a shown ad's displayed, reward, clicked and hidden) queues its callbacks,
// and the next frame runs them in the order they were queued.
//
// The state belongs to the running engine (one per engine), so a test's engine starts with a fresh SDK.
//
//   AdsSdk* sdk = AdsSdk::Current();
//   sdk->Rewarded.OnAdLoadedEvent.Add([](const std::string& unit, const AdsSdk::AdInfo&) { ... });
//   sdk->LoadRewardedAd(unitId);
#pragma once

#include "engine/core/Engine.h"
#include "services/ads/AdsSettings.h"
#include "shell/Event.h"

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class AdsSdk : public engine::EngineSystem {
public:
    static constexpr const char* LogModule = "AdsSdk";
    // After input and the UI at the start of the frame, beside the social SDK.
    static constexpr int kOrder = -975;

    // Consent rules the SDK found for the player: 0 not determined, 1 they apply, 2 they do not.
    enum class ConsentDialogState { Unknown = 0, Applies = 1, DoesNotApply = 2 };
    struct SdkConfiguration {
        ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    };
    enum class AdKind { Rewarded, Interstitial };
    enum ErrorCode {
        NoFill = 204,
        NetworkError = -1009,
        NotInitialized = -5001,
        AdNotReady = -24,
        NoPresenter = -23,
    };
    struct ErrorInfo {
        int code = 0;
        std::string message;
    };
    struct AdInfo {
        std::string networkName = "House";
        double revenue = 0.0;
    };
    struct Reward {
        std::string label = "life";
        int amount = 0;
    };

    // The callbacks of one ad kind; the rewarded kind has the last two as well.
    struct Callbacks {
        Event<std::string, AdInfo> OnAdLoadedEvent;
        Event<std::string, ErrorInfo> OnAdLoadFailedEvent;
        Event<std::string, AdInfo> OnAdDisplayedEvent;
        Event<std::string, AdInfo> OnAdClickedEvent;
        Event<std::string, AdInfo> OnAdHiddenEvent;
        Event<std::string, ErrorInfo, AdInfo> OnAdDisplayFailedEvent;
        Event<std::string, AdInfo> OnAdRevenuePaidEvent;
        Event<std::string, Reward, AdInfo> OnAdReceivedRewardEvent;
    };
    Callbacks Rewarded;
    Callbacks Interstitial;
    Event<SdkConfiguration> OnSdkInitializedEvent;

    // What the page that shows an ad is given; it reports back through the Report... calls with the id.
    struct ShowRequest {
        int showId = 0;
        AdKind kind = AdKind::Rewarded;
        double seconds = AdsSettings::DefaultHouseAdSeconds;  // until the reward is earned
    };
    // Puts the house ad up; false when it cannot (the show then fails). Installed by the game's UI.
    using Presenter = std::function<bool(const ShowRequest&)>;
    static void SetPresenter(Presenter presenter);
    // Opens the mediation debugger page; installed by the game's UI.
    static void SetDebuggerPresenter(std::function<void()> presenter);

    // The engine's SDK (created on first use); null without a running engine.
    static AdsSdk* Current();
    // The engine's SDK if something already used it.
    static AdsSdk* Find();

    // ---- Set-up: the key and the user id go before initialisation. Neither is ever logged.
    void SetSdkKey(const std::string& key) { m_sdkKey = key; }
    void SetUserId(const std::string& id) { m_userId = id; }
    // The local layer's behaviour, taken from the ads settings.
    void SetLoadBehaviour(double fillRate, double loadSeconds, double houseAdSeconds);
    void SetConsentRules(ConsentDialogState state) { m_consentRules = state; }
    // Reports OnSdkInitializedEvent at the next frame. A missing or malformed key is refused (logged, no
    // callback); a call while initialising changes nothing, one once done reports the completion again.
    void InitializeSdk();
    bool IsInitialized() const { return m_initialized; }

    // ---- Ads by unit id. A load of a unit that is loading or on screen changes nothing, one of a loaded
    // unit reports it loaded again; a load before initialisation reports a failure.
    void LoadRewardedAd(const std::string& unitId) { Load(unitId, AdKind::Rewarded); }
    bool IsRewardedAdReady(const std::string& unitId) const { return IsReady(unitId, AdKind::Rewarded); }
    void ShowRewardedAd(const std::string& unitId) { Show(unitId, AdKind::Rewarded); }
    void LoadInterstitial(const std::string& unitId) { Load(unitId, AdKind::Interstitial); }
    bool IsInterstitialReady(const std::string& unitId) const { return IsReady(unitId, AdKind::Interstitial); }

    // ---- Consent flags.
    void SetHasUserConsent(bool v) { m_hasUserConsent = v; }
    bool HasUserConsent() const { return m_hasUserConsent; }
    void SetDoNotSell(bool v) { m_doNotSell = v; }
    bool IsDoNotSell() const { return m_doNotSell; }

    void ShowMediationDebugger();

    // ---- The house ad's reports, by the id of its show request. The reward is given once per show.
    void ReportDisplayed(int showId);
    void ReportClicked(int showId);
    void ReportRewardEarned(int showId);
    void ReportHidden(int showId);
    bool IsShowing() const { return m_showing.showId != 0; }

    // ---- What the mediation debugger shows. Unit ids are never part of it.
    enum class UnitState { Idle, Loading, Ready, Showing, Failed };
    static const char* StateName(UnitState state);
    struct UnitReport {
        AdKind kind = AdKind::Rewarded;
        UnitState state = UnitState::Idle;
        int loads = 0;
        int fills = 0;
        int shows = 0;
        ErrorInfo lastError;
    };
    std::vector<UnitReport> Units() const;
    bool HasSdkKey() const { return !m_sdkKey.empty(); }
    bool HasUserId() const { return !m_userId.empty(); }
    ConsentDialogState ConsentRules() const { return m_consentRules; }
    double FillRate() const { return m_fillRate; }
    double LoadSeconds() const { return m_loadSeconds; }
    double HouseAdSeconds() const { return m_houseAdSeconds; }
    // Loads asked for so far, over every unit (tests time the retries by it).
    int LoadRequests() const { return m_loadRequests; }

    void OnFrameBegin() override;

private:
    struct Unit {
        AdKind kind = AdKind::Rewarded;
        UnitState state = UnitState::Idle;
        double loadDue = 0;
        int loads = 0, fills = 0, shows = 0;
        ErrorInfo lastError;
    };
    struct Showing {
        int showId = 0;
        std::string unitId;
        AdKind kind = AdKind::Rewarded;
        bool rewarded = false;
    };

    void Load(const std::string& unitId, AdKind kind);
    bool IsReady(const std::string& unitId, AdKind kind) const;
    void Show(const std::string& unitId, AdKind kind);
    Callbacks& For(AdKind kind) { return kind == AdKind::Rewarded ? Rewarded : Interstitial; }
    // Runs at the next frame start.
    void Queue(std::function<void()> call) { m_queue.push_back(std::move(call)); }
    void FinishLoad(const std::string& unitId, Unit& unit);

    std::string m_sdkKey;
    std::string m_userId;
    double m_fillRate = AdsSettings::DefaultFillRate;
    // The ad network's own luck: its draws must not move the game's seeded random sequence (a run with
    // --seed plays the same whether or not an ad happened to load).
    std::mt19937 m_random{0x5eedu};
    std::uniform_real_distribution<double> m_fillDraw{0.0, 1.0};
    double m_loadSeconds = AdsSettings::DefaultLoadSeconds;
    double m_houseAdSeconds = AdsSettings::DefaultHouseAdSeconds;
    ConsentDialogState m_consentRules = ConsentDialogState::Unknown;
    bool m_initialized = false;
    bool m_initializing = false;
    bool m_hasUserConsent = false;
    bool m_doNotSell = false;
    double m_clock = 0;
    int m_loadRequests = 0;
    int m_nextShowId = 0;
    Showing m_showing;
    std::map<std::string, Unit> m_units;
    std::vector<std::function<void()>> m_queue;
};
