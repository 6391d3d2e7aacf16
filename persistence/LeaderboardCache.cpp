/*
 * Creates and empties a leaderboard cache, back-dating it one year.
 */
#include "persistence/LeaderboardCache.h"

#include "persistence/LocalTime.h"

LeaderboardCache::LeaderboardCache() : cacheTime(LocalTime::AddYears(LocalTime::Now(), -1)) {}

void LeaderboardCache::Clear() {
    // An absent part is created first, so both exist afterwards.
    if (!dataList) dataList.emplace();
    dataList->Clear();
    if (!selfData) selfData.emplace();
    selfData->Clear();
    cacheTime = LocalTime::AddYears(LocalTime::Now(), -1);
}
