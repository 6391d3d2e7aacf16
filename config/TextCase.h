#pragma once

#include <string>
#include <string_view>
#include <vector>

// Upper case for the game's texts without a locale, by Unicode's simple case mappings (utf8proc): every
// cased script is mapped (Latin, Greek, Cyrillic, ...); scripts without case (Han, Kana, Hangul,
// Devanagari) pass through as written. "ß" becomes "SS", as German capitals write it.
//
// Markup survives: rich-text tags (<b>, <i>, <color=...> and their closing tags) and backslash escapes
// ("\n" in a table text stands for a line break) are copied unchanged. Bytes that are not valid UTF-8
// are copied too, so a bad table text still shows as it was written.
namespace TextCase {

std::string ToUpper(std::string_view utf8);

// The upper-case form of one code point; the code point itself when it has none or needs more than
// one (ß). Exposed for the tests that compare it with the C library's table.
char32_t UpperOf(char32_t cp);

// The text cut into what a reader sees as single characters (extended grapheme clusters): a letter
// keeps its accents and a Devanagari syllable its vowel signs. Bytes that are not valid UTF-8 come out
// one at a time.
std::vector<std::string> Graphemes(std::string_view utf8);

} // namespace TextCase
