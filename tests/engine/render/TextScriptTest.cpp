/*
 * Checks the text helpers that the layout code builds on: UTF-8 decoding with replacement of bad
 * bytes, and the sorting of code points into scripts. The decoding cases are byte strings with the
 * code points they must give, and one parameterized test runs each through Decode, then through
 * Sanitize and Decode again. The script test asks ScriptOf and IsNeutral about single characters.
 */
#include "engine/render/TextScript.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Raw bytes and the code points they must decode to, with 0xFFFD standing where a byte could not
// be used.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<char32_t> codePoints;
};

// Names, not bytes, in test listings.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, DecodesOrReplaces) {
    const DecodeCase& c = GetParam();
    std::vector<CodePoint> cps = TextScripts::Decode(c.bytes);
    std::vector<char32_t> values;
    // Bytes accounted for so far. Each code point must start exactly here, so gaps and overlaps
    // show up even when the decoded values are right.
    size_t covered = 0;
    for (const CodePoint& cp : cps) {
        values.push_back(cp.value);
        EXPECT_EQ(cp.offset, covered) << "code points tile the bytes";
        covered += cp.length;
    }
    // Catches a decoder that stops early and leaves bytes at the end uncovered.
    EXPECT_EQ(covered, c.bytes.size());
    EXPECT_EQ(values, c.codePoints);
    // Sanitized text decodes to the same code points and has no bad bytes left.
    std::string clean = TextScripts::Sanitize(c.bytes);
    std::vector<char32_t> again;
    for (const CodePoint& cp : TextScripts::Decode(clean)) again.push_back(cp.value);
    EXPECT_EQ(again, c.codePoints);
    // Sanitizing twice must change nothing. The clean text can be longer than the input, as one
    // bad byte turns into the three bytes of U+FFFD: "a\xE4\xB8" grows from 3 bytes to 7.
    EXPECT_EQ(TextScripts::Sanitize(clean), clean);
}

// A rejected sequence gives one replacement per byte, not one per sequence: the overlong form
// gives two, the surrogate three, and the value above U+10FFFF four. Decoding resumes at the next
// byte, so the 'z' after a stray continuation byte survives.
INSTANTIATE_TEST_SUITE_P(
    Utf8, DecodeCases,
    ::testing::Values(DecodeCase{"Ascii", "Ab1", {U'A', U'b', U'1'}},
                      DecodeCase{"TwoThreeFourBytes", "\xD0\x96\xE4\xBD\xA0\xF0\x9F\x98\x80", {0x416, 0x4F60, 0x1F600}},
                      DecodeCase{"Overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}},
                      DecodeCase{"Surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
                      DecodeCase{"Truncated", "a\xE4\xB8", {U'a', 0xFFFD, 0xFFFD}},
                      DecodeCase{"StrayContinuation", "\x80z", {0xFFFD, U'z'}},
                      DecodeCase{"BeyondUnicode", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(TextScripts, ScriptsOfTheGamesLanguages) {
    EXPECT_EQ(TextScripts::ScriptOf(U'Q'), TextScript::Latin);
    EXPECT_EQ(TextScripts::ScriptOf(U'Ж'), TextScript::Latin);    // Cyrillic is in the Latin face
    EXPECT_EQ(TextScripts::ScriptOf(U'ã'), TextScript::Latin);
    EXPECT_EQ(TextScripts::ScriptOf(U'न'), TextScript::Devanagari);
    // A combining mark has to report the script of its letters, or a word containing one would be
    // split between faces.
    EXPECT_EQ(TextScripts::ScriptOf(0x094D), TextScript::Devanagari);  // virama
    EXPECT_EQ(TextScripts::ScriptOf(U'你'), TextScript::Cjk);
    EXPECT_EQ(TextScripts::ScriptOf(U'カ'), TextScript::Cjk);
    EXPECT_EQ(TextScripts::ScriptOf(U'한'), TextScript::Cjk);
    EXPECT_EQ(TextScripts::ScriptOf(U'！'), TextScript::Cjk);  // full-width forms
    // Neutral characters carry no script of their own, which lets layout keep them in the piece
    // before them. Digits do not count as neutral.
    EXPECT_TRUE(TextScripts::IsNeutral(U' '));
    EXPECT_TRUE(TextScripts::IsNeutral(U','));
    EXPECT_FALSE(TextScripts::IsNeutral(U'7'));
}

}  // namespace
}  // namespace engine
