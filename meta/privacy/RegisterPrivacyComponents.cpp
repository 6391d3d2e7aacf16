#include "meta/privacy/RegisterPrivacyComponents.h"

#include "meta/privacy/ConsentFlags.h"
#include "meta/privacy/UIGDPRScp.h"
#include "persistence/PrefStore.h"
#include "services/ads/AdManager.h"

#include "config/LocManager.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Scene.h"
#include "engine/resources/ComponentRegistry.h"
#include "meta/feedback/FeedbackDialog.h"
#include "meta/privacy/UIGDPRScp.h"
#include "meta/privacy/UINeedGDPRTipScp.h"
#include "meta/privacy/UIPrivacyPolicyScp.h"
#include "ui/AppTaskRunner.h"

#include <cstdlib>
#include <string_view>

using namespace engine::registration;

namespace {

// Once per engine: the start of play, after the boot and loading, is where the player first meets the
// game, so that is where the consent page asks (only when consent rules apply and a choice is open).
// The initialisation may still run behind the main scene, and the ads SDK reports whether consent
// rules apply when its own start completes, so the page waits for the texts and then watches for that
// report for a while.
engine::Engine* g_privacyHookedEngine = nullptr;
constexpr int kConsentWatchSteps = 40;        // half-second steps: 20 s
constexpr int kTextsWaitFrames = 1200;

engine::Coroutine AskForConsentWhenReady() {
    for (int i = 0; i < kTextsWaitFrames && !LocManager::Instance().GetRawText(enLanguage::KEY_STR_3186); ++i) {
        co_await engine::Wait::Frame();
    }
    for (int step = 0; step < kConsentWatchSteps; ++step) {
        if (UIGDPRScp::IsShowGDPRTip) {
            if (UIGDPRScp* page = UIGDPRScp::Instance()) page->Open(true);
            co_return;
        }
        co_await engine::Wait::Realtime(0.5f);
    }
}

void HookConsentAtStart() {
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e || e == g_privacyHookedEngine) return;
    g_privacyHookedEngine = e;
    // The ads SDK tells at its start whether consent rules apply; until it is connected, a launcher
    // (or a tester) can say so with KNOTWELL_CONSENT_APPLIES=1.
    if (const char* applies = std::getenv("KNOTWELL_CONSENT_APPLIES"); applies && std::string_view(applies) == "1") {
        UIGDPRScp::IsShowGDPRTip = true;
    }
    engine::SceneManager::AddSceneLoaded([asked = false](engine::Scene& scene) mutable {
        // The first start of play only: later levels reload the scene, and the tip keeps reminding.
        if (asked || scene.name() != UIPage::MainScene) return;
        asked = true;
        AppTaskRunner::Run(AskForConsentWhenReady());
    });
}

}  // namespace

namespace {

AdManager* RunningAds() { return AdManager::NotNull() ? AdManager::Instance() : nullptr; }

// The choices stay in the preferences, so they outlive a restart, and go to the ads SDK as they are
// made and again once it has started (it starts without them). The SDK says whether consent rules
// apply, which decides whether the consent page asks.
void ConnectConsentToAds() {
    auto stored = [](std::string_view key) { return PrefStore::Instance().GetInt(key, 0) != 0; };
    ConsentFlags::Connect({
        [stored] { return stored(ConsentFlags::KEY_HAS_USER_CONSENT); },
        [](bool value) {
            PrefStore::Instance().SetInt(ConsentFlags::KEY_HAS_USER_CONSENT, value ? 1 : 0);
            if (AdManager* ads = RunningAds()) ads->SetHasUserConsent(value);
        },
        [stored] { return stored(ConsentFlags::KEY_PERSONAL_INFORMATION); },
        [](bool value) {
            PrefStore::Instance().SetInt(ConsentFlags::KEY_PERSONAL_INFORMATION, value ? 1 : 0);
            if (AdManager* ads = RunningAds()) ads->SetPersonalInformation(value);
        },
    });
    AdManager::SetShowGDPRTip = [](bool rulesApply) {
        UIGDPRScp::IsShowGDPRTip = rulesApply;
        if (AdManager* ads = RunningAds()) {
            ads->SetHasUserConsent(ConsentFlags::GetHasUserConsent());
            ads->SetPersonalInformation(ConsentFlags::GetPersonalInformation());
        }
    };
}

}  // namespace

