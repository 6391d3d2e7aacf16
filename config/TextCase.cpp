#include "config/TextCase.h"

#include <utf8proc.h>

namespace TextCase {

char32_t UpperOf(char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return cp - 0x20;
    if (cp < 0x80) return cp;
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return cp;
    if (cp == 0x00DF) return cp;  // "SS" takes two code points; ToUpper writes it (utf8proc would give ẞ)
    // utf8proc's simple mappings: one code point for one, never the locale's rules (no Turkish dotted I).
    const utf8proc_int32_t upper = utf8proc_toupper(static_cast<utf8proc_int32_t>(cp));
    return upper > 0 ? static_cast<char32_t>(upper) : cp;
}

namespace {

// Decodes one UTF-8 sequence at `i`; returns its length, or 0 when the bytes there are not valid UTF-8.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    size_t length;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        if (c != prefix[i]) return false;
    }
    return true;
}

// Length of the rich-text tag at the start of `text`, or 0 when there is none. Only the tags the label
// understands count, so "<3" or "a < b" are upper-cased like any other text.
size_t TagLength(std::string_view text) {
    const size_t close = text.find('>');
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(1, close - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    const bool known = inner == "b" || inner == "B" || inner == "i" || inner == "I" ||
                       (StartsWithNoCase(inner, "color") && (inner.size() == 5 || inner[5] == '='));
    return known ? close + 1 : 0;
}

} // namespace

std::string ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 4);
    size_t i = 0;
    while (i < utf8.size()) {
        const char c = utf8[i];
        if (c == '\\' && i + 1 < utf8.size()) {
            out.append(utf8.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '<') {
            if (size_t tag = TagLength(utf8.substr(i))) {
                out.append(utf8.substr(i, tag));
                i += tag;
                continue;
            }
        }
        char32_t cp = 0;
        const size_t length = Decode(utf8, i, cp);
        if (length == 0) {
            out += c;
            ++i;
            continue;
        }
        if (cp == 0x00DF) {
            out += "SS";
        } else {
            Encode(UpperOf(cp), out);
        }
        i += length;
    }
    return out;
}

} // namespace TextCase
