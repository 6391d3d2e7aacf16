/*
 * Drives one rewarded-video cycle: start the SDK, load, show, and load again once the ad is
 * hidden. SDK callbacks are translated into the manager's own events, whose handlers, also in this
 * class, keep the ready list and the opening time and raise the global events. A failure schedules
 * a retry on a private clock that Update advances. The stored SDK pointer can outlive its engine,
 * so the load and ready paths first check that the live SDK is still the same one. Initlize must
 * come before showing, and Destroy undoes it so that it can run again.
 */
#include "services/ads/AdManager.h"

#include "engine/core/Time.h"
#include "persistence/LocalSettings.h"
#include "services/AnalyticsManager.h"
#include "shell/DebugLog.h"
#include "shell/GlobalEventManager.h"
#include "shell/managers/Timer.h"

#include <algorithm>
#include <cmath>

namespace {

void AdLog(const std::string& text) { DebugLog::Log(text, AdManager::LogModule); }

// 1970-01-01 00:00 in the clock's ticks (the clock is local time, and so is this midnight).
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// ANY counts as a rewarded video, as that is the one kind ShowAdById shows.
bool IsRewardType(int type) { return type == AdManager::ANY || type == AdManager::REWARDVIDEO; }

}  // namespace

double AdManager::RetryDelaySeconds(int attempt) {
    // The exponent is held between 0 and 6: attempt 1 gives 2 seconds, attempt 3 gives 8, attempt
    // 9 gives 64, and a negative attempt gives 1.
    return std::pow(2.0, std::min(MaxRetryExponent, std::max(0, attempt)));
}

double AdManager::NowSeconds() {
    return static_cast<double>(Timer::Now().Ticks() - kUnixEpochTicks) / static_cast<double>(nrbf::DateTime::kTicksPerSecond);
}

const AdsSettings& AdManager::Settings() {
    // Loaded on first use and then kept, so later calls return the same copy until SetSettings
    // replaces it.
    if (!m_settings) m_settings = AdsSettings::Load();
    return *m_settings;
}

void AdManager::StartFromSettings() {
    AdManager* ads = Instance();
    if (!ads) return;
    if (ads->Settings().enabled) ads->EnableAd(true);
    else AdLog("ads are off in the settings");
}

void AdManager::EnableAd(bool onoff) {
    // Repeating the current state does nothing. Switching off changes only the flag, which makes
    // IsReady false; subscriptions and pending retries stay. Switching on again therefore needs
    // just a fresh load, and only if the SDK has finished starting; otherwise its completion asks
    // for the load.
    if (onoff == mEnabled) return;
    mEnabled = onoff;
    AdLog(std::string("ads switched ") + (onoff ? "on" : "off"));
    if (!onoff) return;
    if (!mInited) Initlize();
    else if (mMaxInited) LoadRewardedAd();
}

void AdManager::Initlize() {
    if (mInited) return;
    AdLog("Initializing AdManager ...");
    mReadyUnits.clear();
    // The manager listens to its own events. The flag keeps each handler from being added twice,
    // and Destroy clears it when it removes them.
    if (!m_handlersSubscribed) {
        OnAdLoaded.Add(this, &AdManager::HandleAdLoaded);
        OnAdFailLoad.Add(this, &AdManager::HandleAdFailLoad);
        OnAdOpened.Add(this, &AdManager::HandleAdOpened);
        OnAdImpression.Add(this, &AdManager::HandleAdImpression);
        OnAdWatched.Add(this, &AdManager::HandleAdWatched);
        OnAdClicked.Add(this, &AdManager::HandleAdClicked);
        OnAdClosed.Add(this, &AdManager::HandleAdClosed);
        m_handlersSubscribed = true;
    }
    initMAX();
    mEnabled = true;
    // OnSdkInitialized ignores a completion while this is false. Setting it after initMAX is early
    // enough because the SDK queues its completion for the start of a frame instead of raising it
    // inside InitializeSdk.
    mInited = true;
    if (mMaxInited) LoadRewardedAd();
}

