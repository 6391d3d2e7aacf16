// The player's own team-service account, "accountinfo.dat"; also the rows of team member lists.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct AccountInfo {
    ::Text Id;
    ::Text username;
    ::Text displayName;
    ::Text avatarUrl;
    ::Text langTag;
    ::Text location;
    ::Text timezone;
    int32_t level = 0;
    int32_t score = 0;
    int32_t credit = 0;  // help given, shown in member lists
    int32_t state = 0;

    // Texts empty, numbers 0, state 2.
    void Clear();
    // By level, then by credit: negative, 0 or positive.
    int CompareTo(const AccountInfo& other) const;

    static constexpr auto Members() {
        using A = AccountInfo;
        using nrbf::Field;
        return nrbf::ClassLayout("AccountInfo", Field("Id", &A::Id), Field("username", &A::username),
                                 Field("displayName", &A::displayName), Field("avatarUrl", &A::avatarUrl),
                                 Field("langTag", &A::langTag), Field("location", &A::location),
                                 Field("timezone", &A::timezone), Field("level", &A::level), Field("score", &A::score),
                                 Field("credit", &A::credit), Field("state", &A::state));
    }
    bool operator==(const AccountInfo&) const = default;
};
