/*
 * Turns a list of timed actions into platform events, one Feed per frame. Feed first lets the
 * actions already under way go on through Continue, then starts those that have come due through
 * Begin, which sends the opening events and stores a copy in m_active if something is still to
 * follow. The two lists are the whole state: m_next walks the script and never goes back, m_active
 * holds presses and drags not yet released. Pointer, wheel and key events leave through m_sink,
 * while typed text bypasses it and goes to m_typer or the engine's text input.
 */
#include "app/ScriptPlayer.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/TextInput.h"

#include <algorithm>
#include <cctype>

namespace app {

using engine::Input;
using engine::Key;
using engine::Vector2;

namespace {

// Every pointer event of a script carries this one id, so a script has a single finger: a tap that
// overlaps a drag shares the drag's pointer.
constexpr int kScriptPointer = engine::kPointerMouseLeft;

// World positions are taken on the z = 0 plane and converted anew at each call. If the camera
// moves during a drag, its ends follow the world points, and a tap's release can land on other
// pixels than its press.
Vector2 ToScreen(const ScriptAction& a, float x, float y) {
    if (!a.world) return {x, y};
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::Warning("script: no main camera for a world position; using it as screen pixels");
        return {x, y};
    }
    engine::Vector3 s = cam->WorldToScreenPoint({x, y, 0.f});
    return {s.x, s.y};
}

// Takes the name by value, as it is lowercased in place. The cast to unsigned char matters:
// tolower on a negative char is undefined.
Key KeyFromName(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (name == "back" || name == "escape") return Key::Back;
    if (name == "enter" || name == "return") return Key::Enter;
    if (name == "space") return Key::Space;
    if (name == "left") return Key::Left;
    if (name == "right") return Key::Right;
    if (name == "up") return Key::Up;
    if (name == "down") return Key::Down;
    if (name == "backspace") return Key::Backspace;
    // Counts from Key::A, so "c" gives Key::A + 2. This needs the letters of Key to be consecutive
    // and in order; the digits below need the same from Key::Num0.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (name[0] - '0'));
    return Key::Unknown;
}

engine::PlatformEvent Pointer(engine::PlatformEventType type, Vector2 at, bool pressed) {
    engine::PlatformEvent e;
    e.type = type;
    e.pointerId = kScriptPointer;
    e.position = at;
    e.pressed = pressed;
    return e;
}

engine::PlatformEvent KeyEvent(Key key, bool down) {
    engine::PlatformEvent e;
    e.type = down ? engine::PlatformEventType::KeyDown : engine::PlatformEventType::KeyUp;
    e.key = key;
    return e;
}

// The sink used when the caller gives none. Event types without a case here are dropped.
void FeedInput(const engine::PlatformEvent& e) {
    using T = engine::PlatformEventType;
    switch (e.type) {
        case T::PointerDown: Input::FeedPointerDown(e.pointerId, e.position); break;
        case T::PointerMove: Input::FeedPointerMove(e.pointerId, e.position); break;
        case T::PointerUp: Input::FeedPointerUp(e.pointerId, e.position); break;
        case T::Wheel: Input::FeedWheel(e.delta); break;
        case T::KeyDown: Input::FeedKey(e.key, true); break;
        case T::KeyUp: Input::FeedKey(e.key, false); break;
        default: break;
    }
}

}  // namespace

ScriptPlayer::ScriptPlayer(InputScript script, Sink sink) : m_script(std::move(script)), m_sink(std::move(sink)) {
    // An empty std::function throws when called, so filling the gap here lets Send call the sink
    // unchecked.
    if (!m_sink) m_sink = FeedInput;
}

void ScriptPlayer::Send(engine::PlatformEvent e) { m_sink(e); }

void ScriptPlayer::Feed(long long frame, double time) {
    // Actions already running go first, so a tap's release lands before a following press.
    for (size_t i = 0; i < m_active.size();) {
        // Erasing moves the next action into slot i, so i advances only when the action stays.
        if (Continue(m_active[i], frame, time)) m_active.erase(m_active.begin() + static_cast<long>(i));
        else ++i;
    }
    while (m_next < m_script.actions.size()) {
        const ScriptAction& a = m_script.actions[m_next];
        // Both tests use "at or after", so an action still starts when its exact frame or time was
        // passed over. The small margin covers rounding: frame times that add up to 0.9999999999
        // count as 1.0.
        bool due = a.due == ScriptAction::Due::Frame ? frame >= a.frame : time + 1e-9 >= a.time;
        // Actions start strictly in script order: one that is not due yet holds back all those
        // after it, even if their own time has come.
        if (!due) break;
        Begin(a, frame, time);
        ++m_next;
    }
}

void ScriptPlayer::Begin(const ScriptAction& a, long long frame, double time) {
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
        case ScriptAction::Kind::Drag: {
            Vector2 p = ToScreen(a, a.x, a.y);
            // The move comes first, so the pointer is already at the spot when the press arrives.
            Send(Pointer(engine::PlatformEventType::PointerMove, p, false));
            Send(Pointer(engine::PlatformEventType::PointerDown, p, true));
            break;
        }
        case ScriptAction::Kind::Wheel: {
            Vector2 p = a.hasPosition ? ToScreen(a, a.x, a.y)
                                      : Vector2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
            Send(Pointer(engine::PlatformEventType::PointerMove, p, false));
            engine::PlatformEvent wheel = Pointer(engine::PlatformEventType::Wheel, p, false);
            wheel.delta = {0.f, a.wheel};
            Send(wheel);
            return;  // nothing to finish
        }
        case ScriptAction::Kind::Key: {
            Key k = KeyFromName(a.key);
            if (k == Key::Unknown) {
                // Returning here keeps the key out of m_active, so no release is sent for a press
                // that never happened.
                engine::Log::Warning("script line " + std::to_string(a.line) + ": unknown key \"" + a.key + "\"");
                return;
            }
            Send(KeyEvent(k, true));
            break;
        }
        case ScriptAction::Kind::Type:
            if (m_typer) m_typer(a.text);
            else engine::TextInput::FeedText(a.text);
            return;  // nothing to finish
    }
    // Only taps, drags and known keys get here. Feed has already passed over m_active for this
    // frame, so their first Continue comes with the next Feed.
    m_active.push_back({a, frame, time, 0});
}

bool ScriptPlayer::Continue(Active& act, long long frame, double time) {
    const ScriptAction& a = act.action;
    ++act.step;
    switch (a.kind) {
        case ScriptAction::Kind::Tap:
            Send(Pointer(engine::PlatformEventType::PointerUp, ToScreen(a, a.x, a.y), false));
            return true;
        case ScriptAction::Kind::Key:
            Send(KeyEvent(KeyFromName(a.key), false));
            return true;
        case ScriptAction::Kind::Drag: {
            // Progress follows time, not frames: a 0.5 s drag begun at 2.0 is halfway at 2.25. A
            // long frame can overshoot, so t is capped at 1 and the last move and the release go
            // out in the same Feed.
            double t = (time - act.startTime) / a.duration;
            (void)frame;
            if (t > 1.0) t = 1.0;
            Vector2 from = ToScreen(a, a.x, a.y), to = ToScreen(a, a.x2, a.y2);
            Vector2 p = from + (to - from) * static_cast<float>(t);
            Send(Pointer(engine::PlatformEventType::PointerMove, p, true));
            if (t >= 1.0) {
                Send(Pointer(engine::PlatformEventType::PointerUp, to, false));
                return true;
            }
            return false;
        }
        case ScriptAction::Kind::Wheel:
        case ScriptAction::Kind::Type:
            return true;
    }
    return true;
}

}  // namespace app
