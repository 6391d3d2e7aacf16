#include "persistence/GameProgress.h"

void GameProgress::UpdateLevelStar(int level, int star) {
    // A level below 1 would index before the list.
    if (level < 1) return;
    const auto index = static_cast<size_t>(level - 1);
    if (index < stars.size()) {
        stars[index] = star;
    } else {
        stars.push_back(star);
    }
}
