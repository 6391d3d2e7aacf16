/*
 * Drives a text field through fed pointer, key and text input and checks its text, caret,
 * selection, events and what its label shows. The fixture's helpers feed an event and tick the
 * engine, since the field takes in input during a frame; its listeners record changes, submits and
 * ended edits for the tests to compare. Positions in the text count code points, while the
 * measurer gives each byte a width of 20 pixels, so tests with accented or Japanese text have to
 * keep the two apart.
 */
#include "../UiTestSupport.h"

#include "engine/input/Input.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/RegisterUiWidgets.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputFieldCaret.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInput.h"

using namespace engine;
using uitest::UiTest;

namespace {

// A 600 x 100 field at (100, 500) with a left-aligned label at font size 40 (20 px a byte with the
// fixed-width measurer).
class InputFieldTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        // Set before any text exists, so that the widths the tests calculate with hold from the
        // first layout.
        UISystem::Current().SetTextMeasurer(&measurer);
        canvas = &MakeCanvas();
        Image& bg = MakeImage("Field", canvas->transform(), 100.f, 500.f, 600.f, 100.f);
        RectTransform& labelRt = MakeRect("Text", bg.transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        label = &labelRt.gameObject().AddComponent<Text>();
        label->SetFontSize(40);
        label->SetAlignment(TextAnchor::MiddleLeft);
        // The label covers the whole field. With raycasts off, a tap goes past it to the field's
        // own Image; the placeholder is treated the same way.
        label->SetRaycastTarget(false);
        RectTransform& phRt = MakeRect("Placeholder", bg.transform(), {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f});
        placeholder = &phRt.gameObject().AddComponent<Text>();
        placeholder->SetText("Nickname");
        placeholder->SetRaycastTarget(false);
        // The object is inactive while the InputField is added and wired, so the field first
        // becomes active with its label and placeholder already in place.
        bg.gameObject().SetActive(false);
        field = &bg.gameObject().AddComponent<InputField>();
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        bg.gameObject().SetActive(true);
        field->onValueChanged.Add([this](const std::string& s) { changes.push_back(s); });
        field->onSubmit.Add([this](const std::string& s) { submits.push_back(s); });
        field->onEndEdit.Add([this](const std::string& s) { endEdits.push_back(s); });
        Frame();
    }

    void TearDown() override {
        engine.Clear();  // while the measurer the fields ask is still alive
        UISystem::Current().SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    void Frame() { engine.Tick(1.f / 60.f); }
    // Presses and releases a key with a frame after each, holding Shift around both when asked.
    // The parameter is written engine::Key because this method hides the type's name within the
    // class; in Key::LeftShift the lookup before the :: skips functions and finds the type.
    void Key(engine::Key k, bool shift = false) {
        if (shift) Input::FeedKey(Key::LeftShift, true);
        Input::FeedKey(k, true);
        Frame();
        Input::FeedKey(k, false);
        if (shift) Input::FeedKey(Key::LeftShift, false);
        Frame();
    }
    // Feeds the whole string as one commit, so it raises at most one change event, however long
    // the string is.
    void Type(const std::string& s) {
        TextInput::FeedText(s);
        Frame();
    }
    void Tap(Vector2 at) {
        Input::FeedPointerDown(0, at);
        Frame();
        Input::FeedPointerUp(0, at);
        Frame();
    }

    // A member of the derived fixture is destroyed before the engine in the base class. That is
    // why TearDown clears the engine and unsets the measurer instead of leaving it to the
    // destructors.
    uitest::FixedWidthMeasurer measurer;
    Canvas* canvas = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, submits, endEdits;
};

TEST_F(InputFieldTest, TapFocusesAndATapElsewhereEndsTheEditing) {
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    // The field spans x 100 to 700 and y 500 to 600, so this point is inside it and the later
    // (900, 1500) is well outside.
    Tap({300.f, 550.f});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::Focused(), field);
    EXPECT_TRUE(TextInput::active());
    EXPECT_TRUE(label->gameObject().transform().Find("Caret"));
    Tap({900.f, 1500.f});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInput::active());
    EXPECT_EQ(endEdits.size(), 1u);
}

