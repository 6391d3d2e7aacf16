// The two sounds the framework plays itself: a click when a box's button closes it and the dismiss
// sound when a dialog closes. They go through one player function so the audio manager (which knows
// the player's sound switch) can take them over; until it does, they play on the audio device at 0.7.
#pragma once

#include <functional>
#include <string_view>

class UISound {
public:
    // Plays a sound by name ("ui_click"); null goes back to the audio device.
    using Player = std::function<void(std::string_view name)>;
    static void SetPlayer(Player player);

    static void Click();    // "ui_click"
    static void Dismiss();  // "ui_dismiss"
    static void Play(std::string_view name);
};