void AdManager::initMAX() {
    AdsSdk* sdk = AdsSdk::Current();
    if (!sdk) {
        DebugLog::LogError("no engine to run the ads SDK", LogModule);
        return;
    }
    m_sdk = sdk;
    // Zero means no subscription. The old handler goes first, so that a second run does not leave
    // two completions being handled.
    if (m_initSubscription) sdk->OnSdkInitializedEvent.Remove(m_initSubscription);
    m_initSubscription = sdk->OnSdkInitializedEvent.Add([this](AdsSdk::SdkConfiguration c) { OnSdkInitialized(c); });
    AdLog("Initializing MAX ...");
    const AdsSettings& s = Settings();
    adRewardUnitId = s.rewardUnitId;
    adInterstitialUnitId = s.interstitialUnitId;
    sdk->SetSdkKey(s.sdkKey);
    // The device's id for the SDK is the installation's ticket.
    sdk->SetUserId(LocalSettings::TicketId());
    sdk->SetLoadBehaviour(s.fillRate, s.loadSeconds, s.houseAdSeconds);
    sdk->SetConsentRules(static_cast<AdsSdk::ConsentDialogState>(s.consentRules));
    // Stays false until OnSdkInitialized; until then the consent setters do nothing and PrepareAd
    // asks for no load.
    mMaxInited = false;
    // Comes last, because the SDK checks the key and the user id during this call.
    sdk->InitializeSdk();
}

void AdManager::OnSdkInitialized(AdsSdk::SdkConfiguration config) {
    // Destroy clears both, so a completion that arrives afterwards is ignored.
    if (!mInited || !m_sdk) return;
    SubscribeSdkCallbacks(*m_sdk);
    // Started before the consent rules are passed on, so that whoever hears them can hand the
    // player's stored choices straight to the SDK.
    mMaxInited = true;
    switch (config.consentDialogState) {
        case AdsSdk::ConsentDialogState::Applies:
            if (SetShowGDPRTip) SetShowGDPRTip(true);
            m_bShowConsentDialog = true;
            break;
        case AdsSdk::ConsentDialogState::DoesNotApply:
            if (SetShowGDPRTip) SetShowGDPRTip(false);
            m_bShowConsentDialog = false;
            break;
        default: m_bShowConsentDialog = false; break;
    }
    AdLog("MAX SDK initialized");
    // The stored flag makes this happen once: consent and data use are both set to true, and later
    // starts leave the choices alone. It has to follow mMaxInited, since both setters ignore calls
    // made before that.
    if (!LocalSettings::GDPRTip()) {
        SetHasUserConsent(true);
        SetPersonalInformation(true);
        LocalSettings::SetGDPRTip(true);
    }
    LoadRewardedAd();
}

