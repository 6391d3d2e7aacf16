// The lives refill dialog and the ads pages from their shipped templates, with the real texts, save
// store, preferences and local ads layer, pressed through the real input path. The game's clock moves
// with the frames, so the house ad's countdown and the 20-second rule see the same time pass.
#include "config/LocManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "meta/DebugPage.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/ads/GetMoreLivesDialog.h"
#include "meta/ads/HouseAdPage.h"
#include "meta/ads/MediationDebuggerPage.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "services/ads/AdManager.h"
#include "shell/DebugLog.h"
#include "shell/managers/Timer.h"
#include "tests/meta/DialogTestSupport.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine;

constexpr float kDt = 1.f / 30.f;
const std::string kKey = "K" + std::string(84, '7') + "z";
const std::string kUnit = "0a1b2c3d4e5f6789";

class GetMoreLivesDialogTest : public metatest::DialogTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenStores());
        LocManager::Instance().Initlize();
        RegisterMetaComponents();
        UIPage::ResetPageStack();
        MessageTips::m_currentTips.Reset();
        Audio::SetDevice(&m_audio);
        Timer::ResetForTests();
        Timer::SetNowSource([this] { return m_now; });
        Device::SetReachabilitySource([] { return NetworkReachability::ViaLocalAreaNetwork; });
        BuildPageScene();
        // No life left, the next one half an hour away (or the lives clock would refill them).
        PlayerProfile& profile = DataManager::Instance().GetProfile();
        profile.life = 0;
        profile.coins = 150;
        Timer::Save(enTimer::LifeNextRenew, Later(1800));
        m_ads.sdkKey = kKey;
        m_ads.rewardUnitId = kUnit;
        m_ads.loadSeconds = 0.2;
        m_ads.houseAdSeconds = 25.0;
        Frames(1);
    }
    void TearDown() override {
        engine.Clear();
        UIPage::ResetPageStack();
        Audio::SetDevice(nullptr);
        Device::SetReachabilitySource(nullptr);
        Timer::ResetForTests();
        CloseStores();
    }

    nrbf::DateTime Later(double seconds) const {
        return nrbf::DateTime::FromTicks(m_now.Ticks() + static_cast<int64_t>(seconds * 1e7));
    }
    // The game's clock moves with the frames.
    void Frames(int n) override {
        for (int i = 0; i < n; ++i) {
            m_now = Later(kDt);
            engine.Tick(kDt);
        }
    }
    void Seconds(double s) { Frames(static_cast<int>(s / kDt + 0.5)); }
    void AdsOn() {
        AdManager* ads = AdManager::Instance();
        ads->SetSettings(m_ads);
        ads->EnableAd(true);
        Seconds(0.5);
        ASSERT_TRUE(ads->IsReady(AdManager::ANY));
    }
    Ref<GetMoreLivesDialog> OpenDialog() {
        Ref<GetMoreLivesDialog> dlg(GetMoreLivesDialog::Open(100));
        EXPECT_TRUE(dlg);
        Seconds(0.5);
        return dlg;
    }
    static bool IsUp(const Ref<GetMoreLivesDialog>& d) { return d && d->gameObject().activeInHierarchy() && d->IsOnStack(); }
    static bool WatchShown(const Ref<GetMoreLivesDialog>& d) { return d->m_watchAd->gameObject().activeSelf(); }
    static int Life() { return DataManager::Instance().GetProfile().life; }
    static int Coins() { return DataManager::Instance().GetProfile().coins; }

    nrbf::DateTime m_now = nrbf::DateTime::FromParts(2026, 5, 2, 18, 0, 0);
    AdsSettings m_ads;
};

// The price shows on the refill button; coins enough pay it and fill the lives, too few say so and change
// nothing.
TEST_F(GetMoreLivesDialogTest, RefillPaysThePriceOrSaysThereAreTooFewCoins) {
    const struct {
        int coins;
        bool bought;
    } cases[] = {{150, true}, {100, true}, {99, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        DataManager::Instance().GetProfile().coins = c.coins;
        DataManager::Instance().GetProfile().life = 0;
        auto dlg = OpenDialog();
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->m_coinCount->text(), "100");
        Tap(dlg->m_refill.Get());
        Seconds(0.3);
        EXPECT_EQ(Coins(), c.bought ? c.coins - 100 : c.coins);
        EXPECT_EQ(Life(), c.bought ? 5 : 0);
        EXPECT_EQ(IsUp(dlg), !c.bought);
        if (!c.bought) {
            ASSERT_NE(MessageTips::m_currentTips.Get(), nullptr);
            dlg->Close();
            Seconds(0.3);
        }
    }
}

