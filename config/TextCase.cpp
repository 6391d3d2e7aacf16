#include "config/TextCase.h"

#include "engine/core/Utf8.h"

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
        const size_t length = engine::utf8::DecodeOne(utf8, i, cp);
        if (length == 0) {
            out += c;
            ++i;
            continue;
        }
        if (cp == 0x00DF) {
            out += "SS";
        } else {
            engine::utf8::Append(out, UpperOf(cp));
        }
        i += length;
    }
    return out;
}

std::vector<std::string> Graphemes(std::string_view utf8) {
    std::vector<std::string> out;
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    utf8proc_ssize_t at = 0;
    const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
    utf8proc_int32_t previous = -1;
    utf8proc_int32_t state = 0;
    while (at < size) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(bytes + at, size - at, &cp);
        if (n <= 0) {  // not UTF-8: the byte on its own
            out.emplace_back(utf8.substr(static_cast<size_t>(at), 1));
            previous = -1;
            ++at;
            continue;
        }
        const std::string_view piece = utf8.substr(static_cast<size_t>(at), static_cast<size_t>(n));
        if (previous < 0 || utf8proc_grapheme_break_stateful(previous, cp, &state)) out.emplace_back(piece);
        else out.back() += piece;
        previous = cp;
        at += n;
    }
    return out;
}

} // namespace TextCase
