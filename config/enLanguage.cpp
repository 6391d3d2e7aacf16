/*
 * Builds the name table from the id list at compile time and searches it both ways: name to id by
 * a linear scan, id to name by bisection over values the build has checked.
 */
#include "config/enLanguage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array kNames = {
#define KNOTWELL_TEXT_ID_NAME(name, value) TextIdName{#name, value},
    KNOTWELL_TEXT_IDS(KNOTWELL_TEXT_ID_NAME)
#undef KNOTWELL_TEXT_ID_NAME
};

// Lookups by value bisect the list, so it must stay sorted; a slip in the list fails the build here.
constexpr bool SortedByValue() {
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i - 1].value >= kNames[i].value) return false;
    }
    return true;
}
static_assert(SortedByValue(), "KNOTWELL_TEXT_IDS must list the ids in rising order, each once");

} // namespace

std::span<const TextIdName> AllTextIdNames() { return kNames; }

std::optional<enLanguage> TextIdByName(std::string_view name) {
    for (const TextIdName& entry : kNames) {
        if (entry.name == name) return static_cast<enLanguage>(entry.value);
    }
    return std::nullopt;
}

std::string_view NameOfTextId(int32_t id) {
    auto it = std::lower_bound(kNames.begin(), kNames.end(), id,
                               [](const TextIdName& entry, int32_t value) { return entry.value < value; });
    // lower_bound stops at the first value not below id, so the equality test is needed: 5 lands
    // on KEY_CANCEL (15) and gives an empty view.
    return it != kNames.end() && it->value == id ? it->name : std::string_view();
}
