/*
 * Exercises Timer over a real save folder with a clock the tests move by hand, so half-hour waits
 * and year-long absences take no real time. The fixture gives Timer a DataManager and a now-source
 * and records what EventBus raises; tests set the profile and saved times, call Timer, then
 * compare events, memory and disk. Clock tests add an engine whose frames drive the once-a-second
 * tick. Timer and EventBus are process-wide, so each SetUp needs the TearDown that detaches them.
 * Text, week and time-point tests need none of this and call Timer directly.
 */
#include "shell/managers/Timer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "persistence/DataManager.h"
#include "persistence/SaveCollections.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using nrbf::DateTime;
using nrbf::DateTimeKind;

constexpr int64_t kTicksPerMs = DateTime::kTicksPerSecond / 1000;
constexpr int64_t kSecond = 1000;  // offsets below are in milliseconds
constexpr int64_t kMinute = 60 * kSecond;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// A negative ms gives an earlier time. The kind is carried over, so a local time stays local after
// the shift.
DateTime Plus(DateTime time, int64_t ms) { return DateTime::FromTicks(time.Ticks() + ms * kTicksPerMs, time.Kind()); }

// Owns one temporary folder for the life of the object and removes it with its contents on
// destruction, so a test neither sees nor leaves old save files.
class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("knotwell-timer-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The save folder, a store on it, a clock the test sets, and every timer event in the order raised.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Timer is static state shared by the whole process, so it is emptied before this test's
        // store and clock go in.
        Timer::ResetForTests();
        Timer::SetStore(m_store.get());
        Timer::SetNowSource([this] { return m_now; });
        m_handles.push_back(EventBus::LifeUpdate.Add(
            [this](int lives, int seconds) {
                m_events.push_back("LifeUpdate " + std::to_string(lives) + " " + std::to_string(seconds));
            }));
        m_profileHandle = EventBus::ProfileChange.Add([this] { m_events.push_back("ProfileChange"); });
        m_tickHandle = EventBus::TimeTick.Add([this](std::chrono::system_clock::time_point t) { m_ticks.push_back(t); });
    }
    void TearDown() override {
        // The handlers capture this and the bus outlives the fixture, so they have to go before
        // the object does.
        for (int handle : m_handles) EventBus::LifeUpdate.Remove(handle);
        EventBus::ProfileChange.Remove(m_profileHandle);
        EventBus::TimeTick.Remove(m_tickHandle);
        Timer::ResetForTests();
    }

    // A new process on the same folder: a fresh store, nothing loaded.
    void Reload() {
        // Assigning destroys the previous store, so Timer must be handed the new pointer before
        // its next read. The bus handlers stay attached and need no new registration.
        m_store = std::make_unique<DataManager>(m_folder.Path());
        Timer::ResetForTests();
        Timer::SetStore(m_store.get());
        Timer::SetNowSource([this] { return m_now; });
    }

    // Declared before m_store because the store is built from its path; destruction runs in
    // reverse, so the store is gone before the folder is removed.
    ScratchFolder m_folder;
    std::unique_ptr<DataManager> m_store = std::make_unique<DataManager>(m_folder.Path());
    // A fixed noon start: it moves only when a test assigns it, so seconds left can be compared
    // exactly.
    DateTime m_now = DateTime::FromParts(2024, 3, 10, 12, 0, 0, DateTimeKind::Local);
    std::vector<std::string> m_events;
    std::vector<std::chrono::system_clock::time_point> m_ticks;
    std::vector<int> m_handles;
    int m_profileHandle = 0;
    int m_tickHandle = 0;
};

// The boundary is strict: Zero itself means unset, and one tick later already counts as a real
// time.
TEST_F(TimerTest, ZeroIsTheFirstOfJanuary2000AndNotValid) {
    EXPECT_EQ(Timer::Zero.Ticks(), DateTime::FromParts(2000, 1, 1).Ticks());
    EXPECT_FALSE(Timer::IsValid(Timer::Zero));
    EXPECT_FALSE(Timer::IsValid(DateTime{}));
    EXPECT_TRUE(Timer::IsValid(DateTime::FromTicks(Timer::Zero.Ticks() + 1)));
}

