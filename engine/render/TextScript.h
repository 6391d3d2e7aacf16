// Which font a character needs. Fonts cover one script family each and the text engine has no font
// fallback, so text is split into runs by script before it is shaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextScript {
    Latin,       // Latin, Greek, Cyrillic, digits, punctuation, symbols
    Devanagari,  // Hindi; shaped with the "Deva" script
    Cjk,         // Han, kana, Hangul, CJK punctuation and full-width forms
};

// The regional glyph variant of a CJK face (one font collection, one face each).
enum class CjkVariant { SimplifiedChinese, TraditionalChinese, Japanese, Korean };

// The face a piece of text is drawn with.
struct TextFace {
    TextScript script = TextScript::Latin;
    CjkVariant cjk = CjkVariant::SimplifiedChinese;  // only for TextScript::Cjk
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextFace&, const TextFace&) = default;
};

// One decoded code point and where it sits in the UTF-8 text.
struct CodePoint {
    char32_t value = 0;
    size_t offset = 0;  // byte offset of its first byte
    size_t length = 0;  // bytes it takes (a bad byte counts as one, read as U+FFFD)
};

class TextScripts {
public:
    // Decodes UTF-8; malformed or overlong sequences, surrogates and bytes past the end each become
    // U+FFFD so that bad text still lays out.
    static std::vector<CodePoint> Decode(std::string_view utf8);
    static void AppendUtf8(std::string& out, char32_t cp);
    // The same text with every malformed sequence replaced by U+FFFD.
    static std::string Sanitize(std::string_view utf8);

    // The script a code point needs, or nothing (spaces, ASCII punctuation, joiners) when it can take the
    // script of its neighbours.
    static bool IsNeutral(char32_t cp);
    static TextScript ScriptOf(char32_t cp);

    // Han variant from a language tag, or from the text when the tag says nothing.
    static CjkVariant ChooseCjkVariant(std::string_view language, std::string_view text);

    // Line breaking classes used by the layout.
    static bool IsSpace(char32_t cp);
    static bool BreaksAnywhere(char32_t cp);     // ideographs, kana, Hangul syllables
    static bool NoBreakBefore(char32_t cp);      // closing punctuation, small kana, prolonged sound mark
    static bool NoBreakAfter(char32_t cp);       // opening brackets and quotes
};

}  // namespace engine
