// Board sounds by name ("ba" plays Audio/ba), straight to the engine's effect player. The game's sound
// manager can take this over; the board only needs fire-and-forget one-shots.
#pragma once

#include <string>

class BoardSound {
public:
    static constexpr float DefaultVolume = 0.7f;
    static void Play(const std::string& name, float volume = DefaultVolume);
};
