/*
 * Turns one SDL event at a time into at most one engine event, appended to the caller's list.
 * Mouse positions arrive in window units and are scaled to drawable pixels, while finger positions
 * arrive as fractions of the window; both are flipped so that y grows upward. The only state kept
 * between calls is the table of fingers now down, so events must be passed in the order SDL
 * delivers them. The key mapping is stateless and works in both directions.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include <SDL.h>

namespace platform {

using engine::Key;
using engine::PlatformEvent;
using engine::PlatformEventType;

namespace {

// Factors from window units to drawable pixels, plus the drawable's height for flipping y.
struct Scale {
    float x = 1.f, y = 1.f;
    float height = 0.f;
};

// A 400x800 window with an 800x1600 drawable gives factors of 2 and a height of 1600. A zero size
// on either side, as a window may briefly report, leaves that factor at 1 and avoids a division by
// zero.
Scale ScaleOf(engine::PixelSize window, engine::PixelSize drawable) {
    Scale s;
    if (window.width > 0 && drawable.width > 0) s.x = static_cast<float>(drawable.width) / static_cast<float>(window.width);
    if (window.height > 0 && drawable.height > 0)
        s.y = static_cast<float>(drawable.height) / static_cast<float>(window.height);
    s.height = static_cast<float>(drawable.height);
    return s;
}

// A mouse position names a pixel; the engine gets that pixel's centre, y from the bottom.
engine::Vector2 MousePosition(int x, int y, const Scale& s) {
    // With factors of 2 and a height of 1600, the top-left mouse position (0, 0) becomes (1,
    // 1599).
    return {(static_cast<float>(x) + 0.5f) * s.x, s.height - (static_cast<float>(y) + 0.5f) * s.y};
}

// Any button other than right and middle, the side buttons included, counts as the left one.
int PointerIdOfButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_RIGHT: return engine::kPointerMouseRight;
        case SDL_BUTTON_MIDDLE: return engine::kPointerMouseMiddle;
        default: return engine::kPointerMouseLeft;
    }
}

void SetModifiers(PlatformEvent& e, Uint16 mod) {
    // Each KMOD mask here covers both the left and the right key.
    e.shift = (mod & KMOD_SHIFT) != 0;
    e.ctrl = (mod & KMOD_CTRL) != 0;
    e.alt = (mod & KMOD_ALT) != 0;
}

}  // namespace

// Letters, digits and F1 to F12 are mapped by their offset in the range, so SDLK_c becomes Key::A
// + 2. This needs the engine's enumerators to be consecutive and in the same order as SDL's. Keys
// not listed, such as the keypad digits, give Key::Unknown.
Key SdlEventTranslator::KeyFromSdl(int32_t keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (keycode - SDLK_F1));
    switch (keycode) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_DELETE: return Key::Delete;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_HOME: return Key::Home;
        case SDLK_END: return Key::End;
        case SDLK_PAGEUP: return Key::PageUp;
        case SDLK_PAGEDOWN: return Key::PageDown;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftCtrl;
        case SDLK_RCTRL: return Key::RightCtrl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        default: return Key::Unknown;
    }
}

// Where two SDL keys share one engine key, the main one is returned: Escape for Back and Return
// for Enter, not the Android back button or the keypad's Enter. A key added to KeyFromSdl needs
// its counterpart here.
int32_t SdlEventTranslator::KeyToSdl(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return SDLK_a + (k - static_cast<int>(Key::A));
    if (key >= Key::Num0 && key <= Key::Num9) return SDLK_0 + (k - static_cast<int>(Key::Num0));
    if (key >= Key::F1 && key <= Key::F12) return SDLK_F1 + (k - static_cast<int>(Key::F1));
    switch (key) {
        case Key::Back: return SDLK_ESCAPE;
        case Key::Enter: return SDLK_RETURN;
        case Key::Space: return SDLK_SPACE;
        case Key::Backspace: return SDLK_BACKSPACE;
        case Key::Delete: return SDLK_DELETE;
        case Key::Tab: return SDLK_TAB;
        case Key::Left: return SDLK_LEFT;
        case Key::Right: return SDLK_RIGHT;
        case Key::Up: return SDLK_UP;
        case Key::Down: return SDLK_DOWN;
        case Key::Home: return SDLK_HOME;
        case Key::End: return SDLK_END;
        case Key::PageUp: return SDLK_PAGEUP;
        case Key::PageDown: return SDLK_PAGEDOWN;
        case Key::LeftShift: return SDLK_LSHIFT;
        case Key::RightShift: return SDLK_RSHIFT;
        case Key::LeftCtrl: return SDLK_LCTRL;
        case Key::RightCtrl: return SDLK_RCTRL;
        case Key::LeftAlt: return SDLK_LALT;
        case Key::RightAlt: return SDLK_RALT;
        default: return SDLK_UNKNOWN;
    }
}

// Only a landing finger passes create as true; for the others an unknown finger yields -1 and the
// table stays as it is.
int SdlEventTranslator::FingerId(int64_t sdlFinger, bool create) {
    if (auto it = m_fingers.find(sdlFinger); it != m_fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest id no finger holds now.
    int id = 0;
    // The table is ordered by SDL's finger id, not by pointer id, so each raise of the candidate
    // starts the scan again. With 0 and 2 in use, 0 is found taken, 1 is free, and the new finger
    // gets 1.
    for (bool taken = true; taken; ) {
        taken = false;
        for (const auto& [finger, used] : m_fingers) {
            if (used == id) {
                taken = true;
                ++id;
                break;
            }
        }
    }
    m_fingers[sdlFinger] = id;
    return id;
}

// Cases that break reach the push at the end; cases that return drop the event and append nothing.
void SdlEventTranslator::Translate(const SDL_Event& ev, engine::PixelSize window, engine::PixelSize drawable,
                                   std::vector<PlatformEvent>& out) {
    const Scale s = ScaleOf(window, drawable);
    PlatformEvent e;
    e.timestampMs = ev.common.timestamp;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL made this mouse event from a touch, and the finger event already reports it.
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? PlatformEventType::PointerDown : PlatformEventType::PointerUp;
            e.pointerId = PointerIdOfButton(ev.button.button);
            e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            e.position = MousePosition(ev.button.x, ev.button.y, s);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            e.type = PlatformEventType::PointerMove;
            // An engine event carries one pointer id, so with several buttons held the left wins,
            // then the right, then the middle. Plain hovering also uses the left id, and pressed
            // tells it apart from a drag.
            if (ev.motion.state & SDL_BUTTON_LMASK) e.pointerId = engine::kPointerMouseLeft;
            else if (ev.motion.state & SDL_BUTTON_RMASK) e.pointerId = engine::kPointerMouseRight;
            else if (ev.motion.state & SDL_BUTTON_MMASK) e.pointerId = engine::kPointerMouseMiddle;
            else e.pointerId = engine::kPointerMouseLeft;
            e.pressed = (ev.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK | SDL_BUTTON_MMASK)) != 0;
            e.position = MousePosition(ev.motion.x, ev.motion.y, s);
            // Movement is scaled like positions but without the half-pixel offset, and y is
            // negated because SDL counts it downward.
            e.delta = {static_cast<float>(ev.motion.xrel) * s.x, -static_cast<float>(ev.motion.yrel) * s.y};
            break;
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return;
            e.type = PlatformEventType::Wheel;
            e.pointerId = engine::kPointerMouseLeft;
            // With natural scrolling SDL reports the wheel values reversed, and the sign change
            // restores the usual direction.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            e.delta = {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip};
            int mx = 0, my = 0;
            // The wheel's position is taken from SDL's current mouse state, which uses the same
            // window units as the button events.
            SDL_GetMouseState(&mx, &my);
            e.position = MousePosition(mx, my, s);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The opposite case to the check on mouse events: a touch SDL made from the mouse,
            // which is already reported as a mouse event.
            if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            bool down = ev.type == SDL_FINGERDOWN;
            int id = FingerId(ev.tfinger.fingerId, down);
            if (id < 0) return;  // motion or lift of a finger we never saw land
            e.type = down ? PlatformEventType::PointerDown
                          : (ev.type == SDL_FINGERUP ? PlatformEventType::PointerUp : PlatformEventType::PointerMove);
            e.pointerId = id;
            e.isTouch = true;
            e.pressed = ev.type != SDL_FINGERUP;
            float w = static_cast<float>(drawable.width), h = static_cast<float>(drawable.height);
            // Finger coordinates run from 0 to 1 across the window, so they are multiplied by the
            // drawable's size directly. A touch at (0.25, 0.25) on 800x1600 lands at (200, 1200).
            e.position = {ev.tfinger.x * w, (1.f - ev.tfinger.y) * h};
            e.delta = {ev.tfinger.dx * w, -ev.tfinger.dy * h};
            // The id is released only after the lift event has taken it; the next finger to land
            // may then reuse it.
            if (ev.type == SDL_FINGERUP) m_fingers.erase(ev.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = ev.type == SDL_KEYDOWN ? PlatformEventType::KeyDown : PlatformEventType::KeyUp;
            e.key = KeyFromSdl(ev.key.keysym.sym);
            e.repeat = ev.key.repeat != 0;
            SetModifiers(e, ev.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            e.type = PlatformEventType::TextInput;
            e.text = ev.text.text;
            break;
        case SDL_TEXTEDITING:
            e.type = PlatformEventType::TextEditing;
            e.text = ev.edit.text;
            e.editCursor = ev.edit.start;
            e.editLength = ev.edit.length;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this one for every change of size, whether by the user or by the program.
            // Taking SDL_WINDOWEVENT_RESIZED as well would report a user's resize twice.
            if (ev.window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return;
            e.type = PlatformEventType::WindowResized;
            // The size is the drawable's as passed in, since the event's own numbers are in window
            // units.
            e.size = drawable;
            break;
        // The pause goes out before the app leaves the screen, and the resume only once it is
        // fully back.
        case SDL_APP_WILLENTERBACKGROUND:
            e.type = PlatformEventType::AppPause;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            e.type = PlatformEventType::AppResume;
            break;
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            e.type = PlatformEventType::Quit;
            break;
        default:
            return;
    }
    out.push_back(std::move(e));
}

}  // namespace platform
