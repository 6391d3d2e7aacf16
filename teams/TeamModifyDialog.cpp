/*
 * Edits a team's name, description, badge and required level, either for a new team or for an
 * existing one. The level and badge are kept in required_level and badge_index, while the texts
 * stay in their input fields until Built gathers all of it into a GroupInfo. Create and save check
 * the input first and then pass that result to TeamService. Whether m_saveBtn is set decides which
 * title the dialog shows.
 */
#include "teams/TeamModifyDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/NickNameDialog.h"
#include "persistence/DataManager.h"
#include "shell/GameConst.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "teams/TeamService.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

TeamModifyDialog* TeamModifyDialog::OpenEdit(const GroupInfo& team) {
    GameObject* go = UIPage::CreateFromPrefab("TeamModifyDialog", true);
    auto* dlg = go ? go->GetComponent<TeamModifyDialog>() : nullptr;
    if (!dlg) return nullptr;
    // SetTeam and OnEnable both draw the badge and level from the same fields, so the card comes
    // out the same whichever runs first.
    dlg->SetTeam(team);
    dlg->Popup();
    return dlg;
}

void TeamModifyDialog::Awake() {
    UIDialog::Awake();
    Team::OnClick(m_reduceBtn, this, &TeamModifyDialog::OnReduceClick);
    Team::OnClick(m_addBtn, this, &TeamModifyDialog::OnAddClick);
    Team::OnClick(m_createBtn, this, &TeamModifyDialog::OnCreateClick);
    Team::OnClick(m_saveBtn, this, &TeamModifyDialog::OnSaveClick);
    Team::OnClick(m_badgeBtn, this, &TeamModifyDialog::OnBadgeClick);
    Team::OnClick(m_badgeCloseBtn, this, &TeamModifyDialog::OnBadgeCloseClick);
    // Hides the tips and the badge picker at the start, whatever state the template was saved in.
    for (auto* bubble : {bubble1_tip.Get(), bubble2_tip.Get(), m_badgeDlg.Get()}) {
        if (bubble) bubble->SetActive(false);
    }
}

void TeamModifyDialog::OnEnable() {
    UIDialog::OnEnable();
    SetText(UIText::ToUpper(LocManager::t(m_saveBtn ? enLanguage::KEY_EDIT_TEAM : enLanguage::KEY_CREATE_TEAM)), "");
    Team::SetLine(m_nameTipText, LocManager::Format(LocManager::t(enLanguage::KEY_NAME_RANGE), NameMin, NameMax));
    Team::SetLine(m_bubble1Text, LocManager::Format(LocManager::t(enLanguage::KEY_NAME_RANGE), NameMin, NameMax));
    Team::SetLine(m_bubble2Text, LocManager::t(enLanguage::KEY_REQUIRED_LEVEL_TIP));
    Team::SetLine(m_costText, std::to_string(GameConst::CreateTeamCost));
    Team::SetBadge(m_badgeImg, badge_index);
    RefreshLevel();
}

void TeamModifyDialog::SetTeam(const GroupInfo& team) {
    mTeamData = team;
    // A team stored with a lower requirement, such as 0, is raised to the level at which teams
    // open.
    required_level = std::max(team.reqLevel, GameConst::TeamOpenLevel);
    badge_index = team.badge;
    // The fields are filled without running their change listeners, since this is not the player
    // typing.
    if (InputField* f = m_nameInput.Get()) f->SetTextWithoutNotify(team.name.value_or(""));
    if (InputField* f = m_descInput.Get()) f->SetTextWithoutNotify(team.description.value_or(""));
    Team::SetBadge(m_badgeImg, badge_index);
    RefreshLevel();
}

void TeamModifyDialog::RefreshLevel() { Team::SetLine(m_levelText, std::to_string(required_level)); }

void TeamModifyDialog::ShowBubble(GameObject* bubble, Tween& timer) {
    if (!bubble) return;
    bubble->SetActive(true);
    // The earlier timer has to go first; otherwise a second tap would leave it running and it
    // would hide the bubble too soon. Each bubble has its own timer, so they do not cut each other
    // short.
    timer.Kill();
    Ref<GameObject> ref(bubble);
    timer = DOVirtual::DelayedCall(BubbleSeconds, [ref] {
        if (GameObject* go = ref.Get()) go->SetActive(false);
    });
    timer.SetTarget(*bubble);
}

