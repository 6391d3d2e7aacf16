// The data of a text item: styled runs (from rich text) and how the block is laid out in its rectangle.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {

// A stretch of UTF-8 text drawn in one style.
struct TextRun {
    std::string text;
    Color color = Color::White();
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct TextFormat {
    int fontSize = 32;           // pixels (em size)
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;            // wrap at the rectangle's width; otherwise only at '\n'
    float lineSpacing = 1.f;     // multiplies the distance from one line to the next
    // BCP-47 language of the text ("ja", "zh-Hant"), used to pick the Han glyph variant; empty means
    // guess from the text itself (kana -> Japanese, Hangul -> Korean, else Simplified Chinese).
    std::string language;

    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

}  // namespace engine
