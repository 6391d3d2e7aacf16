/*
 * Shows the player's own team and its members as pooled rows. Each time the view is enabled it
 * asks the team service for the members and meanwhile draws whatever m_dataList already holds; the
 * answer triggers a second RefreshDisplay. Awake has to run first, since without the pool no rows
 * are built.
 */
#include "teams/ListMembersView.h"

#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "teams/TeamInfoDialog.h"
#include "teams/TeamMemberItem.h"
#include "teams/TeamService.h"

using namespace engine;

void ListMembersView::Awake() {
    m_objPool = &GameObjPool::Create(&transform());
    Team::OnClick(m_detailsBtn, this, &ListMembersView::On_ClickDetails);
}

void ListMembersView::OnEnable() {
    ListMembers();
    RefreshDisplay();
}

void ListMembersView::ListMembers() {
    m_groupId = DataManager::Instance().GetGroupInfo().Id.value_or("");
    // The callback holds a Ref and tests it, because the view may be gone when the answer comes.
    TeamService::Instance().ListMembers(m_groupId, [self = Ref<ListMembersView>(this)] {
        if (self) self->RefreshDisplay();
    });
}

void ListMembersView::RefreshDisplay() {
    const GroupInfo& team = DataManager::Instance().GetGroupInfo();
    Team::SetLine(m_name, team.name.value_or(""));
    Team::SetBadge(m_badge, team.badge);
    // An absent list leaves the count blank, while a list that arrived empty shows a count of 0.
    Team::SetLine(m_count, m_dataList ? Team::CountText(static_cast<int>(m_dataList->list.size())) : std::string());
    for (auto& row : m_rows) {
        if (GameObject* go = row.Get(); go && m_objPool) m_objPool->Return(*go);
    }
    // Old rows go back before the early return below, so an empty answer also clears the screen.
    m_rows.clear();
    const bool nothing = !m_dataList || m_dataList->list.empty();
    if (GameObject* empty = m_empty.Get()) empty->SetActive(nothing);
    if (nothing || !m_objPool) return;
    const std::string me = Team::MyId();
    Transform* parent = m_content ? m_content.Get() : &transform();
    int index = 0;
    for (const AccountInfo& member : m_dataList->list) {
        const bool self = !me.empty() && member.Id.value_or("") == me;
        GameObject* go = m_objPool->Request(self ? m_itemSelfPrefab : m_itemPrefab, parent);
        if (!go) break;
        go->SetActive(true);
        if (auto* item = go->GetComponent<TeamMemberItem>()) {
            // The creatorId test comes first because two absent ids compare equal, which would
            // mark a member without an id as leader.
            item->SetData(member, index, team.creatorId && member.Id == team.creatorId, true);
        }
        m_rows.emplace_back(go);
        ++index;
    }
}

void ListMembersView::On_ClickDetails() {
    AudioManager::Click();
    TeamInfoDialog::Open(DataManager::Instance().GetGroupInfo());
}
