// Date-times of the save records: ticks of 100 ns since 0001-01-01 in the device's local wall-clock
// time, the way the record files store them.
#pragma once

#include "formats/nrbf/Types.h"

#include <chrono>

class LocalTime {
public:
    // The current local date and time, kind Local.
    static nrbf::DateTime Now();
    // The same wall-clock moment `years` calendar years later (earlier when negative); 29 February
    // becomes 28 February in a year without it. The kind is kept.
    static nrbf::DateTime AddYears(nrbf::DateTime time, int years);
    // The calendar date of the stored ticks.
    static std::chrono::year_month_day DateOf(nrbf::DateTime time);
};
