// The game's window on SDL2: one object that opens the window, renderer, fonts and sound, turns SDL
// events into platform events and hands out the engine-facing interfaces. Nothing SDL leaks out of
// this header. Headless runs use the real backend on the offscreen video driver and the dummy audio
// driver.
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Platform.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/TextMeasurer.h"
#include "platform/sdl/SdlServices.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class SdlFontLibrary;
class SdlImGui;
class SdlRenderer;

struct SdlPlatformOptions {
    bool headless = false;   // offscreen video, dummy audio unless SDL_AUDIODRIVER says otherwise
    int width = 540;         // portrait by default
    int height = 960;
    std::string title = "Knotwell Jam";
    std::string dataDir;       // empty: SDL's per-user folder for organization/application
    std::string resourcesDir;  // empty: "resources" next to the executable or a few levels up
    std::string organization = "Knotwell";
    std::string application = "KnotwellJam";
    bool audio = true;         // false: the silent device without trying
    bool vsync = true;         // ignored when headless
    SafeAreaInsets safeArea;   // pretend notches, to try layouts on a desktop
};

class SdlPlatform {
public:
    SdlPlatform();
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // False with Error() set when the window or renderer cannot open. Sound failing is not an error: the
    // silent device takes over and one line is logged.
    bool Init(const SdlPlatformOptions& options);
    void Shutdown();
    bool IsOpen() const { return m_open; }
    const std::string& Error() const { return m_error; }

    // Everything that happened since the last call, in order. While the editor panel is open, what
    // it takes (SdlImGui) is left out.
    std::vector<engine::PlatformEvent> PollEvents();
    // Puts made-up input (an input script's taps, drags, wheel turns and keys) into SDL's own event
    // queue, so it comes out of the next PollEvents as a device's would, through the editor panel
    // first. Pointer events keep their exact position for the game (SDL's mouse events are whole
    // pixels; the panel gets the pixel).
    void PostEvents(const std::vector<engine::PlatformEvent>& events);

    // Dear ImGui on this window, for the editor panel; closed until someone opens it.
    SdlImGui& Gui();

    engine::RenderBackend& Renderer();
    engine::TextMeasurer& TextMeasurer();
    engine::AudioDevice& Audio();
    engine::PlatformServices& Services();

    // Window size in screen coordinates (the drawable may be larger on high-density screens).
    void SetWindowSize(int width, int height);
    engine::PixelSize WindowSize() const;

    // The SDL side, for the SDL layer's own tests and tools.
    SdlFontLibrary& Fonts();
    SdlRenderer& SdlRendererBackend();
    std::string RendererName() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_open = false;
    std::string m_error;
};

}  // namespace platform
