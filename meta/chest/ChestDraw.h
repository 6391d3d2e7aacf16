// What a chest gives: the weighted draw of its contents from its chest table row, and crediting a
// list of rewards to the player.
//
// A row holds groups split by "/": per group the number of draws (mCount), the item id and count pairs
// (mContent, "#"-separated) and one weight per item (mWeight, "#"-separated). Each draw picks an item
// with a chance proportional to its weight; an item the player has not unlocked yet (its props row
// starts at a later level) is dropped from the group without using up a draw, and without repeats a
// drawn item leaves the group too. A group ends when its draws are done, it has no items left, or what
// is left weighs nothing.
#pragma once

#include "config/ConfigItems.h"
#include "engine/core/Random.h"
#include "shell/ItemCount.h"

#include <functional>
#include <optional>
#include <vector>

namespace ChestDraw {

inline constexpr const char* kModule = "OpenChestPage";
inline constexpr const char* MismatchText = "counts of content and weight are not same";

// The unlock level of an item (0: always available).
using UnlockLevelOf = std::function<int(int itemId)>;

// The draw for a player on `playerLevel`. Nothing for a missing row or a group whose item and weight
// counts differ (logged).
std::optional<std::vector<ItemCount>> Draw(const ChestPoolItem* row, bool allowRepeat, int playerLevel,
                                           const UnlockLevelOf& unlockLevelOf, engine::RandomSource& random);

// The draw for the current player: the profile's level, the props table's unlock levels, the engine's
// random source.
std::optional<std::vector<ItemCount>> Draw(const ChestPoolItem* row, bool allowRepeat);

// Pays the rewards out: the profile's assets (coins, gems, lives, stars ...) go to the profile, which
// is saved and announced; boosters and other items go to the item stock.
void Credit(const std::vector<ItemCount>& rewards);

}  // namespace ChestDraw