// --- The life tick.

struct LifeCase {
    const char* name;
    int life;
    std::optional<int64_t> next;          // renewal time relative to now; none = never saved
    int expectLife;
    std::optional<int64_t> expectNext;    // none = still Zero
    std::vector<std::string> expectEvents;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the struct's raw bytes.
void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }

// TimerTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LifeTickTest : public TimerTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(LifeTickTest, RegeneratesFromTheRenewalTime) {
    const LifeCase& c = GetParam();
    PlayerProfile& profile = m_store->GetProfile();
    profile.life = c.life;
    if (c.next) Timer::Save(enTimer::LifeNextRenew, Plus(m_now, *c.next));
    // Taken from lives alone: a renewal pulled back after a clock change leaves the life count as
    // it was, raises no ProfileChange and queues no profile.
    const bool changes = c.expectLife != c.life;

    Timer::LifeTick();

    EXPECT_EQ(profile.life, c.expectLife);
    EXPECT_EQ(m_events, c.expectEvents);
    const DateTime expectNext = c.expectNext ? Plus(m_now, *c.expectNext) : Timer::Zero;
    EXPECT_EQ(Timer::Get(enTimer::LifeNextRenew).Ticks(), expectNext.Ticks()) << Timer::Get(enTimer::LifeNextRenew).Text();
    // The profile goes through the queue; the renewal time is already on disk.
    EXPECT_EQ(m_store->QueuedFiles(), changes ? std::vector<std::string>{"profile.dat"} : std::vector<std::string>{});
    if (changes) {
        DataManager other(m_folder.Path());
        std::optional<TimerMap> onDisk = other.LoadObject<TimerMap>(DataManager::STR_TIMER_DAT);
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->at(static_cast<int32_t>(enTimer::LifeNextRenew)).Ticks(), expectNext.Ticks());
    }
}

