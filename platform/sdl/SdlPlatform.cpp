/*
 * Opens the SDL window with everything that hangs on it, and carries input both ways between SDL's
 * queue and the engine's events. Init builds the parts in dependency order and Shutdown takes them
 * down again, also when Init fails late. PollEvents drains the queue, offers each event to the
 * panel first, then translates what is left into positions inside the portrait frame. PostEvents
 * goes the other way: it pushes SDL events and, for pointers, keeps the original in a side queue
 * that PollEvents reads in step. The accessors hand out references to parts owned here.
 */
#include "platform/sdl/SdlPlatform.h"

#include "engine/audio/NullAudioDevice.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlEventTranslator.h"
#include "platform/sdl/SdlFontLibrary.h"
#include "platform/sdl/SdlImGui.h"
#include "platform/sdl/SdlLog.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextMeasurer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <stdexcept>

namespace platform {

namespace {
constexpr const char* kModule = "SdlPlatform";
// The mouse id of posted pointer events, apart from real mice (0 and up) and touches (SDL_TOUCH_MOUSEID).
constexpr Uint32 kPostedMouseId = 0x4B4A4D00u;

// Recognises pointer events made by PostEvents by their mouse id. Posted keys and text answer
// false: they have no kept original and go through the translator like a device's.
bool IsPostedPointer(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEMOTION: return ev.motion.which == kPostedMouseId;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return ev.button.which == kPostedMouseId;
        case SDL_MOUSEWHEEL: return ev.wheel.which == kPostedMouseId;
        default: return false;
    }
}

// Any pointer id other than the right or middle mouse button, a touch included, becomes the left
// button.
Uint8 ButtonOfPointer(int pointerId) {
    switch (pointerId) {
        case engine::kPointerMouseRight: return SDL_BUTTON_RIGHT;
        case engine::kPointerMouseMiddle: return SDL_BUTTON_MIDDLE;
        default: return SDL_BUTTON_LEFT;
    }
}
}  // namespace

// Everything the window owns. The members held by value (fonts, silence, events, gui) exist from
// construction, so references to them can be given out before Init; the pointers are filled by
// Init and emptied by Shutdown.
struct SdlPlatform::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool imageReady = false;
    SdlFontLibrary fonts;
    std::unique_ptr<SdlTextMeasurer> text;
    std::unique_ptr<SdlRenderer> backend;
    std::unique_ptr<SdlAudioDevice> audio;
    engine::NullAudioDevice silence;
    std::unique_ptr<SdlServices> services;
    SdlEventTranslator events;
    SdlImGui gui;
    // Posted pointer events as they were made, in the order their SDL twins wait in the queue.
    std::deque<engine::PlatformEvent> posted;
    Uint32 postedButtons = 0;  // SDL button mask the posted pointer holds

    // Size in renderer pixels, which can exceed the window's size on a high-density screen.
    // Without a renderer it is 0x0.
    engine::PixelSize Drawable() const {
        int w = 0, h = 0;
        if (renderer) SDL_GetRendererOutputSize(renderer, &w, &h);
        return {w, h};
    }
    // The part of the window the game draws in; the engine's screen.
    FrameRect Frame() const {
        const engine::PixelSize d = Drawable();
        return PortraitFrame(d.width, d.height);
    }
    engine::PixelSize FrameSize() const {
        const FrameRect f = Frame();
        return {f.width, f.height};
    }
    engine::PixelSize Window() const {
        int w = 0, h = 0;
        if (window) SDL_GetWindowSize(window, &w, &h);
        return {w, h};
    }
};

