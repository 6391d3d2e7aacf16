/*
 * Turns UTF-8 into code points and sorts those into the classes that font choice and line breaking
 * work from: the script a character needs, whether it can borrow its neighbours' script, and how
 * it limits a break beside it. Decode is the base that Sanitize and ChooseCjkVariant loop over;
 * the classifiers judge one code point without its context, so combining their answers is up to
 * the caller.
 */
#include "engine/render/TextScript.h"

#include "engine/core/Utf8.h"

#include <cctype>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InRange(char32_t cp, char32_t lo, char32_t hi) { return cp >= lo && cp <= hi; }

// Brings a language tag to one spelling for the comparisons in ChooseCjkVariant: "zh_TW" becomes
// "zh-tw".
std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower is undefined for negative values other than EOF, which bytes from 0x80 up would
    // be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : out)
        if (c == '_') c = '-';
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::vector<CodePoint> TextScripts::Decode(std::string_view s) {
    std::vector<CodePoint> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = kReplacement;
        size_t len = utf8::DecodeOne(s, i, cp);
        // Taking one byte on failure keeps the loop moving and leaves no gap between offsets: 'a',
        // 0xFF, 'b' gives offsets 0, 1 and 2.
        if (len == 0) {
            cp = kReplacement;
            len = 1;
        }
        out.push_back({cp, i, len});
        i += len;
    }
    return out;
}

void TextScripts::AppendUtf8(std::string& out, char32_t cp) { utf8::Append(out, cp); }

std::string TextScripts::Sanitize(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const CodePoint& cp : Decode(utf8)) {
        // A U+FFFD really present in the text takes three bytes, so a length of 1 marks a bad
        // byte. Each bad byte grows to three, so the result can outgrow the reserve.
        if (cp.value == kReplacement && cp.length == 1 && static_cast<unsigned char>(utf8[cp.offset]) >= 0x80)
            AppendUtf8(out, kReplacement);
        else
            out.append(utf8.substr(cp.offset, cp.length));
    }
    return out;
}

bool TextScripts::IsNeutral(char32_t cp) {
    // ASCII letters and digits are not neutral and so take the Latin face. The bound also keeps
    // the argument within what std::isalnum accepts.
    if (cp < 0x80) return !std::isalnum(static_cast<int>(cp));
    // ScriptOf alone would call these Latin, and a joiner inside a Devanagari cluster would then
    // split it between two faces.
    return cp == 0xA0 || InRange(cp, 0x200B, 0x200D) || cp == 0x2060 || cp == 0xFEFF;
}

TextScript TextScripts::ScriptOf(char32_t cp) {
    // Devanagari, its extended blocks and the Vedic marks.
    if (InRange(cp, 0x0900, 0x097F) || InRange(cp, 0xA8E0, 0xA8FF) || InRange(cp, 0x1CD0, 0x1CFF))
        return TextScript::Devanagari;
    if (InRange(cp, 0x1100, 0x11FF) ||   // Hangul Jamo
        InRange(cp, 0x2E80, 0x2FDF) ||   // CJK radicals
        InRange(cp, 0x2FF0, 0x303F) ||   // ideographic description, CJK symbols and punctuation
        InRange(cp, 0x3040, 0x30FF) ||   // Hiragana, Katakana
        InRange(cp, 0x3100, 0x312F) ||   // Bopomofo
        InRange(cp, 0x3130, 0x318F) ||   // Hangul compatibility Jamo
        InRange(cp, 0x3190, 0x31FF) ||   // Kanbun, Bopomofo ext, CJK strokes, Katakana ext
        InRange(cp, 0x3200, 0x33FF) ||   // enclosed CJK, compatibility
        InRange(cp, 0x3400, 0x4DBF) ||   // ext A
        InRange(cp, 0x4E00, 0x9FFF) ||   // unified ideographs
        InRange(cp, 0xA960, 0xA97F) ||   // Hangul Jamo ext A
        InRange(cp, 0xAC00, 0xD7FF) ||   // Hangul syllables, Jamo ext B
        InRange(cp, 0xF900, 0xFAFF) ||   // compatibility ideographs
        InRange(cp, 0xFE30, 0xFE4F) ||   // CJK compatibility forms
        InRange(cp, 0xFF00, 0xFFEF) ||   // half-width and full-width forms
        InRange(cp, 0x20000, 0x3FFFF))   // supplementary ideographs
        return TextScript::Cjk;
    // Whatever no range claims ends here, neutral characters included, so ask IsNeutral first if a
    // space should follow its neighbours.
    return TextScript::Latin;
}

