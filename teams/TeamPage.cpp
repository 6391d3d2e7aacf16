/*
 * Drives a tab bar and its views from the player's team state, level and connection. Tab choices,
 * group changes and clock ticks all lead to ShowPage, which records the index asked for and then
 * picks the view that really comes up. RefreshDisplay resets the page to the first tab of the
 * current state. The event bus subscriptions are paired between OnEnable and OnDisable, so a
 * disabled page hears neither event.
 */
#include "teams/TeamPage.h"

#include "config/LocManager.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "teams/TeamCommon.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageTips.h"

#include <algorithm>

using namespace engine;

void TeamPage::Awake() {
    UIPage::Awake();
    if (UITabControl* tabs = m_tabControl.Get()) tabs->m_OnSelectChanged.Add(this, &TeamPage::On_SelectTab);
}

void TeamPage::OnEnable() {
    UIPage::OnEnable();
    EventBus::GroupInfo.Add(this, &TeamPage::On_GroupChange);
    EventBus::TimeTick.Add(this, &TeamPage::On_TimeTick);
    // The baseline for On_TimeTick, which then reacts only to changes after this point.
    m_hadInternet = Device::HasInternet();
    // Before Start has run, the first refresh is left to it; later enables refresh here.
    if (m_started) RefreshDisplay();
}

void TeamPage::Start() {
    UIPage::Start();
    m_started = true;
    RefreshDisplay();
}

void TeamPage::OnDisable() {
    EventBus::GroupInfo.Remove(this, &TeamPage::On_GroupChange);
    EventBus::TimeTick.Remove(this, &TeamPage::On_TimeTick);
    UIPage::OnDisable();
}

void TeamPage::RefreshDisplay() {
    const bool hasTeam = Team::HasTeam();
    const auto& shown = hasTeam ? team_tabControls : no_team_tabControls;
    const int first = hasTeam ? Chat : TeamList;
    if (UITabControl* tabs = m_tabControl.Get()) {
        for (int i = 0; i < tabs->Count(); ++i) {
            tabs->ShowItem(i, std::find(shown.begin(), shown.end(), i) != shown.end());
        }
        tabs->SelectItem(first);
    }
    // Called directly too, so the view also comes up without a tab control. A repeat with the same
    // index picks the same view again.
    ShowPage(first);
}

void TeamPage::ShowPage(int index) {
    // Stored before any substitution: offline, index 1 leaves 1 here while m_selectedTab becomes
    // NoNet (6).
    m_requestedTab = index;
    int view = index;
    if (!Device::HasInternet()) {
        // If creating the dialog fails the reference stays empty, so the next call tries again;
        // the NoNet view is chosen either way.
        if (!m_nonet_dlg) {
            Transform* parent = m_nonet ? &m_nonet->transform() : &transform();
            if (GameObject* go = UIPage::CreateFromPrefab("NoNetDialog", false, parent)) {
                if (auto* page = go->GetComponent<UIPage>()) {
                    page->AttachTo(parent);
                    page->SetText(LocManager::t(enLanguage::KEY_NO_CONNECTION), LocManager::t(enLanguage::KEY_NO_INTERNET_TIP));
                }
                m_nonet_dlg = go;
            }
        }
        view = NoNet;
    } else if (Team::PlayerLevel() < GameConst::TeamOpenLevel && !Team::HasTeam()) {
        // The connection is tested first, so this text is set only when online. A low-level player
        // who already has a team keeps the normal views.
        Team::SetLine(m_notOpenText,
                      LocManager::Format(LocManager::t(enLanguage::KEY_TEAM_UNLOCKLEVEL), GameConst::TeamOpenLevel));
        view = NotOpen;
    }
    // Hide first, so a view that starts work when it comes up never runs next to another.
    for (int i = 0; i < static_cast<int>(m_views.size()); ++i) {
        if (GameObject* go = m_views[i].Get(); go && i != view) go->SetActive(false);
    }
    // An index beyond m_views shows nothing, though the other views are already hidden by now.
    if (view < static_cast<int>(m_views.size())) {
        if (GameObject* go = m_views[view].Get()) go->SetActive(true);
    }
    m_selectedTab = view;
}

void TeamPage::On_SelectTab(int index) {
    ButtonsBubble::Clear();
    if (MessageTips* tip = MessageTips::m_currentTips.Get()) tip->Close();
    ShowPage(index);
}

// The view showing may be a stand-in (no network, not open): show what the player asked for again,
// not the stand-in, or the page would stay on the no-network view once the connection is back.
void TeamPage::On_NetworkReachability() { ShowPage(m_requestedTab); }

// This goes back to the first tab, not the requested one: a team member on Search lands on Chat.
void TeamPage::On_GroupChange() { RefreshDisplay(); }

void TeamPage::On_TimeTick(std::chrono::system_clock::time_point) {
    const bool online = Device::HasInternet();
    if (online == m_hadInternet) return;
    m_hadInternet = online;
    On_NetworkReachability();
}