TEST_F(InputFieldTest, EditsAStreamOfCommitsCompositionsAndKeys) {
    field->ActivateInputField();
    Type("Hé");
    EXPECT_EQ(field->text(), "Hé");
    EXPECT_FALSE(placeholder->enabled());
    // The IME composes a reading first: shown at the caret, not yet part of the text.
    TextInput::FeedComposition("にほ", 2, 0);
    Frame();
    EXPECT_EQ(field->text(), "Hé");
    EXPECT_EQ(field->compositionString(), "にほ");
    EXPECT_EQ(label->text(), "Héにほ");
    // Underlined where it shows: after the three bytes of "Hé", across the six of "にほ" (20 px a byte).
    InputField::CaretGeometry geo = field->Geometry();
    ASSERT_EQ(geo.composition.size(), 1u);
    EXPECT_NEAR(geo.composition[0].x - label->rectTransform()->rect().x, 60.f, 0.01f);
    EXPECT_NEAR(geo.composition[0].width, 120.f, 0.01f);
    // The IME updates its composition and commits it within one frame. The commit has to replace
    // the reading, leaving "日本" in the text once and no composition behind.
    TextInput::FeedComposition("日本", 2, 0);
    TextInput::FeedText("日本");
    Frame();
    EXPECT_EQ(field->text(), "Hé日本");
    EXPECT_EQ(field->compositionString(), "");
    // Four code points, although the text is nine bytes long: 1 + 2 + 3 + 3.
    EXPECT_EQ(field->caretPosition(), 4);

    Key(Key::Backspace);  // one code point, three bytes
    EXPECT_EQ(field->text(), "Hé日");
    // The caret stands at 3 after the deletion; two steps left bring it to 1, between H and é,
    // where the next character goes in.
    Key(Key::Left);
    Key(Key::Left);
    EXPECT_EQ(field->caretPosition(), 1);
    Type("ö");
    EXPECT_EQ(field->text(), "Höé日");
    // Delete takes the code point after the caret, here é, and leaves the ö just typed before it.
    Key(Key::Delete);
    EXPECT_EQ(field->text(), "Hö日");
    Key(Key::End);
    // Shift keeps the anchor at the end, 3, while the caret walks back to 1, so the selection
    // covers two code points.
    Key(Key::Left, true);
    Key(Key::Left, true);
    EXPECT_EQ(field->SelectedText(), "ö日");
    Type("!");
    EXPECT_EQ(field->text(), "H!");
    // Compositions, caret moves and selecting raise no change event. Typing over the selection
    // counts as one change, with no step in between where the selection is merely gone.
    EXPECT_EQ(changes, (std::vector<std::string>{"Hé", "Hé日本", "Hé日", "Höé日", "Hö日", "H!"}));
}

TEST_F(InputFieldTest, CharacterLimitCountsCodePoints) {
    field->SetCharacterLimit(4);
    field->ActivateInputField();
    // Five code points against a limit of four: the commit is cut after 本 and not refused as a
    // whole. Eight bytes remain, so a limit counted in bytes would have cut earlier.
    Type("ab日本語");
    EXPECT_EQ(field->text(), "ab日本");
    Type("x");
    EXPECT_EQ(field->text(), "ab日本");
    // The limit also holds for text set from code.
    field->SetText("ČĆŽŠĐ");
    EXPECT_EQ(field->text(), "ČĆŽŠ");
}

TEST_F(InputFieldTest, ContentTypesFilterWhatIsTyped) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    using T = InputField::ContentType;
    // A minus is kept at the start but not later on, an integer drops the point, and a decimal
    // keeps the first point alone. So "-1.5.2x" loses its second point and the x and becomes
    // "-1.52".
    const Case cases[] = {
        {T::IntegerNumber, "-12a3-4.5", "-12345"},
        {T::DecimalNumber, "-1.5.2x", "-1.52"},
        {T::Alphanumeric, "Ab_1 日c", "Ab1c"},
        {T::Standard, "a\tb\rc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Emptied before the type changes, so the text of the previous case does not meet the new
        // filter.
        field->SetText("");
        field->SetContentType(c.type);
        field->ActivateInputField();
        // Fed one code point at a time, as from a keyboard, so each character is judged against
        // the text already accepted. Splitting by bytes would tear 日 apart.
        for (const CodePoint& cp : TextScripts::Decode(c.typed)) {
            std::string one;
            TextScripts::AppendUtf8(one, cp.value);
            Type(one);
        }
        EXPECT_EQ(field->text(), c.kept);
        field->DeactivateInputField();
    }
}

TEST_F(InputFieldTest, EnterSubmitsASingleLineAndBreaksAMultiLine) {
    field->ActivateInputField();
    Type("hi");
    Key(Key::Enter);
    EXPECT_EQ(submits, (std::vector<std::string>{"hi"}));
    // Enter on a single line both submits and ends the editing, so both events carry the text.
    EXPECT_EQ(endEdits, (std::vector<std::string>{"hi"}));
    EXPECT_FALSE(field->isFocused());

    field->SetLineType(InputField::LineType::MultiLineNewline);
    field->ActivateInputField();
    // In this mode Enter adds a line break at the caret, which stands after "hi", and the field
    // stays focused for the next text.
    Key(Key::Enter);
    Type("there");
    EXPECT_EQ(field->text(), "hi\nthere");
    EXPECT_EQ(submits.size(), 1u);
    // A pasted line break in a single-line field is dropped.
    field->SetLineType(InputField::LineType::SingleLine);
    field->SetText("a\nb");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, BackKeyLeavesTheFieldKeepingTheText) {
    field->ActivateInputField();
    Type("x");
    Key(Key::Back);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "x");
    EXPECT_EQ(endEdits, (std::vector<std::string>{"x"}));
}

