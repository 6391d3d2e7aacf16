/*
 * Checks how inline markup becomes styled runs of text and how colour strings are read. One
 * parameterized test walks a table of markup strings, parses each with a default base style, and
 * compares the text, style and colour of the runs in order, with colours turned into hex strings
 * first. Separate tests cover a base style that differs from the default, stripping of tags, and
 * colour strings that must be refused.
 */
#include "engine/render/RichText.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Runs written compactly: style letters ("b", "i", "bi", "") and a hex colour.
struct ExpectedRun {
    std::string text;
    // Looked up letter by letter, so the order of the letters does not matter and an empty string
    // means neither bold nor italic.
    std::string style;
    std::string color;  // "#RRGGBBAA"
};

struct Case {
    const char* name;
    std::string markup;
    std::vector<ExpectedRun> runs;
};

// Rounds each channel to the nearest byte, so small float errors do not show: 0.5 gives 127.5 +
// 0.5 = 128, printed as 80. Channels must lie in 0..1 to come out as two digits.
std::string Hex(const Color& c) {
    char buf[16];
    auto b = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

const std::string kWhite = "#FFFFFFFF";

// Names, not bytes, in test listings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RichTextCases : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextCases, ParsesIntoStyledRuns) {
    const Case& c = GetParam();
    std::vector<TextRun> runs = RichText::Parse(c.markup, TextRun{});
    // Stops the test on a wrong count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(runs.size(), c.runs.size()) << c.markup;
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(c.markup + " run " + std::to_string(i));
        EXPECT_EQ(runs[i].text, c.runs[i].text);
        EXPECT_EQ(runs[i].bold, c.runs[i].style.find('b') != std::string::npos);
        EXPECT_EQ(runs[i].italic, c.runs[i].style.find('i') != std::string::npos);
        EXPECT_EQ(Hex(runs[i].color), c.runs[i].color);
    }
}

// The last argument names each case after its name field, so these names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextCases,
    ::testing::Values(
        Case{"Plain", "plain text", {{"plain text", "", kWhite}}},
        Case{"Bold", "a<b>b</b>c", {{"a", "", kWhite}, {"b", "b", kWhite}, {"c", "", kWhite}}},
        Case{"BoldItalicNested", "<b>x<i>y</i></b>z", {{"x", "b", kWhite}, {"y", "bi", kWhite}, {"z", "", kWhite}}},
        Case{"HexColour", "<color=#FF8000>hot</color>", {{"hot", "", "#FF8000FF"}}},
        Case{"HexColourWithAlpha", "<color=#00FF0080>half</color>", {{"half", "", "#00FF0080"}}},
        Case{"NamedColour", "<color=lightblue>sky</color>", {{"sky", "", "#ADD8E6FF"}}},
        Case{"QuotedColour", "<color=\"#0000FF\">q</color>", {{"q", "", "#0000FFFF"}}},
        Case{"NestedColoursRestoreOuter", "<color=red>a<color=blue>b</color>c</color>d",
             {{"a", "", "#FF0000FF"}, {"b", "", "#0000FFFF"}, {"c", "", "#FF0000FF"}, {"d", "", kWhite}}},
        Case{"TagNamesIgnoreCase", "<B>x</B>", {{"x", "b", kWhite}}},
        Case{"UnclosedTagRunsToTheEnd", "a<i>rest", {{"a", "", kWhite}, {"rest", "i", kWhite}}},
        Case{"UnmatchedCloseStaysLiteral", "x</b>y", {{"x</b>y", "", kWhite}}},
        Case{"UnknownTagStaysLiteral", "<size=40>big</size>", {{"<size=40>big</size>", "", kWhite}}},
        Case{"BadColourStaysLiteral", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", "", kWhite}}},
        Case{"UnknownColourNameStaysLiteral", "<color=puce>x", {{"<color=puce>x", "", kWhite}}},
        Case{"StrayAngleBrackets", "1 < 2 > 0 <b", {{"1 < 2 > 0 <b", "", kWhite}}},
        Case{"EmptyRunsDropped", "<b></b>x", {{"x", "", kWhite}}},
        Case{"SameStyleMerges", "<b>a</b><b>b</b>", {{"ab", "b", kWhite}}},
        Case{"MultiByteTextInside", "<color=red>你好</color>!", {{"你好", "", "#FF0000FF"}, {"!", "", kWhite}}},
        Case{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(RichText, BaseStyleAppliesOutsideTagsAndBaseAlphaFadesTagColours) {
    TextRun base;
    base.color = Color{0.f, 0.f, 0.f, 0.5f};
    base.italic = true;
    std::vector<TextRun> runs = RichText::Parse("a<color=#FFFFFF80>b</color>", base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].italic);
    EXPECT_TRUE(runs[1].italic);
    EXPECT_EQ(Hex(runs[0].color), "#00000080");
    // The tag's alpha is multiplied by the base's, not put in its place: 0x80 is 128, so 0.5 * 128
    // / 255 is about 0.251.
    EXPECT_NEAR(runs[1].color.a, 0.5f * 128.f / 255.f, 1e-4f);
}

TEST(RichText, StripTagsKeepsLiteralsAndDropsMarkup) {
    // The spaces between tags survive, and the unknown tag is kept as text just as in parsing.
    EXPECT_EQ(RichText::StripTags("<b>Lv.</b> <color=#FFCC00>12</color> <x>"), "Lv. 12 <x>");
}

TEST(RichText, ParseColorRejectsWrongLengthsAndDigits) {
    // Three and seven digits fail; six are read as RGB, and the table above also has eight, with
    // alpha.
    EXPECT_FALSE(RichText::ParseColor("#FFF"));
    EXPECT_FALSE(RichText::ParseColor("#FFFFFFF"));
    EXPECT_FALSE(RichText::ParseColor("#12345Z"));
    EXPECT_FALSE(RichText::ParseColor(""));
    auto c = RichText::ParseColor("#336699");
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->g, 0x66 / 255.f, 1e-6f);
}

}  // namespace
}  // namespace engine
