// The weekly task ladder without its views: the carry-over of collected items from task to task, the
// week the ladder belongs to, the countdown to the next Monday, the popup rule and the stored state
// ("TaskIndex", "TaskProgress", the reset timer). The entry, the dialog and the win counter all go
// through here, so the ladder behaves the same whichever of them moves it.
#pragma once

#include "config/ConfigItems.h"
#include "formats/nrbf/Types.h"
#include "shell/ItemCount.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class WeeklyTasks {
public:
    static constexpr int OpenLevel = 11;      // the ladder opens for a player at this level
    static constexpr int NoTaskTarget = 3;    // the full count an entry shows with no task left
    // The entry's delta preference: items collected since the entry last showed them. A won level
    // adds one here (WeeklyTaskProgress).
    static constexpr const char* DeltaName = "TaskChestDelta";

    struct Advance {
        int index = 0;
        int progress = 0;
        std::vector<ItemCount> rewards;  // every reward pair of the tasks completed, in ladder order
    };

    // Adds delta to progress and completes task after task while the progress reaches a target; the
    // surplus carries over. Past the last task the index stays at the task count.
    static Advance RewardsFromProgressDelta(std::span<const WeeklyTaskItem> tasks, int taskIndex, int progress,
                                            int delta);
    // The same over the shipped table.
    static Advance RewardsFromProgressDelta(int taskIndex, int progress, int delta);

    static const std::vector<WeeklyTaskItem>& Tasks();
    // The stored index is at or past the end of the ladder.
    static bool Finished();
    static bool Finished(std::span<const WeeklyTaskItem> tasks);
    static bool IsOpen(int playerLevel) { return playerLevel >= OpenLevel; }

    // Whole days since 0001-01-01 of a local date-time; 0001-01-01 was a Monday.
    static int64_t DayNumber(nrbf::DateTime time);
    // The date of the Monday that starts the week of `time`.
    static int64_t WeekStartDay(nrbf::DateTime time);
    // True when `now` lies in another week (weeks start on Monday) than `lastReset`. Weeks a whole
    // number of years apart are different weeks too, and a never-set reset time is always another week.
    static bool IsNewWeek(nrbf::DateTime now, nrbf::DateTime lastReset);
    // Seconds from `now` to the next Monday, 00:00 (a full week at Monday midnight itself).
    static int64_t SecondsToNextMonday(nrbf::DateTime now);
    static std::string CountdownText(nrbf::DateTime now);

    // Moves the older stored index into "TaskIndex"; then, when the clock has entered a new week since
    // the last reset, starts the ladder again at task 0 and stores now as the reset time. True when it
    // reset.
    static bool NewWeekCheckReset();

    // The first-time preference of the introduction (the player id + "OpenTaskTip").
    static std::string OpenTipKey();
    // The introduction is due: the player is at the opening level and has not seen it.
    static bool IntroductionDue(int playerLevel);
    // A popup is due: the introduction, or an addition that goes past the current task's target (an
    // addition that reaches the target exactly waits for one more).
    static bool PopupDue(std::span<const WeeklyTaskItem> tasks, int playerLevel, int taskIndex, int progress,
                         int delta);

    // The rewards an entry earned and has not paid yet, in the "#" text form.
    static constexpr const char* RewardsKey = "TaskChestRewards";

    // Stores index and progress and clears the delta preference.
    static void SaveState(int taskIndex, int progress);
    // Stores index and progress only.
    static void SaveLadder(int taskIndex, int progress);

    // The reward shown for a task: its first pair (none for an empty content).
    static ItemCount FirstReward(const WeeklyTaskItem& task);
};
