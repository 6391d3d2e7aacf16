/*
 * Adds up one day's score slots and gives bounds-checked access to them.
 */
#include "persistence/GameDateRecord.h"

int GameDateRecord::Stars() const {
    int count = 0;
    for (int32_t score : scores) count += score > 0 ? 1 : 0;
    return count;
}

int GameDateRecord::TotalScore() const {
    int total = 0;
    for (int32_t score : scores) total += score;
    return total;
}

void GameDateRecord::SetGameScore(int game, int score) {
    // The sign test comes first because a negative game cast to size_t would become a huge index.
    if (game >= 0 && static_cast<size_t>(game) < scores.size()) scores[static_cast<size_t>(game)] = score;
}

int GameDateRecord::GetGameScore(int game) const {
    if (game >= 0 && static_cast<size_t>(game) < scores.size()) return scores[static_cast<size_t>(game)];
    return 0;
}
