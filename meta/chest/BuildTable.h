// The buildings the player's stars pay for, from the table "KNWBuild" (loaded on first use): each
// building has parts, each part a star price (mParts, "#"-separated). The player builds them in table
// order with the stars spent so far (the profile's usedStar), so the stars spent say which building is
// under way and how many of its parts stand. A building named "NULL" counts as complete.
#pragma once

#include "config/ConfigItems.h"

#include <map>
#include <optional>
#include <vector>

namespace BuildTable {

inline constexpr const char* TableName = "KNWBuild";
inline constexpr const char* NullBuilding = "NULL";

struct Progress {
    std::optional<GameBuildItem> building;  // none: every building stands
    std::vector<int> prices;                // the star price of each part of it
    int partsBuilt = 0;
    int spentOnNext = 0;                    // stars already paid towards the next part
};

// The table's rows by id (loading it the first time).
const std::map<int, GameBuildItem>& Rows();
// Replaces the rows (a test, a reload).
void SetRows(std::map<int, GameBuildItem> rows);

std::vector<int> PartPrices(const GameBuildItem& row);
// Where `usedStars` stars spent in table order have got to.
Progress ProgressOf(int usedStars);
Progress ProgressOf(const std::map<int, GameBuildItem>& rows, int usedStars);
// How many of the next parts, one after another from the current one, `stars` can pay for.
int AffordableParts(const Progress& progress, int stars);

}  // namespace BuildTable
