// A chat message row: the sender's name, the message and how long ago it was written, kept current
// every second. The player's own messages use their own template.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "persistence/ChatRecord.h"

#include <chrono>
#include <memory>

class TeamChatView;

class UIItemChatBubble : public engine::Component {
public:
    engine::Ref<engine::Text> m_nameText;
    engine::Ref<engine::Text> m_msgText;
    engine::Ref<engine::Text> m_timeText;
    engine::Ref<engine::Button> m_button;

    engine::Ref<TeamChatView> m_view;
    std::shared_ptr<ChatRecord> m_data;

    void SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data);
    void RefreshDisplay();
    void RefreshTime();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "UIItemChatBubble"; }

private:
    void On_TimeTick(std::chrono::system_clock::time_point now);
    void On_Click();
};