void RegisterPrivacyComponents() {
    ConnectConsentToAds();
    REGISTER_COMPONENT(UIGDPRScp, Inherit<UIDialog>(),
                       Field("m_urlItemPrefab", &UIGDPRScp::m_urlItemPrefab),
                       Field("m_urlItemRoot", &UIGDPRScp::m_urlItemRoot),
                       Field("m_TextWelcome", &UIGDPRScp::m_TextWelcome),
                       Field("mPage1Obj", &UIGDPRScp::mPage1Obj),
                       Field("mPage2Obj", &UIGDPRScp::mPage2Obj),
                       Field("mPage3Obj", &UIGDPRScp::mPage3Obj),
                       Field("mPage4Obj", &UIGDPRScp::mPage4Obj),
                       Field("m_page1Next", &UIGDPRScp::m_page1Next),
                       Field("m_page2Next", &UIGDPRScp::m_page2Next),
                       Field("m_page3Next", &UIGDPRScp::m_page3Next),
                       Field("m_page3AcceptAll", &UIGDPRScp::m_page3AcceptAll),
                       Field("m_page4AcceptAll", &UIGDPRScp::m_page4AcceptAll),
                       Field("m_page4Close", &UIGDPRScp::m_page4Close),
                       Field("m_urlItemX", &UIGDPRScp::m_urlItemX),
                       Field("m_urlItemFirstY", &UIGDPRScp::m_urlItemFirstY),
                       Field("m_urlItemStep", &UIGDPRScp::m_urlItemStep));
    REGISTER_COMPONENT(UINeedGDPRTipScp, Inherit<UIPage>(),
                       Field("m_tapBtn", &UINeedGDPRTipScp::m_tapBtn),
                       Field("m_tipText", &UINeedGDPRTipScp::m_tipText));
    REGISTER_COMPONENT(UIPrivacyPolicyScp, Inherit<UIDialog>(),
                       Field("m_termsBtn", &UIPrivacyPolicyScp::m_termsBtn),
                       Field("m_policyBtn", &UIPrivacyPolicyScp::m_policyBtn),
                       Field("m_saleInfoBtn", &UIPrivacyPolicyScp::m_saleInfoBtn),
                       Field("m_deleteBtn", &UIPrivacyPolicyScp::m_deleteBtn),
                       Field("m_page2Left", &UIPrivacyPolicyScp::m_page2Left),
                       Field("m_page2Right", &UIPrivacyPolicyScp::m_page2Right),
                       Field("m_page2Close", &UIPrivacyPolicyScp::m_page2Close),
                       Field("m_page3Left", &UIPrivacyPolicyScp::m_page3Left),
                       Field("m_page3Middle", &UIPrivacyPolicyScp::m_page3Middle),
                       Field("m_page3Right", &UIPrivacyPolicyScp::m_page3Right),
                       Field("m_page3Close", &UIPrivacyPolicyScp::m_page3Close));
    REGISTER_COMPONENT(FeedbackDialog, Inherit<UIDialog>(),
                       Field("m_inputField", &FeedbackDialog::m_inputField),
                       Field("m_star0", &FeedbackDialog::m_star0),
                       Field("m_star1", &FeedbackDialog::m_star1),
                       Field("m_star2", &FeedbackDialog::m_star2),
                       Field("m_star3", &FeedbackDialog::m_star3),
                       Field("m_star4", &FeedbackDialog::m_star4),
                       Field("m_starBtn0", &FeedbackDialog::m_starBtn0),
                       Field("m_starBtn1", &FeedbackDialog::m_starBtn1),
                       Field("m_starBtn2", &FeedbackDialog::m_starBtn2),
                       Field("m_starBtn3", &FeedbackDialog::m_starBtn3),
                       Field("m_starBtn4", &FeedbackDialog::m_starBtn4),
                       Field("m_sentColor", &FeedbackDialog::m_sentColor),
                       Field("m_msgImage", &FeedbackDialog::m_msgImage),
                       Field("m_sendBtn", &FeedbackDialog::m_sendBtn),
                       Field("m_sendRewardBtn", &FeedbackDialog::m_sendRewardBtn),
                       Field("m_sentText", &FeedbackDialog::m_sentText),
                       Field("m_rewards", &FeedbackDialog::m_rewards),
                       Field("m_rewardCoinText", &FeedbackDialog::m_rewardCoinText));
    HookConsentAtStart();
}