SdlPlatform::SdlPlatform() : m_impl(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform() { Shutdown(); }

// Calling this on an open platform returns true and ignores the new options. A failure leaves the
// platform closed, with the reason in m_error.
bool SdlPlatform::Init(const SdlPlatformOptions& options) {
    if (m_open) return true;
    m_error.clear();
    if (options.width <= 0 || options.height <= 0) {
        m_error = "window size must be positive, got " + std::to_string(options.width) + "x" +
                  std::to_string(options.height);
        return false;
    }
    // Mesa's shader cache writes into $HOME; tests and CI runs should not.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    if (options.headless) {
        // The environment has to be set before SDL_Init, which picks the drivers. The last
        // argument decides who wins: 1 forces the offscreen video driver, 0 keeps an audio driver
        // the caller has already chosen.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a test may ask for "disk" to hear the mix
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Keeps SDL from sending a touch event as well for each mouse event, which would report one
    // click twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        m_error = std::string("SDL_Init failed: ") + SDL_GetError();
        return false;
    }
    Impl& s = *m_impl;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) {
        m_error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options.vsync && !options.headless) flags |= SDL_RENDERER_PRESENTVSYNC;
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    // Software drawing is the second choice, for machines where no accelerated renderer can be
    // made; only when both fail does Init give up.
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (!s.renderer) {
        m_error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        SDL_Quit();
        return false;
    }
    int imageFlags = IMG_Init(IMG_INIT_PNG);
    // Set whether or not PNG support loaded, because the flag just tells Shutdown to call
    // IMG_Quit.
    s.imageReady = true;
    if (!(imageFlags & IMG_INIT_PNG)) LogWarning(kModule, std::string("PNG support missing: ") + IMG_GetError());
    if (!s.fonts.Init()) LogWarning(kModule, "no fonts: text will not draw");

    std::string install;
    if (char* base = SDL_GetBasePath()) {
        install = base;
        SDL_free(base);
        while (!install.empty() && install.back() == '/') install.pop_back();
    }
    std::string dataError;
    std::string data = SdlServices::MakeDataFolder(options.dataDir, options.organization, options.application, dataError);
    if (data.empty()) {
        // Without a data folder the saves would land wherever the process happens to run: refuse to start.
        m_error = dataError;
        // Shutdown returns at once unless m_open is set. The parts not made yet are null pointers,
        // whose reset does nothing, and m_error is left alone, so the caller still reads the
        // reason.
        m_open = true;  // so that Shutdown undoes what is open so far
        Shutdown();
        return false;
    }
    std::string resources = SdlServices::FindResourcesFolder(options.resourcesDir, install);
    if (resources.empty()) LogWarning(kModule, "no resources folder found near " + install);

    {
        // The panel borrows the file of the default text face, so the fonts must be initialised
        // first. With no face found the path is empty and ImGui keeps its built-in font.
        const SdlFontLibrary::FaceFile* face = s.fonts.Resolve(engine::TextFace{});
        if (!s.gui.Init(s.window, s.renderer, face ? face->file : std::string()))
            LogWarning(kModule, "no editor panel on this renderer");
    }
    // The renderer backend is given references to the measurer and the fonts, so both are made
    // before it and must outlive it.
    s.text = std::make_unique<SdlTextMeasurer>(s.fonts);
    s.backend = std::make_unique<SdlRenderer>(s.renderer, *s.text, s.fonts, resources);
    Impl* impl = m_impl.get();
    // The services get a callback instead of a size, so each call measures the frame as it is
    // then, also after a resize. The captured pointer stays valid because Impl lives as long as
    // the platform object.
    s.services = std::make_unique<SdlServices>(data, install, resources, [impl] { return impl->FrameSize(); },
                                               options.safeArea);
    // Text input only flows while an input field asks for it (no IME popping up over the board).
    SDL_StopTextInput();

    if (options.audio) {
        s.audio = std::make_unique<SdlAudioDevice>(resources);
        std::string audioError;
        if (!s.audio->Open(audioError)) {
            LogWarning(kModule, "no sound, playing silently: " + audioError);
            // A null audio pointer is what makes Audio() hand out the silent device.
            s.audio.reset();
        }
    }
    LogInfo(kModule, "renderer " + s.backend->RendererName() + ", video " + SDL_GetCurrentVideoDriver() + ", " +
                         std::to_string(s.Drawable().width) + "x" + std::to_string(s.Drawable().height) +
                         (s.audio ? std::string(", audio ") + SDL_GetCurrentAudioDriver() : std::string(", silent")));
    m_open = true;
    return true;
}

// Does nothing when closed, so the destructor may call it after an explicit Shutdown. Users go
// before what they use: panel and backend before the renderer, renderer before the window, SDL
// itself last.
void SdlPlatform::Shutdown() {
    if (!m_open) return;
    Impl& s = *m_impl;
    s.gui.Shutdown();
    // Originals and held buttons must not carry over into a window opened by a later Init.
    s.posted.clear();
    s.postedButtons = 0;
    s.audio.reset();
    s.backend.reset();  // textures before their renderer
    s.text.reset();
    s.services.reset();
    s.fonts.Shutdown();
    if (s.imageReady) IMG_Quit();
    s.imageReady = false;
    SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    // A fresh translator, so no input state from this window reaches the next one.
    s.events = SdlEventTranslator{};
    SDL_Quit();
    m_open = false;
}

