// The numbers a team carries in the team service's metadata.
#pragma once

#include "formats/nrbf/Record.h"

#include <cstdint>

// Four 32-bit numbers, all starting at 0, with the same names and types as their counterparts in
// GroupInfo.
struct GroupMetaInfo {
    int32_t badge = 0;
    int32_t reqLevel = 0;
    int32_t score = 0;
    int32_t credit = 0;

    // A new field needs an entry here too, or the layout lacks it.
    static constexpr auto Members() {
        using G = GroupMetaInfo;
        using nrbf::Field;
        return nrbf::ClassLayout("GroupMetaInfo", Field("badge", &G::badge), Field("reqLevel", &G::reqLevel),
                                 Field("score", &G::score), Field("credit", &G::credit));
    }
    bool operator==(const GroupMetaInfo&) const = default;
};
