/*
 * Shows one chat message and keeps its age up to date. SetData fills the row, and while the row is
 * enabled each clock tick recomputes only the age. Ticks can arrive before a record is set, so the
 * refresh methods return early on null.
 */
#include "teams/UIItemChatBubble.h"

#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/Timer.h"
#include "teams/TeamChatView.h"
#include "teams/TeamCommon.h"

void UIItemChatBubble::Awake() { Team::OnClick(m_button, this, &UIItemChatBubble::On_Click); }

void UIItemChatBubble::OnEnable() { EventBus::TimeTick.Add(this, &UIItemChatBubble::On_TimeTick); }

void UIItemChatBubble::OnDisable() { EventBus::TimeTick.Remove(this, &UIItemChatBubble::On_TimeTick); }

void UIItemChatBubble::SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data) {
    m_view = view;
    m_data = std::move(data);
    RefreshDisplay();
}

void UIItemChatBubble::RefreshDisplay() {
    if (!m_data) return;
    Team::SetLine(m_nameText, m_data->username.value_or(""));
    // A record without content or message shows an empty line, which also clears the text of an
    // earlier record.
    Team::SetLine(m_msgText, m_data->content ? m_data->content->msg.value_or("") : std::string());
    RefreshTime();
}

void UIItemChatBubble::RefreshTime() {
    if (!m_data) return;
    // The difference is in ticks; dividing by a minute's worth truncates, so 150 seconds is passed
    // on as 2.
    const int64_t ticks = Timer::Now().Ticks() - m_data->updateTime.Ticks();
    Team::SetLine(m_timeText, Team::AgeText(ticks / (60 * nrbf::DateTime::kTicksPerSecond)));
}

void UIItemChatBubble::On_TimeTick(std::chrono::system_clock::time_point) { RefreshTime(); }

void UIItemChatBubble::On_Click() { AudioManager::Click(); }
