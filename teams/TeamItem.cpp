/*
 * Fills a team row from its own copy of the GroupInfo and opens the info dialog from that same
 * copy, so the card starts with the values the row shows.
 */
#include "teams/TeamItem.h"

#include "engine/core/GameObject.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "teams/TeamInfoDialog.h"

void TeamItem::Awake() {
    Team::OnClick(m_view, this, &TeamItem::On_ClickView);
    Team::OnClick(m_joinBtn, this, &TeamItem::On_ClickJoin);
}

void TeamItem::SetData(const GroupInfo& data) {
    m_data = data;
    RefreshDisplay();
}

// Draws from m_data alone, so it can be called again after m_data has been changed directly.
void TeamItem::RefreshDisplay() {
    Team::SetLine(team_name, m_data.name.value_or(""));
    Team::SetLine(team_member_count, Team::CountText(m_data.count));
    Team::SetBadge(team_badge, m_data.badge);
}

void TeamItem::On_ClickView() {
    AudioManager::Click();
    TeamInfoDialog::Open(m_data);
}

void TeamItem::On_ClickJoin() { AudioManager::Click(); }
