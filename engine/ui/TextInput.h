// Typed text for input fields. Key presses go through Input; committed text and the IME's composition
// come here, because a key is not a character (a Chinese syllable is many keys and one commit, a dead key
// is one key and no character).
//
// The app glue calls the feed functions from the platform's events:
//   PlatformEventType::TextInput   -> TextInput::FeedText(e.text)
//   PlatformEventType::TextEditing -> TextInput::FeedComposition(e.text, e.editCursor, e.editLength)
// and hands over the platform once: TextInput::SetPlatform(&services), so that focusing a field shows
// the on-screen keyboard (StartTextInput) and leaving it hides it again.
//
// Like Input, what is fed applies at the start of the next frame: during the frame, Events() lists the
// commits and composition changes in the order they came, and composition() is the composition after
// the last of them. Tests feed the same calls to type into a field.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Platform.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class TextInput : public EngineSystem {
public:
    // Right after Input (-1000) and the event system (-990): a press that focuses a field comes first.
    static constexpr int kOrder = -985;

    struct Composition {
        std::string text;  // UTF-8, not yet committed; empty when nothing is being composed
        int cursor = 0;    // in code points from the composition's start
        int length = 0;    // code points selected inside the composition
        friend bool operator==(const Composition&, const Composition&) = default;
    };

    struct Event {
        enum class Kind { Commit, Compose };
        Kind kind = Kind::Commit;
        std::string text;  // the committed text, or the composition's text
        int cursor = 0;
        int length = 0;
    };

    // ---- feeding (the platform glue) ----
    // Committed UTF-8; malformed bytes become U+FFFD. A commit also ends any composition.
    static void FeedText(std::string_view utf8);
    // The IME's composition so far; an empty text ends it without a commit (the player cancelled).
    static void FeedComposition(std::string_view utf8, int cursor, int length);

    // ---- per-frame state ----
    static const std::vector<Event>& Events();
    static const Composition& composition();

    // ---- the keyboard ----
    // Not owned; null: no platform (tests), the calls below only track the state.
    static void SetPlatform(PlatformServices* platform);
    // Shows the keyboard / places the IME window near `area` (screen pixels).
    static void Start(const ScreenRect& area);
    static void Stop();
    static bool active();

    // The running engine's instance (created on first use); null without an engine.
    static TextInput* Instance();

    void OnFrameBegin() override;

private:
    std::vector<Event> m_queue;
    std::vector<Event> m_frame;
    Composition m_composition;
    bool m_active = false;
};

}  // namespace engine
