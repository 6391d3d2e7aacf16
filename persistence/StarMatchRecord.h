// One participant of the running star match, the elements of "star_match.dat".
#pragma once

#include "formats/nrbf/Record.h"
#include "persistence/Text.h"

#include <cstdint>

struct StarMatchRecord {
    ::Text userId;  // the player's account id or a generated opponent's
    ::Text name;
    int32_t stars = 0;

    static constexpr auto Members() {
        using S = StarMatchRecord;
        return nrbf::ClassLayout("StarMatchRecord", nrbf::Field("userId", &S::userId), nrbf::Field("name", &S::name),
                                 nrbf::Field("stars", &S::stars));
    }
    bool operator==(const StarMatchRecord&) const = default;
};
