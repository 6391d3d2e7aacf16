/*
 * Holds typed text and IME changes in a queue on the engine's TextInput instance and releases them
 * once per frame. The feed calls append to m_queue; OnFrameBegin moves it into m_frame and replays
 * it onto m_composition, so calls made during a frame show up at the next one. Without an engine,
 * the feed calls drop their input and the getters return shared empty objects.
 */
#include "engine/ui/TextInput.h"

#include "engine/render/TextScript.h"

namespace engine {

namespace {
PlatformServices* g_platform = nullptr;
const std::vector<TextInput::Event> kNoEvents;
const TextInput::Composition kNoComposition;
}  // namespace

TextInput* TextInput::Instance() {
    Engine* engine = Engine::TryCurrent();
    return engine ? &engine->System<TextInput>() : nullptr;
}

void TextInput::FeedText(std::string_view utf8) {
    TextInput* self = Instance();
    if (!self || utf8.empty()) return;
    Event e;
    e.kind = Event::Kind::Commit;
    e.text = TextScripts::Sanitize(utf8);
    self->m_queue.push_back(std::move(e));
}

void TextInput::FeedComposition(std::string_view utf8, int cursor, int length) {
    TextInput* self = Instance();
    if (!self) return;
    Event e;
    e.kind = Event::Kind::Compose;
    e.text = TextScripts::Sanitize(utf8);
    int count = static_cast<int>(TextScripts::Decode(e.text).size());
    // Both values are clamped to the sanitized text: with 5 code points, a cursor of 9 becomes 5,
    // and a cursor of 3 with length 4 gets length 2.
    e.cursor = cursor < 0 ? 0 : (cursor > count ? count : cursor);
    e.length = length < 0 ? 0 : (e.cursor + length > count ? count - e.cursor : length);
    self->m_queue.push_back(std::move(e));
}

const std::vector<TextInput::Event>& TextInput::Events() {
    TextInput* self = Instance();
    return self ? self->m_frame : kNoEvents;
}

const TextInput::Composition& TextInput::composition() {
    TextInput* self = Instance();
    return self ? self->m_composition : kNoComposition;
}

void TextInput::SetPlatform(PlatformServices* platform) { g_platform = platform; }

void TextInput::Start(const ScreenRect& area) {
    if (TextInput* self = Instance()) self->m_active = true;
    if (g_platform) g_platform->StartTextInput(area);
}

void TextInput::Stop() {
    TextInput* self = Instance();
    if (self) {
        self->m_active = false;
        // Cleared at once, without waiting for the next frame.
        self->m_composition = {};
    }
    if (g_platform) g_platform->StopTextInput();
}

bool TextInput::active() {
    TextInput* self = Instance();
    return self && self->m_active;
}

void TextInput::OnFrameBegin() {
    m_frame = std::move(m_queue);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    m_queue.clear();
    for (const Event& e : m_frame) {
        if (e.kind == Event::Kind::Commit) {
            m_composition = {};
        } else {
            m_composition = {e.text, e.cursor, e.length};
        }
    }
}

}  // namespace engine
