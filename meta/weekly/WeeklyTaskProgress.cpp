#include "meta/weekly/WeeklyTaskProgress.h"

#include "engine/core/GameObject.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/JamPage.h"
#include "shell/EventBus.h"
#include "shell/managers/Timer.h"

#include <climits>

void WeeklyTaskProgress::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The game page announces each win once, with the level it played.
    EventBus::LevelWon.Add([](int level) { On_LevelWon(level); });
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
