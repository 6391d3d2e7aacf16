// A team's card (template "TeamInfoDialog"): badge, name, description, score, helps, the level it asks
// for and its members. The player joins it from here (or moves over from their own team), leaves their
// own team, and the team's president edits it.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/AccountInfo.h"
#include "persistence/GroupInfo.h"
#include "ui/UIDialog.h"

#include <functional>
#include <string>
#include <vector>

class TeamInfoDialog : public UIDialog {
public:
    static constexpr float ButtonsY = -580.f;
    static constexpr float ButtonsX = 200.f;
    static constexpr float TipSeconds = 2.f;

    // ---- template-set ----
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Text> m_descText;
    engine::Ref<engine::Text> m_scoreText;
    engine::Ref<engine::Text> m_helpsText;
    engine::Ref<engine::Text> m_reqLevelText;
    engine::Ref<engine::Image> m_badge;
    engine::Ref<engine::Transform> m_memberContent;
    std::string m_memberPrefab = "UI/1080/TeamMemberItem";
    std::string m_memberSelfPrefab = "UI/1080/TeamMemberSelfItem";
    engine::Ref<engine::Text> m_countText;
    engine::Ref<engine::GameObject> m_emptyObj;  // shown while no member is listed
    engine::Ref<engine::Button> m_editBtn;
    engine::Ref<engine::Button> m_joinBtn;
    engine::Ref<engine::Button> m_leaveBtn;

    bool isInThisTeam = false;
    bool isPresident = false;
    GroupInfo m_team_data;
    std::vector<AccountInfo> m_member_list;
    std::function<void()> m_join_action;   // after a join went to the service
    std::function<void()> m_leave_action;  // after leaving, before the dialog closes
    std::vector<engine::Ref<engine::GameObject>> m_obj_list;  // member rows, reused

    // Makes the dialog for `team`, pops it up and asks for its members.
    static TeamInfoDialog* Open(const GroupInfo& team);

    void SetTeam(const GroupInfo& team);
    void Refresh();
    void PullTeamMemberList(const std::string& strTeamUUID);
    // A service's answer to PullTeamMemberList.
    void HandlePullTeamMemberListCallBack(const std::vector<AccountInfo>& result);
    void JoinTeam(const std::string& strTeamUUID);
    void LeaveTeam();

    void OnJoinClick();
    void OnLeaveClick();
    void OnEditClick();
    void OnCloseClick();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "TeamInfoDialog"; }

private:
    void On_GroupInfo();
    // Joins, first through the transfer dialog when the player has a team already.
    void JoinOrTransfer();
    std::vector<std::string> m_rowTemplates;  // the template of each row in m_obj_list
};
