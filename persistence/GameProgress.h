// Stars per level of one progress slot, "game_{id}.dat".
#pragma once

#include "formats/nrbf/Record.h"

#include <cstdint>

struct GameProgress {
    nrbf::List<int32_t> stars;  // element i: the stars of level i + 1

    // Sets the stars of a level already in the list; any later level appends one element, whatever
    // the level (the list never has gaps). Levels below 1 change nothing.
    void UpdateLevelStar(int level, int star);

    static constexpr auto Members() { return nrbf::ClassLayout("GameProgress", nrbf::Field("stars", &GameProgress::stars)); }
    bool operator==(const GameProgress&) const = default;
};
