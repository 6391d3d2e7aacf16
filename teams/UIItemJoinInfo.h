// A notice row: a member joined, was added, left or was removed.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "persistence/ChatRecord.h"

#include <memory>
#include <string>

class TeamChatView;

class UIItemJoinInfo : public engine::Component {
public:
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Button> m_button;

    engine::Ref<TeamChatView> m_view;
    std::shared_ptr<ChatRecord> m_data;

    void SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data);
    // "<name> joined the team" and the like.
    static std::string NoticeText(const ChatRecord& record);

    void Awake() override;
    const char* TypeName() const override { return "UIItemJoinInfo"; }

private:
    void On_Click();
};
