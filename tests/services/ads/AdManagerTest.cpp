// The ad manager on a real engine with the local ads SDK: the frames are ticked by the test and the
// game's clock (Timer::Now) moves with them, so the 20-second rule and the retry delays are timed
// exactly. The house ad's page is played by the test through the SDK's reports.
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "services/ads/AdManager.h"
#include "shell/GlobalEventManager.h"
#include "shell/managers/Timer.h"
#include "tests/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 0.1f;
// Distinct from every default, so a line that leaks one is found.
const std::string kKey = "Zq9" + std::string(80, 'x') + "_k7";
const std::string kRewardUnit = "abcdef0123456789";
const std::string kInterstitialUnit = "fedcba9876543210";

class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::SetEchoToStderr(false);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_data.Path());
        ASSERT_TRUE(PrefStore::Instance().Open(m_prefs.Path()));
        Timer::ResetForTests();
        Timer::SetNowSource([this] { return m_now; });
        engine::Device::SetReachabilitySource([this] {
            return m_online ? engine::NetworkReachability::ViaLocalAreaNetwork : engine::NetworkReachability::NotReachable;
        });
        AdsSdk::SetPresenter([this](const AdsSdk::ShowRequest& r) {
            m_shown.push_back(r);
            return m_canPresent;
        });
        m_settings.sdkKey = kKey;
        m_settings.rewardUnitId = kRewardUnit;
        m_settings.interstitialUnitId = kInterstitialUnit;
        m_settings.loadSeconds = 0.5;
        m_settings.fillRate = 1.0;
        m_globalHandle = EventElement::Make([this](int id, const void*) { m_global.push_back(id); });
        for (int id = EVENT_GLOBAL_AD_LOADED; id <= EVENT_GLOBAL_AD_CHANGED; ++id)
            GlobalEventManager::GetInstance("")->SubscribeEvent(id, m_globalHandle);
    }
    void TearDown() override {
        AdManager::SetShowGDPRTip = nullptr;
        engine.Clear();
        AdsSdk::SetPresenter(nullptr);
        engine::Device::SetReachabilitySource(nullptr);
        Timer::ResetForTests();
        PrefStore::Instance().Close();
        DataManager::Instance().SetDataFolder(m_previousData);
        DebugLog::SetEchoToStderr(true);
    }

    AdManager& Ads() {
        AdManager* ads = AdManager::Instance();
        if (!m_configured) {
            ads->SetSettings(m_settings);
            m_configured = true;
        }
        return *ads;
    }
    AdsSdk& Sdk() { return *AdsSdk::Current(); }

    // Ticks the frames and moves the game's clock by the same time.
    void Step(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < frames; ++i) {
            m_now = nrbf::DateTime::FromTicks(m_now.Ticks() + std::llround(kDt * 1e7));
            engine.Tick(kDt);
        }
    }
    void Frame() { Step(kDt); }
    // Moves only the clock, as a phone's wall clock runs while an ad covers the game.
    void Wait(double seconds) {
        m_now = nrbf::DateTime::FromTicks(m_now.Ticks() + std::llround(seconds * 1e7));
    }
    void EnableAndLoad() {
        Ads().EnableAd(true);
        Step(1.0);
        ASSERT_TRUE(Ads().IsReady(AdManager::ANY));
    }
    // The ids raised since the last call.
    std::vector<int> TakeGlobal() { return std::exchange(m_global, {}); }

    engine::Engine engine;
    servicestest::TempFolder m_data, m_prefs;
    std::filesystem::path m_previousData;
    nrbf::DateTime m_now = nrbf::DateTime::FromParts(2026, 3, 14, 9, 0, 0);
    bool m_online = true;
    bool m_canPresent = true;
    bool m_configured = false;
    AdsSettings m_settings;
    std::vector<AdsSdk::ShowRequest> m_shown;
    std::vector<int> m_global;
    EventElement::Handle m_globalHandle;
};

