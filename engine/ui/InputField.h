// A text entry box: a press focuses it (showing the keyboard), typed text comes from TextInput, keys
// from Input (Backspace, Delete, arrows with Shift to select, Home/End, Enter, Back), and while an IME
// composes, its composition shows at the caret until it is committed. Text is UTF-8 and always edited
// by whole code points; characterLimit counts code points. The caret and the selection are drawn by
// an InputFieldCaret on a "Caret" child of the text label, made when the field wakes up.
//
// Events: onValueChanged after every change of the text (typed or set), onSubmit when Enter ends a
// single-line (or multi-line submit) field, onEndEdit whenever the field loses focus.
#pragma once

#include "engine/input/ListenerList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

#include <string>
#include <vector>

namespace engine {

class InputField : public Selectable, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    ListenerList<const std::string&> onValueChanged;
    ListenerList<const std::string&> onSubmit;
    ListenerList<const std::string&> onEndEdit;

    Text* textComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(Text* t);
    // Shown while the field is empty (a Text or any graphic).
    Graphic* placeholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* g);

    const std::string& text() const { return m_text; }
    // Filtered like typed text (limit, content type, line type); listeners hear of a real change.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    // Code points; 0 means no limit.
    int characterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int n);
    ContentType contentType() const { return m_contentType; }
    void SetContentType(ContentType t) { m_contentType = t; m_dirty = true; }
    LineType lineType() const { return m_lineType; }
    void SetLineType(LineType t);
    bool readOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    const Color& caretColor() const { return m_caretColor; }
    void SetCaretColor(const Color& c) { m_caretColor = c; }
    const Color& selectionColor() const { return m_selectionColor; }
    void SetSelectionColor(const Color& c) { m_selectionColor = c; }
    // Blinks per second; 0 keeps the caret on.
    float caretBlinkRate() const { return m_caretBlinkRate; }
    void SetCaretBlinkRate(float r) { m_caretBlinkRate = r > 0.f ? r : 0.f; }
    // In the label's units.
    float caretWidth() const { return m_caretWidth; }
    void SetCaretWidth(float w) { m_caretWidth = w > 0.f ? w : 1.f; }

    bool isFocused() const { return m_focused; }
    // The field that has the keyboard, or null.
    static InputField* Focused();
    // A focused field took this frame's Back key (to leave the field), so nothing else should act on it.
    static bool HandledBackThisFrame();
    void ActivateInputField();
    void DeactivateInputField();

    // In code points from the start of the text. The selection runs between the anchor and the caret.
    int caretPosition() const;
    void SetCaretPosition(int index);
    int selectionAnchorPosition() const;
    void SetSelectionAnchorPosition(int index);
    void SelectAll();
    bool HasSelection() const { return m_anchor != m_caret; }
    std::string SelectedText() const;
    // The IME's text at the caret, not yet part of text().
    const std::string& compositionString() const { return m_composition.text; }
    // What the label shows right now (for single-line fields, the part of the text that fits).
    const std::string& shownText() const { return m_shown; }

    // Caret and selection in the label's local space; what InputFieldCaret draws.
    struct CaretGeometry {
        bool caretVisible = false;
        Rect caret;
        std::vector<Rect> selection;
        std::vector<Rect> composition;  // underlines of the IME's text, which is not committed yet
    };
    CaretGeometry Geometry() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    const char* TypeName() const override { return "InputField"; }

private:
    struct Line {
        size_t start = 0, end = 0;  // byte range in the shown text
        float originX = 0.f, baseline = 0.f, ascent = 0.f, descent = 0.f;
    };

    void ProcessTextEvents();
    void ProcessKeys();
    bool KeyPressedOrRepeated(Key key);
    void HandleKey(Key key, bool shift, bool ctrl);
    void Insert(const std::string& typed);
    // Removes the selected text without telling anyone; true when there was a selection.
    bool DeleteSelectionQuiet();
    void Backspace();
    void ForwardDelete();
    void MoveCaret(int direction, bool extend);
    void Submit();
    // Keeps what the text may hold between `before` and `after`: content type, line type and at most
    // `room` code points (no limit when negative).
    std::string Filter(const std::string& typed, const std::string& before, const std::string& after, int room) const;
    void Changed();
    void UpdateDisplay();
    std::string DisplayText(size_t& caretInDisplay) const;
    float Width(const std::string& s) const;
    std::vector<Line> Lines() const;
    size_t ShownOffsetAt(Vector2 local) const;
    size_t TextOffsetFromShown(size_t shownOffset) const;
    void SetCaretFromPointer(const PointerEventData& e, bool extend);
    void EnsureCaretGraphic();
    void ResetBlink();

    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    std::string m_text;
    int m_characterLimit = 0;
    ContentType m_contentType = ContentType::Standard;
    LineType m_lineType = LineType::SingleLine;
    bool m_readOnly = false;
    Color m_caretColor{0.2f, 0.22f, 0.3f, 1.f};
    Color m_selectionColor{0.56f, 0.75f, 1.f, 0.55f};
    float m_caretBlinkRate = 0.85f;
    float m_caretWidth = 4.f;

    bool m_focused = false;
    size_t m_caret = 0;   // bytes, on code point boundaries
    size_t m_anchor = 0;
    TextInput::Composition m_composition;
    bool m_selectingWithPointer = false;

    // What the label shows: the display text (composition inserted, password masked) from m_drawStart
    // to m_drawEnd, as bytes of the display text.
    std::string m_display;
    std::string m_shown;
    size_t m_displayCaret = 0;
    size_t m_drawStart = 0;
    size_t m_drawEnd = 0;
    bool m_dirty = true;
    float m_lastWidth = -1.f;

    Key m_repeatKey = Key::Unknown;
    float m_repeatTimer = 0.f;
    float m_blinkStart = 0.f;
};

}  // namespace engine
