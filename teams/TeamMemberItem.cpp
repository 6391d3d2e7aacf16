/*
 * Draws one member row from the values SetData stores. SetData copies everything before it calls
 * RefreshDisplay, so a reused row shows nothing of its former member.
 */
#include "teams/TeamMemberItem.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "teams/TeamCommon.h"

#include <algorithm>

using namespace engine;

void TeamMemberItem::SetData(const AccountInfo& data, int index, bool leader, bool inMemberList) {
    m_data = data;
    m_index = index;
    m_leader = leader;
    m_inMemberList = inMemberList;
    RefreshDisplay();
}

void TeamMemberItem::RefreshDisplay() {
    // The index counts from zero: index 4 uses slot 3 for its badge and colour, and shows position
    // 5.
    const int slot = RankSlot(m_index);
    if (Image* icon = m_rankIcon.Get()) icon->SetSprite(RankSprites[slot]);
    // With fewer colours than slots, the ring and shadow keep the colours they had.
    if (slot < static_cast<int>(mRankPosColors.size())) {
        if (Image* ring = m_outline.Get()) ring->SetColor(mRankPosColors[slot]);
        if (Image* under = m_shadow.Get()) {
            Color c = mRankPosColors[slot];
            c.a = 0.45f;
            under->SetColor(c);
        }
    }
    Team::SetLine(m_posText, std::to_string(m_index + 1));
    // An empty display name counts as missing and falls back to the username.
    const std::string name = m_data.displayName && !m_data.displayName->empty() ? *m_data.displayName
                                                                                 : m_data.username.value_or("");
    Team::SetLine(m_nameText, name);
    Team::SetLine(m_helpText, std::to_string(m_data.credit));
    Team::SetLine(m_levelText, LocManager::t(enLanguage::KEY_LV) + std::to_string(m_data.level));
    if (GameObject* leader = m_leaderObj.Get()) leader->SetActive(m_leader);
    if (GameObject* block = mBlockObj.Get()) {
        bool blocked = false;
        // The block list is searched only for rows inside a member list whose member has an id;
        // otherwise the marker is hidden.
        if (m_inMemberList && m_data.Id) {
            const BlackList& list = DataManager::Instance().GetBlackList();
            blocked = std::find(list.begin(), list.end(), *m_data.Id) != list.end();
        }
        block->SetActive(blocked);
    }
}
