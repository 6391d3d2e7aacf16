// Where the weekly tasks' items come from: every level the player wins while the ladder is open adds
// one to the task entry's delta preference, which the entry flies in the next time it shows. A ladder
// finished for the week takes nothing until the next week begins.
#pragma once

class WeeklyTaskProgress {
public:
    // Listens to the game's results for the rest of the process; once, however often it is called.
    static void Install();
    // A level was won: counts it when the level played was at or above the opening level.
    static void On_LevelWon(int levelPlayed);
};
