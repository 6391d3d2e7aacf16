// A fetched page of teams and the cursor of the next page.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/GroupInfo.h"
#include "persistence/Text.h"

struct GroupInfoList {
    ::Text cursor;
    nrbf::List<GroupInfo> list;

    // Drops the cursor and the rows.
    void Clear() {
        cursor.reset();
        list.clear();
    }

    static constexpr auto Members() {
        return nrbf::ClassLayout("GroupInfoList", nrbf::Field("cursor", &GroupInfoList::cursor),
                                 nrbf::Field("list", &GroupInfoList::list));
    }
    bool operator==(const GroupInfoList&) const = default;
};
