// Creating a team (template "TeamCreateDialog", shown inside the create tab) and editing the player's
// team (template "TeamModifyDialog"): name, description, badge and the level a member needs. Names are
// 4 to 16 characters and descriptions at most 50, a CJK ideograph counting two; the required level
// goes in steps of 10 from the team level up to 10 below the player's own.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "persistence/GroupInfo.h"
#include "ui/UIDialog.h"

class TeamModifyDialog : public UIDialog {
public:
    static constexpr int NameMin = 4;
    static constexpr int NameMax = 16;
    static constexpr int DescMax = 50;
    static constexpr int LevelStep = 10;
    static constexpr float BubbleSeconds = 3.f;
    static constexpr float DescTipSeconds = 2.f;

    // ---- template-set ----
    engine::Ref<engine::InputField> m_nameInput;
    engine::Ref<engine::InputField> m_descInput;
    engine::Ref<engine::Image> m_badgeImg;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::GameObject> m_badgeDlg;     // the badge picker
    engine::Ref<engine::GameObject> bubble1_tip;    // by the name
    engine::Ref<engine::GameObject> bubble2_tip;    // by the required level
    engine::Ref<engine::Text> m_bubble1Text;
    engine::Ref<engine::Text> m_bubble2Text;
    engine::Ref<engine::Text> m_nameTipText;        // the rule under the name
    engine::Ref<engine::Button> m_createBtn;
    engine::Ref<engine::Text> m_costText;
    engine::Ref<engine::Button> m_saveBtn;
    engine::Ref<engine::Button> m_reduceBtn;
    engine::Ref<engine::Button> m_addBtn;
    engine::Ref<engine::Button> m_badgeBtn;
    engine::Ref<engine::Button> m_badgeCloseBtn;

    int required_level = 25;
    int badge_index = 0;
    GroupInfo mTeamData;

    // The edit dialog for the player's team, popped up.
    static TeamModifyDialog* OpenEdit(const GroupInfo& team);
    void SetTeam(const GroupInfo& team);

    void OnReduceClick();
    void OnAddClick();
    void OnCreateClick();
    void OnSaveClick();
    void OnBadgeClick();
    void OnBadgeCloseClick();

    void Awake() override;
    void OnEnable() override;
    const char* TypeName() const override { return "TeamModifyDialog"; }

private:
    void RefreshLevel();
    // The description tip `lift` units above the field; false when the description is too long.
    bool CheckDescription(float lift);
    static void ShowBubble(engine::GameObject* bubble, engine::Tween& timer);
    GroupInfo Built() const;
    engine::Tween m_bubble1Timer;
    engine::Tween m_bubble2Timer;
};
