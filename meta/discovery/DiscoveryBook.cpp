/*
 * Works out which collectibles the player has come across and which have already been presented,
 * over two fixed item tables. Elements are found by comparing the profile's level with the item's;
 * patterns by a bit that SeeRingColor sets. IndexOf turns an item into its list position, which
 * WasShown and MarkShown use as a bit number in a preference kept per kind.
 */
#include "meta/discovery/DiscoveryBook.h"

#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"

namespace DiscoveryBook {

namespace {

// Matches by id within the item's own kind. The result is a saved bit number: id 24 stands fourth,
// so index 3 and mask 8.
int IndexOf(const DiscoveryDef& item) {
    const auto& list = Items(item.kind);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].id == item.id) return static_cast<int>(i);
    }
    return -1;
}

std::string ShownKey(DiscoveryType kind) {
    return std::string(ShownKeyPrefix) + (kind == DiscoveryType::Pattern ? "Pattern" : "Element");
}

}  // namespace

// Both tables are built once and live until the program ends, so pointers from Find stay valid.
// Add new items at the end: inserting or reordering would move the saved shown bits onto other
// items.
const std::vector<DiscoveryDef>& Items(DiscoveryType kind) {
    // Elements at the levels that introduce them; boosters at the levels they are first given.
    static const std::vector<DiscoveryDef> elements = {
        {DiscoveryType::Element, 21, "element/lock", 30, 8, -1},
        {DiscoveryType::Element, 22, "element/key", 40, 14, -1},
        {DiscoveryType::Element, 23, "element/box", 50, 20, -1},
        {DiscoveryType::Element, 24, "props/cell", 20, 3, -1},
        {DiscoveryType::Element, 25, "props/scissors", 25, 6, -1},
        {DiscoveryType::Element, 26, "props/double_transporter", 30, 9, -1},
    };
    static const std::vector<DiscoveryDef> patterns = {
        {DiscoveryType::Pattern, 1, "discovery/ring_red", 10, 0, 0},
        {DiscoveryType::Pattern, 2, "discovery/ring_blue", 10, 0, 1},
        {DiscoveryType::Pattern, 3, "discovery/ring_yellow", 10, 0, 2},
        {DiscoveryType::Pattern, 4, "discovery/ring_orange", 10, 0, 3},
        {DiscoveryType::Pattern, 5, "discovery/ring_green", 10, 0, 4},
        {DiscoveryType::Pattern, 6, "discovery/ring_purple", 10, 0, 5},
    };
    return kind == DiscoveryType::Pattern ? patterns : elements;
}

const DiscoveryDef* Find(DiscoveryType kind, int id) {
    for (const DiscoveryDef& d : Items(kind)) {
        if (d.id == id) return &d;
    }
    return nullptr;
}

std::string_view FileName(DiscoveryType kind) {
    return kind == DiscoveryType::Pattern ? DataManager::STR_DISCOVERY_PATTERN_DAT : DataManager::STR_DISCOVERY_ELEMENT_DAT;
}

bool IsUnlocked(const DiscoveryDef& item) {
    if (item.kind == DiscoveryType::Element) return DataManager::Instance().GetProfile().level >= item.unlockLevel;
    // Bits 0 to 30 keep the shift inside a non-negative int; the default -1 stays locked.
    if (item.ringColor < 0 || item.ringColor > 30) return false;
    return (PrefStore::Instance().GetInt(RingColorsKey, 0) >> item.ringColor) & 1;
}

void SeeRingColor(int color) {
    // Colour 203 counts as 3, while -1 stays -1 and is dropped below.
    const int base = color % 100;
    if (base < 0 || base > 30) return;
    PrefStore& prefs = PrefStore::Instance();
    const int seen = prefs.GetInt(RingColorsKey, 0);
    // Written only on the first sighting: seen 1 with colour 2 becomes 1 | 4 = 5.
    if (!((seen >> base) & 1)) prefs.SetInt(RingColorsKey, seen | (1 << base));
}

bool WasShown(const DiscoveryDef& item) {
    const int i = IndexOf(item);
    return i >= 0 && ((PrefStore::Instance().GetInt(ShownKey(item.kind), 0) >> i) & 1);
}

void MarkShown(const DiscoveryDef& item) {
    const int i = IndexOf(item);
    if (i < 0) return;
    PrefStore& prefs = PrefStore::Instance();
    // The OR keeps the other items' bits, and marking an item twice changes nothing.
    prefs.SetInt(ShownKey(item.kind), prefs.GetInt(ShownKey(item.kind), 0) | (1 << i));
}

}  // namespace DiscoveryBook
