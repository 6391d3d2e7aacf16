// A cached leaderboard page and the player's own row, "player_rank.dat" and "team_rank.dat".
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/RankRecord.h"
#include "persistence/RankRecordList.h"

#include <optional>

struct LeaderboardCache {
    std::optional<RankRecordList> dataList = RankRecordList{};  // absent only when a file says so
    std::optional<RankRecord> selfData = RankRecord{};
    nrbf::DateTime cacheTime;  // when the page was fetched; a year back by default, so it reads as stale

    LeaderboardCache();
    // For the reader, which fills every member from the file: no clock reading.
    explicit LeaderboardCache(nrbf::ForReading) {}

    // Empties the page, clears the own row and marks the cache stale again.
    void Clear();

    static constexpr auto Members() {
        using L = LeaderboardCache;
        return nrbf::ClassLayout("LeaderboardCache", nrbf::Field("dataList", &L::dataList),
                                 nrbf::Field("selfData", &L::selfData), nrbf::Field("cacheTime", &L::cacheTime));
    }
    bool operator==(const LeaderboardCache&) const = default;
};
