// UTF-8, one code point at a time: the text engine, the upper-casing and the character counts share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

constexpr char32_t Replacement = 0xFFFD;

// The length of the well-formed sequence at `i`, with its code point in `cp`; 0 when the bytes there
// are not one (a stray or cut-off byte, an overlong form, a surrogate, past U+10FFFF) or `i` is at the end.
size_t DecodeOne(std::string_view s, size_t i, char32_t& cp);

// Appends `cp`; a surrogate or a value past U+10FFFF is written as U+FFFD.
void Append(std::string& out, char32_t cp);

}  // namespace engine::utf8
