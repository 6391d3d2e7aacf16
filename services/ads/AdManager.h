// The game's ads: starts the ads SDK, keeps a rewarded video loaded, retries failed loads with growing
// delays (2, 4, 8, 16, 32, then 64 seconds), shows the rewarded video on request, turns the SDK's
// callbacks into its own events and into the numbered global ad events (GlobalEventManager), and hands
// the player's privacy choices to the SDK. It starts switched off: nothing happens until EnableAd(true)
// (the boot does so when the ads settings say players get ads, the developer page switches it).
//
// A rewarded video closed more than 20 seconds after it opened counts as watched
// (EVENT_GLOBAL_AD_WATCHED), one closed sooner as closed (EVENT_GLOBAL_AD_CLOSED); the SDK's reward
// raises watched as well. Each global event is followed by EVENT_GLOBAL_AD_CHANGED.
//
// The opening time is read from the game's clock (Timer::Now), so tests set it with Timer::SetNowSource.
// The SDK key and the unit ids come from AdsSettings and are never logged or shown.
#pragma once

#include "services/ads/AdsSdk.h"
#include "services/ads/AdsSettings.h"
#include "shell/Event.h"
#include "shell/Singleton.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AdManager : public Brisko::Singleton<AdManager> {
public:
    static constexpr const char* LogModule = "AdManager";
    // An ad closed after more than this many seconds counts as watched.
    static constexpr double WatchedSeconds = 20.0;
    static constexpr int MaxRetryExponent = 6;

    enum AdType { ANY = 0, BANNER = 1, INTERSTITIAL = 2, REWARDVIDEO = 3, MAX = 4 };
    // Declared for the SDK's error kinds; nothing refers to them.
    enum AdmobError {
        AdmobError_ERROR_CODE_INTERNAL_ERROR = 0,
        AdmobError_ERROR_CODE_INVALID_REQUEST = 1,
        AdmobError_ERROR_CODE_NETWORK_ERROR = 2,
        AdmobError_ERROR_CODE_NO_FILL = 3,
    };

    // The ad unit ids (from the settings).
    std::string adRewardUnitId;
    std::string adInterstitialUnitId;
    bool mEnabled = false;
    bool mInited = false;
    bool mMaxInited = false;
    std::vector<int> mReadyUnits;
    // When the last ad opened, in seconds since 1970-01-01 of the local clock.
    double mTimeSeconds = 0;
    Event<int> OnAdLoaded, OnAdFailLoad, OnAdOpened, OnAdImpression, OnAdWatched, OnAdClicked, OnAdClosed;
    int initializedRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool m_bShowConsentDialog = false;

    // The consent page's "show the consent tip" flag lives above this folder; the page installs its
    // setter here, and the SDK's consent rules reach it at initialisation (true when they apply, false
    // when they do not, untouched when not determined).
    static inline std::function<void(bool)> SetShowGDPRTip;

    // The wait before the next load after the k-th failure in a row: 2^min(6, k) seconds.
    static double RetryDelaySeconds(int attempt);

    void EnableAd(bool onoff);
    bool IsReady(int type);
    bool ShowAd(int type);
    void PrepareAd(int type);
    void Destroy();

    void SetHasUserConsent(bool value);
    void SetIsAgeRestrictedUser(bool value);
    // True is the player's permission to use their data; the SDK's do-not-sell flag is its opposite.
    void SetPersonalInformation(bool value);
    bool GetHasUserConsent();
    bool GetIsAgeRestrictedUser();
    bool GetPersonalInformation();
    void ShowConsentDialog();
    void ShowMediationDebugger();

    // Settings given before Initlize are used; otherwise it loads them (AdsSettings::Load).
    void SetSettings(AdsSettings settings) { m_settings = std::move(settings); }
    const AdsSettings& Settings();
    // EnableAd(true) when the settings switch ads on for players.
    static void StartFromSettings();

    void Initlize();
    void initMAX();
    void LoadRewardedAd();
    void LoadInterstitial();
    bool IsLoaded(int adId);
    bool ShowAdById(int adId);
    int GetReadyAdId(int type);

    void HandleAdLoaded(int type);
    void HandleAdFailLoad(int type);
    void HandleAdOpened(int type);
    void HandleAdImpression(int type);
    void HandleAdWatched(int type);
    void HandleAdClicked(int type);
    void HandleAdClosed(int type);

    // Loads waiting for their retry time, as (type, seconds left).
    std::vector<std::pair<int, double>> ScheduledLoads() const;

    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "AdManager"; }

private:
    void OnSdkInitialized(AdsSdk::SdkConfiguration config);
    void SubscribeSdkCallbacks(AdsSdk& sdk);
    void UnsubscribeSdkCallbacks();
    void ScheduleLoad(int type, double delay);
    void LoadFailed(int type);
    void RaiseGlobal(int eventId);
    static double NowSeconds();

    struct Scheduled {
        int type;
        double due;
    };
    std::vector<Scheduled> m_scheduled;
    double m_clock = 0;
    std::optional<AdsSettings> m_settings;
    // The SDK the callbacks are subscribed on and their handles.
    AdsSdk* m_sdk = nullptr;
    std::vector<std::function<void()>> m_unsubscribe;
    int m_initSubscription = 0;
    bool m_handlersSubscribed = false;
};
