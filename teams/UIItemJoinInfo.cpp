/*
 * Turns a membership record into a one-line notice and shows it in a row.
 */
#include "teams/UIItemJoinInfo.h"

#include "config/LocManager.h"
#include "persistence/GroupEvent.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamChatView.h"
#include "teams/TeamCommon.h"

void UIItemJoinInfo::Awake() { Team::OnClick(m_button, this, &UIItemJoinInfo::On_Click); }

std::string UIItemJoinInfo::NoticeText(const ChatRecord& record) {
    // The default for any code other than Left or Kicked, so an unknown event also reads as
    // joined.
    enLanguage key = enLanguage::KEY_JOINED_TEAM;
    switch (static_cast<GroupEvent>(record.code)) {
        case GroupEvent::Left:
            key = enLanguage::KEY_LEFT_TEAM;
            break;
        case GroupEvent::Kicked:
            key = enLanguage::KEY_KICKED_TEAM;
            break;
        default:
            break;
    }
    // A missing name leaves the text starting with the space.
    return record.username.value_or("") + " " + LocManager::t(key);
}

void UIItemJoinInfo::SetData(TeamChatView* view, std::shared_ptr<ChatRecord> data) {
    m_view = view;
    m_data = std::move(data);
    // A null record leaves the previous text showing.
    if (m_data) Team::SetLine(m_text, NoticeText(*m_data));
}

void UIItemJoinInfo::On_Click() { AudioManager::Click(); }
