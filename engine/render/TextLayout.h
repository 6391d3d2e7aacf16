// Line breaking and placement of styled, mixed-script text. Pure: the backend's fonts come in through
// TextFontSource, so the same code measures for the UI and positions for drawing.
#pragma once

#include "engine/core/Platform.h"
#include "engine/render/TextScript.h"
#include "engine/render/TextStyle.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontMetrics {
    float ascent = 0.f;    // above the baseline
    float descent = 0.f;   // below the baseline, positive
    float lineSkip = 0.f;  // baseline to baseline
};

class TextFontSource {
public:
    virtual ~TextFontSource() = default;
    // Advance width of `utf8` shaped in one face.
    virtual float MeasureWidth(std::string_view utf8, const TextFace& face, int fontSize) = 0;
    virtual FontMetrics Metrics(const TextFace& face, int fontSize) = 0;
    // Whether the face has a glyph for `cp`; a character no face of its script has is tried in the
    // others before it is left to the missing-glyph box.
    virtual bool HasGlyph(const TextFace& face, char32_t cp) = 0;
};

// A stretch of one line drawn with one face and colour.
struct TextPiece {
    std::string text;
    TextFace face;
    Color color;
    float x = 0.f;      // from the line's left end
    float width = 0.f;
};

struct TextLine {
    std::vector<TextPiece> pieces;
    float width = 0.f;     // without trailing spaces
    float top = 0.f;       // from the block's top, downwards
    float baseline = 0.f;  // from the block's top, downwards
    float height = 0.f;    // the line box (largest line skip of its faces)
    float ascent = 0.f;
    float descent = 0.f;
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0.f;   // widest line: the preferred width
    float height = 0.f;  // top of the first line box to the bottom of the last: the preferred height
};

class TextLayouter {
public:
    // Wraps at `maxWidth` when format.wrap is set and maxWidth > 0; '\n' always breaks. Breaks fall after
    // spaces and between CJK characters (never before closing punctuation); a word wider than the whole
    // line is broken between characters, except Devanagari, whose clusters must stay whole.
    static TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth,
                             TextFontSource& fonts);

    // Where line `index` goes inside `rect` for the format's alignment: x of its left end and y of its
    // baseline, bottom-left pixels.
    static Vector2 LineOrigin(const TextLayout& layout, size_t index, const ScreenRect& rect,
                              const TextFormat& format);
};

}  // namespace engine
