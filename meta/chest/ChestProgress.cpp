#include "meta/chest/ChestProgress.h"

#include "persistence/DataManager.h"
#include "shell/DebugLog.h"

#include <string>
#include "persistence/PrefStore.h"
#include "shell/EventBus.h"

namespace {

void AddToChestDelta(const char* name, int n) { PrefStore::Instance().SetInt(name, PrefStore::Instance().GetInt(name, 0) + n); }

void OnChestLevelWon(int level) { ChestProgress::On_LevelWon(level); }

}  // namespace

namespace ChestProgress {

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    EventBus::LevelWon.Add(&OnChestLevelWon);
}

void On_LevelWon(int level) {
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.star += StarsPerWin;
    data.SaveProfile(profile);
    DebugLog::Log("level " + std::to_string(level) + " won: a star, " + std::to_string(profile.star) + " in all",
                  "ChestProgress");
    AddToChestDelta(LevelChestDelta, 1);
    AddToChestDelta(StarChestDelta, StarsPerWin);
    AddToChestDelta(StarEntryDelta, StarsPerWin);
}

}  // namespace ChestProgress