// Returns an empty list when closed. Posted pointers skip the translator and the shift below,
// since their kept originals are already in frame coordinates.
std::vector<engine::PlatformEvent> SdlPlatform::PollEvents() {
    std::vector<engine::PlatformEvent> out;
    if (!m_open) return out;
    Impl& s = *m_impl;
    // Positions from the window's corner to the frame's; a resized window reports its new frame.
    const FrameRect frame = s.Frame();
    const engine::PixelSize drawable = s.Drawable();
    const engine::PixelSize window = s.Window();
    const float left = static_cast<float>(frame.x);
    // The frame's y counts from the top while event positions count from the bottom, so this is
    // the gap under the frame: a drawable 1000 high with a frame at y 20 and 900 high gives 80.
    const float bottom = static_cast<float>(drawable.height - frame.y - frame.height);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        const bool posted = IsPostedPointer(ev);
        engine::PlatformEvent exact;
        if (posted) {
            if (s.posted.empty()) continue;  // posted before a Shutdown
            // Taken off before the panel sees the event. If the panel kept the event and its
            // original stayed queued, every later posted pointer would be paired with the wrong
            // one.
            exact = std::move(s.posted.front());
            s.posted.pop_front();
        }
        if (s.gui.Feed(ev)) continue;  // the editor panel's
        if (posted) {
            // The original's own time is replaced by the one on the queued SDL event, in line with
            // the device events around it.
            exact.timestampMs = ev.common.timestamp;
            out.push_back(std::move(exact));
            continue;
        }
        // Translate appends to the list, so the loop starts at the first new entry; starting at 0
        // would shift earlier events again.
        const size_t first = out.size();
        s.events.Translate(ev, window, drawable, out);
        for (size_t i = first; i < out.size(); ++i) {
            engine::PlatformEvent& e = out[i];
            using T = engine::PlatformEventType;
            if (e.type == T::PointerDown || e.type == T::PointerMove || e.type == T::PointerUp || e.type == T::Wheel) {
                e.position.x -= left;
                e.position.y -= bottom;
            }
            if (e.type == T::WindowResized) e.size = {frame.width, frame.height};
        }
    }
    return out;
}

// Does nothing when closed. Event types that are not input, and keys SDL has no code for, are
// skipped.
void SdlPlatform::PostEvents(const std::vector<engine::PlatformEvent>& events) {
    if (!m_open) return;
    Impl& s = *m_impl;
    const FrameRect frame = s.Frame();
    const engine::PixelSize drawable = s.Drawable();
    const engine::PixelSize window = s.Window();
    // Drawable to window scale: a 540 wide window with a 1080 wide drawable gives 0.5. An empty
    // drawable gives 1 and avoids a division by zero.
    const float sx = drawable.width > 0 ? static_cast<float>(window.width) / static_cast<float>(drawable.width) : 1.f;
    const float sy = drawable.height > 0 ? static_cast<float>(window.height) / static_cast<float>(drawable.height) : 1.f;
    const Uint32 windowId = SDL_GetWindowID(s.window);
    // The window pixel under a frame position (bottom-left, drawable pixels).
    auto pixel = [&](engine::Vector2 p, Sint32& x, Sint32& y) {
        // Adds the frame's offset, flips y to count from the top, then scales. With the frame at x
        // 100, y 0, 960 high and both scales 0.5, position (11, 900) becomes pixel (55, 30).
        x = static_cast<Sint32>(std::floor((p.x + static_cast<float>(frame.x)) * sx));
        y = static_cast<Sint32>(std::floor((static_cast<float>(frame.y + frame.height) - p.y) * sy));
    };
    for (const engine::PlatformEvent& e : events) {
        using T = engine::PlatformEventType;
        SDL_Event ev{};
        switch (e.type) {
            case T::PointerDown:
            case T::PointerUp: {
                const bool down = e.type == T::PointerDown;
                ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.windowID = windowId;
                ev.button.which = kPostedMouseId;
                ev.button.button = ButtonOfPointer(e.pointerId);
                ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                pixel(e.position, ev.button.x, ev.button.y);
                // Remembers which buttons the script holds, so that the moves posted after this
                // press carry them in their state as a real drag would.
                if (down) s.postedButtons |= SDL_BUTTON(ev.button.button);
                else s.postedButtons &= ~SDL_BUTTON(ev.button.button);
                break;
            }
            case T::PointerMove:
                ev.type = SDL_MOUSEMOTION;
                ev.motion.windowID = windowId;
                ev.motion.which = kPostedMouseId;
                ev.motion.state = s.postedButtons;
                pixel(e.position, ev.motion.x, ev.motion.y);
                break;
            case T::Wheel: {
                ev.type = SDL_MOUSEWHEEL;
                ev.wheel.windowID = windowId;
                ev.wheel.which = kPostedMouseId;
                ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
                ev.wheel.preciseX = e.delta.x;
                ev.wheel.preciseY = e.delta.y;
                // Whole steps for the panel: any turn is at least one.
                auto steps = [](float d) {
                    // Small turns would round away to nothing: 0.3 gives 1 and -0.3 gives -1,
                    // while 2.6 gives 3 and exactly 0 stays 0. The exact amounts travel in
                    // preciseX and preciseY.
                    if (d == 0.f) return 0;
                    const int n = static_cast<int>(std::lround(d));
                    return n != 0 ? n : (d > 0.f ? 1 : -1);
                };
                ev.wheel.x = steps(e.delta.x);
                ev.wheel.y = steps(e.delta.y);
                break;
            }
            case T::KeyDown:
            case T::KeyUp: {
                const SDL_Keycode sym = SdlEventTranslator::KeyToSdl(e.key);
                if (sym == SDLK_UNKNOWN) continue;
                ev.type = e.type == T::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
                ev.key.windowID = windowId;
                ev.key.state = e.type == T::KeyDown ? SDL_PRESSED : SDL_RELEASED;
                ev.key.repeat = e.repeat ? 1 : 0;
                ev.key.keysym.sym = sym;
                ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
                ev.key.keysym.mod = static_cast<Uint16>((e.shift ? KMOD_LSHIFT : 0) | (e.ctrl ? KMOD_LCTRL : 0) |
                                                        (e.alt ? KMOD_LALT : 0));
                break;
            }
            case T::TextInput: {
                // Committed text goes in as SDL's own text events, at most 31 bytes each, cut between
                // whole UTF-8 characters.
                size_t at = 0;
                while (at < e.text.size()) {
                    size_t end = std::min(e.text.size(), at + sizeof(ev.text.text) - 1);
                    while (end > at && end < e.text.size() && (static_cast<unsigned char>(e.text[end]) & 0xC0) == 0x80) --end;
                    SDL_Event text{};
                    text.type = SDL_TEXTINPUT;
                    text.text.windowID = windowId;
                    text.text.timestamp = SDL_GetTicks();
                    std::copy(e.text.begin() + static_cast<std::ptrdiff_t>(at), e.text.begin() + static_cast<std::ptrdiff_t>(end), text.text.text);
                    text.text.text[end - at] = '\0';
                    if (SDL_PushEvent(&text) != 1) LogWarning(kModule, std::string("typed text was lost: ") + SDL_GetError());
                    at = end;
                }
                // The pieces were pushed one by one above, so the shared push below, which would
                // send the still blank ev, is skipped.
                continue;
            }
            default:
                continue;  // only input is posted
        }
        const bool pointer = IsPostedPointer(ev);
        // Keeps one original per pointer event in the SDL queue, in the same order. If the push
        // fails, the original just added is at the back and is removed again, so the two queues
        // stay in step.
        if (pointer) s.posted.push_back(e);
        if (SDL_PushEvent(&ev) != 1) {
            LogWarning(kModule, std::string("an input event was lost: ") + SDL_GetError());
            if (pointer) s.posted.pop_back();
        }
    }
}

