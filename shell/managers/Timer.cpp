#include "shell/managers/Timer.h"

#include "engine/core/Time.h"
#include "persistence/DataManager.h"
#include "persistence/LocalTime.h"
#include "persistence/SaveCollections.h"
#include "shell/EventBus.h"
#include "shell/GameConst.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

using nrbf::DateTime;

constexpr int64_t kTicksPerSecond = DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;
// 1970-01-01 in ticks since 0001-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
// Frame times are float sums; a second that is short only by rounding counts as done.
constexpr double kSecondEpsilon = 1e-6;

struct TimerState {
    bool inited = false;
    TimerMap timers;
    TimerMap propTimers;
    DataManager* store = nullptr;
    Timer::NowSource now;
};

TimerState& State() {
    static TimerState state;
    return state;
}

DataManager& Store() {
    DataManager* store = State().store;
    return store ? *store : DataManager::Instance();
}

// Moves a time by whole ticks, kept inside what a DateTime can hold (a corrupt file may put a
// timer at the end of the calendar).
DateTime AddTicks(DateTime time, int64_t ticks) {
    const int64_t current = time.Ticks();
    int64_t moved = 0;
    if (__builtin_add_overflow(current, ticks, &moved)) moved = ticks > 0 ? DateTime::kMaxTicks : 0;
    moved = std::clamp<int64_t>(moved, 0, DateTime::kMaxTicks);
    return DateTime::FromTicks(moved, time.Kind());
}

// Whole seconds from `from` to `to`, fractions dropped; `to` is not earlier than `from` where used.
int64_t WholeSeconds(DateTime from, DateTime to) { return (to.Ticks() - from.Ticks()) / kTicksPerSecond; }

int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int SecondsUntil(DateTime end) {
    const DateTime now = Timer::Now();
    if (now.Ticks() >= end.Ticks()) return 0;
    return ClampToInt(WholeSeconds(now, end));
}

TimerMap LoadMap(std::string_view filename) {
    std::optional<TimerMap> loaded = Store().LoadObject<TimerMap>(filename);
    return loaded ? std::move(*loaded) : TimerMap{};
}

DateTime Lookup(const TimerMap& map, int32_t key) {
    auto it = map.find(key);
    return it == map.end() ? Timer::Zero : it->second;
}

