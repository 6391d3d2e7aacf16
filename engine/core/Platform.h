// What the engine needs from the device: raw input events and a few facts and folders. The SDL layer
// (platform/sdl) implements it; nothing here names SDL. Positions are pixels from the BOTTOM-LEFT corner
// of the drawable area, x right, y up.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A rectangle in screen pixels, origin at the bottom-left; (x, y) is its bottom-left corner.
struct ScreenRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

    float Left() const { return x; }
    float Right() const { return x + width; }
    float Bottom() const { return y; }
    float Top() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Empty() const { return width <= 0.f || height <= 0.f; }

    // The overlap of two rectangles; empty (zero size) when they do not meet.
    static ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
        float l = a.x > b.x ? a.x : b.x;
        float r = a.Right() < b.Right() ? a.Right() : b.Right();
        float bo = a.y > b.y ? a.y : b.y;
        float t = a.Top() < b.Top() ? a.Top() : b.Top();
        if (r <= l || t <= bo) return {l, bo, 0.f, 0.f};
        return {l, bo, r - l, t - bo};
    }

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Engine key codes. Escape on a desktop and the Android back button are both Key::Back, the key that
// cancels the topmost page.
enum class Key {
    Unknown,
    Back,
    Enter,
    Space,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
};

// Mouse buttons report as pointers with negative ids, touch fingers with ids from 0 in the order they
// came down (an id is reused once its finger is up).
inline constexpr int kPointerMouseLeft = -1;
inline constexpr int kPointerMouseRight = -2;
inline constexpr int kPointerMouseMiddle = -3;

enum class PlatformEventType {
    PointerDown,
    PointerMove,     // also mouse hover with no button held (pressed == false)
    PointerUp,
    PointerCancel,   // the OS took the touch away
    Wheel,
    KeyDown,
    KeyUp,
    TextInput,       // committed text (UTF-8)
    TextEditing,     // IME composition in progress: text, cursor, selection length
    WindowResized,   // new drawable size in pixels
    AppPause,        // going to the background: save now, the process may die
    AppResume,
    Quit,
};

struct PlatformEvent {
    PlatformEventType type = PlatformEventType::Quit;
    uint32_t timestampMs = 0;

    // Pointer events.
    int pointerId = 0;
    bool isTouch = false;
    bool pressed = false;           // for PointerMove: a button or finger is down
    Vector2 position{0.f, 0.f};     // bottom-left pixels
    Vector2 delta{0.f, 0.f};        // pointer move delta (y up) or wheel steps (y up = away from the user)

    // Key events.
    Key key = Key::Unknown;
    bool repeat = false;
    bool shift = false, ctrl = false, alt = false;

    // Text input and composition.
    std::string text;
    int editCursor = 0;
    int editLength = 0;

    // WindowResized.
    PixelSize size;
};

// Facts and folders of the device. Folders end without a separator.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;

    // Where the game may write (saves, preference store); created if missing.
    virtual std::string DataFolder() const = 0;
    // Where the executable is installed (read-only).
    virtual std::string InstallFolder() const = 0;
    // Root of the resources loaded by resource path ("Sprite/pin.svg" -> ResourcesFolder()/Sprite/pin.svg).
    virtual std::string ResourcesFolder() const = 0;
    // Languages the user prefers, best first, as "en", "pt-BR", "zh-Hant-TW"; never empty ("en" at worst).
    virtual std::vector<std::string> PreferredLocales() const = 0;
    virtual std::string OsName() const = 0;
    virtual std::string DeviceModel() const = 0;
    virtual PixelSize ScreenSize() const = 0;
    // The part of the screen not covered by notches and system bars, bottom-left pixels.
    virtual ScreenRect SafeArea() const = 0;
    // Text entry for input fields: shows the on-screen keyboard or places the IME candidate window near
    // `area`; TextInput/TextEditing events flow while it is on.
    virtual void StartTextInput(const ScreenRect& area) = 0;
    virtual void StopTextInput() = 0;
};

}  // namespace engine