// Lives gained are one plus the whole half hours overdue. At 65 minutes overdue that is 1 + 2 = 3,
// so 1 life becomes 4 and the renewal moves 90 minutes, from -65 to +25, reported as 1500 s. From
// 3 lives the same absence would give 6, so the count stops at 5, the renewal restarts 30 minutes
// from now and 0 is reported. A renewal never saved reads as Zero, years in the past, and so fills
// up the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, LifeTickTest,
    ::testing::Values(
        LifeCase{"FullLivesNeedNoTimer", 5, std::nullopt, 5, std::nullopt, {}},
        LifeCase{"MoreThanFullIsLeftAlone", 7, -kHour, 7, -kHour, {}},
        LifeCase{"OneMissingWaitsHalfAnHour", 4, 30 * kMinute, 4, 30 * kMinute, {"LifeUpdate 4 1800"}},
        LifeCase{"DueThisVerySecondIsNotYetLater", 4, 0, 4, 0, {"LifeUpdate 4 0"}},
        // Reaching five exactly still moves the schedule by whole half hours.
        LifeCase{"OneMissingArrivesOnceTheHalfHourPassed", 4, -kSecond, 5, 30 * kMinute - kSecond,
                 {"ProfileChange", "LifeUpdate 5 1799"}},
        LifeCase{"TenMinutesOverdueKeepsTheSchedule", 3, -10 * kMinute, 4, 20 * kMinute,
                 {"ProfileChange", "LifeUpdate 4 1200"}},
        LifeCase{"FractionsOfASecondAreDropped", 3, -10 * kMinute - 500, 4, 20 * kMinute - 500,
                 {"ProfileChange", "LifeUpdate 4 1199"}},
        LifeCase{"LongAbsenceRegeneratesSeveral", 0, -kHour, 3, 30 * kMinute, {"ProfileChange", "LifeUpdate 3 1800"}},
        LifeCase{"SeveralBelowTheCapKeepTheSchedule", 1, -65 * kMinute, 4, 25 * kMinute,
                 {"ProfileChange", "LifeUpdate 4 1500"}},
        LifeCase{"LongAbsenceCapsAtFiveAndRestartsFromNow", 3, -65 * kMinute, 5, 30 * kMinute,
                 {"ProfileChange", "LifeUpdate 5 0"}},
        LifeCase{"DaysAwayFillUp", 2, -2 * kDay, 5, 30 * kMinute, {"ProfileChange", "LifeUpdate 5 0"}},
        LifeCase{"UnlimitedLivesCountDown", -1, 5 * kMinute, -1, 5 * kMinute, {"LifeUpdate -1 300"}},
        LifeCase{"UnlimitedLivesEndFull", -1, -kMinute, 5, 30 * kMinute, {"ProfileChange", "LifeUpdate 5 0"}},
        LifeCase{"RenewalNeverSavedRefillsAtOnce", 4, std::nullopt, 5, 30 * kMinute,
                 {"ProfileChange", "LifeUpdate 5 0"}},
        // The renewal was set half an hour ahead, then the device clock went back two hours: the wait
        // is never longer than one interval, so the renewal comes back to half an hour from now.
        LifeCase{"ClockSetBackwardsWaitsOneIntervalAtMost", 3, 150 * kMinute, 3, 30 * kMinute, {"LifeUpdate 3 1800"}},
        // Only a damaged profile holds a count below zero other than -1 (unlimited): it ends full too.
        LifeCase{"ADamagedNegativeCountEndsFull", std::numeric_limits<int>::min(), -kMinute, 5, 30 * kMinute,
                 {"ProfileChange", "LifeUpdate 5 0"}}),
    [](const ::testing::TestParamInfo<LifeCase>& info) { return std::string(info.param.name); });

TEST_F(TimerTest, AMissingLifeArrivesHalfAnHourAfterTheLastOneAndThenTheTickFallsSilent) {
    m_store->GetProfile().life = 4;
    Timer::Save(enTimer::LifeNextRenew, Plus(m_now, 30 * kMinute));
    const DateTime start = m_now;
    // Walks second by second past the due time. At 1800 the count reads 0 and no life is given
    // yet; at 1801 the life arrives and the renewal moves to 3600, leaving 1799; at 1802 lives are
    // full and nothing is raised.
    for (int second = 0; second <= 1802; ++second) {
        m_now = Plus(start, second * kSecond);
        m_events.clear();
        Timer::LifeTick();
        if (second <= 1800) {
            ASSERT_EQ(m_events, std::vector<std::string>{"LifeUpdate 4 " + std::to_string(1800 - second)}) << second;
        } else if (second == 1801) {
            ASSERT_EQ(m_events, (std::vector<std::string>{"ProfileChange", "LifeUpdate 5 1799"}));
        } else {
            EXPECT_TRUE(m_events.empty());
        }
    }
    EXPECT_EQ(m_store->GetProfile().life, 5);
}

TEST_F(TimerTest, ARenewalYearsAheadComesBackToOneIntervalFromNow) {
    // The clock was set back a year (or the file says so): the wait is one interval, not a year.
    m_store->GetProfile().life = 2;
    Timer::Save(enTimer::LifeNextRenew, Plus(m_now, 365 * kDay));
    Timer::LifeTick();
    ASSERT_EQ(m_events, std::vector<std::string>{"LifeUpdate 2 1800"});
    EXPECT_EQ(Timer::Get(enTimer::LifeNextRenew).Ticks(), Plus(m_now, 30 * kMinute).Ticks());
    m_now = Plus(m_now, 30 * kMinute + kSecond);
    m_events.clear();
    Timer::LifeTick();
    EXPECT_EQ(m_store->GetProfile().life, 3);

    // Unlimited lives end when the timer says, however far ahead.
    m_store->GetProfile().life = -1;
    // Six hours is twelve renewal intervals, so the pull-back used for a normal count would have
    // cut this end time short.
    const DateTime end = Plus(m_now, 6 * kHour);
    Timer::Save(enTimer::LifeNextRenew, end);
    Timer::LifeTick();
    EXPECT_EQ(Timer::Get(enTimer::LifeNextRenew).Ticks(), end.Ticks());
}

