// Upper case of the game's texts: every script the languages use, markup kept intact.
#include "config/TextCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>

namespace {

TEST(TextCase, UpperCasesScriptsWithCaseOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Tap to open", "TAP TO OPEN"},
        {"Déjà récupéré, Œuvre, ÿ", "DÉJÀ RÉCUPÉRÉ, ŒUVRE, Ÿ"},
        {"Schließt die Box", "SCHLIESST DIE BOX"},
        {"Niño, ¿acción?", "NIÑO, ¿ACCIÓN?"},
        {"Você já ajudou", "VOCÊ JÁ AJUDOU"},
        {"Жаль, что вы уходите; ёлка", "ЖАЛЬ, ЧТО ВЫ УХОДИТЕ; ЁЛКА"},
        {"σας ήρθε", "ΣΑΣ ΉΡΘΕ"},
        {"łódź ı ſ", "ŁÓDŹ I S"},
        {"Tiếng Việt", "TIẾNG VIỆT"},
        {"点击打开，第{0}关", "点击打开，第{0}关"},
        {"タップして開ける", "タップして開ける"},
        {"탭하여 열기", "탭하여 열기"},
        {"खोलने के लिए टैप करें", "खोलने के लिए टैप करें"},
        {"{0} min ago", "{0} MIN AGO"},
        {"Level 12 × 3", "LEVEL 12 × 3"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextCase::ToUpper(c.in), c.out) << c.in;
}

TEST(TextCase, MarkupAndEscapesStayAsWritten) {
    EXPECT_EQ(TextCase::ToUpper("<color=#ffcc00>gold</color> and <b>bold</b> <i>it</i>"),
              "<color=#ffcc00>GOLD</color> AND <b>BOLD</b> <i>IT</i>");
    EXPECT_EQ(TextCase::ToUpper("<color=red>x</color>"), "<color=red>X</color>");
    EXPECT_EQ(TextCase::ToUpper("Welcome!\\nread this"), "WELCOME!\\nREAD THIS");
    // Angle brackets that are no tag are text.
    EXPECT_EQ(TextCase::ToUpper("a < b, <3 and <bold>"), "A < B, <3 AND <BOLD>");
    EXPECT_EQ(TextCase::ToUpper("end\\"), "END\\");
}

TEST(TextCase, InvalidUtf8IsCopiedNotDropped) {
    const std::string broken = std::string("ab\xC3") + "c\xFF" + "d\xE2\x82";
    EXPECT_EQ(TextCase::ToUpper(broken), std::string("AB\xC3") + "C\xFF" + "D\xE2\x82");
    const std::string overlong = "\xC0\xAF" "a";  // an overlong '/'
    EXPECT_EQ(TextCase::ToUpper(overlong), "\xC0\xAF" "A");
}

// The C library's Unicode table as the reference for every letter of the blocks we map.
TEST(TextCase, AgreesWithTheCLibraryOnEveryMappedBlock) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale on this machine";
    struct Block {
        char32_t first, last;
    };
    const Block blocks[] = {
        {0x0000, 0x017F},  // ASCII, Latin-1, Latin Extended-A
        {0x0386, 0x03CE},  // Greek letters
        {0x0400, 0x052F},  // Cyrillic and its supplement
        {0x1E00, 0x1E95},  // Latin Extended Additional
        {0x1EA0, 0x1EFF},
        {0x0530, 0x058F},  // Armenian
        {0x24B6, 0x24E9},  // circled letters
        {0xFF21, 0xFF5A},  // full-width Latin
    };
    for (const Block& b : blocks) {
        for (char32_t cp = b.first; cp <= b.last; ++cp) {
            const auto expected = static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
            EXPECT_EQ(TextCase::UpperOf(cp), expected) << std::hex << "U+" << static_cast<uint32_t>(cp);
        }
    }
    // Scripts without case are left alone.
    for (char32_t cp : {U'中', U'關', U'ア', U'한', U'ह', U'।', U'×'}) EXPECT_EQ(TextCase::UpperOf(cp), cp);
    std::setlocale(LC_CTYPE, "C");
}

} // namespace
