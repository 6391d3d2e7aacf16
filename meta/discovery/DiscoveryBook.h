// What the discovery book holds and when its items come to light, with no engine beyond the save
// store and the preferences.
//
// Two kinds, one tab each. Elements: the board's lock, key and lidded box and the three boosters, each
// found when the player reaches the level that brings it in. Patterns: the six ring colours with their
// marks, each found when the player first collects a ring of that colour. A found item pays its coins
// once, when the player taps it in the book; after that it shows its picture.
#pragma once

#include "persistence/SaveCollections.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class DiscoveryType { Pattern = 0, Element = 1 };

struct DiscoveryDef {
    DiscoveryType kind = DiscoveryType::Element;
    int id = 0;
    std::string sprite;   // picture under Sprite/
    int coins = 0;
    int unlockLevel = 0;  // elements: found at this level; patterns: 0
    int ringColor = -1;   // patterns: the ring colour (EnBottleType) that finds it
};

namespace DiscoveryBook {

inline constexpr std::string_view RingColorsKey = "DiscoveryRingColors";  // bit per base colour seen
inline constexpr std::string_view ShownKeyPrefix = "DiscoveryShown";      // + kind: bit per item shown

// The items of a kind, in the book's order.
const std::vector<DiscoveryDef>& Items(DiscoveryType kind);
const DiscoveryDef* Find(DiscoveryType kind, int id);
// The save file of a kind's map of found-and-paid flags.
std::string_view FileName(DiscoveryType kind);

// Whether the player has come across the item.
bool IsUnlocked(const DiscoveryDef& item);
// A ring of this colour (specials count as their base colour) was collected.
void SeeRingColor(int color);
// The showcase has presented the item.
bool WasShown(const DiscoveryDef& item);
void MarkShown(const DiscoveryDef& item);

}  // namespace DiscoveryBook
