// Scores by calendar day, "calendar.dat". Stored under the framework's namespaced class name.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/GameDateRecord.h"

#include <chrono>
#include <cstdint>
#include <map>

struct CalendarData {
    std::map<int32_t, GameDateRecord> m_dates;  // by DateKey

    // year * 10000 + month * 100 + day.
    static int32_t DateKey(std::chrono::year_month_day date);
    static int32_t DateKey(nrbf::DateTime date);

    // A copy of the stored record, or a new one (not entered).
    GameDateRecord GetDateRecord(nrbf::DateTime date) const;
    void SetDateRecord(nrbf::DateTime date, const GameDateRecord& record);
    // Adds to the day's slot and stores the record; returns the slot's new value. A game outside the
    // slots changes no score and returns `score`, but the day's record is still entered.
    int AddScore(nrbf::DateTime date, int game, int score);

    static constexpr auto Members() {
        return nrbf::ClassLayout("Brisko.CalendarData", nrbf::Field("m_dates", &CalendarData::m_dates));
    }
    bool operator==(const CalendarData&) const = default;
};
