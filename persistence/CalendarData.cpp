/*
 * Keeps one score record per calendar day in a map whose integer key drops the time of day.
 */
#include "persistence/CalendarData.h"

#include "persistence/LocalTime.h"

int32_t CalendarData::DateKey(std::chrono::year_month_day date) {
    // Year 2000, month 3, day 7 gives 20000307, so keys sort by date.
    return static_cast<int32_t>(date.year()) * 10000 + static_cast<int32_t>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int32_t>(static_cast<unsigned>(date.day()));
}

int32_t CalendarData::DateKey(nrbf::DateTime date) { return DateKey(LocalTime::DateOf(date)); }

GameDateRecord CalendarData::GetDateRecord(nrbf::DateTime date) const {
    const auto it = m_dates.find(DateKey(date));
    return it != m_dates.end() ? it->second : GameDateRecord{};
}

void CalendarData::SetDateRecord(nrbf::DateTime date, const GameDateRecord& record) {
    m_dates.insert_or_assign(DateKey(date), record);
}

int CalendarData::AddScore(nrbf::DateTime date, int game, int score) {
    // This is a copy, so the changed score counts only once SetDateRecord stores it.
    GameDateRecord record = GetDateRecord(date);
    const int total = record.GetGameScore(game) + score;
    record.SetGameScore(game, total);
    SetDateRecord(date, record);
    return total;
}