// The watched/closed rule counts from the moment the ad opened to its close, by the game's clock: 20 s
// or less is closed, more is watched; either is followed by "changed", and the next video loads.
TEST_F(AdManagerTest, CloseWithinTwentySecondsRaisesClosedLaterRaisesWatched) {
    const struct {
        double open;
        int expected;
    } cases[] = {{3.0, EVENT_GLOBAL_AD_CLOSED}, {20.0, EVENT_GLOBAL_AD_CLOSED}, {20.5, EVENT_GLOBAL_AD_WATCHED},
                 {45.0, EVENT_GLOBAL_AD_WATCHED}};
    EnableAndLoad();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        ASSERT_TRUE(Ads().IsReady(AdManager::ANY));
        ASSERT_TRUE(Ads().ShowAd(AdManager::ANY));
        ASSERT_FALSE(m_shown.empty());
        const int show = m_shown.back().showId;
        Sdk().ReportDisplayed(show);
        Frame();
        TakeGlobal();
        Wait(c.open - kDt);
        Sdk().ReportHidden(show);
        Frame();
        EXPECT_EQ(TakeGlobal(), (std::vector<int>{c.expected, EVENT_GLOBAL_AD_CHANGED}));
        // The spent ad is gone until the next one has loaded.
        EXPECT_FALSE(Ads().IsReady(AdManager::ANY));
        Step(1.0);
        EXPECT_TRUE(Ads().IsReady(AdManager::ANY));
        TakeGlobal();
    }
}

// A video watched to its end rewards (watched), and its close after that is watched again by the rule.
TEST_F(AdManagerTest, TheRewardRaisesWatchedBeforeTheClose) {
    EnableAndLoad();
    TakeGlobal();
    ASSERT_TRUE(Ads().ShowAd(AdManager::REWARDVIDEO));
    const int show = m_shown.back().showId;
    Sdk().ReportDisplayed(show);
    Frame();
    EXPECT_EQ(TakeGlobal(), (std::vector<int>{EVENT_GLOBAL_AD_OPENED, EVENT_GLOBAL_AD_CHANGED}));
    Sdk().ReportClicked(show);
    Sdk().ReportClicked(show + 1);  // not the ad on screen
    Frame();
    EXPECT_EQ(TakeGlobal(), (std::vector<int>{EVENT_GLOBAL_AD_CLICKED, EVENT_GLOBAL_AD_CHANGED}));
    Wait(25.0);
    Sdk().ReportRewardEarned(show);
    Sdk().ReportRewardEarned(show);  // once per show
    Frame();
    // Revenue paid and reward received each count as watched.
    EXPECT_EQ(TakeGlobal(), (std::vector<int>{EVENT_GLOBAL_AD_WATCHED, EVENT_GLOBAL_AD_CHANGED, EVENT_GLOBAL_AD_WATCHED,
                                              EVENT_GLOBAL_AD_CHANGED}));
    Sdk().ReportHidden(show);
    Frame();
    EXPECT_EQ(TakeGlobal(), (std::vector<int>{EVENT_GLOBAL_AD_WATCHED, EVENT_GLOBAL_AD_CHANGED}));
}

