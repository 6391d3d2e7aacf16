// Where the hub's chests get their counts from. A won level gives the player one star; the level
// chest, the star chest and the star total each hold what they have not shown yet in their delta
// preference, so every win adds one to each of them.
#pragma once

namespace ChestProgress {

inline constexpr const char* LevelChestDelta = "LevelChestDelta";
inline constexpr const char* StarChestDelta = "StarChestDelta";
inline constexpr const char* StarEntryDelta = "StarEntryDelta";
inline constexpr int StarsPerWin = 1;

// Listens to the game's state for wins (once, however often it is called).
void Install();
// A won level: the star into the profile (saved), one more for each delta.
void On_LevelWon();

}  // namespace ChestProgress
