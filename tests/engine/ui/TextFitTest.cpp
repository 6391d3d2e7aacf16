// Shrink-to-fit labels, laid out by the game's own line breaker over a font with simple widths: Latin
// glyphs half the size wide, CJK a whole size, combining marks nothing, lines one size tall. With
// `joinExtra` a piece measured in one go is wider than its characters measured one by one, as whole-pixel
// rounding makes real fonts.
#include "UiTestSupport.h"

#include "engine/render/TextLayout.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFitter.h"

using namespace engine;
using uitest::UiTest;

namespace {

class SimpleFont : public TextFontSource {
public:
    float MeasureWidth(std::string_view utf8, const TextFace&, int fontSize) override {
        float width = 0.f;
        int glyphs = 0;
        for (const CodePoint& cp : TextScripts::Decode(utf8)) {
            const char32_t c = cp.value;
            const bool mark = (c >= 0x093A && c <= 0x094F) || (c >= 0x0900 && c <= 0x0903);
            if (mark) continue;
            width += static_cast<float>(fontSize) * (TextScripts::ScriptOf(c) == TextScript::Cjk ? 1.f : 0.5f);
            ++glyphs;
        }
        return width + joinExtra * static_cast<float>(std::max(0, glyphs - 1));
    }
    FontMetrics Metrics(const TextFace&, int fontSize) override {
        const float s = static_cast<float>(fontSize);
        return {0.8f * s, 0.2f * s, s};
    }
    bool HasGlyph(const TextFace&, char32_t) override { return true; }
    float joinExtra = 0.f;
};

class LayoutMeasurer : public TextMeasurer {
public:
    TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth) override {
        ++layouts;
        return TextLayouter::Layout(runs, format, maxWidth, font);
    }
    SimpleFont font;
    int layouts = 0;
};

std::vector<TextRun> Plain(const std::string& text) { return {TextRun{text, Color::White(), true, false}}; }

std::string Joined(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) out += r.text;
    return out;
}