struct SecondsCase {
    int64_t endOffset;  // ms from now; none saved when it is the sentinel below
    int expect;
};
void PrintTo(const SecondsCase& c, std::ostream* os) { *os << "end at " << c.endOffset << " ms"; }
constexpr int64_t kNeverSaved = std::numeric_limits<int64_t>::min();

class SecondsLeftTest : public TimerTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(SecondsLeftTest, CountsWholeSecondsUntilTheTimerAndZeroOnceItPassed) {
    const SecondsCase& c = GetParam();
    // The sentinel must be tested before Plus sees it: scaling the smallest int64 to ticks would
    // overflow.
    if (c.endOffset != kNeverSaved) {
        Timer::Save(enTimer::LifeNextRenew, Plus(m_now, c.endOffset));
        // The same end time goes to the life timer and a prop timer, since both counts must round
        // alike.
        Timer::SavePropTime(101, Plus(m_now, c.endOffset));
    }
    EXPECT_EQ(Timer::GetLifeNextUpdateSeconds(), c.expect);
    EXPECT_EQ(Timer::GetInfinitePropSeconds(101), c.expect);
}

// Part seconds are dropped and past times stop at zero: 90,700 ms gives 90, 999 ms gives 0, and
// three days ago gives 0 instead of a negative count.
INSTANTIATE_TEST_SUITE_P(Cases, SecondsLeftTest,
                         ::testing::Values(SecondsCase{90 * kSecond + 700, 90}, SecondsCase{999, 0},
                                           SecondsCase{0, 0}, SecondsCase{-kSecond, 0},
                                           SecondsCase{-3 * kDay, 0}, SecondsCase{kNeverSaved, 0},
                                           SecondsCase{2 * kDay, 172800}));

// --- Files.

TEST_F(TimerTest, TimersPersistAcrossAReload) {
    const DateTime end = DateTime::FromParts(2024, 3, 13, 0, 0, 0, DateTimeKind::Local);
    // The odd 1,234 ms shows that fractions of a second survive the file, not only whole seconds.
    const DateTime joined = Plus(m_now, 1234);
    const DateTime itemEnd = DateTime::FromParts(2024, 4, 1, 8, 30, 15, DateTimeKind::Local);
    Timer::Save(enTimer::StarMatchEndTime, end);
    Timer::Save(enTimer::StarMatchMyJoinTime, joined);
    Timer::SavePropTime(102, itemEnd);
    // Written at once, not through the queue.
    EXPECT_TRUE(m_store->QueuedFiles().empty());
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "timer.dat"));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path() / "propTimer.dat"));

    Reload();
    EXPECT_EQ(Timer::Get(enTimer::StarMatchEndTime), end);
    EXPECT_EQ(Timer::Get(enTimer::StarMatchMyJoinTime), joined);
    EXPECT_EQ(Timer::GetPropTime(102), itemEnd);
    EXPECT_EQ(Timer::Get(enTimer::WeeklyTaskResetTime), Timer::Zero);
    EXPECT_EQ(Timer::GetPropTime(101), Timer::Zero);

    // Clearing is saving Zero, and that survives a reload too.
    Timer::Save(enTimer::StarMatchEndTime, Timer::Zero);
    Reload();
    EXPECT_FALSE(Timer::IsValid(Timer::Get(enTimer::StarMatchEndTime)));
    EXPECT_EQ(Timer::Get(enTimer::StarMatchMyJoinTime), joined);
}