std::string TwoDigits(int64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

std::string DurationText(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
    if (days >= 1) {
        return std::to_string(days) + "d " + std::to_string(hours) + "h " + std::to_string(minutes) + "m";
    }
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

// Week of the year with weeks starting on Monday and week 1 holding at least four days of January.
// Days before week 1 belong to the last week of the previous year, found by asking for 31 December.
int WeekOfYear(std::chrono::year_month_day date) {
    using namespace std::chrono;
    constexpr int kFullDays = 4;
    constexpr int kMonday = 1;  // in the Sunday = 0 numbering
    const sys_days day{date};
    const int dayOfYear = static_cast<int>((day - sys_days{date.year() / January / 1}).count());
    const int dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
    const int jan1DayOfWeek = dayOfWeek - dayOfYear % 7;  // may be below 0; only taken mod 7
    int offset = (kMonday - jan1DayOfWeek + 14) % 7;       // days from 1 January to the first Monday
    if (offset != 0 && offset >= kFullDays) offset -= 7;   // that Monday starts week 2, not week 1
    const int dayInWeeks = dayOfYear - offset;
    if (dayInWeeks >= 0) return dayInWeeks / 7 + 1;
    // Year 1 has no year before it; 1 January 0001 is a Monday, so it never gets here.
    return WeekOfYear(year_month_day{sys_days{date.year() / January / 1} - days{1}});
}

}  // namespace

void Timer::SetNowSource(NowSource now) { State().now = std::move(now); }

nrbf::DateTime Timer::Now() {
    const NowSource& now = State().now;
    return now ? now() : LocalTime::Now();
}

void Timer::SetStore(DataManager* store) { State().store = store; }

void Timer::Init() {
    TimerState& state = State();
    if (!state.inited) {
        state.timers = LoadMap(DataManager::STR_TIMER_DAT);
        state.propTimers = LoadMap(DataManager::STR_PROPTIMER_DAT);
        state.inited = true;
    }
    // The clock belongs to the scene object; without an engine (tools, tests of the timers alone)
    // there is nothing to run it and the timers still work.
    if (Timer* timer = Instance(); timer && !timer->m_clockRunning) {
        timer->m_clockRunning = true;
        timer->m_elapsed = 0.0;
    }
}

bool Timer::IsInited() { return State().inited; }

void Timer::ResetForTests() { State() = TimerState{}; }

bool Timer::IsValid(nrbf::DateTime time) { return time.Ticks() > Zero.Ticks(); }

nrbf::DateTime Timer::Get(enTimer key) {
    if (!IsInited()) Init();
    return Lookup(State().timers, static_cast<int32_t>(key));
}

void Timer::Save(enTimer key, nrbf::DateTime value) {
    if (!IsInited()) Init();
    TimerState& state = State();
    state.timers.insert_or_assign(static_cast<int32_t>(key), value);
    Store().SaveObject(state.timers, DataManager::STR_TIMER_DAT);
}

nrbf::DateTime Timer::GetPropTime(int itemId) {
    if (!IsInited()) Init();
    return Lookup(State().propTimers, itemId);
}

void Timer::SavePropTime(int itemId, nrbf::DateTime value) {
    if (!IsInited()) Init();
    TimerState& state = State();
    state.propTimers.insert_or_assign(itemId, value);
    Store().SaveObject(state.propTimers, DataManager::STR_PROPTIMER_DAT);
}

int Timer::GetLifeNextUpdateSeconds() { return SecondsUntil(Get(enTimer::LifeNextRenew)); }

int Timer::GetInfinitePropSeconds(int itemId) { return SecondsUntil(GetPropTime(itemId)); }

int Timer::GetWeekOfYear(nrbf::DateTime time) { return WeekOfYear(LocalTime::DateOf(time)); }

std::string Timer::DurationToString(nrbf::TimeSpan span) {
    const int64_t ticks = std::max<int64_t>(span.ticks, 0);
    return DurationText(ticks / kTicksPerDay, ticks / kTicksPerHour % 24, ticks / kTicksPerMinute % 60,
                        ticks / kTicksPerSecond % 60);
}

std::string Timer::DurationToString(int64_t seconds) {
    seconds = std::max<int64_t>(seconds, 0);
    return DurationText(seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

std::chrono::system_clock::time_point Timer::ToTimePoint(nrbf::DateTime time) {
    using namespace std::chrono;
    using Tick = duration<int64_t, std::ratio<1, 10'000'000>>;
    const Tick sinceEpoch{time.Ticks() - kUnixEpochTicks};
    constexpr auto kMax = duration_cast<Tick>(system_clock::duration::max());
    constexpr auto kMin = duration_cast<Tick>(system_clock::duration::min());
    if (sinceEpoch >= kMax) return system_clock::time_point::max();
    if (sinceEpoch <= kMin) return system_clock::time_point::min();
    return system_clock::time_point{duration_cast<system_clock::duration>(sinceEpoch)};
}

nrbf::DateTime Timer::FromTimePoint(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    using Tick = duration<int64_t, std::ratio<1, 10'000'000>>;
    const int64_t sinceEpoch = floor<Tick>(time.time_since_epoch()).count();
    int64_t ticks = 0;
    if (__builtin_add_overflow(sinceEpoch, kUnixEpochTicks, &ticks)) ticks = sinceEpoch > 0 ? DateTime::kMaxTicks : 0;
    return DateTime::FromTicks(std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks), nrbf::DateTimeKind::Local);
}

void Timer::LifeTick() {
    DataManager& store = Store();
    PlayerProfile& profile = store.GetProfile();
    if (profile.life >= GameConst::LifeMax) return;

    DateTime next = Get(enTimer::LifeNextRenew);
    const DateTime now = Now();
    // A renewal further off than one interval comes from a clock that was set back (or a tampered file):
    // waiting for it could take years, so the next life comes one interval from now. (With unlimited
    // lives the time is when they end, which may well be hours away.)
    const DateTime latest = AddTicks(now, LifeRenewSeconds * kTicksPerSecond);
    if (profile.life != -1 && next.Ticks() > latest.Ticks()) {
        next = latest;
        Save(enTimer::LifeNextRenew, next);
    }
    if (now.Ticks() <= next.Ticks()) {
        EventBus::LifeUpdate.Invoke(profile.life, ClampToInt(WholeSeconds(now, next)));
        return;
    }

    const int64_t renewals = now.Ticks() > AddTicks(next, kTicksPerDay).Ticks()
                                 ? LongAbsenceRenewals
                                 : WholeSeconds(next, now) / LifeRenewSeconds + 1;
    int remaining = 0;
    // -1 (unlimited) and any other count below 0, which only a damaged profile holds, end full.
    if (profile.life < 0 || profile.life + renewals > GameConst::LifeMax) {
        // Full again: the next renewal counts from now, not from the old schedule.
        profile.life = GameConst::LifeMax;
        Save(enTimer::LifeNextRenew, AddTicks(now, LifeRenewSeconds * kTicksPerSecond));
    } else {
        // The schedule advances in exact half hours, so a player who checks in often loses nothing.
        profile.life += static_cast<int>(renewals);
        const DateTime renewed = AddTicks(next, renewals * LifeRenewSeconds * kTicksPerSecond);
        Save(enTimer::LifeNextRenew, renewed);
        remaining = ClampToInt(WholeSeconds(now, renewed));
    }
    store.SaveProfile(profile);
    EventBus::ProfileChange.Invoke();
    EventBus::LifeUpdate.Invoke(profile.life, remaining);
}

void Timer::ClockTick() {
    LifeTick();
    EventBus::TimeTick.Invoke(ToTimePoint(Now()));
}

void Timer::Update() {
    if (!m_clockRunning || m_quit) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed + kSecondEpsilon < 1.0) return;
    // One tick per frame however long the frame was: the tick reads the clock, so a long stall is
    // made up by the renewal arithmetic, not by a burst of ticks.
    m_elapsed = std::max(0.0, m_elapsed - std::floor(m_elapsed + kSecondEpsilon));
    ClockTick();
}

void Timer::OnDestroy() { m_quit = true; }
