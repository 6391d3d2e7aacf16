/*
 * Resetting a row stamps the current time, unlike a new row's zero date.
 */
#include "persistence/RankRecord.h"

#include "persistence/LocalTime.h"

void RankRecord::Clear() {
    rank = 0;
    userId = "";
    name = "";
    score = 0;
    credit = 0;
    time = LocalTime::Now();
    gId = "";
    gName = "";
    gBadge = 0;
}
