/*
 * Fills typed maps from GameRes and answers lookups by id from them. Each table is loaded and then
 * copied out by row type, so later changes in GameRes do not reach these maps until the matching
 * load runs again. Load and LoadFeatureTables fill separate maps and do not depend on each other's
 * order.
 */
#include "config/NumericManager.h"

#include "config/GameRes.h"
#include "formats/proto/ConfigTables.pb.h"

namespace tables = knotwell::tables;

namespace {

// Returns a copy of the row, so the result stays valid when a later load replaces the map.
template <class T>
std::optional<T> Find(const std::map<int, T>& map, int id) {
    auto it = map.find(id);
    if (it == map.end()) return std::nullopt;
    return it->second;
}

} // namespace

NumericManager& NumericManager::Instance() {
    static NumericManager instance;
    return instance;
}

void NumericManager::Load() { Load(GameRes::Instance()); }

void NumericManager::Load(GameRes& res) {
    res.LoadData<tables::GameProps, GamePropsItem>("KNWProps", "mID", false, false);
    // GetData gives nothing when GameRes holds no rows of this type; value_or turns that into an
    // empty map.
    mGamePropsDict = res.GetData<GamePropsItem>().value_or(std::map<int, GamePropsItem>{});
    res.LoadData<tables::Element, ElementItem>("KNWElement", "mID", false, false);
    mElementDict = res.GetData<ElementItem>().value_or(std::map<int, ElementItem>{});
}

void NumericManager::LoadFeatureTables() { LoadFeatureTables(GameRes::Instance()); }

void NumericManager::LoadFeatureTables(GameRes& res) {
    res.LoadData<tables::ChestPool, ChestPoolItem>("KNWChestPool", "mID", false, false);
    mChestPoolDict = res.GetData<ChestPoolItem>().value_or(std::map<int, ChestPoolItem>{});

    res.LoadData<tables::WeeklyTask, WeeklyTaskItem>("KNWWeeklyTask", "mID", false, false);
    mWeeklyTaskDict = res.GetData<WeeklyTaskItem>().value_or(std::map<int, WeeklyTaskItem>{});
    // Cleared because the loop appends: a second load would otherwise list each task twice.
    // Walking the map gives ascending ids.
    mWeeklyTaskList.clear();
    for (const auto& [id, task] : mWeeklyTaskDict) mWeeklyTaskList.push_back(task);

    res.LoadData<tables::TeamBadge, TeamBadgeItem>("KNWTeamBadge", "mID", false, false);
    mTeamBadgeDict = res.GetData<TeamBadgeItem>().value_or(std::map<int, TeamBadgeItem>{});
}

std::optional<GamePropsItem> NumericManager::GetGamePropsItem(int id) const { return Find(mGamePropsDict, id); }
std::optional<ElementItem> NumericManager::GetElementItem(int id) const { return Find(mElementDict, id); }
std::optional<ChestPoolItem> NumericManager::GetChestPoolItem(int id) const { return Find(mChestPoolDict, id); }
