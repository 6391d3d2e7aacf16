/*
 * Shows one team's card and carries out joining, leaving and editing from it. Open fills the card
 * first, then pops it up and asks the service for the members, so the card is readable before they
 * arrive. New team data, a member list or a group event replaces the stored copy and runs Refresh,
 * which works out the player's role and redraws everything from m_team_data and m_member_list.
 * Button clicks run their checks here and leave the actual change to TeamService, whose callbacks
 * hold a Ref to the dialog.
 */
#include "teams/TeamInfoDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "meta/NickNameDialog.h"
#include "persistence/DataManager.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "teams/TeamMemberItem.h"
#include "teams/TeamModifyDialog.h"
#include "teams/TeamService.h"
#include "teams/TeamTransferDialog.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/UIText.h"

#include <algorithm>

using namespace engine;

TeamInfoDialog* TeamInfoDialog::Open(const GroupInfo& team) {
    GameObject* go = UIPage::CreateFromPrefab("TeamInfoDialog", true);
    auto* dlg = go ? go->GetComponent<TeamInfoDialog>() : nullptr;
    if (!dlg) return nullptr;
    dlg->SetTeam(team);
    dlg->Popup();
    dlg->PullTeamMemberList(team.Id.value_or(""));
    return dlg;
}

void TeamInfoDialog::Awake() {
    UIDialog::Awake();
    EventBus::GroupInfo.Add(this, &TeamInfoDialog::On_GroupInfo);
    Team::OnClick(m_editBtn, this, &TeamInfoDialog::OnEditClick);
    Team::OnClick(m_joinBtn, this, &TeamInfoDialog::OnJoinClick);
    Team::OnClick(m_leaveBtn, this, &TeamInfoDialog::OnLeaveClick);
}

// Undoes the subscription from Awake; the target and method must match the pair given there.
void TeamInfoDialog::OnDestroy() {
    EventBus::GroupInfo.Remove(this, &TeamInfoDialog::On_GroupInfo);
    UIDialog::OnDestroy();
}

void TeamInfoDialog::On_GroupInfo() {
    m_team_data = DataManager::Instance().GetGroupInfo();
    Refresh();
}

void TeamInfoDialog::SetTeam(const GroupInfo& team) {
    m_team_data = team;
    Refresh();
}

void TeamInfoDialog::Refresh() {
    SetText(UIText::ToUpper(LocManager::t(enLanguage::KEY_TEAM_INFO)), "");
    Team::SetLine(m_nameText, m_team_data.name.value_or(""));
    Team::SetLine(m_descText, m_team_data.description.value_or(""));
    Team::SetLine(m_scoreText, std::to_string(m_team_data.score));
    Team::SetLine(m_helpsText, std::to_string(m_team_data.credit));
    Team::SetLine(m_reqLevelText, std::to_string(std::max(m_team_data.reqLevel, GameConst::TeamOpenLevel)));
    Team::SetBadge(m_badge, m_team_data.badge);

    const GroupInfo& mine = DataManager::Instance().GetGroupInfo();
    const std::string myId = Team::MyId();
    // HasTeam is needed because two absent ids compare equal: without it, a player with no team
    // would count as a member of a card that has no id.
    isInThisTeam = mine.HasTeam() && m_team_data.Id == mine.Id;
    // An empty player id must not match, since a missing creatorId is also turned into an empty
    // string here.
    isPresident = isInThisTeam && !myId.empty() && m_team_data.creatorId.value_or("") == myId;

    // Rows are reused, so all are hidden first and only those with a member are shown again. If
    // the list shrinks from 5 to 3, rows 3 and 4 stay hidden for later use.
    for (auto& row : m_obj_list) {
        if (GameObject* go = row.Get()) go->SetActive(false);
    }
    Transform* parent = m_memberContent.Get();
    for (size_t i = 0; i < m_member_list.size() && parent; ++i) {
        const AccountInfo& member = m_member_list[i];
        const bool self = !myId.empty() && member.Id.value_or("") == myId;
        const std::string& name = self ? m_memberSelfPrefab : m_memberPrefab;
        // A row can be reused only if its object still exists and came from the template this
        // member needs. When the player's own entry moves from index 2 to index 0, both rows are
        // thrown away, because the self template differs from the common one. Emptying the slot
        // makes the step below build a new row.
        if (i < m_obj_list.size() && (!m_obj_list[i] || m_rowTemplates[i] != name)) {
            if (GameObject* old = m_obj_list[i].Get()) engine::Destroy(*old);
            m_obj_list[i] = nullptr;
        }
        // m_obj_list and m_rowTemplates grow together, so an index means the same row in both. As
        // i rises by one, a single new slot is enough.
        if (i >= m_obj_list.size()) {
            m_obj_list.emplace_back();
            m_rowTemplates.emplace_back();
        }
        // If no object could be made, the slot stays empty and the next Refresh tries again.
        if (!m_obj_list[i]) {
            m_obj_list[i] = engine::TryInstantiate(Resources::Template(name), parent);
            m_rowTemplates[i] = name;
        }
        if (GameObject* go = m_obj_list[i].Get()) {
            go->SetActive(true);
            if (auto* item = go->GetComponent<TeamMemberItem>()) {
                // The creatorId test keeps a member without an id from being marked leader of a
                // team without a creator. The final false keeps the blocked marker off on this
                // card.
                item->SetData(member, static_cast<int>(i), m_team_data.creatorId && member.Id == m_team_data.creatorId,
                              false);
            }
        }
    }
    if (GameObject* empty = m_emptyObj.Get()) empty->SetActive(m_member_list.empty());
    // Until members are listed, the team's own count is shown; after that the list's size is used,
    // so the number agrees with the rows.
    Team::SetLine(m_countText, Team::CountText(m_member_list.empty() ? m_team_data.count
                                                                     : static_cast<int>(m_member_list.size())));

    if (Button* edit = m_editBtn.Get()) edit->gameObject().SetActive(isPresident);
    if (Button* join = m_joinBtn.Get()) join->gameObject().SetActive(!isInThisTeam);
    if (Button* leave = m_leaveBtn.Get()) leave->gameObject().SetActive(isInThisTeam);
    // The president sees edit at -200 and leave at 200, side by side; everyone else sees a single
    // button, join or leave, centred at 0.
    const float x = isPresident ? ButtonsX : 0.f;
    if (Button* edit = m_editBtn.Get()) edit->transform().SetLocalPosition({-ButtonsX, ButtonsY, 0.f});
    for (Button* b : {m_joinBtn.Get(), m_leaveBtn.Get()}) {
        if (b) b->transform().SetLocalPosition({x, ButtonsY, 0.f});
    }
}

