/*
 * Shows the number of lives and the refill clock, fed by two events that end in the same pair,
 * ShowLife and ShowStatus. On_ProfileChange goes through Refresh, which reads the profile and the
 * timer, while On_LifeUpdate brings both values with it. The static pause flag stops both paths
 * for every widget at once. Listening lasts from OnEnable to OnDisable, the button's handler from
 * Start to OnDestroy.
 */
#include "ui/ProfileLivesCount.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "persistence/DataManager.h"
#include "shell/ClassExt.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/UIConst.h"
#include "shell/managers/Timer.h"
#include "ui/MessageTips.h"
#include "ui/UIDialog.h"
#include "ui/UISound.h"

using namespace engine;

namespace {

constexpr const char* kLivesModule = "ProfileLivesCount";
constexpr float kTipSeconds = 2.f;

void OpenRefillPage(int cost) {
    GameObject* go = UIPage::CreateFromPrefab(UIConst::GetMoreLivesDialog, true);
    if (!go) {
        DebugLog::LogWarning("no lives refill dialog for a refill of " + std::to_string(cost) + " coins", kLivesModule);
        return;
    }
    // The dialog is asked for first, since a dialog is also a page and has its own way to open.
    if (auto* dialog = go->GetComponent<UIDialog>()) dialog->Popup();
    else if (auto* page = go->GetComponent<UIPage>()) page->Show();
}

// An empty opener means the default page, so setting an empty one brings that back.
ProfileLivesCount::RefillOpener& Opener() {
    static ProfileLivesCount::RefillOpener opener;
    return opener;
}

// Five lives or more are full. A negative count is not, so callers test for unlimited lives
// themselves.
bool IsFull(int life) { return life > 4; }

}  // namespace

void ProfileLivesCount::SetRefillOpener(RefillOpener opener) { Opener() = std::move(opener); }

// 3599 seconds takes the short form, 3600 the one with hours.
std::string ProfileLivesCount::ClockText(int64_t seconds) { return ClassExt::ToTimeClock(seconds, seconds >= 3600); }

void ProfileLivesCount::SetPause(bool isPause) {
    // Set before the refresh below, because Refresh returns at once while the flag is on.
    s_pause = isPause;
    if (isPause) return;
    // Released: every widget shows what it missed while held.
    for (ProfileLivesCount* w : engine::FindObjectsOfType<ProfileLivesCount>()) w->Refresh();
}

void ProfileLivesCount::OnEnable() {
    if (!m_listening) {
        EventBus::ProfileChange.Add(this, &ProfileLivesCount::On_ProfileChange);
        EventBus::LifeUpdate.Add(this, &ProfileLivesCount::On_LifeUpdate);
        m_listening = true;
    }
    Refresh();
}

void ProfileLivesCount::StopListening() {
    if (!m_listening) return;
    EventBus::ProfileChange.Remove(this, &ProfileLivesCount::On_ProfileChange);
    EventBus::LifeUpdate.Remove(this, &ProfileLivesCount::On_LifeUpdate);
    m_listening = false;
}

void ProfileLivesCount::Start() {
    if (auto* button = GetComponent<engine::Button>()) {
        m_button = *button;
        m_clickId = button->onClick.Add(this, &ProfileLivesCount::On_ClickMe);
    }
}

void ProfileLivesCount::OnDisable() { StopListening(); }

void ProfileLivesCount::OnDestroy() {
    StopListening();
    // The cast holds because Start stores nothing but a Button in m_button.
    if (auto* button = static_cast<engine::Button*>(m_button.Get()); button && m_clickId) button->onClick.Remove(m_clickId);
    m_clickId = 0;
}

void ProfileLivesCount::On_ProfileChange() { Refresh(); }

void ProfileLivesCount::Refresh() {
    if (s_pause) return;
    const int life = DataManager::Instance().GetProfile().life;
    ShowLife(life);
    // With full lives the timer is not asked, as FULL replaces the clock.
    ShowStatus(life, IsFull(life) ? 0 : Timer::GetLifeNextUpdateSeconds());
}

void ProfileLivesCount::On_LifeUpdate(int life, int seconds) {
    // A tick during the pause is dropped, not queued; the release reads the current values
    // instead.
    if (s_pause) return;
    ShowLife(life);
    ShowStatus(life, seconds);
}

void ProfileLivesCount::ShowLife(int life) {
    const bool unlimited = life < 0;
    if (Image* icon = m_lifeIcon.Get()) icon->SetSprite(unlimited ? UnlimitedSprite : LifeSprite);
    if (engine::Text* text = m_lifeText.Get()) {
        text->gameObject().SetActive(!unlimited);
        if (!unlimited) text->SetText(std::to_string(life));
    }
}

void ProfileLivesCount::ShowStatus(int life, int seconds) {
    if (engine::Text* text = m_statusText.Get()) text->SetText(IsFull(life) ? std::string(FullText) : ClockText(seconds));
}

void ProfileLivesCount::On_ClickMe() {
    UISound::Click();
    const int life = DataManager::Instance().GetProfile().life;
    if (IsFull(life) || life < 0) {
        MessageTips::Show(LocManager::t(enLanguage::KEY_LIVES_ARE_FULL), Color::White(), 0.f, kTipSeconds);
        return;
    }
    if (Opener()) Opener()(RefillCost);
    else OpenRefillPage(RefillCost);
}
