/*
 * Builds a plain text report on the ads SDK and the ad manager and keeps it on screen while the
 * page lives. InfoText gathers everything anew on each call and needs no page, while
 * RefreshDisplay puts the result into the text field. Show, the timer in Update and the two ad
 * buttons all go through RefreshDisplay. The buttons act through AdManager, not on the SDK
 * directly, so a test load or show takes the manager's own path.
 */
#include "meta/ads/MediationDebuggerPage.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "services/ads/AdManager.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"

#include <cstdio>

using namespace engine;

namespace {

// Prints with a fixed number of decimals, rounding on the way: 2.04 with one digit gives "2.0".
// Output longer than 31 characters is cut to fit the buffer.
std::string DebuggerFixed(double v, int digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

const char* DebuggerConsentName(AdsSdk::ConsentDialogState s) {
    switch (s) {
        case AdsSdk::ConsentDialogState::Applies: return "apply";
        case AdsSdk::ConsentDialogState::DoesNotApply: return "do not apply";
        default: return "not determined";
    }
}

}  // namespace

void MediationDebuggerPage::Open() {
    GameObject* go = UIPage::CreateFromPrefab(TemplateName, true);
    auto* page = go ? go->GetComponent<MediationDebuggerPage>() : nullptr;
    if (!page) {
        DebugLog::LogWarning("no mediation debugger page", "MediationDebuggerPage");
        return;
    }
    page->Show();
}

std::string MediationDebuggerPage::InfoText() {
    std::string out = "SDK\n";
    AdsSdk* sdk = AdsSdk::Find();
    // Without an SDK the report ends here, so the AD MANAGER section is left out as well.
    if (!sdk) return out + "  not started\n";
    out += std::string("  initialised: ") + (sdk->IsInitialized() ? "yes" : "no") + "\n";
    out += std::string("  SDK key: ") + (sdk->HasSdkKey() ? "set" : "missing") + "\n";
    out += std::string("  user id: ") + (sdk->HasUserId() ? "set" : "missing") + "\n";
    out += std::string("  network: ") + (Device::HasInternet() ? "online" : "offline") + "\n";
    out += "  networks: house ads (local layer)\n";
    out += "CONSENT\n";
    out += std::string("  rules: ") + DebuggerConsentName(sdk->ConsentRules()) + "\n";
    out += std::string("  has user consent: ") + (sdk->HasUserConsent() ? "yes" : "no") + "\n";
    out += std::string("  do not sell: ") + (sdk->IsDoNotSell() ? "yes" : "no") + "\n";
    out += "LOADING\n";
    // The rate is held as a fraction: 0.8 is printed as "80%".
    out += "  fill rate: " + DebuggerFixed(sdk->FillRate() * 100.0, 0) + "%\n";
    out += "  load time: " + DebuggerFixed(sdk->LoadSeconds(), 1) + " s\n";
    out += "  house ad: " + DebuggerFixed(sdk->HouseAdSeconds(), 0) + " s\n";
    out += "AD UNITS\n";
    const auto units = sdk->Units();
    if (units.empty()) out += "  (none asked for yet)\n";
    for (const AdsSdk::UnitReport& u : units) {
        out += std::string("  ") + (u.kind == AdsSdk::AdKind::Rewarded ? "rewarded" : "interstitial") + ": " +
               AdsSdk::StateName(u.state) + "\n";
        out += "    loads " + std::to_string(u.loads) + ", fills " + std::to_string(u.fills) + ", shows " +
               std::to_string(u.shows) + "\n";
        // Code 0 stands for no error, and then the line is left out.
        if (u.lastError.code != 0)
            out += "    last error " + std::to_string(u.lastError.code) + ": " + u.lastError.message + "\n";
    }
    // The manager is asked for only after NotNull confirms it, and the pointer is still checked
    // before each use.
    if (AdManager::NotNull()) {
        AdManager* ads = AdManager::Instance();
        out += "AD MANAGER\n";
        out += std::string("  enabled: ") + (ads && ads->mEnabled ? "yes" : "no") + "\n";
        out += std::string("  rewarded ready: ") + (ads && ads->IsReady(AdManager::REWARDVIDEO) ? "yes" : "no") + "\n";
        if (ads)
            for (const auto& [type, left] : ads->ScheduledLoads())
                out += "  retry of type " + std::to_string(type) + " in " + DebuggerFixed(left, 0) + " s\n";
    }
    return out;
}

void MediationDebuggerPage::Awake() {
    UIPage::Awake();
    // Keeps each button together with its listener id, so OnDestroy can remove exactly what was
    // added. The handlers hold a plain pointer to this page, so they must not outlive it. A button
    // the template leaves unset is skipped.
    auto bind = [this](Button* b, auto handler) {
        if (b) m_bindings.push_back({Ref<Button>(b), b->onClick.Add(handler)});
    };
    bind(m_loadBtn.Get(), [this] { On_ClickLoad(); });
    bind(m_showBtn.Get(), [this] { On_ClickShow(); });
    bind(m_closeBtn.Get(), [this] {
        AudioManager::Click();
        CancelPage();
    });
}

void MediationDebuggerPage::OnDestroy() {
    for (Binding& b : m_bindings)
        if (Button* button = b.button.Get()) button->onClick.Remove(b.id);
    m_bindings.clear();
    UIPage::OnDestroy();
}

void MediationDebuggerPage::Show() {
    UIPage::Show();
    // Fills the text at once; otherwise it would stay blank or old until the timer in Update next
    // fires.
    RefreshDisplay();
}

void MediationDebuggerPage::RefreshDisplay() {
    if (engine::Text* t = m_infoText.Get()) t->SetText(InfoText());
}

void MediationDebuggerPage::Update() {
    m_sinceRefresh += Time::unscaledDeltaTime();
    if (m_sinceRefresh < RefreshSeconds) return;
    // Starts again from zero and drops the excess, so one long frame causes a single refresh, not
    // several in a row.
    m_sinceRefresh = 0.f;
    RefreshDisplay();
}

void MediationDebuggerPage::On_ClickLoad() {
    AudioManager::Click();
    if (AdManager* ads = AdManager::Instance()) ads->PrepareAd(AdManager::REWARDVIDEO);
    // Shows the effect of the request now, without waiting for the next timed refresh.
    RefreshDisplay();
}

void MediationDebuggerPage::On_ClickShow() {
    AudioManager::Click();
    if (AdManager* ads = AdManager::Instance()) ads->ShowAd(AdManager::REWARDVIDEO);
    RefreshDisplay();
}
