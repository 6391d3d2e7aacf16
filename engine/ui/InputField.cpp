/*
 * Edits a line or block of UTF-8 text and shows it through a Text label. Update feeds committed
 * text, compositions and keys into Insert, Backspace and their like, which change m_text, mark the
 * display dirty and notify listeners; UpdateDisplay then rebuilds the label. Caret and anchor are
 * byte offsets into m_text, while public positions count code points. Three kinds of offset meet
 * here: text, display (composition inserted or password masked) and shown (the scrolled part in
 * the label). Listeners may destroy the field, so callers hold a Ref to it and test that before
 * going on.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMeasurer.h"
#include "engine/render/TextScript.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Which field has the keyboard, per engine (a new engine starts with none).
struct InputFieldFocus : EngineSystem {
    static constexpr int kOrder = 10000;
    Ref<InputField> focused;
    long long backFrame = -1;
};

// Only focusing makes the state; reading it never does (nor does a field dying with its engine).
InputFieldFocus* FocusState(bool create = false) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    return create ? &engine->System<InputFieldFocus>() : engine->FindSystem<InputFieldFocus>();
}

constexpr float kRepeatDelay = 0.5f;
constexpr float kRepeatInterval = 0.05f;

// UTF-8 bytes of the form 10xxxxxx continue a character. Cutting before one would split it, so
// caret steps and trims go through the boundary helpers below.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t NextBoundary(const std::string& s, size_t pos) {
    if (pos >= s.size()) return s.size();
    ++pos;
    while (pos < s.size() && IsContinuation(s[pos])) ++pos;
    return pos;
}

// Steps back one byte, then over continuation bytes to the lead byte. In a text ending with a
// two-byte character, the end moves back by 2.
size_t PrevBoundary(const std::string& s, size_t pos) {
    if (pos == 0) return 0;
    pos = std::min(pos, s.size()) - 1;
    while (pos > 0 && IsContinuation(s[pos])) --pos;
    return pos;
}

// Counts the bytes that start a character, so `from` and `to` should lie on character boundaries.
int CountCodePoints(const std::string& s, size_t from = 0, size_t to = std::string::npos) {
    to = std::min(to, s.size());
    int n = 0;
    for (size_t i = from; i < to; ++i) n += !IsContinuation(s[i]);
    return n;
}

// An index past the last character gives the end of the string, which is how callers may pass too
// large a position.
size_t ByteOffsetOf(const std::string& s, int index) {
    size_t pos = 0;
    for (int i = 0; i < index && pos < s.size(); ++i) pos = NextBoundary(s, pos);
    return pos;
}

TextMeasurer* FieldMeasurer() {
    Engine* engine = Engine::TryCurrent();
    UISystem* ui = engine ? engine->FindSystem<UISystem>() : nullptr;
    return ui ? ui->textMeasurer() : nullptr;
}

bool Shift() { return Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift); }
bool Ctrl() { return Input::GetKey(Key::LeftCtrl) || Input::GetKey(Key::RightCtrl); }

}  // namespace

InputField* InputField::Focused() {
    InputFieldFocus* state = FocusState();
    return state ? state->focused.Get() : nullptr;
}

bool InputField::HandledBackThisFrame() {
    InputFieldFocus* state = FocusState();
    // Comparing frame numbers lets the mark expire by itself on the next frame; -1 means no Back
    // was handled yet.
    return state && state->backFrame >= 0 && state->backFrame == Time::frameCount();
}

void InputField::SetTextComponent(Text* t) {
    m_textComponent = t;
    m_dirty = true;
}

void InputField::SetPlaceholder(Graphic* g) {
    m_placeholder = g;
    m_dirty = true;
}

void InputField::SetCharacterLimit(int n) {
    m_characterLimit = n < 0 ? 0 : n;
    // The cut falls on a character boundary. Caret and anchor are pulled back to the new end
    // before listeners are told, as they might lie beyond it.
    if (m_characterLimit > 0 && CountCodePoints(m_text) > m_characterLimit) {
        m_text.resize(ByteOffsetOf(m_text, m_characterLimit));
        m_caret = std::min(m_caret, m_text.size());
        m_anchor = std::min(m_anchor, m_text.size());
        Changed();
    }
}

void InputField::SetLineType(LineType t) {
    m_lineType = t;
    if (Text* label = m_textComponent.Get()) label->SetWrap(t != LineType::SingleLine);
    m_dirty = true;
}

void InputField::SetText(const std::string& text) {
    std::string before = m_text;
    SetTextWithoutNotify(text);
    // Compares the filtered result, not the argument: setting \"12a\" on an integer field that
    // holds \"12\" notifies nobody.
    if (m_text != before) onValueChanged.Invoke(m_text);
}

void InputField::SetTextWithoutNotify(const std::string& text) {
    // The text is replaced as a whole, so nothing stands before or after it for the filter; a room
    // of -1 means no limit.
    m_text = Filter(text, "", "", m_characterLimit > 0 ? m_characterLimit : -1);
    m_composition = {};
    m_caret = m_anchor = m_text.size();
    m_dirty = true;
    UpdateDisplay();
}

int InputField::caretPosition() const { return CountCodePoints(m_text, 0, m_caret); }

// Moving the caret also drops the selection. To select a range from code, set the caret first and
// the anchor second.
void InputField::SetCaretPosition(int index) {
    m_caret = ByteOffsetOf(m_text, std::max(0, index));
    m_anchor = m_caret;
    m_dirty = true;
    ResetBlink();
}

int InputField::selectionAnchorPosition() const { return CountCodePoints(m_text, 0, m_anchor); }

void InputField::SetSelectionAnchorPosition(int index) {
    m_anchor = ByteOffsetOf(m_text, std::max(0, index));
    m_dirty = true;
}

void InputField::SelectAll() {
    m_anchor = 0;
    m_caret = m_text.size();
    m_dirty = true;
}

std::string InputField::SelectedText() const {
    size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    return m_text.substr(a, b - a);
}

// ---- focus ----

void InputField::ActivateInputField() {
    // Another focused field is ended before this one takes over. Its Stop would otherwise come
    // after the Start below and end the text input just begun.
    if (m_focused || !IsInteractable()) return;
    if (InputField* other = Focused(); other && other != this) other->DeactivateInputField();
    if (InputFieldFocus* state = FocusState(true)) state->focused = this;
    m_focused = true;
    m_composition = {};
    m_caret = m_anchor = m_text.size();
    m_repeatKey = Key::Unknown;
    // Text input is told where the text stands: the label's rectangle, or the field's own when
    // there is no label.
    RectTransform* rt = m_textComponent ? m_textComponent->rectTransform() : dynamic_cast<RectTransform*>(&transform());
    TextInput::Start(rt ? rt->GetScreenRect() : ScreenRect{});
    m_dirty = true;
    ResetBlink();
}

void InputField::DeactivateInputField() {
    // Leaving at once when not focused makes onEndEdit fire once per editing session. The event
    // comes last, after focus, selection and display are settled, because a listener may focus the
    // field again or destroy it.
    if (!m_focused) return;
    m_focused = false;
    m_composition = {};
    m_anchor = m_caret;
    m_repeatKey = Key::Unknown;
    m_selectingWithPointer = false;
    if (Focused() == this) {
        FocusState()->focused.Reset();
        TextInput::Stop();
    }
    m_dirty = true;
    UpdateDisplay();
    onEndEdit.Invoke(m_text);
}

// ---- editing ----

std::string InputField::Filter(const std::string& typed, const std::string& before, const std::string& after,
                               int room) const {
    // Keeps the typed characters that fit between `before` and `after`, up to `room` of them;
    // rejected ones use up no room. In a decimal field \"1.2.3\" becomes \"1.23\", because the
    // second point finds one already in `sofar`.
    std::string out;
    int taken = 0;
    for (const CodePoint& cp : TextScripts::Decode(typed)) {
        if (room >= 0 && taken >= room) break;
        char32_t c = cp.value;
        if (c == '\n') {
            if (m_lineType != LineType::MultiLineNewline) continue;
        } else if (c < 0x20 || c == 0x7F) {
            continue;  // control characters (a pasted tab, a carriage return) never enter the text
        }
        std::string sofar = before + out;
        switch (m_contentType) {
            case ContentType::IntegerNumber:
            case ContentType::DecimalNumber: {
                bool digit = c >= '0' && c <= '9';
                // A minus is taken only as the very first character, and not in front of another
                // minus.
                bool minus = c == '-' && sofar.empty() && (after.empty() || after.front() != '-');
                bool dot = m_contentType == ContentType::DecimalNumber && c == '.' &&
                           sofar.find('.') == std::string::npos && after.find('.') == std::string::npos;
                if (!digit && !minus && !dot) continue;
                break;
            }
            case ContentType::Alphanumeric:
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
                break;
            case ContentType::Standard:
            case ContentType::Password:
                break;
        }
        TextScripts::AppendUtf8(out, c);
        ++taken;
    }
    return out;
}

void InputField::Changed() {
    m_dirty = true;
    ResetBlink();
    onValueChanged.Invoke(m_text);
}

// Removes the selection without notifying, so that replacing it with typed text raises one change
// event instead of two. The caller has to call Changed when this returns true.
bool InputField::DeleteSelectionQuiet() {
    if (m_anchor == m_caret) return false;
    size_t a = std::min(m_anchor, m_caret), b = std::max(m_anchor, m_caret);
    m_text.erase(a, b - a);
    m_caret = m_anchor = a;
    return true;
}

void InputField::Insert(const std::string& typed) {
    if (m_readOnly) return;
    bool deleted = DeleteSelectionQuiet();
    // Room is counted after the selection is gone: with a limit of 5 and \"ell\" selected in
    // \"hello\", two characters remain and three may come in.
    int room = m_characterLimit > 0 ? std::max(0, m_characterLimit - CountCodePoints(m_text)) : -1;
    std::string accepted = Filter(typed, m_text.substr(0, m_caret), m_text.substr(m_caret), room);
    if (!accepted.empty()) {
        m_text.insert(m_caret, accepted);
        m_caret += accepted.size();
        m_anchor = m_caret;
    }
    // A removed selection is a change even when the filter refused all the typed text.
    if (deleted || !accepted.empty()) Changed();
}

void InputField::Backspace() {
    if (m_readOnly) return;
    if (DeleteSelectionQuiet()) {
        Changed();
        return;
    }
    if (m_caret == 0) return;
    size_t from = PrevBoundary(m_text, m_caret);
    m_text.erase(from, m_caret - from);
    m_caret = m_anchor = from;
    Changed();
}

void InputField::ForwardDelete() {
    if (m_readOnly) return;
    if (DeleteSelectionQuiet()) {
        Changed();
        return;
    }
    if (m_caret >= m_text.size()) return;
    size_t to = NextBoundary(m_text, m_caret);
    m_text.erase(m_caret, to - m_caret);
    m_anchor = m_caret;
    Changed();
}

// Moves by one character, or collapses a selection without a further step. With `extend` the
// anchor stays, so the selection grows or shrinks at the caret's end.
void InputField::MoveCaret(int direction, bool extend) {
    if (!extend && HasSelection()) {
        // An arrow collapses a selection to the side it points at.
        m_caret = direction < 0 ? std::min(m_anchor, m_caret) : std::max(m_anchor, m_caret);
    } else {
        m_caret = direction < 0 ? PrevBoundary(m_text, m_caret) : NextBoundary(m_text, m_caret);
    }
    if (!extend) m_anchor = m_caret;
    m_dirty = true;
    ResetBlink();
}

void InputField::Submit() {
    // A submit listener may destroy this field; the Ref tells whether it is still there to be
    // deactivated.
    Ref<InputField> self(this);
    onSubmit.Invoke(m_text);
    if (self) DeactivateInputField();
}

void InputField::ProcessTextEvents() {
    Ref<InputField> self(this);
    for (const TextInput::Event& e : TextInput::Events()) {
        // Handling an earlier event can run listeners that destroy the field or end its editing,
        // so this is tested before each one.
        if (!self || !m_focused) return;
        if (e.kind == TextInput::Event::Kind::Commit) {
            // Cleared before Insert, because listeners run from there and should find the
            // composition already replaced by the text.
            m_composition = {};
            m_dirty = true;
            Insert(e.text);
        } else {
            // Composing replaces the selection, as typing would.
            if (!e.text.empty() && DeleteSelectionQuiet()) Changed();
            m_composition = {e.text, e.cursor, e.length};
            m_dirty = true;
            ResetBlink();
        }
    }
}

// True on the press itself, again after kRepeatDelay, then every kRepeatInterval while the key is
// held. One key repeats at a time: pressing another takes the repeat over.
bool InputField::KeyPressedOrRepeated(Key key) {
    if (Input::GetKeyDown(key)) {
        m_repeatKey = key;
        m_repeatTimer = kRepeatDelay;
        return true;
    }
    if (m_repeatKey != key) return false;
    if (!Input::GetKey(key)) {
        m_repeatKey = Key::Unknown;
        return false;
    }
    m_repeatTimer -= Time::unscaledDeltaTime();
    if (m_repeatTimer > 0.f) return false;
    // Adding the interval carries the remainder over: -0.01 becomes 0.04. After a long frame the
    // sum can still be negative; the timer then starts afresh, and the missed repeats are dropped.
    m_repeatTimer += kRepeatInterval;
    if (m_repeatTimer <= 0.f) m_repeatTimer = kRepeatInterval;
    return true;
}

void InputField::ProcessKeys() {
    Ref<InputField> self(this);
    bool shift = Shift(), ctrl = Ctrl();
    if (Input::GetKeyDown(Key::Back)) {
        // Noted before deactivating, so an onEndEdit listener asking HandledBackThisFrame already
        // gets true.
        if (InputFieldFocus* state = FocusState(true)) state->backFrame = Time::frameCount();
        DeactivateInputField();
        return;
    }
    for (Key key : {Key::Backspace, Key::Delete, Key::Left, Key::Right}) {
        // The previous key may have changed the text and run a listener that destroyed or
        // unfocused the field.
        if (!self || !m_focused) return;
        if (!KeyPressedOrRepeated(key)) continue;
        switch (key) {
            case Key::Backspace: Backspace(); break;
            case Key::Delete: ForwardDelete(); break;
            case Key::Left: MoveCaret(-1, shift); break;
            case Key::Right: MoveCaret(+1, shift); break;
            default: break;
        }
    }
    if (!self || !m_focused) return;
    if (Input::GetKeyDown(Key::Home) || Input::GetKeyDown(Key::End)) {
        // Home and End go to the ends of the whole text, not of the current line.
        m_caret = Input::GetKeyDown(Key::Home) ? 0 : m_text.size();
        if (!shift) m_anchor = m_caret;
        m_dirty = true;
        ResetBlink();
    }
    if (ctrl && Input::GetKeyDown(Key::A)) SelectAll();
    if (Input::GetKeyDown(Key::Enter)) {
        if (m_lineType == LineType::MultiLineNewline) {
            Insert("\n");
        } else {
            Submit();
        }
    }
}

// ---- display ----

std::string InputField::DisplayText(size_t& caretInDisplay) const {
    const std::string& comp = m_composition.text;
    // The composition's cursor counts code points, so it is turned into bytes before being added
    // to the caret.
    size_t compCursor = ByteOffsetOf(comp, m_composition.cursor);
    if (m_contentType == ContentType::Password) {
        // The mask has one '*' per code point, so its byte offsets equal code point counts. A
        // password of two characters in three bytes shows as \"**\".
        int before = CountCodePoints(m_text, 0, m_caret);
        int after = CountCodePoints(m_text, m_caret);
        int composing = CountCodePoints(comp);
        caretInDisplay = static_cast<size_t>(before + m_composition.cursor);
        return std::string(static_cast<size_t>(before + composing + after), '*');
    }
    caretInDisplay = m_caret + compCursor;
    return m_text.substr(0, m_caret) + comp + m_text.substr(m_caret);
}

float InputField::Width(const std::string& s) const {
    TextMeasurer* measurer = FieldMeasurer();
    Text* label = m_textComponent.Get();
    // Without a measurer or a label every width is 0, so callers can't tell positions in a line
    // apart.
    if (!measurer || !label || s.empty()) return 0.f;
    TextRun run;
    run.text = s;
    run.bold = label->bold();
    run.italic = label->italic();
    TextFormat format = label->Format(label->fontSize());
    format.wrap = false;
    return measurer->Measure({run}, format, 0.f).x;
}

void InputField::UpdateDisplay() {
    Text* label = m_textComponent.Get();
    if (!label) return;
    RectTransform* rt = label->rectTransform();
    float width = rt ? rt->rect().width : 0.f;
    // A changed label width needs a new window even when the text is the same, so it is compared
    // with the width of the last rebuild.
    if (!m_dirty && width == m_lastWidth) return;
    m_dirty = false;
    m_lastWidth = width;

    m_display = DisplayText(m_displayCaret);
    // Without focus the window is built around offset 0, so a long text is shown from its
    // beginning.
    size_t caret = m_focused ? m_displayCaret : 0;
    const std::string& d = m_display;
    if (m_lineType == LineType::SingleLine && FieldMeasurer() && width > 0.f) {
        // One line that scrolls sideways: the part around the caret that fits.
        m_drawStart = std::min(m_drawStart, d.size());
        if (caret < m_drawStart) m_drawStart = caret;
        // Scrolls right until the caret fits. With characters 10 wide, a width of 50 and the caret
        // after the eighth, the start moves from 0 to 3.
        while (m_drawStart < caret && Width(d.substr(m_drawStart, caret - m_drawStart)) > width)
            m_drawStart = NextBoundary(d, m_drawStart);
        // Scrolls back while the whole rest still fits, so deleting at the end brings hidden text
        // in instead of leaving a gap.
        while (m_drawStart > 0 && Width(d.substr(PrevBoundary(d, m_drawStart))) <= width)
            m_drawStart = PrevBoundary(d, m_drawStart);
        // The end starts at the caret and grows by whole characters until the next one would not
        // fit.
        m_drawEnd = std::max(caret, m_drawStart);
        while (m_drawEnd < d.size()) {
            size_t next = NextBoundary(d, m_drawEnd);
            if (Width(d.substr(m_drawStart, next - m_drawStart)) > width) break;
            m_drawEnd = next;
        }
    } else {
        m_drawStart = 0;
        m_drawEnd = d.size();
    }
    m_shown = d.substr(m_drawStart, m_drawEnd - m_drawStart);
    label->SetText(m_shown);
    if (Graphic* ph = m_placeholder.Get()) ph->SetEnabled(m_text.empty() && m_composition.text.empty());
}

std::vector<InputField::Line> InputField::Lines() const {
    std::vector<Line> lines;
    Text* label = m_textComponent.Get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    if (!rt) return lines;
    Rect r = rt->rect();
    ScreenRect box{r.x, r.y, r.width, r.height};
    TextMeasurer* measurer = FieldMeasurer();
    TextFormat format = label->Format(label->fontSize());
    format.wrap = m_lineType != LineType::SingleLine && label->wrap();
    // With no measurer a single centred line is assumed, split 0.8 to 0.2 around the baseline.
    // Height 40 and size 20 put the baseline 14 above the bottom, and the line spans 10 to 30.
    if (!measurer) {
        float size = static_cast<float>(label->fontSize());
        lines.push_back({0, m_shown.size(), r.x, r.y + (r.height - size) * 0.5f + size * 0.2f, size * 0.8f,
                         size * 0.2f});
        return lines;
    }
    TextRun run;
    run.bold = label->bold();
    run.italic = label->italic();
    // An empty field still has a line for the caret to stand on.
    run.text = m_shown.empty() ? std::string(" ") : m_shown;
    TextLayout layout = measurer->Layout({run}, format, format.wrap ? r.width : 0.f);
    size_t pos = 0;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& tl = layout.lines[i];
        std::string lineText;
        for (auto& piece : tl.pieces) lineText += piece.text;
        Line line;
        if (m_shown.empty()) {
            line.start = line.end = 0;
        } else {
            // The layout gives text, not offsets, so each line is searched for in the shown string
            // from where the last one ended. An empty line stands at `pos`: in \"a\\n\\nb\" the
            // lines start at 0, 2 and 3.
            size_t found = lineText.empty() ? std::string::npos : m_shown.find(lineText, pos);
            line.start = found == std::string::npos ? pos : found;
            line.end = std::min(m_shown.size(), line.start + lineText.size());
        }
        Vector2 origin = TextLayouter::LineOrigin(layout, i, box, format);
        line.originX = origin.x;
        line.baseline = origin.y;
        line.ascent = tl.ascent > 0.f ? tl.ascent : static_cast<float>(label->fontSize()) * 0.8f;
        line.descent = tl.descent > 0.f ? tl.descent : static_cast<float>(label->fontSize()) * 0.2f;
        lines.push_back(line);
        // The break swallowed the spaces and the line feed between this line and the next.
        pos = line.end;
        while (pos < m_shown.size() && m_shown[pos] == ' ') ++pos;
        if (pos < m_shown.size() && m_shown[pos] == '\n') ++pos;
    }
    if (lines.empty()) lines.push_back({0, 0, r.x, r.y + r.height * 0.5f, 0.f, 0.f});
    return lines;
}

InputField::CaretGeometry InputField::Geometry() const {
    CaretGeometry geo;
    if (!m_focused || !m_textComponent) return geo;
    std::vector<Line> lines = Lines();
    auto xAt = [&](const Line& line, size_t offset) {
        offset = std::clamp(offset, line.start, m_shown.size());
        return line.originX + Width(m_shown.substr(line.start, offset - line.start));
    };
    // The last line starting at or before the offset wins, so an offset where a new line starts
    // belongs to that line.
    auto lineOf = [&](size_t offset) -> const Line& {
        size_t best = 0;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].start <= offset) best = i;
        return lines[best];
    };
    // The display offset becomes an offset in the label's text; a caret left of the window is held
    // at its start.
    size_t caret = m_displayCaret >= m_drawStart ? m_displayCaret - m_drawStart : 0;
    caret = std::min(caret, m_shown.size());
    const Line& cl = lineOf(caret);
    float x = xAt(cl, caret);
    geo.caret = {x - m_caretWidth * 0.5f, cl.baseline - cl.descent, m_caretWidth, cl.ascent + cl.descent};
    float t = Time::unscaledTime() - m_blinkStart;
    // Visible in the first half of each period: a rate of 2 gives 0.25 seconds on and 0.25 off.
    // ResetBlink restarts the period, so the caret shows right after a move; a rate of zero or
    // less keeps it on.
    geo.caretVisible = m_caretBlinkRate <= 0.f || std::fmod(t, 1.f / m_caretBlinkRate) < 0.5f / m_caretBlinkRate;

    // Display offsets (composition inserted, password masked) to offsets in the shown part.
    auto displayToShown = [&](size_t d) { return std::clamp(d, m_drawStart, m_drawEnd) - m_drawStart; };
    auto textToDisplay = [&](size_t textOffset) -> size_t {
        return m_contentType == ContentType::Password ? static_cast<size_t>(CountCodePoints(m_text, 0, textOffset))
                                                      : textOffset;
    };
    // Calls span(line, x0, x1) for each line part of the shown range [a, b).
    auto spans = [&](size_t a, size_t b, auto&& span) {
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            // Reaching to the next line's start includes the spaces swallowed by the break, which
            // belong to no line's own text.
            size_t lineEnd = i + 1 < lines.size() ? lines[i + 1].start : m_shown.size();
            size_t from = std::max(a, line.start), to = std::min(b, lineEnd);
            if (from < to) span(line, xAt(line, from), xAt(line, to));
        }
    };
    // A composition sits at the caret and shifts the display offsets behind it, while
    // textToDisplay doesn't count it; the selection is therefore left out during composing.
    if (HasSelection() && m_composition.text.empty()) {
        size_t a = displayToShown(textToDisplay(std::min(m_anchor, m_caret)));
        size_t b = displayToShown(textToDisplay(std::max(m_anchor, m_caret)));
        spans(a, b, [&](const Line& line, float x0, float x1) {
            geo.selection.push_back({x0, line.baseline - line.descent, x1 - x0, line.ascent + line.descent});
        });
    }
    if (!m_composition.text.empty()) {
        size_t start = textToDisplay(m_caret);
        size_t length = m_contentType == ContentType::Password ? static_cast<size_t>(CountCodePoints(m_composition.text))
                                                               : m_composition.text.size();
        float thickness = std::max(2.f, m_caretWidth * 0.75f);
        spans(displayToShown(start), displayToShown(start + length), [&](const Line& line, float x0, float x1) {
            geo.composition.push_back({x0, line.baseline - line.descent * 0.6f - thickness, x1 - x0, thickness});
        });
    }
    return geo;
}

// Picks the line nearest in height, with distance 0 inside it, then the nearest character boundary
// on it. With boundaries at 0, 10 and 20 a pointer at 14 gives the one at 10; on a tie the earlier
// one stays.
size_t InputField::ShownOffsetAt(Vector2 local) const {
    std::vector<Line> lines = Lines();
    if (lines.empty()) return 0;
    size_t best = 0;
    float bestDistance = 1e30f;
    for (size_t i = 0; i < lines.size(); ++i) {
        float lo = lines[i].baseline - lines[i].descent, hi = lines[i].baseline + lines[i].ascent;
        float d = local.y < lo ? lo - local.y : (local.y > hi ? local.y - hi : 0.f);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    const Line& line = lines[best];
    // A wrapped line ends where its text ends; the next line's start belongs to the next line.
    size_t end = best + 1 < lines.size() ? line.end : m_shown.size();
    size_t choice = line.start;
    float choiceDistance = 1e30f;
    for (size_t k = line.start;; k = NextBoundary(m_shown, k)) {
        float x = line.originX + Width(m_shown.substr(line.start, k - line.start));
        float d = std::fabs(x - local.x);
        if (d < choiceDistance) {
            choiceDistance = d;
            choice = k;
        }
        if (k >= end) break;
    }
    return choice;
}

size_t InputField::TextOffsetFromShown(size_t shownOffset) const {
    size_t d = m_drawStart + shownOffset;
    if (m_contentType == ContentType::Password) return ByteOffsetOf(m_text, static_cast<int>(d));
    size_t compSize = m_composition.text.size();
    // Offsets inside the composition map to the caret, and those behind it lose its length. With
    // \"abcd\", caret 2 and \"xy\" composing, the display is \"abxycd\": 3 gives 2 and 5 gives 3.
    if (d <= m_caret) return d;
    if (d <= m_caret + compSize) return m_caret;
    return std::min(m_text.size(), d - compSize);
}

void InputField::SetCaretFromPointer(const PointerEventData& e, bool extend) {
    Text* label = m_textComponent.Get();
    RectTransform* rt = label ? label->rectTransform() : nullptr;
    Vector2 local;
    if (!rt || !rt->ScreenPointToLocalPoint(e.position, local)) return;
    // The shown text and its window must match the current text before a point is mapped through
    // them.
    UpdateDisplay();
    m_caret = TextOffsetFromShown(ShownOffsetAt(local));
    if (!extend) m_anchor = m_caret;
    m_dirty = true;
    ResetBlink();
}

void InputField::ResetBlink() { m_blinkStart = Time::unscaledTime(); }

// ---- pointer ----

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Read before activating, which puts the caret at the end: Shift on the press that gives focus
    // must not select from there.
    bool wasFocused = m_focused;
    ActivateInputField();
    if (!m_focused) return;
    SetCaretFromPointer(e, wasFocused && Shift());
    m_selectingWithPointer = true;
}

void InputField::OnBeginDrag(PointerEventData&) {}

void InputField::OnDrag(PointerEventData& e) {
    // A drag selects only after a press that focused or hit this field; deactivating clears the
    // flag, so the rest of the drag does nothing.
    if (m_focused && m_selectingWithPointer) SetCaretFromPointer(e, true);
}

void InputField::OnEndDrag(PointerEventData&) { m_selectingWithPointer = false; }

// ---- lifecycle ----

void InputField::EnsureCaretGraphic() {
    Text* label = m_textComponent.Get();
    if (!label) return;
    GameObject& owner = label->gameObject();
    // An existing caret child is reused, so running this again adds no second one.
    for (auto& child : owner.children()) {
        if (child->name() == "Caret" && child->GetComponent<InputFieldCaret>()) return;
    }
    GameObject& caret = GameObject::Create("Caret", &owner.transform());
    auto& rt = caret.AddComponent<RectTransform>();
    // With the label's pivot, and stretched over it, the caret object shares the local coordinates
    // that Geometry works in.
    if (RectTransform* lrt = label->rectTransform()) rt.SetPivot(lrt->pivot());
    rt.StretchToParent();
    caret.AddComponent<InputFieldCaret>();
}

void InputField::Awake() {
    Selectable::Awake();
    if (Text* label = m_textComponent.Get()) {
        // Typed text is shown as typed: a '<' in a nickname is not markup.
        label->SetRichText(false);
        label->SetWrap(m_lineType != LineType::SingleLine);
    }
    EnsureCaretGraphic();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    m_dirty = true;
    UpdateDisplay();
}

void InputField::OnDisable() {
    // Ends the editing before the base class is disabled, so onEndEdit still goes out with the
    // final text.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnDestroy() {
    // Only gives up the focus and text input; no event is raised from here.
    if (Focused() == this) {
        FocusState()->focused.Reset();
        TextInput::Stop();
    }
}

void InputField::Update() {
    Selectable::Update();
    Ref<InputField> self(this);
    if (m_focused && !IsInteractable()) DeactivateInputField();
    if (m_focused) {
        // A press anywhere else ends the editing (a press on another field focuses that one instead).
        RectTransform* rt = dynamic_cast<RectTransform*>(&transform());
        bool outside = false;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began && rt && !rt->ContainsScreenPoint(t.position)) outside = true;
        }
        if (Input::GetMouseButtonDown(0) && rt && !rt->ContainsScreenPoint(Input::mousePosition())) outside = true;
        if (outside) DeactivateInputField();
    }
    // Text events come before keys, so a composition begun in this frame already holds the keys
    // back: while composing, Backspace and arrows must not edit the text around it.
    if (self && m_focused) ProcessTextEvents();
    if (self && m_focused && m_composition.text.empty()) ProcessKeys();
    if (self) UpdateDisplay();
}

}  // namespace engine
