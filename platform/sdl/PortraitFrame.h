// The game is a portrait phone game. On a desktop the window may be landscape (or square): then the game
// draws into a portrait frame of the window's full height, centred between two plain side bands, as a
// phone's screen would sit in it; the engine sees only the frame as its screen. A window at least as
// tall as 4:3 portrait is the frame itself.
#pragma once

namespace platform {

struct FrameRect {
    int x = 0, y = 0;  // from the window's top-left corner, in output pixels
    int width = 0, height = 0;

    bool operator==(const FrameRect&) const = default;
};

inline FrameRect PortraitFrame(int width, int height) {
    if (width <= 0 || height <= 0) return {0, 0, width, height};
    // Wider than 3:4: the phone's 9:16 inside it.
    if (static_cast<long long>(width) * 4 <= static_cast<long long>(height) * 3) return {0, 0, width, height};
    int frameWidth = static_cast<int>((static_cast<long long>(height) * 9 + 8) / 16);
    if (frameWidth > width) frameWidth = width;
    return {(width - frameWidth) / 2, 0, frameWidth, height};
}

}  // namespace platform
