// A fetched page of accounts (team members) and the cursor of the next page.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/AccountInfo.h"
#include "persistence/Text.h"

struct AccountInfoList {
    ::Text cursor;
    nrbf::List<AccountInfo> list;

    // Drops the cursor and the rows.
    void Clear() {
        cursor.reset();
        list.clear();
    }

    static constexpr auto Members() {
        return nrbf::ClassLayout("AccountInfoList", nrbf::Field("cursor", &AccountInfoList::cursor),
                                 nrbf::Field("list", &AccountInfoList::list));
    }
    bool operator==(const AccountInfoList&) const = default;
};
