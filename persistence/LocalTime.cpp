/*
 * Splits ticks into whole days and a time of day: DateOf turns the days into a calendar date,
 * AddYears shifts that date and adds the untouched time of day back through TicksOfDays.
 */
#include "persistence/LocalTime.h"

#include <ctime>

namespace {

using namespace std::chrono;

constexpr int64_t kTicksPerDay = 24LL * 3600 * nrbf::DateTime::kTicksPerSecond;
// 0001-01-01 counted from 1970-01-01.
constexpr int64_t kDaysFrom1970ToYear1 = -719'162;

int64_t TicksOfDays(sys_days day) {
    // For 1970-01-01 the count is 0, so the result is 719162 days of ticks.
    return (day.time_since_epoch().count() - kDaysFrom1970ToYear1) * kTicksPerDay;
}

}  // namespace

nrbf::DateTime LocalTime::Now() {
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Wall clock = UTC + the zone's offset at this moment (daylight saving included).
    const auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch()).count();
    // One microsecond is 10 ticks; tm_gmtoff is in seconds, so UTC+2 adds 7200 s.
    const int64_t localTicks = sinceEpoch * 10 + static_cast<int64_t>(local.tm_gmtoff) * nrbf::DateTime::kTicksPerSecond;
    return nrbf::DateTime::FromTicks(localTicks - kDaysFrom1970ToYear1 * kTicksPerDay, nrbf::DateTimeKind::Local);
}

year_month_day LocalTime::DateOf(nrbf::DateTime time) {
    const int64_t dayCount = time.Ticks() / kTicksPerDay;
    return year_month_day{sys_days{std::chrono::days{dayCount + kDaysFrom1970ToYear1}}};
}

nrbf::DateTime LocalTime::AddYears(nrbf::DateTime time, int years) {
    const int64_t timeOfDay = time.Ticks() % kTicksPerDay;
    year_month_day date = DateOf(time) + std::chrono::years{years};
    // 2024-02-29 plus 1 year gives the invalid 2025-02-29, replaced by that February's last day.
    if (!date.ok()) date = date.year() / date.month() / last;
    // Outside years 1 to 9999 the input comes back unchanged.
    if (date.year() < year{1} || date.year() > year{9999}) return time;
    const auto kind = static_cast<nrbf::DateTimeKind>(time.KindBits() & 3);
    return nrbf::DateTime::FromTicks(TicksOfDays(sys_days{date}) + timeOfDay, kind);
}
