// One fetched page of leaderboard rows and the cursor of the next page.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/RankRecord.h"
#include "persistence/Text.h"

#include <optional>

struct RankRecordList {
    ::Text cursor;
    std::optional<nrbf::List<RankRecord>> list = nrbf::List<RankRecord>{};  // absent only when a file says so

    // Empties the list and keeps the cursor.
    void Clear();

    static constexpr auto Members() {
        return nrbf::ClassLayout("RankRecordList", nrbf::Field("cursor", &RankRecordList::cursor),
                                 nrbf::Field("list", &RankRecordList::list));
    }
    bool operator==(const RankRecordList&) const = default;
};
