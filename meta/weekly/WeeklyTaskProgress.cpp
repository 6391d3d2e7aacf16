#include "meta/weekly/WeeklyTaskProgress.h"

#include "engine/core/GameObject.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/JamPage.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "shell/managers/Timer.h"

#include <climits>

void WeeklyTaskProgress::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    EventBus::GameState.Add([](int state, int, int) {
        if (state != static_cast<int>(GameState::WIN)) return;
        // The game page knows the level it played; the profile may already point at the next one.
        int level = DataManager::Instance().GetProfile().level - 1;
        if (JamPage* page = engine::FindObjectOfType<JamPage>(); page && page->m_level > 0) level = page->m_level;
        On_LevelWon(level);
    });
}

void WeeklyTaskProgress::On_LevelWon(int levelPlayed) {
    if (!WeeklyTasks::IsOpen(levelPlayed)) return;
    // A ladder done for this week collects nothing more until Monday: the wins would otherwise pile
    // up and land on next week's first tasks.
    if (WeeklyTasks::Finished() && !WeeklyTasks::IsNewWeek(Timer::Now(), Timer::Get(enTimer::WeeklyTaskResetTime))) return;
    PrefStore& prefs = PrefStore::Instance();
    const int delta = prefs.GetInt(WeeklyTasks::DeltaName, 0);
    if (delta < INT_MAX) prefs.SetInt(WeeklyTasks::DeltaName, delta + 1);
}