// Failed loads in a row wait 2, 4, 8, 16, 32 and then 64 s every time; a load that fills resets the
// count, so the next failure waits 2 s again.
TEST_F(AdManagerTest, RetriesDoubleUpToSixtyFourSecondsAndResetOnAFill) {
    m_settings.fillRate = 0.0;
    m_settings.loadSeconds = 0.0;
    Ads().EnableAd(true);
    std::vector<double> loadTimes;
    double t = 0;
    int seen = 0;
    while (t < 400.0 && loadTimes.size() < 10) {
        Step(0.1);
        t += 0.1;
        if (Sdk().LoadRequests() > seen) {
            seen = Sdk().LoadRequests();
            loadTimes.push_back(t);
        }
    }
    ASSERT_EQ(loadTimes.size(), 10u);
    Frame();  // the tenth load's failure
    const double expected[] = {2, 4, 8, 16, 32, 64, 64, 64, 64};
    for (size_t i = 1; i < loadTimes.size(); ++i)
        EXPECT_NEAR(loadTimes[i] - loadTimes[i - 1], expected[i - 1], 0.15) << "gap " << i;
    EXPECT_EQ(Ads().rewardedRetryAttempt, 10);

    Sdk().SetLoadBehaviour(1.0, 0.0, 25.0);
    Step(65.0);
    ASSERT_TRUE(Ads().IsReady(AdManager::ANY));
    EXPECT_EQ(Ads().rewardedRetryAttempt, 0);
    // Shown and failed to display: the count starts again from one.
    m_canPresent = false;
    ASSERT_TRUE(Ads().ShowAd(AdManager::ANY));
    Sdk().SetLoadBehaviour(0.0, 0.0, 25.0);
    Frame();
    ASSERT_EQ(Ads().ScheduledLoads().size(), 1u);
    EXPECT_NEAR(Ads().ScheduledLoads()[0].second, 2.0, 0.15);
}

// Offline, a load fails with the network error and is retried like any failure; back online it fills.
TEST_F(AdManagerTest, OfflineLoadsFailAndRetry) {
    m_online = false;
    Ads().EnableAd(true);
    Step(1.0);
    EXPECT_FALSE(Ads().IsReady(AdManager::ANY));
    EXPECT_EQ(Ads().rewardedRetryAttempt, 1);
    const auto units = Sdk().Units();
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].lastError.code, AdsSdk::NetworkError);
    m_online = true;
    Step(2.0);
    EXPECT_TRUE(Ads().IsReady(AdManager::ANY));
}

// "ShowAdClick" is counted for every request, also while ads are off or nothing is loaded; nothing shows.
TEST_F(AdManagerTest, ShowAdCountsTheClickWhenOffAndShowsNothing) {
    servicestest::LogLines log;
    EXPECT_FALSE(Ads().ShowAd(AdManager::ANY));
    EXPECT_EQ(log.Count("Event:ShowAdClick"), 1);
    m_settings.fillRate = 0.0;
    m_configured = false;
    Ads().EnableAd(true);
    Step(1.0);
    EXPECT_FALSE(Ads().ShowAd(AdManager::REWARDVIDEO));
    EXPECT_EQ(log.Count("Event:ShowAdClick"), 2);
    EXPECT_TRUE(m_shown.empty());
}

// Switching off keeps the loaded video but reads as not ready (the player's code asks IsReady before it
// offers a video); on again it is ready at once. Destroy
// stops everything: no retries, no callbacks, not ready, and a new EnableAd starts over.
TEST_F(AdManagerTest, SwitchingOffAndDestroy) {
    EnableAndLoad();
    Ads().EnableAd(false);
    EXPECT_FALSE(Ads().IsReady(AdManager::ANY));
    EXPECT_EQ(Ads().GetReadyAdId(AdManager::ANY), AdManager::REWARDVIDEO);
    Ads().EnableAd(true);
    EXPECT_TRUE(Ads().IsReady(AdManager::ANY));
    Frame();
    EXPECT_EQ(Ads().GetReadyAdId(AdManager::ANY), AdManager::REWARDVIDEO);
    EXPECT_EQ(Ads().GetReadyAdId(AdManager::INTERSTITIAL), 0);

    Sdk().SetLoadBehaviour(0.0, 0.0, 25.0);
    Ads().PrepareAd(AdManager::ANY);  // a loaded unit is not loaded again
    Ads().Destroy();
    EXPECT_FALSE(Ads().mInited);
    EXPECT_FALSE(Ads().IsReady(AdManager::ANY));
    TakeGlobal();
    const int loads = Sdk().LoadRequests();
    Step(100.0);
    EXPECT_EQ(Sdk().LoadRequests(), loads);
    EXPECT_TRUE(TakeGlobal().empty());
    EXPECT_TRUE(Ads().ScheduledLoads().empty());
    Sdk().SetLoadBehaviour(1.0, 0.5, 25.0);
    Ads().EnableAd(true);
    Step(1.0);
    EXPECT_TRUE(Ads().IsReady(AdManager::ANY));
}

