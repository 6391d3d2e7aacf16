/*
 * Shows the team invitation with localised texts and turns a press of its button into a Navigate
 * event for the team page, after which the dialog closes itself.
 */
#include "teams/JoinTeamDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "ui/UIText.h"

void JoinTeamDialog::Awake() {
    UIDialog::Awake();
    Team::OnClick(m_joinBtn, this, &JoinTeamDialog::OnJoinClick);
}

void JoinTeamDialog::Show(bool isShowClose) {
    SetText(UIText::ToUpper(LocManager::t(enLanguage::KEY_JOIN_A_TEAM)), LocManager::t(enLanguage::KEY_JOIN_A_TEAM_TEXT));
    Popup();
    // Set on each Show, so an earlier choice does not linger.
    if (engine::GameObject* x = m_closeBtnObj.Get()) x->SetActive(isShowClose);
}

void JoinTeamDialog::OnJoinClick() {
    AudioManager::Click();
    EventBus::Navigate.Invoke(TeamPageIndex, 0, 0);
    Close();
}
