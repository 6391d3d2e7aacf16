/*
 * Turns text ids into captions: Get asks the installed lookup first and falls back to the English
 * table, and T passes the result through ToUpper, which decodes UTF-8, maps one code point at a
 * time and encodes it again. The lookup and the language source sit in function-local statics,
 * created on first use, and either may be empty.
 */
#include "ui/UIText.h"

#include "engine/ui/Text.h"

#include "engine/render/TextScript.h"

namespace {

UIText::Lookup& TheLookup() {
    static UIText::Lookup lookup;
    return lookup;
}

const char* English(int key) {
    switch (key) {
        case UIText::KEY_YES: return "Yes";
        case UIText::KEY_NO: return "No";
        case UIText::KEY_CANCEL: return "Cancel";
        case UIText::KEY_OK: return "OK";
        case UIText::KEY_NO_COIN: return "Not enough coins!";
        case UIText::KEY_PLEASE_WAITING: return "Please wait a moment!";
        default: return "";
    }
}

// Maps one code point to one code point, so a letter whose capital needs two characters has to be
// handled by the caller.
char32_t UpperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c == 0xB5) return 0x39C;                                  // micro sign -> Greek capital mu
    // 0xF7 is the division sign in the middle of the letters; subtracting 32 would turn it into
    // the multiplication sign.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;       // Latin-1
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149) {
        // Latin Extended-A pairs: even upper, odd lower, except the block 0x139..0x148 and 0x179..0x17E,
        // which run the other way round.
        bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // For example, 0x101 is odd and becomes 0x100, while 0x13A lies in a shifted block, where
        // even is lower, and becomes 0x139.
        bool lower = shifted ? (c % 2 == 0) : (c % 2 == 1);
        if (c == 0x17F) return 'S';
        return lower ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;    // Greek
    if (c == 0x3C2) return 0x3A3;                                 // final sigma
    // Accented Greek vowels have no common distance to their capitals (0x3AC is 38 above its own,
    // 0x3AD is 37), so they are listed one by one.
    if (c >= 0x3AC && c <= 0x3CE) {
        switch (c) {
            case 0x3AC: return 0x386;
            case 0x3AD: return 0x388;
            case 0x3AE: return 0x389;
            case 0x3AF: return 0x38A;
            case 0x3CC: return 0x38C;
            case 0x3CD: return 0x38E;
            case 0x3CE: return 0x38F;
            default: break;
        }
    }
    if (c >= 0x430 && c <= 0x44F) return c - 32;                 // Cyrillic
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x460 && c <= 0x4FF && !(c >= 0x482 && c <= 0x489) && c != 0x4C0) {
        // In this run the capitals are odd: 0x4C2 becomes 0x4C1, whereas outside it 0x461 becomes
        // 0x460.
        bool oddUpper = c >= 0x4C1 && c <= 0x4CE;
        bool lower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
        return lower ? c - 1 : c;
    }
    if (c >= 0x561 && c <= 0x586) return c - 48;                  // Armenian
    if (c >= 0x1E00 && c <= 0x1EFF && c % 2 == 1 && !(c >= 0x1E96 && c <= 0x1E9F)) return c - 1;  // Vietnamese
    return c;
}

}  // namespace

void UIText::SetLookup(Lookup lookup) { TheLookup() = std::move(lookup); }

std::string UIText::Get(int key) {
    if (auto& lookup = TheLookup()) {
        std::string text = lookup(key);
        // An empty answer counts as missing and falls through to English; an id unknown there too
        // gives an empty string.
        if (!text.empty()) return text;
    }
    return English(key);
}

std::string UIText::T(int key) { return ToUpper(Get(key)); }

std::string UIText::ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (const engine::CodePoint& cp : engine::TextScripts::Decode(utf8)) {
        if (cp.value == 0xFFFD) {
            out.append(utf8.substr(cp.offset, cp.length));  // keep what we cannot read as it was
            continue;
        }
        // Sharp s grows into two letters, which UpperOf cannot return.
        if (cp.value == 0xDF) {
            out += "SS";
            continue;
        }
        engine::TextScripts::AppendUtf8(out, UpperOf(cp.value));
    }
    return out;
}

namespace {
UIText::LanguageSource& TheLanguageSource() {
    static UIText::LanguageSource source;
    return source;
}
}  // namespace

void UIText::SetLanguageSource(LanguageSource source) { TheLanguageSource() = std::move(source); }

void UIText::TagLanguage(engine::Text& label) {
    if (const auto& source = TheLanguageSource()) label.SetLanguage(source());
}
