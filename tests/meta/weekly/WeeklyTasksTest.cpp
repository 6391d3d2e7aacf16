// The weekly task ladder's rules: the carry-over from task to task, when a popup is due, the Monday
// reset and the countdown to it, and the won levels that feed it.
#include "meta/weekly/WeeklyTaskProgress.h"
#include "meta/weekly/WeeklyTasks.h"
#include "persistence/LocalSettings.h"
#include "tests/meta/weekly/WeeklyFixture.h"

#include <vector>

namespace {

WeeklyTaskItem Task(int id, int target, const char* content) {
    WeeklyTaskItem t;
    t.mID = id;
    t.mTargetCount = target;
    t.mContent = content;
    return t;
}

const std::vector<WeeklyTaskItem> kLadder = {Task(1, 10, "1#30"), Task(2, 20, "101#1#1#5"), Task(3, 30, "1#50")};

TEST(WeeklyTaskCarryOver, CompletesTasksAndCarriesTheSurplus) {
    const struct {
        const char* name;
        int index, progress, delta;
        int wantIndex, wantProgress;
        std::vector<ItemCount> wantRewards;
    } cases[] = {
        {"two tasks in one go", 0, 8, 25, 2, 3, {{1, 30}, {101, 1}, {1, 5}}},
        {"exactly the target", 0, 8, 2, 1, 0, {{1, 30}}},
        {"short of the target", 0, 8, 1, 0, 9, {}},
        {"past the last task", 1, 0, 100, 3, 50, {{101, 1}, {1, 5}, {1, 50}}},
        {"ladder already done", 3, 4, 10, 3, 14, {}},
        {"negative stored progress reads 0", 0, -50, 10, 1, 0, {{1, 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = WeeklyTasks::RewardsFromProgressDelta(kLadder, c.index, c.progress, c.delta);
        EXPECT_EQ(a.index, c.wantIndex);
        EXPECT_EQ(a.progress, c.wantProgress);
        EXPECT_EQ(a.rewards, c.wantRewards);
    }
}

// A task whose target was written as 0 would otherwise complete over and over with nothing collected.
TEST(WeeklyTaskCarryOver, ZeroTargetNeedsOneItem) {
    const std::vector<WeeklyTaskItem> ladder = {Task(1, 0, "1#10"), Task(2, 5, "1#20")};
    EXPECT_EQ(WeeklyTasks::RewardsFromProgressDelta(ladder, 0, 0, 0).index, 0);
    EXPECT_EQ(WeeklyTasks::RewardsFromProgressDelta(ladder, 0, 0, 1).index, 1);
}

TEST(WeeklyTaskCarryOver, HugeDeltaDoesNotWrap) {
    const auto a = WeeklyTasks::RewardsFromProgressDelta(kLadder, 3, INT32_MAX - 1, INT32_MAX);
    EXPECT_EQ(a.progress, INT32_MAX);
}

class WeeklyTasksTest : public WeeklyClockTest {
protected:
    void SetUp() override {
        WeeklyClockTest::SetUp();
        NumericManager::Instance().mWeeklyTaskList = kLadder;
    }
};

// Reaching the target exactly completes the task by the rule, but the popup waits for more than it.
TEST_F(WeeklyTasksTest, PopupAsksForMoreThanTheTarget) {
    PrefStore::Instance().SetInt(WeeklyTasks::OpenTipKey(), 1);
    const struct {
        const char* name;
        int index, progress, delta;
        bool due;
    } cases[] = {
        {"progress + delta = target", 0, 8, 2, false},
        {"one more than the target", 0, 8, 3, true},
        {"below the target", 0, 3, 2, false},
        {"no current task", 3, 50, 50, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeeklyTasks::PopupDue(kLadder, 14, c.index, c.progress, c.delta), c.due);
    }
}

TEST_F(WeeklyTasksTest, IntroductionOnceAtLevelEleven) {
    EXPECT_FALSE(WeeklyTasks::IntroductionDue(10));
    EXPECT_TRUE(WeeklyTasks::IntroductionDue(11));
    EXPECT_FALSE(WeeklyTasks::IntroductionDue(12));
    EXPECT_TRUE(WeeklyTasks::PopupDue(kLadder, 11, 0, 0, 0));
    PrefStore::Instance().SetInt("OpenTaskTip", 1);  // the player id is never set: the bare suffix
    EXPECT_FALSE(WeeklyTasks::IntroductionDue(11));
    EXPECT_FALSE(WeeklyTasks::PopupDue(kLadder, 11, 0, 0, 0));
}

// Sunday evening keeps the ladder; right after Monday midnight it starts again at task 0.
TEST_F(WeeklyTasksTest, ResetsAtMondayMidnight) {
    m_now = At(2026, 12, 2, 10);  // Wednesday
    EXPECT_TRUE(WeeklyTasks::NewWeekCheckReset()) << "a ladder never reset belongs to no week";
    LocalSettings::SetTaskIndex(2);
    LocalSettings::SetTaskProgress(7);

    m_now = At(2026, 12, 6, 21, 30);  // Sunday evening, same week
    EXPECT_FALSE(WeeklyTasks::NewWeekCheckReset());
    EXPECT_EQ(LocalSettings::TaskIndex(), 2);
    EXPECT_EQ(LocalSettings::TaskProgress(), 7);
    EXPECT_EQ(WeeklyTasks::CountdownText(m_now), "02:30:00");

    m_now = At(2026, 12, 7, 0, 0, 5);  // Monday, five seconds in
    EXPECT_TRUE(WeeklyTasks::NewWeekCheckReset());
    EXPECT_EQ(LocalSettings::TaskIndex(), 0);
    EXPECT_EQ(LocalSettings::TaskProgress(), 0);
    EXPECT_EQ(Timer::Get(enTimer::WeeklyTaskResetTime), m_now);
    EXPECT_EQ(WeeklyTasks::CountdownText(m_now), "6d 23h 59m");
}

TEST_F(WeeklyTasksTest, WeeksAreToldApartAcrossYears) {
    const struct {
        const char* name;
        nrbf::DateTime last, now;
        bool newWeek;
    } cases[] = {
        {"same week number a year later", At(2025, 12, 3), At(2026, 12, 2), true},
        {"Monday to Sunday of one week", At(2026, 12, 28), At(2027, 1, 3, 23, 59), false},
        {"week across the new year", At(2026, 12, 31), At(2027, 1, 2), false},
        {"Sunday to Monday", At(2026, 12, 27, 23, 59), At(2026, 12, 28), true},
        {"never reset", Timer::Zero, At(2000, 1, 1, 12), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeeklyTasks::IsNewWeek(c.now, c.last), c.newWeek);
    }
}

TEST_F(WeeklyTasksTest, OldStoredIndexIsConvertedBeforeTheWeekCheck) {
    Timer::Save(enTimer::WeeklyTaskResetTime, At(2026, 11, 30));  // this week's Monday
    PrefStore::Instance().SetInt(LocalSettings::KEY_TASK_LEVEL, 3);
    EXPECT_FALSE(WeeklyTasks::NewWeekCheckReset());
    EXPECT_EQ(LocalSettings::TaskIndex(), 2);
    EXPECT_EQ(PrefStore::Instance().GetInt(LocalSettings::KEY_TASK_LEVEL, -1), -1);
}

TEST_F(WeeklyTasksTest, WonLevelsFromTheOpeningLevelAddToTheDelta) {
    WeeklyTaskProgress::On_LevelWon(10);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 0);
    WeeklyTaskProgress::On_LevelWon(11);
    WeeklyTaskProgress::On_LevelWon(40);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 2);
}

// Wins after the last task of the week wait for no one; once Monday has come they count again, even
// before the entry has shown the new ladder.
TEST_F(WeeklyTasksTest, FinishedLadderCountsAgainNextWeek) {
    Timer::Save(enTimer::WeeklyTaskResetTime, At(2026, 11, 30));
    LocalSettings::SetTaskIndex(3);
    WeeklyTaskProgress::On_LevelWon(20);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 0);
    m_now = At(2026, 12, 7, 8);
    WeeklyTaskProgress::On_LevelWon(20);
    EXPECT_EQ(PrefStore::Instance().GetInt(WeeklyTasks::DeltaName, 0), 1);
}

TEST_F(WeeklyTasksTest, FinishedAtTheEndOfTheLadder) {
    LocalSettings::SetTaskIndex(2);
    EXPECT_FALSE(WeeklyTasks::Finished());
    LocalSettings::SetTaskIndex(3);
    EXPECT_TRUE(WeeklyTasks::Finished());
}

}  // namespace
