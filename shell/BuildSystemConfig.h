#pragma once

#include <string>
#include <string_view>

// Settings of this build. The constants are part of the release; the application id and the remote
// build-configuration endpoint come from the build settings (see BuildSettingsDefaults.h).
struct BuildSystemConfig {
    static constexpr std::string_view APP_STORE = "google";
    static constexpr std::string_view BUILD_VERSION = "0.4.0.2144"; // shown on the loading page and in settings
    static constexpr int IDENTITY_VERSION = 2144;
    static constexpr std::string_view BUILD_MODE = "release";
    static constexpr std::string_view BUILD_PHASE = "beta";

    // Pre-release phases ("alpha", "beta") switch on level selection, the A/B switch and the game
    // page's developer buttons.
    static bool IsTestToolsOn();
    static bool IsTestToolsOn(std::string_view phase);

    // Read when asked, so a test or a launcher can set the environment first.
    static std::string AppId();
    // A value that is not an http(s) address is refused with an error line and the default is used.
    static std::string BuildConfigUrl();
};
