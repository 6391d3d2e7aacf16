/*
 * Drives TextLayouter with a fake font source whose widths are plain arithmetic, so the expected
 * break, size and position can be worked out by hand. A test wraps its text in runs, calls Layout
 * with a format and a width limit, then reads the resulting lines and their pieces; the alignment
 * test goes on to pass the finished layout to LineOrigin. Layout gets its measurements through the
 * font source, so changing an advance or a metric in the fake shifts the expected numbers
 * throughout. Parameterized cases cover where lines break, and the separate tests cover measuring,
 * faces, styles, language variants, bad input and alignment.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Fixed advances per script make every break position predictable: Latin 10, CJK 20, Devanagari 12;
// bold adds 2. The Devanagari face has digits and basic punctuation but not '$', like the real one.
class FakeFonts : public TextFontSource {
public:
    // The width is counted per code point, so combining marks take a full advance as well. At size
    // 10 the scale is 1: "aa bb" with joinExtra 2 gives 10 * 5 + 2 * 4 = 58.
    float MeasureWidth(std::string_view utf8, const TextFace& face, int fontSize) override {
        ++calls;
        float unit = face.script == TextScript::Cjk ? 20.f : (face.script == TextScript::Devanagari ? 12.f : 10.f);
        if (face.bold) unit += 2.f;
        const float glyphs = static_cast<float>(TextScripts::Decode(utf8).size());
        // An n-glyph piece has n - 1 joins. The clamp keeps an empty string at width 0, where
        // glyphs - 1 would otherwise subtract one joinExtra.
        return (unit * glyphs + joinExtra * std::max(0.f, glyphs - 1.f)) * static_cast<float>(fontSize) / 10.f;
    }
    // The values are ascent, descent and line height. The three faces differ on purpose: CJK has
    // the largest ascent and Devanagari the largest descent and height, so a mixed line has to
    // take its maxima from different faces.
    FontMetrics Metrics(const TextFace& face, int fontSize) override {
        float s = static_cast<float>(fontSize) / 10.f;
        switch (face.script) {
            case TextScript::Cjk: return {9.f * s, 3.f * s, 14.f * s};
            case TextScript::Devanagari: return {7.f * s, 5.f * s, 15.f * s};
            default: return {8.f * s, 2.f * s, 12.f * s};
        }
    }
    // The '$' gap in the Devanagari face is what forces the fallback test to look for another
    // face; ASCII is otherwise covered there, so commas and spaces can stay in a Devanagari piece.
    bool HasGlyph(const TextFace& face, char32_t cp) override {
        if (face.script == TextScript::Devanagari) return TextScripts::ScriptOf(cp) == TextScript::Devanagari || (cp < 0x80 && cp != '$');
        if (face.script == TextScript::Cjk) return TextScripts::ScriptOf(cp) == TextScript::Cjk || cp < 0x80;
        return TextScripts::ScriptOf(cp) == TextScript::Latin;
    }
    int calls = 0;
    // Added between neighbours measured in one piece: a word measured alone is narrower than its share
    // of the line, as kerning and whole-pixel rounding make real fonts.
    float joinExtra = 0.f;
};

// Size 10 makes the scale in FakeFonts exactly 1, so widths in the tests are simply the advances
// added up. Fields not set here keep the defaults of TextFormat.
TextFormat Format(bool wrap = true) {
    TextFormat f;
    f.fontSize = 10;
    f.wrap = wrap;
    return f;
}

// One white run with both style flags off, so pieces made from it can differ only by face.
std::vector<TextRun> Plain(const std::string& text) { return {TextRun{text, Color::White(), false, false}}; }

// Joins the pieces of each line, so a line that mixes faces compares as one string. Spaces dropped
// at a break are missing from the result too, which is why the expected lines carry no trailing
// space.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const TextLine& line : layout.lines) {
        std::string s;
        for (const TextPiece& p : line.pieces) s += p.text;
        out.push_back(s);
    }
    return out;
}

// One wrapping case: the text, the width limit and the lines expected from it. The name also
// becomes the test's suffix, so it must be unique and made of characters GoogleTest accepts in a
// test name.
struct WrapCase {
    const char* name;
    std::string text;
    // In pixels at size 10; 0 means there is no limit, as the last case in the list shows.
    float maxWidth;
    std::vector<std::string> lines;
};

// Names, not bytes, in test listings.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class TextWrapCases : public ::testing::TestWithParam<WrapCase> {};

// The joinExtra of a new FakeFonts is 0, so here a line is exactly as wide as the sum of its
// characters. The cases where the two differ have their own test below.
TEST_P(TextWrapCases, BreaksWhereExpected) {
    FakeFonts fonts;
    const WrapCase& c = GetParam();
    TextLayout layout = TextLayouter::Layout(Plain(c.text), Format(), c.maxWidth, fonts);
    EXPECT_EQ(LineTexts(layout), c.lines);
}

// Widths are picked to sit just around a break. For "a bb ccc dddd" at 70, "a bb" takes 40 and
// adding " ccc" would make 80, so the line ends there. For "你好。世界" at 40, "你好" would fit exactly,
// but the full stop may not open the next line, so "好" moves down with it. In "你好「世界」" at 70 the
// bracket would fit as a third character, yet it goes down to stay with "世". A Devanagari word of
// six code points is 72 wide and is left whole even at 30, so such a line may exceed the limit.
INSTANTIATE_TEST_SUITE_P(
    Layout, TextWrapCases,
    ::testing::Values(
        WrapCase{"FitsOnOneLine", "Hello world", 200.f, {"Hello world"}},
        WrapCase{"BreaksAtTheSpace", "Hello world", 55.f, {"Hello", "world"}},
        WrapCase{"TrailingSpaceDoesNotForceABreak", "Hello world", 110.f, {"Hello world"}},
        WrapCase{"SeveralWordsPerLine", "a bb ccc dddd", 70.f, {"a bb", "ccc", "dddd"}},
        WrapCase{"NewlinesAlwaysBreak", "a\nb", 200.f, {"a", "b"}},
        WrapCase{"TrailingNewlineMakesAnEmptyLine", "a\n", 200.f, {"a", ""}},
        WrapCase{"CarriageReturnsIgnored", "a\r\nb", 200.f, {"a", "b"}},
        WrapCase{"CjkBreaksBetweenCharacters", "你好世界你好", 50.f, {"你好", "世界", "你好"}},
        WrapCase{"CjkClosingPunctuationNeverStartsALine", "你好。世界", 40.f, {"你", "好。", "世界"}},
        WrapCase{"CjkOpeningBracketStaysWithWhatFollows", "你好「世界」", 70.f, {"你好", "「世", "界」"}},
        WrapCase{"LatinWordNextToCjkCanBreak", "OK你好", 30.f, {"OK", "你", "好"}},
        WrapCase{"OverlongWordIsCutBetweenLetters", "abcdefghij", 35.f, {"abc", "def", "ghi", "j"}},
        WrapCase{"OverlongWordThenMore", "abcdefgh ij", 50.f, {"abcde", "fgh", "ij"}},
        WrapCase{"DevanagariWordIsNeverCut", "नमस्ते", 30.f, {"नमस्ते"}},
        WrapCase{"DevanagariBreaksAtSpaces", "नमस्ते दुनिया", 80.f, {"नमस्ते", "दुनिया"}},
        WrapCase{"NoWrapWidthMeansOneLine", "Hello world again", 0.f, {"Hello world again"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// Each line is measured as it is drawn, so it never runs past the wrap width, also when its words
// measured alone add up to less than the line.
TEST(TextLayout, ALineIsMeasuredWholeAndNeverRunsPastTheWidth) {
    // Carries its own label because these cases run in a plain loop, where SCOPED_TRACE puts that
    // label into the failure message.
    struct Case {
        const char* what;
        std::string text;
        float maxWidth;
        std::vector<std::string> lines;
    };
    // Each limit lies between the sum of the parts and the drawn width. Adding up words or
    // characters would therefore accept one item too many, and the case would fail.
    const Case cases[] = {
        // "aa bb cc" adds up to 86 word by word but draws 94.
        {"words", "aa bb cc dd", 90.f, {"aa bb", "cc dd"}},
        // Three characters add up to 60 and draw 64.
        {"CJK", "你好世界你好", 62.f, {"你好", "世界", "你好"}},
        // An overlong word is cut where its drawn part still fits (abcd draws 46), and what is left of
        // it takes no more words than fit beside it drawn ("gh ij" draws 58).
        {"overlong word", "abcdefgh ij", 45.f, {"abc", "def", "gh", "ij"}},
        // Two faces in a line: each piece measured in one go, as drawn (22 + 42).
        {"mixed faces", "OK你好 OK", 66.f, {"OK你好", "OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFonts fonts;
        // With 2 extra per join, measuring in parts comes out narrower than measuring the joined
        // text, which is the difference this test depends on.
        fonts.joinExtra = 2.f;
        const TextLayout layout = TextLayouter::Layout(Plain(c.text), Format(), c.maxWidth, fonts);
        EXPECT_EQ(LineTexts(layout), c.lines);
        // Checked besides the texts, since the right breaks could still come with a wrong stored
        // width. This holds for these cases because each of their words can be cut; an uncuttable
        // word may be wider than the limit.
        for (const TextLine& line : layout.lines) EXPECT_LE(line.width, c.maxWidth);
        EXPECT_LE(layout.width, c.maxWidth);
    }
}

// The 30 pixel limit is passed in but must have no effect once wrap is off: 11 characters give
// 110.
TEST(TextLayout, WrapOffKeepsLongLinesWhole) {
    FakeFonts fonts;
    TextLayout layout = TextLayouter::Layout(Plain("Hello world"), Format(false), 30.f, fonts);
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_FLOAT_EQ(layout.width, 110.f);
}

// "abc de" needs 60 pixels and breaks at 45 into 30 and 20. The layout takes the wider of the two,
// and its height is two line boxes of 12.
TEST(TextLayout, SizesComeFromTheWidestLineAndTheLineBoxes) {
    FakeFonts fonts;
    TextLayout layout = TextLayouter::Layout(Plain("abc de"), Format(), 45.f, fonts);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].width, 30.f);  // trailing space not counted
    EXPECT_FLOAT_EQ(layout.lines[1].width, 20.f);
    EXPECT_FLOAT_EQ(layout.width, 30.f);
    EXPECT_FLOAT_EQ(layout.lines[1].top, 12.f);
    EXPECT_FLOAT_EQ(layout.height, 24.f);
    EXPECT_FLOAT_EQ(layout.lines[0].baseline, 9.f);  // (12 - 10) / 2 + 8

    // Line spacing stretches the step from one line to the next, not the last line's box: the
    // second line starts at 12 * 2 = 24 and the height is 24 + 12 = 36, not 48.
    TextFormat spaced = Format();
    spaced.lineSpacing = 2.f;
    TextLayout loose = TextLayouter::Layout(Plain("abc de"), spaced, 45.f, fonts);
    EXPECT_FLOAT_EQ(loose.lines[1].top, 24.f);
    EXPECT_FLOAT_EQ(loose.height, 36.f);
}

// The width of 0 keeps everything on one line, so all three faces meet in the same line box.
TEST(TextLayout, MixedScriptsSplitIntoFacesAndTheTallestFaceSetsTheLine) {
    FakeFonts fonts;
    TextLayout layout = TextLayouter::Layout(Plain("Hi नमस्ते, 你好"), Format(), 0.f, fonts);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& pieces = layout.lines[0].pieces;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "Hi ");
    EXPECT_EQ(pieces[0].face.script, TextScript::Latin);
    EXPECT_EQ(pieces[1].text, "नमस्ते, ");  // punctuation and space go with the script before them
    EXPECT_EQ(pieces[1].face.script, TextScript::Devanagari);
    EXPECT_EQ(pieces[2].text, "你好");
    EXPECT_EQ(pieces[2].face.script, TextScript::Cjk);
    // Pieces lie edge to edge: each x is the sum of the widths before it, with no gap and no extra
    // join between faces.
    EXPECT_FLOAT_EQ(pieces[1].x, pieces[0].width);
    EXPECT_FLOAT_EQ(pieces[2].x, pieces[0].width + pieces[1].width);
    // Each maximum is taken on its own: height 15 and descent 5 come from Devanagari, ascent 9
    // from CJK. Taking the three values from a single face would fail one of these checks.
    EXPECT_FLOAT_EQ(layout.lines[0].height, 15.f);
    EXPECT_FLOAT_EQ(layout.lines[0].ascent, 9.f);
    EXPECT_FLOAT_EQ(layout.lines[0].descent, 5.f);
}

// Only the missing character changes face. The space after '$' returns to Devanagari rather than
// staying with the fallback, so the middle piece is exactly one character.
TEST(TextLayout, CharacterMissingFromItsFaceFallsBackToAnotherScript) {
    FakeFonts fonts;
    TextLayout layout = TextLayouter::Layout(Plain("दाम $ दो"), Format(), 0.f, fonts);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& pieces = layout.lines[0].pieces;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].text, "$");
    // The fake CJK face also has '$', so this pins the choice of Latin among the faces that could
    // draw it.
    EXPECT_EQ(pieces[1].face.script, TextScript::Latin);
    EXPECT_EQ(pieces[2].face.script, TextScript::Devanagari);
}

// Run boundaries split pieces even where the script stays the same. The bold digits are 2 * (10 +
// 2) = 24 wide, between "Get " at 40 and " coins" at 60.
TEST(TextLayout, RichRunsBecomePiecesWithTheirStyleAndColour) {
    FakeFonts fonts;
    std::vector<TextRun> runs = {{"Get ", Color::White(), false, false},
                                 {"50", Color{1.f, 0.8f, 0.f, 1.f}, true, false},
                                 {" coins", Color::White(), false, false}};
    TextLayout layout = TextLayouter::Layout(runs, Format(), 0.f, fonts);
    ASSERT_EQ(layout.lines.size(), 1u);
    const auto& pieces = layout.lines[0].pieces;
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(pieces[1].face.bold);
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(pieces[1].color, (Color{1.f, 0.8f, 0.f, 1.f}));
    EXPECT_FLOAT_EQ(pieces[1].width, 24.f);
    EXPECT_FLOAT_EQ(layout.width, 40.f + 24.f + 60.f);
}

// With no language set, kana selects Japanese and Hangul selects Korean, while Han characters
// alone give Simplified Chinese. A set language decides for Han text, and both '-' and '_' work as
// separators in the tag.
TEST(TextLayout, CjkVariantFollowsTheLanguageOrTheText) {
    FakeFonts fonts;
    struct Case {
        std::string language, text;
        CjkVariant expected;
    } cases[] = {
        {"", "你好", CjkVariant::SimplifiedChinese},
        {"", "こんにちは世界", CjkVariant::Japanese},
        {"", "한국어", CjkVariant::Korean},
        {"ja-JP", "世界", CjkVariant::Japanese},
        {"zh-TW", "世界", CjkVariant::TraditionalChinese},
        {"zh_Hant", "世界", CjkVariant::TraditionalChinese},
        {"zh-Hans-CN", "世界", CjkVariant::SimplifiedChinese},
        {"ko", "世界", CjkVariant::Korean},
    };
    for (const Case& c : cases) {
        TextFormat f = Format();
        f.language = c.language;
        TextLayout layout = TextLayouter::Layout(Plain(c.text), f, 0.f, fonts);
        ASSERT_FALSE(layout.lines.empty());
        // Reading the first piece is enough, as each text here is CJK throughout. The language and
        // text are streamed because the loop has no other label for a failing case.
        EXPECT_EQ(layout.lines[0].pieces[0].face.cjk, c.expected) << c.language << " " << c.text;
    }
}

// No runs at all and a single empty run must come out the same, with no lines. That differs from
// "a\n", whose newline does produce an empty second line.
TEST(TextLayout, EmptyAndBrokenTextLayOutWithoutFuss) {
    FakeFonts fonts;
    TextLayout empty = TextLayouter::Layout({}, Format(), 100.f, fonts);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(empty.height, 0.f);
    TextLayout blank = TextLayouter::Layout(Plain(""), Format(), 100.f, fonts);
    EXPECT_TRUE(blank.lines.empty());

    // Every bad byte becomes a U+FFFD; the layout never sees invalid UTF-8.
    TextLayout broken = TextLayouter::Layout(Plain("a\x80" "b\xE4\xB8"), Format(), 0.f, fonts);
    ASSERT_EQ(broken.lines.size(), 1u);
    std::string all;
    for (const TextPiece& p : broken.lines[0].pieces) all += p.text;
    // The cut-off three-byte sequence has two bytes left, so it becomes two replacement
    // characters, not one. The literals are split before "b" because a hex escape takes in every
    // hex digit that follows, and 'b' is one.
    EXPECT_EQ(all, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD");
}

// One pair of alignments and the point where the baseline of the first line must start.
struct AlignCase {
    TextAlignH h;
    TextAlignV v;
    Vector2 origin;
};

TEST(TextLayout, LineOriginFollowsAlignmentInBottomLeftPixels) {
    FakeFonts fonts;
    const ScreenRect rect{100.f, 200.f, 300.f, 100.f};  // top edge at y = 300
    // One line "abc": 30 wide, line box 12, baseline 9 below its top.
    const AlignCase cases[] = {
        {TextAlignH::Left, TextAlignV::Top, {100.f, 291.f}},
        {TextAlignH::Center, TextAlignV::Top, {235.f, 291.f}},
        {TextAlignH::Right, TextAlignV::Top, {370.f, 291.f}},
        {TextAlignH::Left, TextAlignV::Middle, {100.f, 247.f}},
        {TextAlignH::Left, TextAlignV::Bottom, {100.f, 203.f}},
    };
    for (const AlignCase& c : cases) {
        TextFormat f = Format();
        f.alignH = c.h;
        f.alignV = c.v;
        TextLayout layout = TextLayouter::Layout(Plain("abc"), f, rect.width, fonts);
        Vector2 o = TextLayouter::LineOrigin(layout, 0, rect, f);
        EXPECT_FLOAT_EQ(o.x, c.origin.x) << static_cast<int>(c.h) << "/" << static_cast<int>(c.v);
        EXPECT_FLOAT_EQ(o.y, c.origin.y) << static_cast<int>(c.h) << "/" << static_cast<int>(c.v);
    }
    // Each line is aligned on its own; later lines sit lower (smaller y).
    TextFormat f = Format();
    f.alignH = TextAlignH::Center;
    // Wrapped at 45 but placed in the 300 wide rectangle, so the lines of 40 and 20 get different
    // left edges: 230 and 240.
    TextLayout two = TextLayouter::Layout(Plain("abcd ef"), f, 45.f, fonts);
    ASSERT_EQ(two.lines.size(), 2u);
    Vector2 first = TextLayouter::LineOrigin(two, 0, rect, f), second = TextLayouter::LineOrigin(two, 1, rect, f);
    EXPECT_FLOAT_EQ(first.x, 100.f + (300.f - 40.f) / 2.f);
    EXPECT_FLOAT_EQ(second.x, 100.f + (300.f - 20.f) / 2.f);
    // Both lines have the same baseline offset, so the difference is one whole line box.
    EXPECT_FLOAT_EQ(first.y - second.y, 12.f);
}

}  // namespace
}  // namespace engine
