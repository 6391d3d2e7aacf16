// The player's own team, "groupinfo.dat"; also the rows of team lists. An absent or empty Id means
// the player has no team.
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct GroupInfo {
    ::Text Id;
    ::Text name;
    ::Text description;
    ::Text avatarUrl;
    ::Text langTag;
    bool open = false;     // anyone may join
    int32_t maxCount = 0;  // member limit
    ::Text creatorId;
    nrbf::DateTime createTime;  // zero until set
    int32_t count = 0;     // members
    int32_t state = 0;
    int32_t badge = 0;     // TeamBadge table id
    int32_t reqLevel = 0;  // level required to join
    int32_t score = 0;
    int32_t credit = 0;

    // Texts empty, open, room for a full team, created now, state 3, numbers 0.
    void Clear();
    bool HasTeam() const { return Id && !Id->empty(); }

    static constexpr auto Members() {
        using G = GroupInfo;
        using nrbf::Field;
        return nrbf::ClassLayout("GroupInfo", Field("Id", &G::Id), Field("name", &G::name),
                                 Field("description", &G::description), Field("avatarUrl", &G::avatarUrl),
                                 Field("langTag", &G::langTag), Field("open", &G::open), Field("maxCount", &G::maxCount),
                                 Field("creatorId", &G::creatorId), Field("createTime", &G::createTime),
                                 Field("count", &G::count), Field("state", &G::state), Field("badge", &G::badge),
                                 Field("reqLevel", &G::reqLevel), Field("score", &G::score), Field("credit", &G::credit));
    }
    bool operator==(const GroupInfo&) const = default;
};