// No engine exists in this fixture, so loading cannot depend on one. Two reads and an Init
// together must leave a single load line per file.
TEST_F(TimerTest, TheFirstReadLoadsBothFilesOnceOnDemand) {
    std::vector<std::string> lines;
    DebugLog::ScopedListener listen([&](DebugLog::Level, const std::string&, const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(Timer::IsInited());
    Timer::Get(enTimer::FeedbackTime);
    Timer::GetPropTime(101);
    Timer::Init();
    EXPECT_TRUE(Timer::IsInited());
    EXPECT_EQ(lines, (std::vector<std::string>{"[DataManager] loading timer.dat", "[DataManager] loading propTimer.dat"}));
}

TEST_F(TimerTest, AnUnreadableTimerFileStartsEmptyAndTheNextSaveReplacesIt) {
    std::ofstream(m_folder.Path() / "timer.dat", std::ios::binary) << "not a record";
    std::vector<std::string> errors;
    DebugLog::ScopedListener listen([&](DebugLog::Level level, const std::string&, const std::string& line) {
        if (level == DebugLog::Level::Error) errors.push_back(line);
    });
    EXPECT_EQ(Timer::Get(enTimer::DailyGiftFirstDay), Timer::Zero);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("timer.dat"), std::string::npos) << errors[0];

    const DateTime day = DateTime::FromParts(2024, 3, 10, 0, 0, 0, DateTimeKind::Local);
    Timer::Save(enTimer::DailyGiftFirstDay, day);
    // Reading back through a new store shows that the damaged file was replaced, not just the
    // value in memory.
    Reload();
    EXPECT_EQ(Timer::Get(enTimer::DailyGiftFirstDay), day);
}

TEST_F(TimerTest, AFailedWriteKeepsTheValueInMemory) {
    // A file where the save folder should be makes every write fail (a folder in the file's place
    // would be moved aside as a broken save, and the write would then succeed).
    std::filesystem::remove_all(m_folder.Path());
    std::ofstream(m_folder.Path()) << "not a folder";
    std::vector<std::string> errors;
    DebugLog::ScopedListener listen([&](DebugLog::Level level, const std::string&, const std::string& line) {
        if (level == DebugLog::Level::Error) errors.push_back(line);
    });
    const DateTime when = Plus(m_now, kHour);
    Timer::Save(enTimer::AskForHelpExpire, when);
    EXPECT_EQ(Timer::Get(enTimer::AskForHelpExpire), when);
    int saveErrors = 0;
    // Counts only this message, as a bool added to an int, because other errors may be logged on
    // the way.
    for (const auto& line : errors) saveErrors += line.find("error saving timer.dat") != std::string::npos;
    EXPECT_EQ(saveErrors, 1);
}

// --- Texts and calendar.

struct DurationCase {
    int64_t ticks;
    const char* expect;
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.ticks << " ticks"; }

class DurationTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationTest, FormatsDaysOrAClock) {
    const DurationCase& c = GetParam();
    EXPECT_EQ(Timer::DurationToString(nrbf::TimeSpan{c.ticks}), c.expect);
    // The seconds form agrees wherever the span is whole seconds.
    if (c.ticks % DateTime::kTicksPerSecond == 0) {
        EXPECT_EQ(Timer::DurationToString(c.ticks / DateTime::kTicksPerSecond), c.expect);
    }
}