// Works before Init too, and the reference stays good across Shutdown, because the panel object is
// part of Impl.
SdlImGui& SdlPlatform::Gui() { return m_impl->gui; }

namespace {
// Stops callers of parts that exist only while the platform is open, where a null pointer would
// otherwise be dereferenced.
[[noreturn]] void NotOpen(const char* what) {
    throw std::logic_error(std::string("SdlPlatform::") + what + " before a successful Init");
}
}  // namespace

// The backend is destroyed by Shutdown, so the reference must not be kept past it; the same goes
// for the measurer and the services.
engine::RenderBackend& SdlPlatform::Renderer() {
    if (!m_open) NotOpen("Renderer");
    return *m_impl->backend;
}

SdlRenderer& SdlPlatform::SdlRendererBackend() {
    if (!m_open) NotOpen("SdlRendererBackend");
    return *m_impl->backend;
}

engine::TextMeasurer& SdlPlatform::TextMeasurer() {
    if (!m_open) NotOpen("TextMeasurer");
    return *m_impl->text;
}

// Never throws: before Init, after Shutdown, with audio switched off or after a failed open, the
// caller gets the silent device.
engine::AudioDevice& SdlPlatform::Audio() {
    if (m_open && m_impl->audio) return *m_impl->audio;
    return m_impl->silence;
}

engine::PlatformServices& SdlPlatform::Services() {
    if (!m_open) NotOpen("Services");
    return *m_impl->services;
}

SdlFontLibrary& SdlPlatform::Fonts() { return m_impl->fonts; }

// Empty while closed, unlike the accessors above that throw.
std::string SdlPlatform::RendererName() const { return m_open ? m_impl->backend->RendererName() : std::string(); }

// A closed platform or a size that is not positive is ignored without an error.
void SdlPlatform::SetWindowSize(int width, int height) {
    if (!m_open || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(m_impl->window, width, height);
}

// 0x0 while no window is open.
engine::PixelSize SdlPlatform::WindowSize() const { return m_impl->Window(); }

}  // namespace platform
