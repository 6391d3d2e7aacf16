/*
 * Breaks styled runs into lines and places their pieces. Build cuts the text into paragraphs at
 * line feeds; LayoutParagraph gives every character a face, chooses the breaks and hands ranges to
 * EmitLine. Once all lines exist, Finish works out their vertical positions. Distances within the
 * layout are counted down from the top of the block, and LineOrigin turns them into screen
 * positions, where y grows upwards.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

// One code point of a paragraph. `run` indexes the input runs, and `face` is a placeholder until
// ResolveFaces has filled it in.
struct Item {
    char32_t cp = 0;
    size_t run = 0;
    TextFace face;
};

// Item range [begin, end) within one paragraph.
struct Span {
    size_t begin = 0, end = 0;
};

constexpr TextScript kFallbackOrder[] = {TextScript::Latin, TextScript::Cjk, TextScript::Devanagari};

// Holds references to the runs, format and fonts, so they must outlive it. Good for a single
// Build, since Finish moves the lines out.
class Builder {
public:
    Builder(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth, TextFontSource& fonts)
        : m_runs(runs), m_format(format), m_fonts(fonts) {
        // Zero stands for no limit, whether wrapping is off or the width given is not positive.
        m_maxWidth = (format.wrap && maxWidth > 0.f) ? maxWidth : 0.f;
        m_fontSize = format.fontSize > 0 ? format.fontSize : 1;
    }

    TextLayout Build() {
        std::string all;
        for (const TextRun& run : m_runs) all += run.text;
        // Beyond this point there is at least one run, which Finish relies on when it takes the
        // metrics of run 0.
        if (all.empty()) return {};
        // Chosen from the whole text and before any face is made, so one label does not mix
        // variants between its runs.
        m_cjk = TextScripts::ChooseCjkVariant(m_format.language, all);

        // Paragraphs: items between '\n'.
        std::vector<Item> paragraph;
        for (size_t r = 0; r < m_runs.size(); ++r) {
            for (const CodePoint& cp : TextScripts::Decode(m_runs[r].text)) {
                // Dropped so that "\r\n" breaks the line once and leaves no stray character to
                // measure.
                if (cp.value == '\r') continue;
                if (cp.value == '\n') {
                    LayoutParagraph(paragraph);
                    paragraph.clear();
                    continue;
                }
                paragraph.push_back({cp.value, r, {}});
            }
        }
        // The last paragraph has no line feed to trigger it. Text ending in '\n' therefore gets an
        // empty line at the end: "a\n" makes two lines.
        LayoutParagraph(paragraph);
        return Finish();
    }

private:
    TextFace FaceFor(TextScript script, size_t run) const {
        TextFace face;
        face.script = script;
        face.cjk = m_cjk;
        face.bold = m_runs[run].bold;
        face.italic = m_runs[run].italic;
        return face;
    }

    void ResolveFaces(std::vector<Item>& items) {
        // Neutral characters (spaces, punctuation) take the script around them so a run is not split
        // at every comma; the previous script wins, the next one for a leading neutral.
        std::vector<int> script(items.size(), -1);
        for (size_t i = 0; i < items.size(); ++i)
            if (!TextScripts::IsNeutral(items[i].cp)) script[i] = static_cast<int>(TextScripts::ScriptOf(items[i].cp));
        int last = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (script[i] >= 0) last = script[i];
            else if (last >= 0) script[i] = last;
        }
        int next = static_cast<int>(TextScript::Latin);
        // After the forward pass only neutrals at the start are still -1; walking backwards gives
        // them the first real script. A paragraph of neutrals alone ends up as Latin.
        for (size_t i = items.size(); i-- > 0;) {
            if (script[i] >= 0) next = script[i];
            else script[i] = next;
        }
        for (size_t i = 0; i < items.size(); ++i) {
            TextFace face = FaceFor(static_cast<TextScript>(script[i]), items[i].run);
            // Looks for another face only when the script's own lacks the glyph. The first in the
            // fallback order that has it wins, and if none does the original face stays. Spaces
            // skip the test so that they do not split a piece.
            if (!TextScripts::IsSpace(items[i].cp) && !m_fonts.HasGlyph(face, items[i].cp)) {
                for (TextScript s : kFallbackOrder) {
                    TextFace other = FaceFor(s, items[i].run);
                    if (s != face.script && m_fonts.HasGlyph(other, items[i].cp)) {
                        face = other;
                        break;
                    }
                }
            }
            items[i].face = face;
        }
    }

    // Width of items [b, e) as EmitLine lays them out: one piece per run and face, each measured in one
    // go, so what the breaker tests against the line's width is what the line is drawn at (shaping,
    // kerning and the fonts' rounding included).
    float LineWidth(const std::vector<Item>& items, size_t b, size_t e) {
        float width = 0.f;
        size_t s = b;
        std::string text;
        while (s < e) {
            size_t t = s;
            text.clear();
            while (t < e && items[t].run == items[s].run && items[t].face == items[s].face)
                TextScripts::AppendUtf8(text, items[t++].cp);
            width += m_fonts.MeasureWidth(text, items[s].face, m_fontSize);
            s = t;
        }
        return width;
    }

    bool CanBreakBefore(const std::vector<Item>& items, size_t i) const {
        char32_t prev = items[i - 1].cp, cur = items[i].cp;
        // Needs i >= 1. The order of the tests matters: a space is not moved to the start of a
        // word, a break after a space is allowed whatever follows, and the no-break rules overrule
        // scripts that break anywhere.
        if (TextScripts::IsSpace(cur)) return false;
        if (TextScripts::IsSpace(prev)) return true;
        if (TextScripts::NoBreakBefore(cur) || TextScripts::NoBreakAfter(prev)) return false;
        return TextScripts::BreaksAnywhere(prev) || TextScripts::BreaksAnywhere(cur);
    }

    void LayoutParagraph(std::vector<Item>& items) {
        // Must run before any measuring, because LineWidth and EmitLine both split at changes of
        // face.
        ResolveFaces(items);
        if (items.empty()) {
            // A line without pieces keeps the blank line in place; Finish gives it a height.
            m_lines.push_back({});
            return;
        }
        if (m_maxWidth <= 0.f) {
            EmitLine(items, {0, items.size()});
            return;
        }
        // Words end at break opportunities and carry their trailing spaces.
        std::vector<Span> words;
        size_t start = 0;
        for (size_t i = 1; i < items.size(); ++i) {
            if (CanBreakBefore(items, i)) {
                words.push_back({start, i});
                start = i;
            }
        }
        words.push_back({start, items.size()});

        // Each candidate line is measured whole: words measured one by one and added up come out narrower
        // than the line drawn in one piece.
        Span line{0, 0};
        for (const Span& word : words) {
            // Trailing spaces are left out of the fit test, so a word that fits is not pushed down
            // because of the space after it.
            size_t visibleEnd = word.end;
            while (visibleEnd > word.begin && TextScripts::IsSpace(items[visibleEnd - 1].cp)) --visibleEnd;
            if (line.end > line.begin && LineWidth(items, line.begin, visibleEnd) > m_maxWidth) {
                EmitLine(items, line);
                // The line is now empty at this word, so the next test can still find the word too
                // long on its own.
                line = {word.begin, word.begin};
            }
            if (line.end == line.begin && LineWidth(items, word.begin, visibleEnd) > m_maxWidth &&
                CanSplitWord(items, word.begin, visibleEnd)) {
                // Too long for any line: cut it between characters.
                size_t s = word.begin;
                while (s < visibleEnd) {
                    // Takes one character before measuring, so the loop moves on even when a
                    // single character is wider than the line. With characters 10 wide and a limit
                    // of 35, a word of 8 is cut into 3, 3 and 2.
                    size_t t = s + 1;
                    while (t < visibleEnd && LineWidth(items, s, t + 1) <= m_maxWidth) ++t;
                    if (t < visibleEnd) {
                        EmitLine(items, {s, t});
                        s = t;
                    } else {
                        // The last part is not emitted yet: it stays open with its trailing
                        // spaces, and the next word may still join it.
                        line = {s, word.end};
                        s = visibleEnd;
                    }
                }
                continue;
            }
            line.end = word.end;
        }
        if (line.end > line.begin) EmitLine(items, line);
    }

    static bool CanSplitWord(const std::vector<Item>& items, size_t b, size_t e) {
        // Devanagari vowel signs and conjuncts join neighbouring code points, so a cut between two
        // of them could tear a syllable apart. Such a word is left whole and may run past the
        // edge.
        for (size_t i = b; i < e; ++i)
            if (items[i].face.script == TextScript::Devanagari) return false;
        return e - b > 1;
    }

    void EmitLine(const std::vector<Item>& items, Span span) {
        // Trims trailing spaces so that centred and right-aligned lines go by their visible width.
        // A line of spaces alone ends up without pieces.
        size_t end = span.end;
        while (end > span.begin && TextScripts::IsSpace(items[end - 1].cp)) --end;
        TextLine line;
        float x = 0.f;
        size_t s = span.begin;
        while (s < end) {
            size_t t = s;
            TextPiece piece;
            piece.face = items[s].face;
            piece.color = m_runs[items[s].run].color;
            // Splits exactly as LineWidth does; changing one without the other would let lines
            // come out wider than they were tested.
            while (t < end && items[t].run == items[s].run && items[t].face == items[s].face)
                TextScripts::AppendUtf8(piece.text, items[t++].cp);
            piece.x = x;
            piece.width = m_fonts.MeasureWidth(piece.text, piece.face, m_fontSize);
            x += piece.width;
            line.pieces.push_back(std::move(piece));
            s = t;
        }
        line.width = x;
        m_lines.push_back(std::move(line));
    }

    TextLayout Finish() {
        TextLayout layout;
        // An empty line is as tall as the first run's Latin face.
        FontMetrics plain = m_fonts.Metrics(FaceFor(TextScript::Latin, 0), m_fontSize);
        float top = 0.f;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            TextLine& line = m_lines[i];
            FontMetrics m{0.f, 0.f, 0.f};
            if (line.pieces.empty()) m = plain;
            for (const TextPiece& piece : line.pieces) {
                FontMetrics pm = m_fonts.Metrics(piece.face, m_fontSize);
                m.ascent = std::max(m.ascent, pm.ascent);
                m.descent = std::max(m.descent, pm.descent);
                m.lineSkip = std::max(m.lineSkip, pm.lineSkip);
            }
            line.height = std::max(m.lineSkip, m.ascent + m.descent);
            line.ascent = m.ascent;
            line.descent = m.descent;
            // Spacing scales the step from the previous line, so it adds nothing after the last
            // one. It can be below 1, in which case lines overlap.
            if (i > 0) top += m_lines[i - 1].height * m_format.lineSpacing;
            line.top = top;
            // Centres the glyph box in the line's height. Ascent 12, descent 4 and line skip 20
            // leave 4 to spare, 2 of it above, so the baseline is 14 below the top.
            line.baseline = top + (line.height - (m.ascent + m.descent)) * 0.5f + m.ascent;
            layout.width = std::max(layout.width, line.width);
        }
        // Read before the lines are moved out below.
        if (!m_lines.empty()) layout.height = std::max(0.f, m_lines.back().top + m_lines.back().height);
        layout.lines = std::move(m_lines);
        return layout;
    }

    const std::vector<TextRun>& m_runs;
    const TextFormat& m_format;
    TextFontSource& m_fonts;
    float m_maxWidth = 0.f;
    int m_fontSize = 1;
    CjkVariant m_cjk = CjkVariant::SimplifiedChinese;
    std::vector<TextLine> m_lines;
};

}  // namespace

TextLayout TextLayouter::Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth,
                                TextFontSource& fonts) {
    return Builder(runs, format, maxWidth, fonts).Build();
}

Vector2 TextLayouter::LineOrigin(const TextLayout& layout, size_t index, const ScreenRect& rect,
                                 const TextFormat& format) {
    // An index past the end gives the rectangle's top-left corner instead of reading out of range.
    if (index >= layout.lines.size()) return {rect.x, rect.Top()};
    const TextLine& line = layout.lines[index];
    float x = rect.x;
    // A line wider than the rectangle makes the difference negative and sticks out equally on both
    // sides.
    if (format.alignH == TextAlignH::Center) x = rect.x + (rect.width - line.width) * 0.5f;
    else if (format.alignH == TextAlignH::Right) x = rect.Right() - line.width;
    float blockTop = rect.Top();
    if (format.alignV == TextAlignV::Middle) blockTop = rect.Top() - (rect.height - layout.height) * 0.5f;
    else if (format.alignV == TextAlignV::Bottom) blockTop = rect.y + layout.height;
    // The baseline was counted downwards, so it is subtracted. A block 40 high, centred in a
    // rectangle from y 0 to 100, has its top at 70; a first baseline of 14 then lands at y = 56.
    return {x, blockTop - line.baseline};
}

}  // namespace engine