constexpr int64_t S = DateTime::kTicksPerSecond;
// From one full day on, the text switches to days, hours and minutes and drops the seconds: 90,061
// s is 86,400 + 3,600 + 60 + 1, so it reads "1d 1h 1m". One tick short of a day still reads
// 23:59:59, and negative spans read as zero.
INSTANTIATE_TEST_SUITE_P(Cases, DurationTest,
                         ::testing::Values(DurationCase{90061 * S, "1d 1h 1m"}, DurationCase{3599 * S, "00:59:59"},
                                           DurationCase{(5 * 3600 + 7 * 60 + 9) * S, "05:07:09"},
                                           DurationCase{0, "00:00:00"}, DurationCase{86399 * S, "23:59:59"},
                                           DurationCase{86400 * S, "1d 0h 0m"},
                                           DurationCase{(10 * 86400 + 23 * 3600 + 59 * 60 + 59) * S, "10d 23h 59m"},
                                           DurationCase{86400 * S - 1, "23:59:59"},
                                           DurationCase{3599 * S + S * 9 / 10, "00:59:59"},
                                           DurationCase{-5 * S, "00:00:00"}, DurationCase{-2 * 86400 * S, "00:00:00"}));

struct WeekCase {
    int year, month, day;
    int expect;
};
void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.year << "-" << c.month << "-" << c.day; }

class WeekOfYearTest : public ::testing::TestWithParam<WeekCase> {};

TEST_P(WeekOfYearTest, MondayWeeksWithFourDaysAndNoWeekOneInDecember) {
    const WeekCase& c = GetParam();
    // The last second of the day is used so that a result that rounds up to the next date would
    // show.
    EXPECT_EQ(Timer::GetWeekOfYear(DateTime::FromParts(c.year, c.month, c.day, 23, 59, 59, DateTimeKind::Local)), c.expect);
}

// 1 January 2024 is a Monday, so 15 June, day 167, falls in week (167 - 1) / 7 + 1 = 24 with
// whole-number division. Day 365, 30 December, gives 53 by the same count, where ISO would start
// again at 1. Early January days that come before the first four-day week take the last number of
// the old year.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeekOfYearTest,
    ::testing::Values(
        WeekCase{2024, 6, 15, 24},
        WeekCase{2024, 12, 29, 52},  // Sunday
        WeekCase{2024, 12, 30, 53},  // Monday; ISO would say week 1 of 2025
        WeekCase{2024, 12, 31, 53},
        WeekCase{2025, 1, 1, 1},     // Wednesday: week 1 holds five January days
        WeekCase{2025, 12, 29, 53},  // ISO: week 1 of 2026
        WeekCase{2026, 1, 1, 1},     // Thursday
        WeekCase{2019, 12, 30, 53},
        WeekCase{2020, 12, 31, 53},  // a real week 53 (Thursday)
        WeekCase{2021, 1, 1, 53},    // Friday: still the last week of 2020
        WeekCase{2021, 1, 3, 53},
        WeekCase{2021, 1, 4, 1},
        WeekCase{2022, 1, 1, 52},    // Saturday after a 52-week year
        WeekCase{2023, 1, 1, 52},    // Sunday
        WeekCase{2023, 1, 2, 1},
        WeekCase{2000, 1, 1, 52}));

TEST(TimerTimePoint, CarriesTheLocalWallClockAndConvertsBack) {
    const DateTime local = DateTime::FromParts(2024, 3, 10, 23, 30, 5, DateTimeKind::Local);
    const auto point = Timer::ToTimePoint(local);
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(point)};
    EXPECT_EQ(date, std::chrono::year{2024} / 3 / 10);
    // The local hour is stored as it stands: a conversion to UTC on the way would change the 23 in
    // other time zones, and perhaps the date too.
    EXPECT_EQ(std::chrono::hh_mm_ss(point - std::chrono::floor<std::chrono::days>(point)).hours().count(), 23);
    EXPECT_EQ(Timer::FromTimePoint(point), local);
    // A timer at the end of the calendar saturates instead of wrapping.
    EXPECT_EQ(Timer::ToTimePoint(DateTime::FromTicks(DateTime::kMaxTicks)), std::chrono::system_clock::time_point::max());
}

// --- The clock on the engine's frames.