void AdManager::SubscribeSdkCallbacks(AdsSdk& sdk) {
    // The SDK can announce its completion more than once, so the old handlers are dropped first;
    // otherwise each callback would be handled twice.
    UnsubscribeSdkCallbacks();
    struct KindHooks {
        AdsSdk::Callbacks* callbacks;
        int type;
        int* retry;
    };
    const KindHooks kinds[] = {{&sdk.Interstitial, INTERSTITIAL, &initializedRetryAttempt},
                               {&sdk.Rewarded, REWARDVIDEO, &rewardedRetryAttempt}};
    for (const KindHooks& k : kinds) {
        AdsSdk::Callbacks* cb = k.callbacks;
        const int type = k.type;
        // Copied out of the loop's array, which the lambdas outlive. The pointer itself aims at a
        // counter in the manager, so it stays good as long as the manager does.
        int* retry = k.retry;
        // Adds the matching removal to m_unsubscribe. The event is captured by reference: it
        // belongs to the SDK, so the removal may run only while that SDK lives, which
        // UnsubscribeSdkCallbacks checks.
        auto keep = [this](auto& event, int handle) {
            m_unsubscribe.push_back([&event, handle] { event.Remove(handle); });
        };
        // A successful load ends the run of failures, so the next failure waits 2 seconds again.
        keep(cb->OnAdLoadedEvent, cb->OnAdLoadedEvent.Add([this, type, retry](const std::string&, AdsSdk::AdInfo) {
            *retry = 0;
            OnAdLoaded.Invoke(type);
        }));
        keep(cb->OnAdLoadFailedEvent,
             cb->OnAdLoadFailedEvent.Add([this, type](const std::string&, AdsSdk::ErrorInfo) { LoadFailed(type); }));
        // An ad that could not be displayed takes the same path as a failed load, and so gets a
        // delayed new load.
        keep(cb->OnAdDisplayFailedEvent,
             cb->OnAdDisplayFailedEvent.Add(
                 [this, type](const std::string&, AdsSdk::ErrorInfo, AdsSdk::AdInfo) { LoadFailed(type); }));
        keep(cb->OnAdDisplayedEvent,
             cb->OnAdDisplayedEvent.Add([this, type](const std::string&, AdsSdk::AdInfo) { OnAdOpened.Invoke(type); }));
        keep(cb->OnAdClickedEvent,
             cb->OnAdClickedEvent.Add([this, type](const std::string&, AdsSdk::AdInfo) { OnAdClicked.Invoke(type); }));
        keep(cb->OnAdHiddenEvent, cb->OnAdHiddenEvent.Add([this, type](const std::string&, AdsSdk::AdInfo) {
            // The unit is already idle when this callback arrives, so the SDK accepts the new
            // load. Listeners hear of the closing first.
            OnAdClosed.Invoke(type);
            if (type == REWARDVIDEO) LoadRewardedAd();
            else LoadInterstitial();
        }));
        if (type == REWARDVIDEO) {
            keep(cb->OnAdRevenuePaidEvent,
                 cb->OnAdRevenuePaidEvent.Add([this, type](const std::string&, AdsSdk::AdInfo) { OnAdWatched.Invoke(type); }));
            keep(cb->OnAdReceivedRewardEvent,
                 cb->OnAdReceivedRewardEvent.Add(
                     [this, type](const std::string&, AdsSdk::Reward, AdsSdk::AdInfo) { OnAdWatched.Invoke(type); }));
        }
    }
}

void AdManager::UnsubscribeSdkCallbacks() {
    // The SDK goes with its engine; only a live one is asked to forget the handlers.
    if (m_sdk && AdsSdk::Find() == m_sdk)
        for (auto& off : m_unsubscribe) off();
    // Emptied even when the SDK is gone, as the stored functions refer to its events.
    m_unsubscribe.clear();
}

void AdManager::LoadFailed(int type) {
    // The interstitial's counter is initializedRetryAttempt, the same one its loaded callback
    // resets. The count goes up before the delay is worked out, so the first failure waits 2
    // seconds and the sixth and later ones 64.
    int& retry = type == REWARDVIDEO ? rewardedRetryAttempt : initializedRetryAttempt;
    ++retry;
    ScheduleLoad(type, RetryDelaySeconds(retry));
    OnAdFailLoad.Invoke(type);
}

void AdManager::ScheduleLoad(int type, double delay) {
    // One pending retry per kind: a later failure replaces it.
    m_scheduled.erase(std::remove_if(m_scheduled.begin(), m_scheduled.end(), [type](const Scheduled& s) { return s.type == type; }),
                      m_scheduled.end());
    // The due time is on m_clock, which adds up unscaled frame time, so slowing or pausing the
    // game's time scale does not stretch the wait.
    m_scheduled.push_back({type, m_clock + delay});
}

std::vector<std::pair<int, double>> AdManager::ScheduledLoads() const {
    std::vector<std::pair<int, double>> out;
    for (const Scheduled& s : m_scheduled) out.emplace_back(s.type, s.due - m_clock);
    return out;
}

