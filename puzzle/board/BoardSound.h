// Board sounds by name ("ba" plays Audio/ba): fire-and-forget one-shots through the sound manager, so
// the player's sound-effects switch silences them like every other effect.
#pragma once

#include <string>

class BoardSound {
public:
    static constexpr float DefaultVolume = 0.7f;
    static void Play(const std::string& name, float volume = DefaultVolume);
};