// A missing or malformed key keeps the SDK from starting: nothing loads and nothing is ready.
TEST_F(AdManagerTest, AMalformedKeyLeavesAdsOff) {
    servicestest::LogLines log;
    m_settings.sdkKey = "short";
    Ads().EnableAd(true);
    Step(2.0);
    EXPECT_FALSE(Ads().mMaxInited);
    EXPECT_FALSE(Sdk().IsInitialized());
    EXPECT_FALSE(Ads().IsReady(AdManager::ANY));
    EXPECT_EQ(Sdk().LoadRequests(), 0);
    EXPECT_EQ(log.Count("the SDK key is missing or malformed"), 1);
}

// The consent rules reported at initialisation reach the consent page's flag; the defaults are applied
// once when the stored flag reads false; personal information is the opposite of do-not-sell.
TEST_F(AdManagerTest, ConsentRulesAndFlags) {
    const struct {
        int rules;
        std::optional<bool> tip;
        bool dialog;
    } cases[] = {{0, std::nullopt, false}, {1, true, true}, {2, false, false}};
    std::optional<bool> tip;
    AdManager::SetShowGDPRTip = [&tip](bool v) { tip = v; };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rules);
        tip.reset();
        m_settings.consentRules = c.rules;
        m_configured = false;
        Ads().EnableAd(true);
        Frame();
        EXPECT_EQ(tip, c.tip);
        EXPECT_EQ(Ads().m_bShowConsentDialog, c.dialog);
        Ads().ShowConsentDialog();
        EXPECT_FALSE(Ads().m_bShowConsentDialog);
        Ads().Destroy();
        engine.Clear();
    }

    LocalSettings::SetGDPRTip(false);
    m_configured = false;
    Ads().EnableAd(true);
    Frame();
    EXPECT_TRUE(Ads().GetHasUserConsent());
    EXPECT_TRUE(Ads().GetPersonalInformation());
    EXPECT_FALSE(Sdk().IsDoNotSell());
    EXPECT_TRUE(LocalSettings::GDPRTip());
    Ads().SetPersonalInformation(false);
    EXPECT_TRUE(Sdk().IsDoNotSell());
    EXPECT_FALSE(Ads().GetPersonalInformation());
    Ads().SetHasUserConsent(false);
    EXPECT_FALSE(Ads().GetHasUserConsent());
    EXPECT_TRUE(Ads().GetIsAgeRestrictedUser());
}

// Before the SDK has started the consent setters change nothing.
TEST_F(AdManagerTest, ConsentSettersWaitForTheSdk) {
    Ads().EnableAd(true);
    Ads().SetHasUserConsent(true);
    Ads().SetPersonalInformation(false);
    EXPECT_FALSE(Sdk().HasUserConsent());
    EXPECT_FALSE(Sdk().IsDoNotSell());
}

// The key, the unit ids and the user id are never written to the log, through a whole session with
// loads, failures, a show and a close.
TEST_F(AdManagerTest, KeysNeverAppearInTheLog) {
    servicestest::LogLines log;
    const std::string userId = LocalSettings::TicketId();
    EnableAndLoad();
    ASSERT_TRUE(Ads().ShowAd(AdManager::ANY));
    Sdk().ReportDisplayed(m_shown.back().showId);
    Frame();
    Sdk().ReportHidden(m_shown.back().showId);
    Sdk().SetLoadBehaviour(0.0, 0.0, 25.0);
    Step(10.0);
    Ads().LoadInterstitial();
    Step(1.0);
    EXPECT_GT(log.Count("MaxSdk.LoadRewardedAd"), 1);
    for (const std::string& line : log.Lines()) {
        for (const std::string& secret : {kKey, kRewardUnit, kInterstitialUnit, userId})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