CjkVariant TextScripts::ChooseCjkVariant(std::string_view language, std::string_view text) {
    std::string lang = Lower(language);
    if (StartsWith(lang, "ja")) return CjkVariant::Japanese;
    if (StartsWith(lang, "ko")) return CjkVariant::Korean;
    if (StartsWith(lang, "zh")) {
        // "zh_HK" gives Traditional; a bare "zh" or "zh-Hans" falls through to Simplified.
        if (lang.find("hant") != std::string::npos || lang.find("-tw") != std::string::npos ||
            lang.find("-hk") != std::string::npos || lang.find("-mo") != std::string::npos)
            return CjkVariant::TraditionalChinese;
        return CjkVariant::SimplifiedChinese;
    }
    bool hangul = false;
    for (const CodePoint& cp : Decode(text)) {
        // Kana settles the answer at once, even after Hangul, while Hangul is only remembered
        // because kana may still follow. Han characters alone decide nothing.
        if (InRange(cp.value, 0x3040, 0x30FF) || InRange(cp.value, 0x31F0, 0x31FF)) return CjkVariant::Japanese;
        if (InRange(cp.value, 0xAC00, 0xD7AF) || InRange(cp.value, 0x1100, 0x11FF)) hangul = true;
    }
    return hangul ? CjkVariant::Korean : CjkVariant::SimplifiedChinese;
}

// U+00A0 is left out although IsNeutral accepts it, so it does not count as a place to break.
bool TextScripts::IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

// Narrower than the Cjk script: conjoining Jamo such as U+1100 need a CJK face but are not listed
// here. Punctuation is included, so U+3002 is true both here and in NoBreakBefore, whose veto has
// to win.
bool TextScripts::BreaksAnywhere(char32_t cp) {
    return InRange(cp, 0x3040, 0x30FF) || InRange(cp, 0x3400, 0x4DBF) || InRange(cp, 0x4E00, 0x9FFF) ||
           InRange(cp, 0xAC00, 0xD7AF) || InRange(cp, 0xF900, 0xFAFF) || InRange(cp, 0x20000, 0x3FFFF) ||
           InRange(cp, 0x3000, 0x303F) || InRange(cp, 0xFF00, 0xFF60);
}

bool TextScripts::NoBreakBefore(char32_t cp) {
    switch (cp) {
        case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01:
        case 0xFF1F: case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x3009: case 0x300B:
        case 0x3015: case 0x3017: case 0x30FC: case 0x3005: case 0x309D: case 0x309E: case 0x30FD:
        case 0x30FE: case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063:
        case 0x3083: case 0x3085: case 0x3087: case 0x308E: case 0x30A1: case 0x30A3: case 0x30A5:
        case 0x30A7: case 0x30A9: case 0x30C3: case 0x30E3: case 0x30E5: case 0x30E7: case 0x30EE:
        case 0x30F5: case 0x30F6: case 0x30FB: case 0x2026: case 0x2025: case 0x0964: case 0x0965:
        case ',': case '.': case '!': case '?': case ':': case ';': case ')': case ']': case '}':
        case '%':
            return true;
        default:
            return false;
    }
}

// Each bracket here has its closing partner in NoBreakBefore, such as U+300C with U+300D; add new
// pairs to both.
bool TextScripts::NoBreakAfter(char32_t cp) {
    switch (cp) {
        case 0x300C: case 0x300E: case 0x3010: case 0x3008: case 0x300A: case 0x3014: case 0x3016:
        case 0xFF08: case '(': case '[': case '{':
            return true;
        default:
            return false;
    }
}

}  // namespace engine
