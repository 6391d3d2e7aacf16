/*
 * Gathers the state of the services, the ads and the debug log into one block of text and runs
 * developer actions from buttons. Awake ties each button that is set to its handler and records
 * the listener id; OnDestroy works through those records to untie them. The text is a snapshot: it
 * changes when RefreshDisplay runs, which Show, the refresh button and the ads switch bring about,
 * and not when a new log line arrives.
 */
#include "meta/DebugPage.h"

#include "engine/core/GameObject.h"
#include "meta/ABSelectionDialog.h"
#include "meta/LevelSelectionDialog.h"
#include "services/AnalyticsManager.h"
#include "services/SocialSdk.h"
#include "services/ads/AdManager.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageTips.h"

using namespace engine;

namespace {
constexpr const char* kModule = "DebugPage";
constexpr const char* kNoAdReady = "No ad is ready yet";
}  // namespace

DebugPage* DebugPage::Current() { return s_current.Get(); }

bool DebugPage::AdsEnabled() {
    // No manager counts as ads off, so the page can be drawn before the ad manager exists.
    AdManager* ads = AdManager::NotNull() ? AdManager::Instance() : nullptr;
    return ads && ads->mEnabled;
}

void DebugPage::Awake() {
    UIPage::Awake();
    s_current = this;
    // A button the template left unset is skipped. The id is kept beside its button because
    // OnDestroy needs both to take the listener off again.
    auto bind = [this](Button* b, void (DebugPage::*handler)()) {
        if (b) m_bindings.push_back({Ref<Button>(b), b->onClick.Add(this, handler)});
    };
    bind(m_refreshBtn.Get(), &DebugPage::On_ClickRefresh);
    bind(m_showAdBtn.Get(), &DebugPage::On_ClickShowAd);
    bind(m_adsSwitchBtn.Get(), &DebugPage::On_ClickAdsSwitch);
    bind(m_debuggerBtn.Get(), &DebugPage::On_ClickDebugger);
    bind(m_uiTestBtn.Get(), &DebugPage::On_ClickUiTest);
    bind(m_levelsBtn.Get(), &DebugPage::On_ClickLevels);
    bind(m_abBtn.Get(), &DebugPage::On_ClickAB);
    if (Button* b = m_closeBtn.Get()) {
        m_bindings.push_back({Ref<Button>(b), b->onClick.Add([this] {
                                  AudioManager::Click();
                                  CancelPage();
                              })});
    }
}

void DebugPage::OnDestroy() {
    // The reference is resolved again here, since a button may be gone before the page is; its
    // record is then simply dropped.
    for (Binding& b : m_bindings) {
        if (Button* button = b.button.Get()) button->onClick.Remove(b.id);
    }
    m_bindings.clear();
    // Cleared only while it still points here: if a second page woke up before this one is
    // destroyed, s_current belongs to that page and must stay.
    if (s_current.Get() == this) s_current.Reset();
    UIPage::OnDestroy();
}

void DebugPage::Show() {
    UIPage::Show();
    // Logged before the refresh below, so that this line is already in the text the page opens
    // with.
    DebugLog::Log("developer page", kModule);
    const bool tools = BuildSystemConfig::IsTestToolsOn();
    // This hides the buttons but leaves their listeners bound, so a later Show can bring them back
    // without binding again.
    if (Button* b = m_levelsBtn.Get()) b->gameObject().SetActive(tools);
    if (Button* b = m_abBtn.Get()) b->gameObject().SetActive(tools);
    RefreshDisplay();
}

