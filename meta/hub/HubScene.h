// Reaching the hub. By default the game boots into the jam scene and plays level after level; with the
// hub on (the preference HubPref set to 1, or --hub for one run) the boot ends on the hub scene
// "MergeMain", its main page starts levels in the jam scene, and a won level or the settings dialog's
// home button comes back to it.
#pragma once

#include <string>
#include <string_view>

struct HubSettings {
    static constexpr std::string_view HubSceneName = "MergeMain";
    static constexpr std::string_view HubPref = "HubMainScene";
    // The scene's layout template: the slider page with its five slots and the tab bar.
    static constexpr std::string_view SceneTemplate = "MainSliderPage";

    // On for this run, whatever the preference says (--hub).
    static void SetForced(bool on) { s_forced = on; }
    // The preference, kept in the preference store.
    static void SetPreference(bool on);
    static bool Enabled();
    // The scene the boot ends on: the hub when it is on, else the jam scene.
    static std::string MainSceneName();

private:
    static inline bool s_forced = false;
};

// Builds the hub scene into the active scene: camera, the page canvases and the slider page.
void BuildHubScene();

