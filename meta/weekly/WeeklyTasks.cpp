/*
 * Holds the rules of the weekly ladder: how items carry over from task to task, when a week
 * begins, when a popup is due and how the place is stored. The carry-over and week functions work
 * on their arguments alone, while the others read or write preferences, settings and timers.
 * NewWeekCheckReset has to run before the stored index is used for the current week.
 */
#include "meta/weekly/WeeklyTasks.h"

#include "config/NumericManager.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/managers/Timer.h"

#include <algorithm>

namespace {
constexpr int64_t kWeekTicksPerDay = 86'400LL * nrbf::DateTime::kTicksPerSecond;
}

// Completes as many tasks as the items cover and collects their rewards. With targets 20 and 30,
// progress 15 and a delta of 40 make 55: 35 are left after the first task and 5 after the second,
// so the index rises by 2. Nothing is stored here.
WeeklyTasks::Advance WeeklyTasks::RewardsFromProgressDelta(std::span<const WeeklyTaskItem> tasks, int taskIndex,
                                                           int progress, int delta) {
    Advance out;
    out.index = std::max(taskIndex, 0);
    // Held wide: a huge delta on a huge progress must not wrap round into a negative count.
    int64_t left = static_cast<int64_t>(std::max(progress, 0)) + delta;
    const int count = static_cast<int>(tasks.size());
    while (out.index < count) {
        const WeeklyTaskItem& task = tasks[static_cast<size_t>(out.index)];
        // A target of 0 or less would complete with nothing collected: it waits for one item.
        const int64_t target = std::max(task.mTargetCount, 1);
        if (left < target) break;
        for (const ItemCount& r : ItemCount::ParseList(task.mContent)) out.rewards.push_back(r);
        left -= target;
        ++out.index;
    }
    out.progress = static_cast<int>(std::clamp<int64_t>(left, 0, INT32_MAX));
    return out;
}

WeeklyTasks::Advance WeeklyTasks::RewardsFromProgressDelta(int taskIndex, int progress, int delta) {
    return RewardsFromProgressDelta(Tasks(), taskIndex, progress, delta);
}

const std::vector<WeeklyTaskItem>& WeeklyTasks::Tasks() { return NumericManager::Instance().GetWeeklyTaskList(); }

bool WeeklyTasks::Finished() { return Finished(Tasks()); }

// Judges by the stored index, not by an entry's own copy; an empty ladder counts as finished.
bool WeeklyTasks::Finished(std::span<const WeeklyTaskItem> tasks) {
    return LocalSettings::TaskIndex() >= static_cast<int>(tasks.size());
}

int64_t WeeklyTasks::DayNumber(nrbf::DateTime time) { return time.Ticks() / kWeekTicksPerDay; }

// Ticks count from the first day of year 1, a Monday, so day numbers divisible by 7 are Mondays:
// day 10 belongs to the week that starts on day 7.
int64_t WeeklyTasks::WeekStartDay(nrbf::DateTime time) {
    const int64_t day = DayNumber(time);
    return day - day % 7;
}

// Without a valid last reset the week counts as new. Any different week does too, even an earlier
// one after the clock was set back.
bool WeeklyTasks::IsNewWeek(nrbf::DateTime now, nrbf::DateTime lastReset) {
    if (!Timer::IsValid(lastReset)) return true;
    return WeekStartDay(now) != WeekStartDay(lastReset);
}

// At midnight on Monday this gives a full week, 604800 seconds, not 0. Part seconds are cut off.
int64_t WeeklyTasks::SecondsToNextMonday(nrbf::DateTime now) {
    const int64_t next = (WeekStartDay(now) + 7) * kWeekTicksPerDay;
    return (next - now.Ticks()) / nrbf::DateTime::kTicksPerSecond;
}

std::string WeeklyTasks::CountdownText(nrbf::DateTime now) { return Timer::DurationToString(SecondsToNextMonday(now)); }

// Resets the index and progress but leaves the delta and the unpaid rewards alone. Saving the same
// moment that was tested makes a second call in that week return false.
bool WeeklyTasks::NewWeekCheckReset() {
    LocalSettings::TaskIndexConvertOldData();
    const nrbf::DateTime now = Timer::Now();
    if (!IsNewWeek(now, Timer::Get(enTimer::WeeklyTaskResetTime))) return false;
    LocalSettings::SetTaskIndex(0);
    LocalSettings::SetTaskProgress(0);
    Timer::Save(enTimer::WeeklyTaskResetTime, now);
    return true;
}

std::string WeeklyTasks::OpenTipKey() {
    return std::string(DataManager::Instance().GetProfile().playerId.value_or("")) + std::string(LocalSettings::KEY_OPEN_TASK_TIP);
}

bool WeeklyTasks::IntroductionDue(int playerLevel) {
    return playerLevel == OpenLevel && PrefStore::Instance().GetInt(OpenTipKey(), 0) != 1;
}

// The sum is held in 64 bits so that a large progress and delta cannot overflow.
bool WeeklyTasks::PopupDue(std::span<const WeeklyTaskItem> tasks, int playerLevel, int taskIndex, int progress,
                           int delta) {
    if (IntroductionDue(playerLevel)) return true;
    if (taskIndex < 0 || taskIndex >= static_cast<int>(tasks.size())) return false;
    return static_cast<int64_t>(progress) + delta > tasks[static_cast<size_t>(taskIndex)].mTargetCount;
}

void WeeklyTasks::SaveState(int taskIndex, int progress) {
    SaveLadder(taskIndex, progress);
    PrefStore::Instance().SetInt(DeltaName, 0);
}

void WeeklyTasks::SaveLadder(int taskIndex, int progress) {
    LocalSettings::SetTaskIndex(taskIndex);
    LocalSettings::SetTaskProgress(progress);
}

ItemCount WeeklyTasks::FirstReward(const WeeklyTaskItem& task) {
    const auto rewards = ItemCount::ParseList(task.mContent);
    return rewards.empty() ? ItemCount{} : rewards.front();
}
