// The invitation to teams (template "JoinTeamDialog"): its button takes the player to the hub's team
// page; the close button can be left out.
#pragma once

#include "engine/ui/Button.h"
#include "ui/UIDialog.h"

class JoinTeamDialog : public UIDialog {
public:
    // The hub's page of the team tab, for EventBus::Navigate.
    static constexpr int TeamPageIndex = 3;

    engine::Ref<engine::GameObject> m_closeBtnObj;
    engine::Ref<engine::Button> m_joinBtn;

    void Show(bool isShowClose);
    using UIDialog::Show;
    void OnJoinClick();

    void Awake() override;
    const char* TypeName() const override { return "JoinTeamDialog"; }
};
