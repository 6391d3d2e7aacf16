// Rich text markup of UI labels: <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> and their
// closing tags, nested. Anything that is not a well-formed known tag stays in the text as written, so
// a stray '<' in a player's nickname shows up instead of vanishing.
#pragma once

#include "engine/render/TextStyle.h"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class RichText {
public:
    // Splits `text` into runs; `base` gives the colour and style outside any tag. A tag colour keeps the
    // base alpha as a factor, so fading a label also fades its coloured words. Adjacent runs with the
    // same style are merged; empty runs are dropped.
    static std::vector<TextRun> Parse(std::string_view text, const TextRun& base);

    // The same text without markup, as Parse would show it.
    static std::string StripTags(std::string_view text);

    // "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "lightblue", ...); nullopt when neither.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
