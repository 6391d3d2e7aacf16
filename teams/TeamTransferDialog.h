// Moving to another team (template "TeamTransferDialog"): the player's team and the new one side by
// side. Yes closes it and joins the new team; no only closes it.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "persistence/GroupInfo.h"
#include "ui/UIDialog.h"

#include <functional>

class TeamTransferDialog : public UIDialog {
public:
    engine::Ref<engine::Text> m_curName;
    engine::Ref<engine::Image> m_curBadge;
    engine::Ref<engine::Text> m_newName;
    engine::Ref<engine::Image> m_newBadge;
    engine::Ref<engine::Button> m_yes_btn;
    engine::Ref<engine::Button> m_no_btn;

    std::function<void()> m_onYes;

    static TeamTransferDialog* Open(const GroupInfo& current, const GroupInfo& next, std::function<void()> onYes);
    void SetTeams(const GroupInfo& current, const GroupInfo& next);
    void OnYesClick();
    void OnNoClick();

    void Awake() override;
    const char* TypeName() const override { return "TeamTransferDialog"; }
};
