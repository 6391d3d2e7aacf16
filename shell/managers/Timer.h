// Named points in time that outlive the process, the application's one-second clock and the lives
// that come back while the player waits.
//
// Times are the device's local wall-clock date-time (nrbf::DateTime ticks, as the save files keep
// them), read at the moment of use. Zero, 1 January 2000, stands for "never set": Get returns it for
// a timer nobody saved, and a feature clears a timer by saving Zero.
//
// The named timers live in "timer.dat", the item timers (the end of an item's unlimited-use period)
// in "propTimer.dat"; both are written whole at once on every save, not through the save queue, so
// a timer set just before the process ends is not lost with the last half second of queued saves.
//
// The state is process-wide. The boot calls Init right after the save store; any Get or Save before
// that runs it on demand. Init also starts the clock on the Timer object: once a second of unscaled
// frame time (so a paused game, time scale 0, still counts) it runs the life tick and raises
// EventBus::TimeTick. The clock does not run while the application is suspended; the first tick
// after a resume makes up for the whole absence through the renewal arithmetic.
//
//   Timer::Save(enTimer::StarMatchEndTime, end);
//   if (Timer::IsValid(Timer::Get(enTimer::StarMatchEndTime))) ...
//   label = Timer::DurationToString(Timer::GetLifeNextUpdateSeconds());
#pragma once

#include "formats/nrbf/Types.h"
#include "shell/Singleton.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class DataManager;

// Ids of the named timers (the keys of "timer.dat"). 1 and 2 are reserved.
enum class enTimer : int32_t {
    NONE = 0,
    LifeNextRenew = 3,        // when the next life arrives; with unlimited lives, when they end
    AskForHelpExpire = 4,     // until when the player waits before the next help request
    JoinTeamTime = 5,         // when the player joined the current team
    FeedbackTime = 6,         // when feedback was last sent
    DailyGiftFirstDay = 7,    // first day (at midnight) of the current seven-day gift cycle
    WeeklyTaskResetTime = 8,  // when the weekly tasks were last reset
    ChallengeStartTime = 9,   // when the current challenge started
    StarMatchEndTime = 10,    // end of the current star match; Zero when none runs
    StarMatchMyJoinTime = 11, // when the player joined the current star match
    MAX = 12,
};

class Timer : public Brisko::Singleton<Timer> {
public:
    static constexpr const char* LogModule = "Timer";

    // 2000-01-01 00:00:00.
    static constexpr nrbf::DateTime Zero{630'822'816'000'000'000ull};

    // One life per half hour; a wait of more than a day counts as this many renewals, which is
    // more than enough to fill up from any count.
    static constexpr int LifeRenewSeconds = 1800;
    static constexpr int LongAbsenceRenewals = 49;

    // --- Where "now" and the files come from.

    // The local-time source; null restores the device's clock. Tests drive the clock with it.
    using NowSource = std::function<nrbf::DateTime()>;
    static void SetNowSource(NowSource now);
    static nrbf::DateTime Now();
    // The save store for the timer files and the profile; null restores DataManager::Instance(). The
    // store must outlive its use here.
    static void SetStore(DataManager* store);

    // Loads both timer files once per process (a missing or unreadable file gives an empty map; the
    // save store logs why) and starts the clock on the Timer object if there is an engine to run it.
    // Safe to call again: it only starts the clock on a Timer object that does not run it yet.
    static void Init();
    static bool IsInited();
    // Forgets what was loaded and the sources set, as a new process would, for tests that reload.
    static void ResetForTests();

    // --- Named timers and item timers.

    // Later than Zero.
    static bool IsValid(nrbf::DateTime time);
    // The stored value, or Zero.
    static nrbf::DateTime Get(enTimer key);
    // Stores the value and writes "timer.dat" at once. A failed write is logged by the store; the
    // value stays in memory for this process.
    static void Save(enTimer key, nrbf::DateTime value);
    static nrbf::DateTime GetPropTime(int itemId);
    static void SavePropTime(int itemId, nrbf::DateTime value);

    // Whole seconds (fractions dropped) until the next life, 0 once that time has come.
    static int GetLifeNextUpdateSeconds();
    // Whole seconds until the item's unlimited-use period ends, 0 once it has.
    static int GetInfinitePropSeconds(int itemId);

    // --- Calendar and text helpers.

    // The week of the year, weeks starting on Monday and week 1 being the first week with at least
    // four days in the year. Late December days stay in their own year: where ISO 8601 would say
    // week 1 of the next year, this says 53. Early January days before week 1 get the last week
    // number of the previous year.
    static int GetWeekOfYear(nrbf::DateTime time);
    // "{d}d {h}h {m}m" from one whole day on, else "hh:mm:ss". A negative span (a countdown past its
    // end) shows as "00:00:00".
    static std::string DurationToString(nrbf::TimeSpan span);
    static std::string DurationToString(int64_t seconds);

    // The local date-time as carried by EventBus::TimeTick: a system_clock time point whose calendar
    // fields, read as if UTC, are the local wall clock. Out-of-range values saturate.
    static std::chrono::system_clock::time_point ToTimePoint(nrbf::DateTime time);
    static nrbf::DateTime FromTimePoint(std::chrono::system_clock::time_point time);

    // --- The clock.

    // Regenerates lives from the profile and the renewal time, raising LifeUpdate while lives are
    // below full and ProfileChange when they changed (the profile goes through the save queue).
    static void LifeTick();
    // One second of the clock: the life tick, then TimeTick with the current time.
    void ClockTick();
    bool IsClockRunning() const { return m_clockRunning && !m_quit; }

    void Update() override;
    void OnDestroy() override;

private:
    bool m_clockRunning = false;
    bool m_quit = false;
    double m_elapsed = 0.0;  // unscaled seconds since the last tick
};
