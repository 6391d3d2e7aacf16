// The shared UTF-8 step: what counts as one whole character and what is a bad byte.
#include "engine/core/Utf8.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// One input and its expected result; a length of 0 marks bytes that must be rejected.
struct DecodeCase {
    const char* name;
    std::string bytes;
    size_t length;  // 0: not a whole character
    char32_t cp;
};

TEST(Utf8, DecodeOneTakesWholeCharactersOnly) {
    // The bad continuation row splits its literal because a is a hex digit: written together, it
    // would be read as part of the \xE4 escape.
    const DecodeCase cases[] = {
        {"ascii", "a", 1, U'a'},
        {"two bytes", "\xC3\xA9", 2, 0xE9},
        {"three bytes", "\xE4\xB8\xAD", 3, 0x4E2D},
        {"four bytes", "\xF0\x9F\x98\x80", 4, 0x1F600},
        {"last code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
        {"past the last", "\xF4\x90\x80\x80", 0, 0},
        {"overlong slash", "\xC0\xAF", 0, 0},
        {"overlong three", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"stray continuation", "\x80", 0, 0},
        {"cut off", "\xE4\xB8", 0, 0},
        {"bad continuation", "\xE4" "a" "\xAD", 0, 0},
        {"invalid lead", "\xFF", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(utf8::DecodeOne(c.bytes, 0, cp), c.length) << c.name;
        // For rejected input only the length is checked, so the value left in cp is not part of
        // what is tested.
        if (c.length > 0) {
            EXPECT_EQ(cp, c.cp) << c.name;
        }
    }
    char32_t cp = 0;
    // An offset equal to the size is allowed and yields 0, the same result as a bad byte.
    EXPECT_EQ(utf8::DecodeOne("ab", 2, cp), 0u) << "at the end";
    EXPECT_EQ(utf8::DecodeOne("a\xC3\xA9", 1, cp), 2u) << "from the middle of a text";
}

TEST(Utf8, AppendRoundTripsAndReplacesWhatIsNoCharacter) {
    // The values sit on length limits: 0x7FF is the last that fits two bytes, 0xFFFF the last for
    // three, and 0x10000 the first that needs four.
    for (char32_t cp : {char32_t{0x41}, char32_t{0x7FF}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string out;
        utf8::Append(out, cp);
        char32_t back = 0;
        EXPECT_EQ(utf8::DecodeOne(out, 0, back), out.size()) << std::hex << static_cast<uint32_t>(cp);
        EXPECT_EQ(back, cp);
    }
    // A surrogate and a value past 0x10FFFF cannot be encoded, so the replacement character U+FFFD
    // is written instead.
    for (char32_t bad : {char32_t{0xD800}, char32_t{0x110000}}) {
        std::string out;
        utf8::Append(out, bad);
        EXPECT_EQ(out, "\xEF\xBF\xBD");
    }
}

}  // namespace
}  // namespace engine