class TimerClockTest : public TimerTest {
protected:
    void SetUp() override {
        // The flag is static, so an earlier test could have left it set; it is cleared before any
        // singleton is asked for.
        Brisko::SingletonBase::Quitting = false;
        TimerTest::SetUp();
    }
    void TearDown() override {
        // The engine's objects go first, while the store and the clock they may use are still in
        // place; the base TearDown then detaches both.
        m_engine.Clear();
        engine::Time::SetTimeScale(1.f);
        TimerTest::TearDown();
    }
    void Run(float dt, int frames) {
        for (int i = 0; i < frames; ++i) m_engine.Tick(dt);
    }

    engine::Engine m_engine;
};

struct FrameCase {
    float dt;
    int frames;
    size_t expectTicks;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.frames << " frames of " << c.dt << " s"; }

class TimerFrameTest : public TimerClockTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TimerFrameTest, TicksOncePerSecondOfUnscaledTimeEvenWhenPaused) {
    const FrameCase& c = GetParam();
    // Scaled time stands still from here, so ticks can only come from unscaled time.
    engine::Time::SetTimeScale(0.f);
    Timer::Init();
    ASSERT_TRUE(Timer::NotNull());
    Run(c.dt, c.frames);
    EXPECT_EQ(m_ticks.size(), c.expectTicks);
    // m_now does not move during the run, so each tick carries the same time: it comes from the
    // now-source, not from the engine's clock.
    for (auto tick : m_ticks) EXPECT_EQ(tick, Timer::ToTimePoint(m_now));
    // A fresh player with full lives hears the clock but never about lives.
    EXPECT_TRUE(m_events.empty());
}

// Ten frames of 0.3 s reach a full second at 1.2, 2.1 and 3.0 s. Three ticks come out only if the
// overshoot carries over; counting from zero after each tick would need four frames a time and
// give two.
INSTANTIATE_TEST_SUITE_P(Cases, TimerFrameTest,
                         ::testing::Values(FrameCase{1.f / 60.f, 180, 3}, FrameCase{1.f / 60.f, 59, 0},
                                           FrameCase{0.25f, 12, 3}, FrameCase{0.3f, 10, 3},
                                           // A long stall is one tick, not a burst.
                                           FrameCase{5.f, 2, 2}));

TEST_F(TimerClockTest, TheClockRunsOnlyAfterInitOnceAndStopsWithItsObject) {
    // Asking for the instance creates the object without starting the clock. The four frames of
    // 0.5 s that follow would show two ticks if it did.
    Timer* timer = Timer::Instance();
    ASSERT_NE(timer, nullptr);
    Run(0.5f, 4);
    EXPECT_TRUE(m_ticks.empty()) << "no clock before Init";

    Timer::Init();
    Timer::Init();
    Run(0.5f, 4);
    EXPECT_EQ(m_ticks.size(), 2u) << "a second Init starts no second clock";

    engine::Destroy(timer->gameObject());
    Run(0.5f, 4);
    EXPECT_EQ(m_ticks.size(), 2u);
}

TEST_F(TimerClockTest, EachTickRunsTheLifeTickBeforeTheTimeTick) {
    m_store->GetProfile().life = 4;
    Timer::Save(enTimer::LifeNextRenew, Plus(m_now, 2 * kSecond));
    // Writes into the same list as the life handlers, so that the order between the two events
    // becomes visible.
    const int order = EventBus::TimeTick.Add([this](std::chrono::system_clock::time_point) { m_events.push_back("TimeTick"); });
    Timer::Init();
    for (int i = 0; i < 3; ++i) {
        // Two half-second frames make one tick; the clock moves only afterwards, so the first tick
        // still sees 2 s left. The third sees 0, when the life is not yet given.
        Run(0.5f, 2);
        m_now = Plus(m_now, kSecond);
    }
    EXPECT_EQ(m_events, (std::vector<std::string>{"LifeUpdate 4 2", "TimeTick", "LifeUpdate 4 1", "TimeTick",
                                                  "LifeUpdate 4 0", "TimeTick"}));
    EventBus::TimeTick.Remove(order);
}

}  // namespace
