// Shrink-to-fit for labels: the largest font size, from a label's own size down to a smallest one, at
// which its text fits a box, and where the text gives way to an ellipsis when even the smallest size is
// too big. One line (no wrapping) fits by width; wrapped text fits by width and height, and it must not
// cut a word in two (breaks go after spaces and, in Chinese, Japanese and Korean, between characters).
//
// Pure: everything is measured through the TextMeasurer the caller passes, in the units of the box and
// of the sizes (the UI asks in screen pixels, so a label fits the size it is really drawn at).
#pragma once

#include "engine/render/TextMeasurer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct TextFitResult {
    static constexpr size_t kAll = static_cast<size_t>(-1);

    int fontSize = 0;
    // The text fits whole at fontSize.
    bool fits = true;
    // Code points of the text (markup already gone) kept before the ellipsis; kAll keeps them all.
    size_t keep = kAll;

    bool ellipsized() const { return keep != kAll; }
    friend bool operator==(const TextFitResult&, const TextFitResult&) = default;
};

class TextFitter {
public:
    // The ellipsis put after a cut text.
    static constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

    // Steps format.fontSize down by one to minFontSize (at most format.fontSize, at least 1) until the
    // runs fit `box`. Wrapped text that fits only by cutting a word at the smallest size keeps the cut
    // (a long word in a narrow box); text too big even then is cut and ends in the ellipsis.
    static TextFitResult Fit(TextMeasurer& measurer, const std::vector<TextRun>& runs, const TextFormat& format,
                             Vector2 box, int minFontSize, bool breakOnlyAtSpaces = false);

    // The runs as drawn: the first `keep` code points and the ellipsis (all of them for kAll).
    static std::vector<TextRun> Cut(const std::vector<TextRun>& runs, size_t keep);

    // Whether the wrapped layout of `runs` ends a line in the middle of a word: between two characters
    // that have neither a space nor a line break between them and that are not a place where CJK text
    // may break (with cjkBreaks; without, every break must be at a space or a line break).
    static bool CutsAWord(const std::vector<TextRun>& runs, const TextLayout& layout, bool cjkBreaks = true);

private:
    enum class Words { MayBeCut, Whole, WholeAndCjkWhole };
    // Whether the runs fit `box` at format.fontSize, wrapped at the box's width when format.wrap is set.
    static bool FitsAt(TextMeasurer& measurer, const std::vector<TextRun>& runs, const TextFormat& format,
                       Vector2 box, Words words);
};

}  // namespace engine