void TeamModifyDialog::OnReduceClick() {
    AudioManager::Click();
    // The last step down may be shorter than LevelStep, because the result stops at TeamOpenLevel.
    required_level = std::max(required_level - LevelStep, GameConst::TeamOpenLevel);
    RefreshLevel();
}

void TeamModifyDialog::OnAddClick() {
    AudioManager::Click();
    // Keeps the raised level strictly below the player's own. With a step of 10 and a player at
    // 35, 20 goes up to 30, but 25 stays and shows the bubble, as 25 + 10 would reach 35.
    if (required_level < Team::PlayerLevel() - LevelStep) {
        required_level += LevelStep;
        RefreshLevel();
        return;
    }
    ShowBubble(bubble2_tip.Get(), m_bubble2Timer);
}

// Returns true when the text fits, or when there is no field to check; otherwise shows a tip,
// raised by lift from the field's position, and returns false so the caller stops. The length is
// weighted, so 30 CJK ideographs count as 60.
bool TeamModifyDialog::CheckDescription(float lift) {
    InputField* field = m_descInput.Get();
    if (!field || Team::CharCount(field->text()) <= DescMax) return true;
    Vector3 at = field->transform().position();
    at.y += lift;
    MessageTips::Bubble(LocManager::t(enLanguage::KEY_DESC_MAXLEN), Color{0.f, 120.f / 255.f, 1.f, 1.f}, at,
                        DescTipSeconds);
    return false;
}

GroupInfo TeamModifyDialog::Built() const {
    // Starts from the stored team so that what this dialog does not edit, such as the id, is
    // carried over unchanged.
    GroupInfo team = mTeamData;
    if (InputField* f = m_nameInput.Get()) team.name = f->text();
    if (InputField* f = m_descInput.Get()) team.description = f->text();
    team.badge = badge_index;
    team.reqLevel = required_level;
    return team;
}

// The first check that fails ends the click: display name, coins, name length, then description.
// Nothing resumes after the name dialog, so the player has to press create again. The coins are
// only compared here, not taken.
void TeamModifyDialog::OnCreateClick() {
    AudioManager::Click();
    DataManager& data = DataManager::Instance();
    const AccountInfo& account = data.GetAccountInfo();
    if (!account.displayName || account.displayName->empty()) {
        if (GameObject* go = UIPage::CreateFromPrefab(UIConst::NickNameDialog, true)) {
            if (auto* nick = go->GetComponent<NickNameDialog>()) nick->Show(true, {});
        }
        return;
    }
    if (data.GetProfile().coins < GameConst::CreateTeamCost) {
        MessageBox::NoMoreCoin();
        return;
    }
    // The bounds are inclusive and the length is weighted: three ideographs count as 6. A missing
    // input field counts as 0.
    const int nameLength = Team::CharCount(m_nameInput ? m_nameInput->text() : std::string());
    if (nameLength < NameMin || nameLength > NameMax) {
        ShowBubble(bubble1_tip.Get(), m_bubble1Timer);
        return;
    }
    if (!CheckDescription(0.5f)) return;
    TeamService::Instance().CreateTeam(Built(), {});
}

void TeamModifyDialog::OnSaveClick() {
    AudioManager::Click();
    if (!CheckDescription(10.f)) return;
    TeamService::Instance().SaveTeam(Built(), {});
}

void TeamModifyDialog::OnBadgeClick() {
    AudioManager::Click();
    // The picker is part of this dialog, so closing it only deactivates it and it can be shown
    // again.
    if (GameObject* picker = m_badgeDlg.Get()) UIPage::Popup(*picker);
}

void TeamModifyDialog::OnBadgeCloseClick() {
    AudioManager::Click();
    if (GameObject* picker = m_badgeDlg.Get()) picker->SetActive(false);
}
