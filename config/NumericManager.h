#pragma once

#include "config/ConfigItems.h"

#include <map>
#include <optional>
#include <vector>

class GameRes;

// The game's own tables with typed lookups. Load (the boot's numeric step) reads the items and the
// board elements; LoadFeatureTables reads the chest, weekly task and team badge tables for the hub
// features that use them. A table that failed to load (missing, or not decoding) leaves its map empty,
// so every lookup of it finds nothing, and the other tables still load.
class NumericManager {
public:
    static NumericManager& Instance();

    // "KNWProps" into mGamePropsDict and "KNWElement" into mElementDict, through GameRes::Instance().
    void Load();
    void Load(GameRes& res);

    // "KNWChestPool" into mChestPoolDict, "KNWWeeklyTask" into mWeeklyTaskDict and mWeeklyTaskList
    // (ladder order: by mID), "KNWTeamBadge" into mTeamBadgeDict.
    void LoadFeatureTables();
    void LoadFeatureTables(GameRes& res);

    std::optional<GamePropsItem> GetGamePropsItem(int id) const;
    std::optional<ElementItem> GetElementItem(int id) const;
    std::optional<ChestPoolItem> GetChestPoolItem(int id) const;

    const std::map<int, GamePropsItem>& GetGamePropsConfig() const { return mGamePropsDict; }
    const std::map<int, ElementItem>& GetGameElementsConfig() const { return mElementDict; }
    const std::vector<WeeklyTaskItem>& GetWeeklyTaskList() const { return mWeeklyTaskList; }

    std::map<int, GamePropsItem> mGamePropsDict;
    std::map<int, ElementItem> mElementDict;
    std::map<int, ChestPoolItem> mChestPoolDict;
    std::map<int, WeeklyTaskItem> mWeeklyTaskDict;
    std::vector<WeeklyTaskItem> mWeeklyTaskList;
    std::map<int, TeamBadgeItem> mTeamBadgeDict;
    std::map<int, MergeSkinItem> mMergeSkinDict;
    std::map<int, GomokuNpcItem> mGomokuNpcDict;
};
