#pragma once

// Defaults of the build settings that are supplied per build rather than written into the code. Each
// one can be overridden at start-up through the environment variable named next to it; an unset or
// empty variable keeps the default.
struct BuildSettingsDefaults {
    // KNOTWELL_APP_ID: the application id the stores and the services know the game by.
    static constexpr const char* AppIdVariable = "KNOTWELL_APP_ID";
    static constexpr const char* AppId = "com.knotwell.jam";

    // KNOTWELL_BUILD_CONFIG_URL: the remote build-configuration endpoint (http or https). Empty means
    // the build has none and runs on its built-in configuration.
    static constexpr const char* BuildConfigUrlVariable = "KNOTWELL_BUILD_CONFIG_URL";
    static constexpr const char* BuildConfigUrl = "";
};