// Without a ready video the watch button is not there; it comes once one has loaded, and a tap on it
// when the video has gone in the meantime hides it and shows nothing.
TEST_F(GetMoreLivesDialogTest, WatchButtonHidesWithoutAReadyVideo) {
    auto dlg = OpenDialog();
    ASSERT_TRUE(dlg);
    EXPECT_FALSE(WatchShown(dlg));
    AdManager::Instance()->SetSettings(m_ads);
    AdManager::Instance()->EnableAd(true);
    Seconds(0.5);
    EXPECT_TRUE(WatchShown(dlg));
    AdManager::Instance()->EnableAd(false);
    dlg->On_ClickWatchAd();
    EXPECT_FALSE(WatchShown(dlg));
    EXPECT_EQ(HouseAdPage::Current(), nullptr);
}

// The video watched to its end: the house ad counts down, says the reward is earned, and its close grants
// five lives and closes the dialog. Closed early, it grants nothing and the dialog stays for another try.
TEST_F(GetMoreLivesDialogTest, LivesForAVideoWatchedNotForOneClosedEarly) {
    AdsOn();
    auto dlg = OpenDialog();
    ASSERT_TRUE(dlg);
    ASSERT_TRUE(WatchShown(dlg));

    Tap(dlg->m_watchAd.Get());
    Seconds(0.2);
    HouseAdPage* ad = HouseAdPage::Current();
    ASSERT_NE(ad, nullptr);
    Seconds(5.0);
    EXPECT_NE(ad->m_countdownText->text().find("20"), std::string::npos) << ad->m_countdownText->text();
    Tap(ad->m_closeBtn.Get());
    Seconds(0.5);
    EXPECT_EQ(HouseAdPage::Current(), nullptr);
    EXPECT_EQ(Life(), 0);
    EXPECT_TRUE(IsUp(dlg));
    EXPECT_TRUE(WatchShown(dlg));  // the next video has loaded

    Tap(dlg->m_watchAd.Get());
    Seconds(0.2);
    ad = HouseAdPage::Current();
    ASSERT_NE(ad, nullptr);
    Seconds(25.5);
    EXPECT_TRUE(ad->RewardEarned());
    EXPECT_EQ(ad->m_countdownText->text(), LocManager::t(enLanguage::KEY_AD_REWARD_EARNED));
    Tap(ad->m_closeBtn.Get());
    Seconds(0.5);
    EXPECT_EQ(Life(), 5);
    EXPECT_EQ(Coins(), 150);
    EXPECT_FALSE(IsUp(dlg));
}

// However the house ad goes (the back key, or its page destroyed with its scene) the SDK hears that it is
// off the screen, so the next video loads instead of the spent one blocking every later show.
TEST_F(GetMoreLivesDialogTest, AHouseAdThatGoesAnyWayLetsTheNextVideoLoad) {
    AdsOn();
    AdsSdk* sdk = AdsSdk::Find();
    ASSERT_NE(sdk, nullptr);
    const struct {
        const char* how;
        void (*end)(HouseAdPage&);
    } cases[] = {{"back key", [](HouseAdPage& p) { p.CancelPage(); }},
                 {"destroyed", [](HouseAdPage& p) { Destroy(p.gameObject()); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(AdManager::Instance()->ShowAd(AdManager::ANY));
        Seconds(0.2);
        HouseAdPage* ad = HouseAdPage::Current();
        ASSERT_NE(ad, nullptr);
        EXPECT_TRUE(sdk->IsShowing());
        c.end(*ad);
        Seconds(0.5);
        EXPECT_FALSE(sdk->IsShowing());
        EXPECT_EQ(HouseAdPage::Current(), nullptr);
        EXPECT_TRUE(AdManager::Instance()->IsReady(AdManager::ANY));
        EXPECT_EQ(Life(), 0);
    }
}

// The developer page shows a video through the manager and opens the mediation debugger, whose text
// tells the SDK's state and the units' without naming the key or a unit id.
TEST_F(GetMoreLivesDialogTest, DeveloperPageShowsAnAdAndTheMediationDebugger) {
    AdsOn();
    GameObject* go = UIPage::CreateFromPrefab(UIConst::DebugPage, true);
    auto* page = go ? go->GetComponent<DebugPage>() : nullptr;
    ASSERT_NE(page, nullptr);
    page->Show();
    Frames(2);
    EXPECT_EQ(page->m_adsSwitchText->text(), "ADS: ON");
    EXPECT_NE(page->m_infoText->text().find("ad ready: rewarded video"), std::string::npos);

    Tap(page->m_debuggerBtn.Get());
    Frames(2);
    MediationDebuggerPage* dbg = nullptr;
    for (auto* p : FindObjectsOfType<MediationDebuggerPage>()) dbg = p;
    ASSERT_NE(dbg, nullptr);
    const std::string info = dbg->m_infoText->text();
    EXPECT_NE(info.find("initialised: yes"), std::string::npos) << info;
    EXPECT_NE(info.find("rewarded: ready"), std::string::npos) << info;
    EXPECT_EQ(info.find(kKey), std::string::npos);
    EXPECT_EQ(info.find(kUnit), std::string::npos);
    Tap(dbg->m_closeBtn.Get());
    Frames(2);

    Tap(page->m_showAdBtn.Get());
    Frames(2);
    EXPECT_NE(HouseAdPage::Current(), nullptr);
}

}  // namespace