void TeamInfoDialog::PullTeamMemberList(const std::string& strTeamUUID) {
    TeamService::Instance().PullTeamMemberList(strTeamUUID, {});
}

void TeamInfoDialog::HandlePullTeamMemberListCallBack(const std::vector<AccountInfo>& result) {
    m_member_list = result;
    Refresh();
}

void TeamInfoDialog::JoinTeam(const std::string& strTeamUUID) {
    // The Ref is tested when the callback runs, as the dialog may have been closed and destroyed
    // in the meantime.
    TeamService::Instance().JoinTeam(strTeamUUID, [self = Ref<TeamInfoDialog>(this)] {
        if (self && self->m_join_action) self->m_join_action();
    });
}

void TeamInfoDialog::LeaveTeam() {
    TeamService::Instance().LeaveTeam([self = Ref<TeamInfoDialog>(this)] {
        if (!self) return;
        // The action runs before Close, while the dialog is still open and its data can be read.
        if (self->m_leave_action) self->m_leave_action();
        self->Close();
    });
}

// The checks run in order: the level that opens teams, the level this team asks for, then a
// display name. For a team asking for 40, a player at 35 gets the tip and nothing is sent. A
// player without a name is asked for one first, and the join goes on from that dialog's callback.
void TeamInfoDialog::OnJoinClick() {
    AudioManager::Click();
    const int level = Team::PlayerLevel();
    if (level < GameConst::TeamOpenLevel) {
        MessageTips::Show(LocManager::Format(LocManager::t(enLanguage::KEY_TEAM_UNLOCKLEVEL), GameConst::TeamOpenLevel),
                          Color::White(), 0.f, TipSeconds);
        return;
    }
    if (level < m_team_data.reqLevel) {
        MessageTips::Show(LocManager::t(enLanguage::KEY_PASS_MORELEVEL), Color::White(), 0.f, TipSeconds);
        return;
    }
    const AccountInfo& account = DataManager::Instance().GetAccountInfo();
    if (account.displayName && !account.displayName->empty()) {
        JoinOrTransfer();
        return;
    }
    if (GameObject* go = UIPage::CreateFromPrefab(UIConst::NickNameDialog, true)) {
        if (auto* nick = go->GetComponent<NickNameDialog>()) {
            nick->Show(true, [self = Ref<TeamInfoDialog>(this)] {
                if (self) self->JoinOrTransfer();
            });
        }
    }
}

void TeamInfoDialog::JoinOrTransfer() {
    // The id is copied now because On_GroupInfo can replace m_team_data while the transfer dialog
    // is open; the join must still go to the team the player picked.
    const std::string id = m_team_data.Id.value_or("");
    if (!Team::HasTeam()) {
        JoinTeam(id);
        return;
    }
    TeamTransferDialog::Open(DataManager::Instance().GetGroupInfo(), m_team_data,
                             [self = Ref<TeamInfoDialog>(this), id] {
                                 if (self) self->JoinTeam(id);
                             });
}

void TeamInfoDialog::OnLeaveClick() {
    AudioManager::Click();
    // Nothing is sent to the service until the question is answered; the empty second callback
    // leaves the dialog as it is.
    MessageBox::AskYesNo(
        LocManager::t(enLanguage::KEY_ARE_YOU_SURE), LocManager::t(enLanguage::KEY_SURETO_LEAVE),
        [self = Ref<TeamInfoDialog>(this)] {
            if (self) self->LeaveTeam();
        },
        {});
}

void TeamInfoDialog::OnEditClick() {
    AudioManager::Click();
    TeamModifyDialog::OpenEdit(m_team_data);
}

void TeamInfoDialog::OnCloseClick() { Close(); }
