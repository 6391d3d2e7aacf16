// One leaderboard row (a player, or a team in the team board).
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct RankRecord {
    int32_t rank = 0;
    ::Text userId;
    ::Text name;
    int64_t score = 0;
    int64_t credit = 0;
    nrbf::DateTime time;  // zero (0001-01-01) until set
    ::Text gId;             // team id
    ::Text gName;           // team name
    int32_t gBadge = 0;   // team badge

    // Texts empty, numbers 0, time now.
    void Clear();

    static constexpr auto Members() {
        using R = RankRecord;
        using nrbf::Field;
        return nrbf::ClassLayout("RankRecord", Field("rank", &R::rank), Field("userId", &R::userId), Field("name", &R::name),
                                 Field("score", &R::score), Field("credit", &R::credit), Field("time", &R::time),
                                 Field("gId", &R::gId), Field("gName", &R::gName), Field("gBadge", &R::gBadge));
    }
    bool operator==(const RankRecord&) const = default;
};
