/*
 * Rebuilds a list page from scratch on every refresh: the base class destroys the old rows, asks
 * the subclass for a count, copies the template row that many times, lets the subclass fill each
 * copy by its index and then hands it the rest of the page. The life bank and the leaderboard read
 * their records from DataManager on each call and keep no copy, so the count and the fills rely on
 * the list staying the same within one refresh. Enabling the page and changing the language both
 * start a refresh.
 */
#include "meta/hub/HubListPage.h"

#include "config/LocManager.h"
#include "engine/ui/Text.h"
#include "meta/hub/HubRows.h"
#include "persistence/DataManager.h"

#include <string>

using namespace engine;

// The language listener outlives a disable and goes in OnDestroy, so the flag keeps a second
// enable from adding it twice.
void HubListPage::OnEnable() {
    UIPage::OnEnable();
    if (!m_listening) {
        LocManager::onLangChanged.Add(this, &HubListPage::OnLangChanged);
        m_listening = true;
    }
    RefreshDisplay();
}

void HubListPage::OnDestroy() {
    if (m_listening) LocManager::onLangChanged.Remove(this, &HubListPage::OnLangChanged);
    m_listening = false;
    UIPage::OnDestroy();
}

void HubListPage::RefreshDisplay() {
    for (Ref<GameObject>& row : m_rows) {
        if (GameObject* go = row.Get()) DestroyImmediate(*go);
    }
    m_rows.clear();
    GameObject* proto = m_rowTemplate.Get();
    Transform* list = m_list.Get();
    const int count = CountRecords();
    // The template is hidden even when there are no records, so it never shows as a row itself;
    // AddRow switches the copies on.
    if (proto) proto->SetActive(false);
    if (proto && list) {
        for (int i = 0; i < count; ++i) {
            GameObject* row = hub::AddRow(*proto, *list);
            if (!row) continue;
            FillRow(*row, i);
            m_rows.emplace_back(row);
        }
    }
    // The empty view goes by the number of records, not by the rows that could be made.
    if (GameObject* empty = m_emptyObj.Get()) empty->SetActive(count == 0);
    FillPage(count == 0);
}

// ---- life bank ----

int LifeBankPage::CountRecords() const { return static_cast<int>(DataManager::Instance().GetLifeBankList().size()); }

// Negative counts add nothing: records of 3, -1 and 2 give 5.
int LifeBankPage::BankedLives() const {
    int total = 0;
    for (const LifeBankRecord& r : DataManager::Instance().GetLifeBankList()) total += r.count > 0 ? r.count : 0;
    return total;
}

void LifeBankPage::FillRow(GameObject& row, int i) const {
    const auto& list = DataManager::Instance().GetLifeBankList();
    const LifeBankRecord& r = list[static_cast<size_t>(i)];
    hub::SetRowText(row, "Count", "+" + std::to_string(r.count));
    hub::SetRowText(row, "Source", r.source.value_or(""));
}

void LifeBankPage::FillPage(bool) {
    if (engine::Text* t = m_totalText.Get()) t->SetText(std::to_string(BankedLives()));
}

// ---- leaderboard ----

namespace {
// The result points into the cache itself and is fetched anew for each use; null means that no
// list is cached, which counts as no rows.
const nrbf::List<RankRecord>* CachedRows() {
    const LeaderboardCache& cache = DataManager::Instance().GetPlayerRankCache();
    return cache.dataList && cache.dataList->list ? &*cache.dataList->list : nullptr;
}

void FillRankRow(GameObject& row, const RankRecord& r) {
    hub::SetRowText(row, "Badge/Rank", std::to_string(r.rank));
    hub::SetRowText(row, "Name", r.name.value_or(""));
    hub::SetRowText(row, "Team", r.gName.value_or(""));
    hub::SetRowText(row, "Score", std::to_string(r.score));
}
}  // namespace

int RankPage::CountRecords() const {
    const auto* rows = CachedRows();
    return rows ? static_cast<int>(rows->size()) : 0;
}

void RankPage::FillRow(GameObject& row, int i) const {
    if (const auto* rows = CachedRows()) FillRankRow(row, (*rows)[static_cast<size_t>(i)]);
}

void RankPage::FillPage(bool empty) {
    GameObject* self = m_selfObj.Get();
    if (!self) return;
    const LeaderboardCache& cache = DataManager::Instance().GetPlayerRankCache();
    // The own row only beside a board: alone it would rank the player among nobody.
    const bool show = !empty && cache.selfData && cache.selfData->rank > 0;
    // A rank of 0 or less hides the row, as does a cache without the player's data.
    self->SetActive(show);
    if (show) FillRankRow(*self, *cache.selfData);
}
