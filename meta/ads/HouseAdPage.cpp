/*
 * Runs a house ad from request to dismissal as a small state machine driven by Update. Present
 * builds the page and hands the request to Begin, which clears the flags and shows it. The first
 * Update reports the ad as displayed, later ones add up time until the reward is reported, and
 * closing, cancelling or destroying the page ends in ReportHidden. The SDK calls carry the showId
 * of the stored request, and an id of 0 means nothing has begun, so Update and ReportHidden do
 * nothing.
 */
#include "meta/ads/HouseAdPage.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "meta/MetaText.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"

#include <cmath>

using namespace engine;

namespace {
constexpr const char* kHouseAdModule = "HouseAdPage";
}

HouseAdPage* HouseAdPage::Current() { return s_current.Get(); }

bool HouseAdPage::Present(const AdsSdk::ShowRequest& request) {
    GameObject* go = UIPage::CreateFromPrefab(TemplateName, true);
    auto* page = go ? go->GetComponent<HouseAdPage>() : nullptr;
    if (!page) {
        DebugLog::LogWarning("no house ad page to show", kHouseAdModule);
        return false;
    }
    page->Begin(request);
    return true;
}

void HouseAdPage::Awake() {
    UIPage::Awake();
    m_sortingOrder = SortingOrder;
    if (Button* b = m_closeBtn.Get(); b && !m_closeListener) m_closeListener = b->onClick.Add(this, &HouseAdPage::On_ClickClose);
    if (Button* b = m_adBtn.Get(); b && !m_adListener) m_adListener = b->onClick.Add(this, &HouseAdPage::On_ClickAd);
}

void HouseAdPage::OnDestroy() {
    // However the page goes, the SDK hears that the ad is off the screen.
    ReportHidden();
    if (Button* b = m_closeBtn.Get(); b && m_closeListener) b->onClick.Remove(m_closeListener);
    if (Button* b = m_adBtn.Get(); b && m_adListener) b->onClick.Remove(m_adListener);
    m_closeListener = m_adListener = 0;
    // Only the page still registered as current clears the pointer, so the late destruction of an
    // older page leaves a newer one in place.
    if (s_current.Get() == this) s_current.Reset();
    UIPage::OnDestroy();
}

void HouseAdPage::Begin(const AdsSdk::ShowRequest& request) {
    m_request = request;
    m_elapsed = 0;
    m_displayed = m_rewarded = m_hidden = false;
    s_current = this;
    MetaText::Caption(m_badgeText, enLanguage::KEY_AD_BADGE);
    MetaText::Caption(m_titleText, enLanguage::KEY_HOUSE_AD_TITLE);
    MetaText::Line(m_bodyText, LocManager::t(enLanguage::KEY_HOUSE_AD_TEXT));
    Show();
    RefreshCountdown();
}

double HouseAdPage::Remaining() const { return std::max(0.0, m_request.seconds - m_elapsed); }

void HouseAdPage::Update() {
    // Once hidden has been reported no more time is counted, so a page that is on its way out
    // cannot earn the reward.
    if (m_hidden || m_request.showId == 0) return;
    if (!m_displayed) {
        // On screen from this frame on.
        m_displayed = true;
        if (AdsSdk* sdk = AdsSdk::Find()) sdk->ReportDisplayed(m_request.showId);
        return;
    }
    m_elapsed += static_cast<double>(Time::unscaledDeltaTime());
    // The flag is set before the report, so the reward goes out once although the elapsed time
    // keeps growing afterwards.
    if (!m_rewarded && m_elapsed >= m_request.seconds) {
        m_rewarded = true;
        DebugLog::Log("watched to the end", kHouseAdModule);
        if (AdsSdk* sdk = AdsSdk::Find()) sdk->ReportRewardEarned(m_request.showId);
    }
    RefreshCountdown();
}

void HouseAdPage::RefreshCountdown() {
    if (m_rewarded) MetaText::Line(m_countdownText, LocManager::t(enLanguage::KEY_AD_REWARD_EARNED));
    else {
        // Rounds up, so 11.2 s left reads 12. The small subtraction keeps a tiny excess such as
        // 12.0000001 from showing 13.
        const int seconds = static_cast<int>(std::ceil(Remaining() - 1e-6));
        MetaText::Line(m_countdownText, LocManager::Format(LocManager::t(enLanguage::KEY_AD_REWARD_IN), seconds));
    }
    if (Image* bar = m_progress.Get())
        bar->SetFillAmount(m_request.seconds > 0 ? static_cast<float>(m_elapsed / m_request.seconds) : 1.f);
}

// Several ways out lead here, and closing is followed by destruction; m_hidden lets just the first
// one through.
void HouseAdPage::ReportHidden() {
    if (m_hidden || m_request.showId == 0) return;
    m_hidden = true;
    if (AdsSdk* sdk = AdsSdk::Find()) sdk->ReportHidden(m_request.showId);
}

void HouseAdPage::On_ClickClose() {
    AudioManager::Click();
    DebugLog::Log(m_rewarded ? "closed after the reward" : "closed before the reward", kHouseAdModule);
    ReportHidden();
    Close();
}

void HouseAdPage::CancelPage() {
    ReportHidden();
    UIPage::CancelPage();
}

void HouseAdPage::On_ClickAd() {
    if (AdsSdk* sdk = AdsSdk::Find()) sdk->ReportClicked(m_request.showId);
}
