// The screen the game draws into: its size in pixels, the safe area and the orientation. The platform
// glue sets them at start and on every resize; cameras and the UI scaler read them. Until the platform
// speaks, the screen is the 1080x1920 portrait reference the art is made for.
#pragma once

#include "engine/core/Platform.h"

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // A size below one pixel is refused with an error and the old size stays.
    static void SetSize(int width, int height);

    // The part not covered by notches and system bars, in pixels from the bottom-left, always inside the
    // screen; the whole screen until set.
    static ScreenRect safeArea();
    // An empty or non-finite rectangle is refused with an error.
    static void SetSafeArea(const ScreenRect& area);

    // As set by the platform; until then, from the shape (wider than tall is landscape).
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation orientation);

    // Back to the reference screen with nothing set (tests, a fresh boot).
    static void Reset();
};

}  // namespace engine