TEST(TextFitterTest, LargestSizeThatFitsThenTheEllipsis) {
    struct Case {
        const char* what;
        const char* text;
        bool wrap;
        int size, minSize;
        Vector2 box;
        int expectSize;
        bool expectFits;
        const char* expectDrawn;
    };
    const Case cases[] = {
        {"a caption that fits keeps its size", "OK", false, 50, 36, {200.f, 124.f}, 50, true, "OK"},
        // 9 glyphs of 0.5 x size in 214: 47 is 211.5 wide, 48 would be 216.
        {"a long caption shrinks instead of breaking", "ABBRECHEN", false, 50, 36, {214.f, 124.f}, 47, true,
         "ABBRECHEN"},
        // At 40 each glyph is 20: six and the ellipsis make 140 of 150.
        {"too long even at the smallest size: the end gives way", "ABBRECHEN", false, 50, 40, {150.f, 124.f}, 40,
         false, "ABBREC…"},
        // At 50 "ABBRECHEN" (225) would be cut in two in 214; at 47 it is whole and the text takes two lines.
        {"wrapped text shrinks until no word is cut", "ABBRECHEN JETZT", true, 50, 20, {214.f, 200.f}, 47, true,
         "ABBRECHEN JETZT"},
        // Five full-width characters a line: Japanese breaks between them, so no shrinking is needed.
        {"CJK text may break between characters", "キャンセルしますか", true, 50, 20, {250.f, 110.f}, 50, true,
         "キャンセルしますか"},
        // Three lines from 31 up; at 30 "ONE TWO THREE" (195) fits one line and the two lines fit the 80.
        {"wrapped text too tall shrinks to fewer lines", "ONE TWO THREE FOUR FIVE", true, 40, 20, {200.f, 80.f}, 30,
         true, "ONE TWO THREE FOUR FIVE"},
        // At 30: "ONE TWO THREE" / "FOUR FIVE SI…", 13 glyphs each; a third line would not fit.
        {"too tall even at the smallest size: the last line that fits ends in the ellipsis",
         "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT", true, 40, 30, {200.f, 70.f}, 30, false,
         "ONE TWO THREE FOUR FIVE SI…"},
        {"a word longer than the line at the smallest size is cut rather than lost", "DONAUDAMPFSCHIFFFAHRT", true,
         40, 30, {200.f, 200.f}, 30, false, "DONAUDAMPFSCHIFFFAHRT"},
        // The widest plain cut would end on the virama ("नमस्…", 40 of 45); स्ते is one syllable and goes whole.
        {"the ellipsis never splits a Devanagari cluster", "नमस्तेनमस्ते", false, 20, 20, {45.f, 40.f}, 20, false,
         "नम…"},
        {"no space after the text before the ellipsis", "GO ON AND ON", false, 20, 20, {75.f, 40.f}, 20, false,
         "GO ON…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutMeasurer measurer;
        TextFormat format;
        format.fontSize = c.size;
        format.wrap = c.wrap;
        const auto runs = Plain(c.text);
        const TextFitResult fit = TextFitter::Fit(measurer, runs, format, c.box, c.minSize);
        EXPECT_EQ(fit.fontSize, c.expectSize);
        EXPECT_EQ(fit.fits, c.expectFits);
        const auto drawn = TextFitter::Cut(runs, fit.keep);
        EXPECT_EQ(Joined(drawn), c.expectDrawn);
        // What is drawn stays inside the box.
        format.fontSize = fit.fontSize;
        const TextLayout layout = measurer.Layout(drawn, format, c.wrap ? c.box.x : 0.f);
        EXPECT_LE(layout.width, c.box.x);
        if (c.wrap) {
            EXPECT_LE(layout.height, c.box.y + static_cast<float>(layout.lines.size()));
        }
    }
}

// Each kana is 10 wide alone and every join adds 2, as whole-pixel rounding does in real fonts: five
// kana (58 alone) draw 108 wide. The breaker measures each candidate line whole, so four go in a line of
// 100 (86 drawn) and the text keeps its size at the box's own width.
TEST(TextFitterTest, LinesDrawnWiderThanTheirCharactersStayInTheBoxAtFullSize) {
    LayoutMeasurer measurer;
    measurer.font.joinExtra = 2.f;
    TextFormat format;
    format.fontSize = 20;
    const auto runs = Plain("カタカナカタカナカタカナ");
    const Vector2 box{100.f, 200.f};
    const TextLayout laidOut = measurer.Layout(runs, format, box.x);
    EXPECT_LE(laidOut.width, box.x);
    ASSERT_EQ(laidOut.lines.size(), 3u);
    EXPECT_FLOAT_EQ(laidOut.lines[0].width, 86.f);
    const TextFitResult fit = TextFitter::Fit(measurer, runs, format, box, 10);
    EXPECT_EQ(fit.fontSize, 20);
    EXPECT_TRUE(fit.fits);
    EXPECT_FALSE(fit.ellipsized());
}

TEST(TextFitterTest, CutsAWordOnlyInsideAWord) {
    struct Case {
        const char* what;
        const char* text;
        float width;
        bool cut;
    };
    const Case cases[] = {
        {"broken at the space", "ABC DEFG", 100.f, false},          // glyphs of 20: "ABC" / "DEFG"
        {"a word longer than the line", "ABCDEFGHIJ", 100.f, true},  // "ABCDE" / "FGHIJ"
        {"a line break of the text", "AB\nCD", 100.f, false},
        {"between Japanese characters", "キャンセル", 100.f, false},   // 40 each: two a line
        {"fits on one line", "ABC DEF", 200.f, false},
    };
    LayoutMeasurer measurer;
    TextFormat format;
    format.fontSize = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto runs = Plain(c.text);
        EXPECT_EQ(TextFitter::CutsAWord(runs, measurer.Layout(runs, format, c.width)), c.cut);
    }
}

class TextFitLabelTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        UISystem::Current().SetTextMeasurer(&measurer);
    }
    void TearDown() override {
        UISystem::Current().SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }

    // A button caption, 214 x 124 canvas units, on a 540 x 960 phone: half a pixel per unit.
    Text& Caption(const std::string& text) {
        Screen::SetSize(540, 960);
        GameObject& go = GameObject::Create("Canvas");
        go.AddComponent<Canvas>();
        go.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
        UISystem::Current().UpdateLayout();
        RectTransform& rt = MakeBox("Label", go.transform(), 100, 200, 214, 124);
        Text& label = rt.gameObject().AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(50);
        label.SetWrap(false);
        label.SetAlignment(TextAnchor::MiddleCenter);
        return label;
    }

    TextCommand Drawn() {
        DrawList list;
        UISystem::Current().Emit(list);
        for (const DrawCommand& cmd : list.Commands())
            if (auto* text = std::get_if<TextCommand>(&cmd.content)) return *text;
        ADD_FAILURE() << "no text drawn";
        return {};
    }

    LayoutMeasurer measurer;
};

// The fit is worked out at the drawn size: 107 x 62 pixels, where 9 glyphs fit up to 23 pixels.
TEST_F(TextFitLabelTest, LabelDrawsAtTheSizeThatFitsOnTheScreenAndKeepsItsLayoutSize) {
    Text& label = Caption("ABBRECHEN");
    const float preferred = label.preferredWidth();
    EXPECT_EQ(Drawn().format.fontSize, 25);  // without best fit: 50 units, and it runs over

    label.SetBestFit(true);
    label.SetMinFontSize(36);
    const TextCommand cmd = Drawn();
    EXPECT_EQ(cmd.format.fontSize, 23);
    EXPECT_FALSE(cmd.format.wrap);
    EXPECT_EQ(Joined(cmd.runs), "ABBRECHEN");
    EXPECT_EQ(label.fontSize(), 50);
    EXPECT_EQ(label.preferredWidth(), preferred);  // layouts do not move with the fit
    EXPECT_EQ(label.Fitted().fontSize, 47);         // in canvas units

    // Drawn again unchanged, it is not measured again.
    const int before = measurer.layouts;
    Drawn();
    EXPECT_EQ(measurer.layouts, before);
}

// The renderer wraps at the width of the rectangle it is given: the label's own, and the lines drawn in
// it stay inside it even where they draw wider than their characters (four kana of 20 a line, 86 wide).
TEST_F(TextFitLabelTest, WrappedTextIsDrawnInTheLabelsOwnRectangleAndStaysInIt) {
    measurer.font.joinExtra = 2.f;
    Text& label = Caption("カタカナカタカナカタカナ");  // 107 x 62 pixels
    label.SetWrap(true);
    label.SetFontSize(40);
    label.SetBestFit(true);
    label.SetMinFontSize(20);
    const TextCommand cmd = Drawn();
    ASSERT_EQ(cmd.format.fontSize, 20);
    EXPECT_FLOAT_EQ(cmd.rect.x, 50.f);
    EXPECT_FLOAT_EQ(cmd.rect.width, 107.f);
    const TextLayout drawn = measurer.Layout(cmd.runs, cmd.format, cmd.rect.width);
    EXPECT_EQ(drawn.lines.size(), 3u);
    EXPECT_LE(drawn.width, 107.f);
}

TEST_F(TextFitLabelTest, EllipsisKeepsTheColoursOfTheRichText) {
    Text& label = Caption("<color=#FF0000>AB</color>BRECHEN");
    label.SetBestFit(true);
    label.SetMinFontSize(48);  // 24 pixels: 108 of 107 is too wide, seven glyphs and the ellipsis fit
    const TextCommand cmd = Drawn();
    EXPECT_EQ(cmd.format.fontSize, 24);
    ASSERT_EQ(cmd.runs.size(), 2u);
    EXPECT_EQ(cmd.runs[0].text, "AB");
    EXPECT_EQ(cmd.runs[0].color, Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(cmd.runs[1].text, "BRECH…");
    EXPECT_EQ(cmd.runs[1].color, Color::White());
}

}  // namespace