std::string DebugPage::InfoText() {
    std::string out;
    out += "SERVICES\n";
    const AnalyticsManager* analytics = AnalyticsManager::NotNull() ? AnalyticsManager::Instance() : nullptr;
    out += std::string("  analytics: ") + (analytics && analytics->IsInited() ? "ready" : "not started") + "\n";
    out += std::string("  social SDK: ") + (SocialSdk::IsInitialized() ? "ready" : "not started") + "\n";
    out += std::string("  build: ") + std::string(BuildSystemConfig::BUILD_VERSION) + " " +
           std::string(BuildSystemConfig::BUILD_MODE) + " " + std::string(BuildSystemConfig::BUILD_PHASE) + "\n";
    out += "ADS\n";
    AdManager* ads = AdManager::NotNull() ? AdManager::Instance() : nullptr;
    // The order of the tests matters: mMaxInited wins over mInited, so "initialising" means that
    // mInited is set and mMaxInited is not yet. Without a manager the result is "not started".
    out += std::string("  ads layer: local house ads, SDK ") +
           (ads && ads->mMaxInited ? "initialised" : ads && ads->mInited ? "initialising" : "not started") + "\n";
    out += std::string("  ad ready: ") + (ads && ads->IsReady(AdManager::ANY) ? "rewarded video" : "none") + "\n";
    out += std::string("  ads switch: ") + (AdsEnabled() ? "on" : "off") + "\n";
    out += "LOG\n";
    const auto logs = DebugLog::Logs();
    if (logs.empty()) out += "  (empty)\n";
    for (const auto& [module, lines] : logs) {
        out += "[" + module + "]\n";
        // Each line starts with its module's tag, which the heading already says.
        const std::string tag = "[" + module + "] ";
        // rfind with position 0 can match at the start only, so it is a prefix test: under the
        // heading "[DebugPage]" the line "[DebugPage] developer page" is printed as "  developer
        // page", and a line without the tag is printed whole.
        for (const std::string& line : lines) out += "  " + (line.rfind(tag, 0) == 0 ? line.substr(tag.size()) : line) + "\n";
    }
    return out;
}

void DebugPage::RefreshDisplay() {
    if (Text* t = m_infoText.Get()) t->SetText(InfoText());
    if (Text* t = m_adsSwitchText.Get()) t->SetText(AdsEnabled() ? "ADS: ON" : "ADS: OFF");
}

void DebugPage::Tip(const std::string& text) { MessageTips::Show(text, Color::White(), 0.f, 2.f); }

void DebugPage::On_ClickRefresh() {
    AudioManager::Click();
    RefreshDisplay();
}

void DebugPage::On_ClickShowAd() {
    AudioManager::Click();
    AdManager* ads = AdManager::Instance();
    const bool shown = ads && ads->ShowAd(AdManager::ANY);
    // No refresh follows, so this line appears in the page's text at the next one.
    DebugLog::Log(std::string("show ad: ") + (shown ? "shown" : "none ready"), kModule);
    if (!shown) Tip(kNoAdReady);
}

void DebugPage::On_ClickAdsSwitch() {
    AudioManager::Click();
    // The new state is the opposite of what the manager reports, not of what the label says, so a
    // label gone stale cannot turn the switch the wrong way.
    const bool on = !AdsEnabled();
    if (AdManager* ads = AdManager::Instance()) ads->EnableAd(on);
    DebugLog::Log(std::string("ads switched ") + (on ? "on" : "off"), kModule);
    RefreshDisplay();
}

void DebugPage::On_ClickDebugger() {
    AudioManager::Click();
    if (AdManager* ads = AdManager::Instance()) ads->ShowMediationDebugger();
}

void DebugPage::On_ClickUiTest() {
    AudioManager::Click();
    if (OpenUiTestPage) OpenUiTestPage();
    else Tip("No UI test page in this build");
}

void DebugPage::On_ClickLevels() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(UIConst::LevelSelectionDialog, true)) {
        if (auto* dialog = go->GetComponent<LevelSelectionDialog>()) dialog->Popup();
    }
}

void DebugPage::On_ClickAB() {
    AudioManager::Click();
    if (GameObject* go = CreateFromPrefab(UIConst::ABSelectionDialog, true)) {
        if (auto* dialog = go->GetComponent<ABSelectionDialog>()) dialog->Popup();
    }
}
