// Numbers from designer and save texts. These take the whole text or nothing: surrounding spaces are
// allowed, anything else that is not part of the number gives the default. They need no engine, so the
// record classes and the pure rules can use them.
#pragma once

#include <cstdint>
#include <string_view>

namespace ClassExt {

int ToInt(std::string_view text, int defaultValue = 0);
int64_t ToLong(std::string_view text, int64_t defaultValue = 0);
// Decimal or exponent form with a dot ("1.5", "-2e3"); infinities and NaN give the default because no
// caller can do anything sensible with them.
float ToFloat(std::string_view text, float defaultValue = 0.f);

}  // namespace ClassExt
