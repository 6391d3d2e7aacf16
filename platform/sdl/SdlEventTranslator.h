// SDL events to the engine's raw platform events: positions to bottom-left drawable pixels, touch
// fingers to small pointer ids, Escape and the Android back button to Key::Back. Mouse events that SDL
// synthesizes from touches are dropped, so a tap reports once.
#pragma once

#include "engine/core/Platform.h"

#include <cstdint>
#include <map>
#include <vector>

union SDL_Event;

namespace platform {

class SdlEventTranslator {
public:
    // `window` is the size SDL reports mouse positions in, `drawable` the renderer's pixel size (they
    // differ on high-density screens).
    void Translate(const SDL_Event& event, engine::PixelSize window, engine::PixelSize drawable,
                   std::vector<engine::PlatformEvent>& out);

    static engine::Key KeyFromSdl(int32_t keycode);
    // The SDL key code that KeyFromSdl turns into `key` (SDLK_UNKNOWN, 0, for Key::Unknown).
    static int32_t KeyToSdl(engine::Key key);
    size_t FingersDown() const { return m_fingers.size(); }

private:
    int FingerId(int64_t sdlFinger, bool create);

    std::map<int64_t, int> m_fingers;  // SDL finger id -> engine pointer id
};

}  // namespace platform
