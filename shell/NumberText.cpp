/*
 * Reads numbers through one path: Trim, StripPlus, then from_chars, which ignores the locale.
 * ParseWhole reports whether the entire text was a number, and the public functions turn a failure
 * into the caller's default.
 */
#include "shell/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

std::string_view Trim(std::string_view text) {
    constexpr std::string_view spaces = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(spaces);
    return text.substr(first, last - first + 1);
}

// from_chars takes no leading '+'; accept one, but not "+-1".
std::string_view StripPlus(std::string_view text) {
    // "+5" becomes "5", while a lone "+" is left as it is and then fails in from_chars.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        return text.substr(1);
    }
    return text;
}

template <typename T>
bool ParseWhole(std::string_view text, T& value) {
    text = StripPlus(Trim(text));
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12x" yields 12 but stops at the x, and "3000000000" is consumed
    // whole yet overflows an int.
    return ec == std::errc() && ptr == end;
}

} // namespace

namespace ClassExt {

int ToInt(std::string_view text, int defaultValue) {
    int value = 0;
    return ParseWhole(text, value) ? value : defaultValue;
}

int64_t ToLong(std::string_view text, int64_t defaultValue) {
    int64_t value = 0;
    return ParseWhole(text, value) ? value : defaultValue;
}

float ToFloat(std::string_view text, float defaultValue) {
    float value = 0.f;
    // from_chars accepts "inf" and "nan", so a successful parse is not enough here.
    if (!ParseWhole(text, value) || !std::isfinite(value)) {
        return defaultValue;
    }
    return value;
}

}  // namespace ClassExt
