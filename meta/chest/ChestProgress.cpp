/*
 * Turns the game's win state into a saved star and pending counts for the hub's chest displays,
 * which stay in the preferences until something else consumes them.
 */
#include "meta/chest/ChestProgress.h"

#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"

namespace {

void AddToChestDelta(const char* name, int n) { PrefStore::Instance().SetInt(name, PrefStore::Instance().GetInt(name, 0) + n); }

void OnChestGameState(int state, int, int) {
    if (state == static_cast<int>(GameState::WIN)) ChestProgress::On_LevelWon();
}

}  // namespace

namespace ChestProgress {

void Install() {
    static bool installed = false;
    if (installed) return;
    // Without this guard a second call would add the handler again and count one win twice.
    installed = true;
    EventBus::GameState.Add(&OnChestGameState);
}

void On_LevelWon() {
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    profile.star += StarsPerWin;
    data.SaveProfile(profile);
    // This delta counts levels while the next two count stars, so they would differ if StarsPerWin
    // were not 1.
    AddToChestDelta(LevelChestDelta, 1);
    AddToChestDelta(StarChestDelta, StarsPerWin);
    AddToChestDelta(StarEntryDelta, StarsPerWin);
}

}  // namespace ChestProgress
