/*
 * Lists teams from m_dataList as pooled rows, for suggestions as well as for search results. Both
 * the search button and the field's submit lead to On_ClickSearch, which passes long enough
 * keywords to the team service; its answer comes back through RefreshDisplay. Awake creates the
 * pool that the rows are requested from and returned to.
 */
#include "teams/ListTeamsView.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "shell/managers/AudioManager.h"
#include "teams/TeamCommon.h"
#include "teams/TeamItem.h"
#include "teams/TeamService.h"
#include "ui/MessageTips.h"

using namespace engine;

void ListTeamsView::Awake() {
    m_objPool = &GameObjPool::Create(&transform());
    Team::OnClick(m_searchBtn, this, &ListTeamsView::On_ClickSearch);
    Team::OnClick(m_cancelBtn, this, &ListTeamsView::OnCancelSearch);
    if (InputField* field = m_input.Get()) {
        field->onSubmit.Add([self = Ref<ListTeamsView>(this)](const std::string&) {
            if (self) self->On_ClickSearch();
        });
    }
}

void ListTeamsView::OnEnable() {
    // Suggestions are requested only while no list has arrived, so coming back to the tab shows
    // the list already held.
    if (!m_input && !m_dataList) SearchTeams("");
    RefreshDisplay();
}

void ListTeamsView::On_ClickSearch() {
    InputField* field = m_input.Get();
    const std::string keywords = field ? field->text() : std::string();
    // The limit is on CharCount, not bytes: "ab" counts 2 and is refused, while two CJK ideographs
    // count 4 and pass. Without a field the text is empty and only the tip appears.
    if (Team::CharCount(keywords) >= MinSearchChars) {
        SearchTeams(keywords);
        return;
    }
    const Vector3 at = field ? field->transform().position() : transform().position();
    MessageTips::Bubble(LocManager::Format(LocManager::t(enLanguage::KEY_INPUT_MORE_N), MinSearchChars),
                        Color::FromHex("#E0352B"), at, TipSeconds);
}

// Clears the text only; the results already listed stay.
void ListTeamsView::OnCancelSearch() {
    AudioManager::Click();
    if (InputField* field = m_input.Get()) field->SetText("");
}

void ListTeamsView::SearchTeams(const std::string& keywords) {
    TeamService::Instance().SearchTeams(keywords, [self = Ref<ListTeamsView>(this)] {
        if (self) self->RefreshDisplay();
    });
}

void ListTeamsView::UpdateGroupInfo() {
    TeamService::Instance().UpdateGroupInfo([self = Ref<ListTeamsView>(this)] {
        if (self) self->RefreshDisplay();
    });
}

void ListTeamsView::ReturnRows() {
    for (auto& row : m_rows) {
        if (GameObject* go = row.Get()) {
            if (GameObjPool* pool = m_objPool.Get()) pool->Return(*go);
        }
    }
    m_rows.clear();
}

void ListTeamsView::RefreshDisplay() {
    const bool nothing = !m_dataList || m_dataList->list.empty();
    if (GameObject* empty = m_empty.Get()) empty->SetActive(nothing);
    // Must precede the return for an empty list, or rows of the previous answer would remain under
    // the empty notice.
    ReturnRows();
    if (nothing) return;
    GameObjPool* pool = m_objPool.Get();
    Transform* parent = m_content ? m_content.Get() : &transform();
    if (!pool) return;
    for (const GroupInfo& team : m_dataList->list) {
        GameObject* go = pool->Request(m_listItemPrefab, parent);
        // When the pool gives no object the loop stops, and the rows made so far stay shown.
        if (!go) break;
        go->SetActive(true);
        if (auto* item = go->GetComponent<TeamItem>()) item->SetData(team);
        m_rows.emplace_back(go);
    }
}
