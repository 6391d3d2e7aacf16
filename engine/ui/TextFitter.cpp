#include "engine/ui/TextFitter.h"

#include "engine/render/TextScript.h"

#include <algorithm>

namespace engine {

namespace {

// Layouts measured at one size and drawn at another differ by a fraction of a unit; a label that fits
// within that is not shrunk for it.
constexpr float kWidthSlack = 0.5f;
// Line heights are whole pixels in the fonts, so each line may come out up to one unit taller than the
// box it was laid out for (a content size fitter measures at canvas size, the screen draws smaller).
constexpr float kHeightSlackPerLine = 1.f;

std::vector<char32_t> CodePoints(const std::vector<TextRun>& runs) {
    std::vector<char32_t> out;
    for (const TextRun& run : runs)
        for (const CodePoint& cp : TextScripts::Decode(run.text)) out.push_back(cp.value);
    return out;
}

// Marks that belong to the character before them: a cut must not strand them from it.
bool ClingsToPrevious(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F) ||
           (cp >= 0x0951 && cp <= 0x0957) || (cp >= 0x0962 && cp <= 0x0963) || (cp >= 0x3099 && cp <= 0x309A) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200C || cp == 0x200D;
}

// Characters that join the one after them (the Devanagari virama makes a conjunct with the next consonant).
bool ClingsToNext(char32_t cp) { return cp == 0x094D || cp == 0x200C || cp == 0x200D; }

// The nearest place at or before `n` where the text may end before an ellipsis: never inside a cluster,
// never after a space.
size_t SafeCut(const std::vector<char32_t>& cps, size_t n) {
    n = std::min(n, cps.size());
    while (n > 0 && ((n < cps.size() && ClingsToPrevious(cps[n])) || ClingsToNext(cps[n - 1]))) --n;
    while (n > 0 && (TextScripts::IsSpace(cps[n - 1]) || cps[n - 1] == '\n' || cps[n - 1] == '\r')) --n;
    return n;
}

}  // namespace

bool TextFitter::FitsAt(TextMeasurer& measurer, const std::vector<TextRun>& runs, const TextFormat& format,
                        Vector2 box, Words words) {
    if (!format.wrap) {
        // One line: the width is all that can run over (the box is made tall enough for a line).
        return measurer.Layout(runs, format, 0.f).width <= box.x + kWidthSlack;
    }
    // The breaker keeps every line inside the wrap width; only a word or cluster wider than the whole
    // box, which it cannot cut, runs over.
    const TextLayout layout = measurer.Layout(runs, format, box.x);
    if (layout.width > box.x + kWidthSlack) return false;
    if (layout.height > box.y + kHeightSlackPerLine * static_cast<float>(layout.lines.size()) + 0.5f) return false;
    return words == Words::MayBeCut || !CutsAWord(runs, layout, words == Words::Whole);
}

TextFitResult TextFitter::Fit(TextMeasurer& measurer, const std::vector<TextRun>& runs, const TextFormat& format,
                              Vector2 box, int minFontSize, bool breakOnlyAtSpaces) {
    const int largest = std::max(1, format.fontSize);
    const int smallest = std::clamp(minFontSize, 1, largest);
    TextFitResult result;
    result.fontSize = largest;
    const bool empty = std::all_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.text.empty(); });
    if (empty) return result;

    const Words whole = breakOnlyAtSpaces ? Words::WholeAndCjkWhole : Words::Whole;
    TextFormat at = format;
    for (int size = largest; size >= smallest; --size) {
        at.fontSize = size;
        if (FitsAt(measurer, runs, at, box, whole)) {
            result.fontSize = size;
            return result;
        }
    }
    result.fontSize = smallest;
    result.fits = false;
    at.fontSize = smallest;
    // A word longer than the whole line at the smallest size: a cut word beats a lost end.
    if (at.wrap && FitsAt(measurer, runs, at, box, Words::MayBeCut)) return result;

    // The longest start that fits with the ellipsis after it (the ellipsis alone when nothing does).
    const std::vector<char32_t> cps = CodePoints(runs);
    auto fitsWith = [&](size_t n) {
        return FitsAt(measurer, Cut(runs, SafeCut(cps, n)), at, box, Words::MayBeCut);
    };
    size_t lo = 0, hi = cps.empty() ? 0 : cps.size() - 1;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo + 1) / 2;
        if (fitsWith(mid)) lo = mid;
        else hi = mid - 1;
    }
    result.keep = SafeCut(cps, lo);
    return result;
}

std::vector<TextRun> TextFitter::Cut(const std::vector<TextRun>& runs, size_t keep) {
    if (keep == TextFitResult::kAll) return runs;
    std::vector<TextRun> out;
    size_t left = keep;
    for (const TextRun& run : runs) {
        if (left == 0) break;
        TextRun part = run;
        const std::vector<CodePoint> cps = TextScripts::Decode(run.text);
        if (cps.size() > left) {
            part.text = run.text.substr(0, cps[left].offset);
            left = 0;
        } else {
            left -= cps.size();
        }
        if (!part.text.empty()) out.push_back(std::move(part));
    }
    if (out.empty()) {
        TextRun dots = runs.empty() ? TextRun{} : runs.front();
        dots.text.clear();
        out.push_back(std::move(dots));
    }
    out.back().text += kEllipsis;
    return out;
}

bool TextFitter::CutsAWord(const std::vector<TextRun>& runs, const TextLayout& layout, bool cjkBreaks) {
    const std::vector<char32_t> text = CodePoints(runs);
    size_t pos = 0;
    char32_t previous = 0;
    bool started = false;
    for (const TextLine& line : layout.lines) {
        bool first = true;
        for (const TextPiece& piece : line.pieces) {
            for (const CodePoint& cp : TextScripts::Decode(piece.text)) {
                // What the layout left out between its lines: the spaces it broke at, line breaks.
                bool gap = false;
                while (pos < text.size() && text[pos] != cp.value &&
                       (TextScripts::IsSpace(text[pos]) || text[pos] == '\n' || text[pos] == '\r')) {
                    ++pos;
                    gap = true;
                }
                // A layout that does not follow the text (it never should): nothing to say about it.
                if (pos >= text.size() || text[pos] != cp.value) return false;
                const bool cjkBreak = TextScripts::BreaksAnywhere(previous) || TextScripts::BreaksAnywhere(cp.value);
                if (first && started && !gap && !(cjkBreaks && cjkBreak)) return true;
                first = false;
                started = true;
                previous = cp.value;
                ++pos;
            }
        }
    }
    return false;
}

}  // namespace engine