TEST_F(InputFieldTest, HeldBackspaceRepeats) {
    field->ActivateInputField();
    Type("abcdefghij");
    Input::FeedKey(Key::Backspace, true);
    Frame();
    EXPECT_EQ(field->text(), "abcdefghi");
    for (int i = 0; i < 24; ++i) Frame();  // 0.4 s: still waiting for the repeat
    EXPECT_EQ(field->text(), "abcdefghi");
    for (int i = 0; i < 12; ++i) Frame();  // 0.6 s in: a few repeats at 20 per second
    // 36 frames have passed since the first deletion left nine characters. The bounds accept four
    // to seven, that is two to five repeats, so the test does not hang on the exact frame a repeat
    // falls in.
    EXPECT_LT(field->text().size(), 8u);
    EXPECT_GT(field->text().size(), 3u);
    Input::FeedKey(Key::Backspace, false);
    Frame();
    size_t left = field->text().size();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(field->text().size(), left);
}

TEST_F(InputFieldTest, CaretGoesWhereThePointerTapsAndIsDrawnThere) {
    field->SetText("abcd");
    // The tap is 43 pixels into the text. The nearest glyph boundaries are at 40 and 60, so the
    // caret goes to 40 / 20 = 2.
    Tap({100.f + 2 * 20.f + 3.f, 550.f});  // just right of the boundary between b and c
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(field->caretPosition(), 2);
    InputField::CaretGeometry geo = field->Geometry();
    Rect labelRect = label->rectTransform()->rect();
    // The caret is a thin rectangle centred on the boundary, so its middle is compared and not its
    // left edge.
    EXPECT_NEAR(geo.caret.x + geo.caret.width * 0.5f, labelRect.x + 40.f, 0.01f);
    // 75 pixels in, between the boundaries at 60 and 80: the nearer one is 80, position 4.
    Tap({100.f + 3 * 20.f + 15.f, 550.f});  // nearer the end of d
    EXPECT_EQ(field->caretPosition(), 4);
    // A selection is drawn as one rectangle over the selected glyphs.
    field->SetSelectionAnchorPosition(1);
    // With the anchor at 1 and the caret at 4, three glyphs are selected: 3 * 20 = 60 pixels.
    geo = field->Geometry();
    ASSERT_EQ(geo.selection.size(), 1u);
    EXPECT_NEAR(geo.selection[0].width, 60.f, 0.01f);
}

TEST_F(InputFieldTest, LongSingleLineShowsThePartAroundTheCaret) {
    field->ActivateInputField();
    Type("abcdefghijklmnopqrstuvwxyz0123456789");  // 36 glyphs of 20 px in 600 px: 30 fit
    // The caret is at the end, so the window holds the last 30 characters and drops the first six,
    // a to f. Home moves the window back to the first 30.
    EXPECT_EQ(field->shownText(), "ghijklmnopqrstuvwxyz0123456789");
    Key(Key::Home);
    EXPECT_EQ(field->shownText(), "abcdefghijklmnopqrstuvwxyz0123");
}

TEST_F(InputFieldTest, PasswordShowsStarsPerCodePoint) {
    field->SetContentType(InputField::ContentType::Password);
    field->ActivateInputField();
    Type("pä日");
    EXPECT_EQ(field->text(), "pä日");
    // Three code points give three stars, although the text is six bytes long; the field itself
    // keeps the real text.
    EXPECT_EQ(label->text(), "***");
}

TEST_F(InputFieldTest, OnlyTheFocusedFieldHearsTheKeyboard) {
    RegisterUiWidgetComponents();  // copies go through the registered fields
    InputField& other = *Instantiate(*field, &canvas->transform());
    // Moved down so that the copy does not lie on top of the original field.
    dynamic_cast<RectTransform&>(other.transform()).SetAnchoredPosition({100.f, 100.f});
    Frame();
    other.ActivateInputField();
    EXPECT_FALSE(field->isFocused());
    Type("z");
    EXPECT_EQ(other.text(), "z");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(other.textComponent()->gameObject().transform().childCount(), 1);  // one caret, not two
}

}  // namespace