void AdManager::Update() {
    m_clock += static_cast<double>(engine::Time::unscaledDeltaTime());
    std::vector<Scheduled> due;
    for (auto it = m_scheduled.begin(); it != m_scheduled.end();) {
        // The tolerance absorbs rounding in the summed frame times: an entry due at 2 is taken at
        // 1.9999999999 instead of a frame later. Due entries leave the list before a load starts,
        // so the loads cannot disturb this walk.
        if (m_clock + 1e-9 >= it->due) {
            due.push_back(*it);
            it = m_scheduled.erase(it);
        } else {
            ++it;
        }
    }
    for (const Scheduled& s : due) {
        if (s.type == REWARDVIDEO) LoadRewardedAd();
        else LoadInterstitial();
    }
}

void AdManager::LoadRewardedAd() {
    // The kind counts as not ready until the loaded event puts it back. That also works for an ad
    // already loaded, because the SDK then reports it as loaded again.
    mReadyUnits.erase(std::remove(mReadyUnits.begin(), mReadyUnits.end(), static_cast<int>(REWARDVIDEO)), mReadyUnits.end());
    // The unit id is a secret of the build: the line names the kind only.
    AdLog("MaxSdk.LoadRewardedAd: rewarded unit");
    // The stored pointer is used only while it equals the live SDK; after the engine has gone the
    // request is dropped.
    if (AdsSdk* sdk = m_sdk && AdsSdk::Find() == m_sdk ? m_sdk : nullptr) sdk->LoadRewardedAd(adRewardUnitId);
}

void AdManager::LoadInterstitial() {
    mReadyUnits.erase(std::remove(mReadyUnits.begin(), mReadyUnits.end(), static_cast<int>(INTERSTITIAL)), mReadyUnits.end());
    AdLog("MaxSdk.LoadInterstitial: interstitial unit");
    if (AdsSdk* sdk = m_sdk && AdsSdk::Find() == m_sdk ? m_sdk : nullptr) sdk->LoadInterstitial(adInterstitialUnitId);
}

void AdManager::RaiseGlobal(int eventId) {
    GlobalEventManager* hub = GlobalEventManager::GetInstance("");
    if (!hub) return;
    const EventArgs_AdInfo info;
    hub->SetEvent(eventId, &info);
    hub->SetEvent(EVENT_GLOBAL_AD_CHANGED, &info);
}

void AdManager::HandleAdLoaded(int type) {
    AdLog("Ad manager: Ad loaded " + std::to_string(type));
    // The loaded event can come again for an ad that is already listed, so the search keeps one
    // entry per kind.
    if (std::find(mReadyUnits.begin(), mReadyUnits.end(), type) == mReadyUnits.end()) mReadyUnits.push_back(type);
    RaiseGlobal(EVENT_GLOBAL_AD_LOADED);
}

void AdManager::HandleAdFailLoad(int type) {
    AdLog("Ad manager: Ad fail load " + std::to_string(type));
    RaiseGlobal(EVENT_GLOBAL_AD_FAILLOAD);
}

void AdManager::HandleAdOpened(int) {
    AdLog("Ad manager: opened");
    // HandleAdClosed measures from this moment, so it must be taken when the ad opens.
    mTimeSeconds = NowSeconds();
    RaiseGlobal(EVENT_GLOBAL_AD_OPENED);
}

void AdManager::HandleAdImpression(int) { AdLog("Ad manager: Ad impression"); }

void AdManager::HandleAdWatched(int) {
    AdLog("Ad manager: Ad watched");
    RaiseGlobal(EVENT_GLOBAL_AD_WATCHED);
}

void AdManager::HandleAdClicked(int) {
    AdLog("Ad manager: Ad clicked");
    RaiseGlobal(EVENT_GLOBAL_AD_CLICKED);
}

void AdManager::HandleAdClosed(int) {
    AdLog("Ad manager: Ad closed");
    // The comparison is strict: opened at 100, an ad closed at 120 counts as closed and one closed
    // at 120.5 as watched.
    RaiseGlobal(NowSeconds() - mTimeSeconds > WatchedSeconds ? EVENT_GLOBAL_AD_WATCHED : EVENT_GLOBAL_AD_CLOSED);
}

