// A row of a team list: badge, name and member count. A tap on the row opens the team's info dialog;
// the row's join button only clicks.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/GroupInfo.h"

class TeamItem : public engine::Component {
public:
    engine::Ref<engine::Text> team_name;
    engine::Ref<engine::Image> team_badge;
    engine::Ref<engine::Text> team_member_count;
    engine::Ref<engine::Button> m_view;     // the whole row
    engine::Ref<engine::Button> m_joinBtn;

    GroupInfo m_data;

    void SetData(const GroupInfo& data);
    void RefreshDisplay();
    void On_ClickView();
    void On_ClickJoin();

    void Awake() override;
    const char* TypeName() const override { return "TeamItem"; }
};
