// The scores of one calendar day, one slot per game kind.
#pragma once

#include "formats/nrbf/Record.h"

#include <cstdint>
#include <vector>

struct GameDateRecord {
    static constexpr int32_t MAX = 5;  // slots per day; static, so not stored
    std::vector<int32_t> scores = std::vector<int32_t>(MAX, 0);

    // Slots with a score above 0.
    int Stars() const;
    int TotalScore() const;
    // Outside the array: nothing, and 0.
    void SetGameScore(int game, int score);
    int GetGameScore(int game) const;

    static constexpr auto Members() { return nrbf::ClassLayout("GameDateRecord", nrbf::Field("scores", &GameDateRecord::scores)); }
    bool operator==(const GameDateRecord&) const = default;
};
