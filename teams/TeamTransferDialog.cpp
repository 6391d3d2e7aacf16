/*
 * Asks the player to confirm a change of team and runs the caller's callback on yes. Open fills
 * the dialog and stores the callback before Popup, so it never appears with blank teams.
 */
#include "teams/TeamTransferDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "ui/UIText.h"

using namespace engine;

TeamTransferDialog* TeamTransferDialog::Open(const GroupInfo& current, const GroupInfo& next,
                                             std::function<void()> onYes) {
    GameObject* go = UIPage::CreateFromPrefab("TeamTransferDialog", true);
    auto* dlg = go ? go->GetComponent<TeamTransferDialog>() : nullptr;
    // On this path onYes is dropped without being called, so callers must check for null.
    if (!dlg) return nullptr;
    dlg->SetTeams(current, next);
    dlg->m_onYes = std::move(onYes);
    dlg->Popup();
    return dlg;
}

void TeamTransferDialog::Awake() {
    UIDialog::Awake();
    Team::OnClick(m_yes_btn, this, &TeamTransferDialog::OnYesClick);
    Team::OnClick(m_no_btn, this, &TeamTransferDialog::OnNoClick);
}

void TeamTransferDialog::SetTeams(const GroupInfo& current, const GroupInfo& next) {
    SetText(UIText::ToUpper(LocManager::t(enLanguage::KEY_CHANGE_TEAM)), LocManager::t(enLanguage::KEY_CHANGE_TEAM_TEXT));
    Team::SetLine(m_curName, current.name.value_or(""));
    Team::SetBadge(m_curBadge, current.badge);
    Team::SetLine(m_newName, next.name.value_or(""));
    Team::SetBadge(m_newBadge, next.badge);
}

void TeamTransferDialog::OnYesClick() {
    AudioManager::Click();
    // Taken out before Close, so the action no longer depends on the dialog's state and may open
    // another one.
    auto action = std::move(m_onYes);
    // A moved-from std::function has an unspecified value; clearing it makes a second press run
    // nothing.
    m_onYes = {};
    Close();
    if (action) action();
}

void TeamTransferDialog::OnNoClick() {
    AudioManager::Click();
    Close();
}
