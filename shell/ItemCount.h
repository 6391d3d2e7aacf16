#pragma once

#include "shell/enGameProps.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One reward: an item id and a count. Chest contents and task rewards are written as a list of these
// in the text form "id#count#id#count...".
struct ItemCount {
    int32_t id = 0;
    int32_t count = 0;

    ItemCount() = default;
    ItemCount(int32_t itemId, int32_t itemCount) : id(itemId), count(itemCount) {}
    ItemCount(enGameProps item, int32_t itemCount) : id(static_cast<int32_t>(item)), count(itemCount) {}

    bool operator==(const ItemCount&) const = default;

    // An empty text or an odd number of fields gives an empty list; a field that is not a whole
    // 32-bit number reads as 0 (the designers' tables are trusted for shape, not for every digit).
    static std::vector<ItemCount> ParseList(std::string_view text);
    // The inverse: "1#50#101#2" for {COIN 50, CELL 2}; an empty list gives "".
    static std::string FormatList(const std::vector<ItemCount>& items);
};
