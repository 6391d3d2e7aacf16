// The create tab: holds the create dialog, made inside it the first time the tab shows and kept.
#pragma once

#include "engine/core/Component.h"
#include "teams/TeamModifyDialog.h"

class TeamCreateView : public engine::Component {
public:
    engine::Ref<TeamModifyDialog> m_dlg;

    void OnEnable() override;
    const char* TypeName() const override { return "TeamCreateView"; }
};