bool AdManager::IsLoaded(int adId) {
    // Asks the SDK itself and not mReadyUnits, which can still list an ad that has since been
    // shown.
    AdsSdk* sdk = m_sdk && AdsSdk::Find() == m_sdk ? m_sdk : nullptr;
    if (!sdk) return false;
    if (IsRewardType(adId)) return sdk->IsRewardedAdReady(adRewardUnitId);
    if (adId == INTERSTITIAL) return sdk->IsInterstitialReady(adInterstitialUnitId);
    return false;
}

bool AdManager::IsReady(int type) { return mInited && mEnabled && IsLoaded(type); }

bool AdManager::ShowAd(int type) {
    // Sent before the checks, so a request that shows nothing is counted too.
    if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->Event("ShowAdClick");
    if (!mInited) return false;
    return ShowAdById(type);
}

bool AdManager::ShowAdById(int adId) {
    if (!IsRewardType(adId) || !IsLoaded(REWARDVIDEO)) return false;
    // IsLoaded has just found m_sdk live, so it is used directly. The true below means the request
    // was handed over; a display that fails is reported later through the callbacks.
    m_sdk->ShowRewardedAd(adRewardUnitId);
    return true;
}

void AdManager::PrepareAd(int type) {
    if (mMaxInited && IsRewardType(type)) LoadRewardedAd();
}

int AdManager::GetReadyAdId(int type) {
    for (int unit : mReadyUnits) {
        if (type != ANY && unit != type) continue;
        // The list is only a hint, so each candidate is confirmed with the SDK. The 0 returned
        // when none passes equals ANY and so never names a loaded kind.
        if (IsLoaded(unit)) return unit;
    }
    return 0;
}

void AdManager::Destroy() {
    if (!mInited) return;
    m_scheduled.clear();
    if (m_handlersSubscribed) {
        OnAdLoaded.Remove(this, &AdManager::HandleAdLoaded);
        OnAdFailLoad.Remove(this, &AdManager::HandleAdFailLoad);
        OnAdOpened.Remove(this, &AdManager::HandleAdOpened);
        OnAdImpression.Remove(this, &AdManager::HandleAdImpression);
        OnAdWatched.Remove(this, &AdManager::HandleAdWatched);
        OnAdClicked.Remove(this, &AdManager::HandleAdClicked);
        OnAdClosed.Remove(this, &AdManager::HandleAdClosed);
        m_handlersSubscribed = false;
    }
    // Needs m_sdk, as does the removal after it, so the pointer is cleared only once both are
    // done.
    UnsubscribeSdkCallbacks();
    if (m_sdk && AdsSdk::Find() == m_sdk && m_initSubscription) m_sdk->OnSdkInitializedEvent.Remove(m_initSubscription);
    m_initSubscription = 0;
    m_sdk = nullptr;
    mMaxInited = false;
    mReadyUnits.clear();
    mEnabled = mInited = false;
    AdLog("destroyed");
}

void AdManager::OnDestroy() { Destroy(); }

void AdManager::SetHasUserConsent(bool value) {
    if (mMaxInited && m_sdk) m_sdk->SetHasUserConsent(value);
}

void AdManager::SetIsAgeRestrictedUser(bool) {}

void AdManager::SetPersonalInformation(bool value) {
    // Permission and do-not-sell are opposites: true here passes false on.
    if (mMaxInited && m_sdk) m_sdk->SetDoNotSell(!value);
}

bool AdManager::GetHasUserConsent() { return m_sdk && AdsSdk::Find() == m_sdk && m_sdk->HasUserConsent(); }

bool AdManager::GetIsAgeRestrictedUser() { return true; }

// Without a live SDK this reads as true, while GetHasUserConsent reads as false.
bool AdManager::GetPersonalInformation() { return !(m_sdk && AdsSdk::Find() == m_sdk && m_sdk->IsDoNotSell()); }

void AdManager::ShowConsentDialog() { m_bShowConsentDialog = false; }

void AdManager::ShowMediationDebugger() {
    if (AdsSdk* sdk = AdsSdk::Current()) sdk->ShowMediationDebugger();
}
