// A text label: rich text (<b>, <i>, <color>) laid out in the element's rectangle. Sizes are in canvas
// units; the backend draws at the screen size, and the preferred sizes come from the text measurer the
// UI system was given.
//
// With bestFit the label shrinks its text to its rectangle instead of running over: from fontSize down
// to minFontSize, then an ellipsis at the end (TextFitter). A label without wrapping is one line and
// fits by width: button captions, where a word cut in two ("CANCE/L") is never acceptable. A wrapped
// label fits width and height without cutting a word; titles also keep CJK phrases whole
// (breakOnlyAtSpaces).
// The fit is worked out at the size the label is drawn on the screen, so it holds on every phone; the
// preferred sizes stay those of fontSize, so layouts do not change with the language.
#pragma once

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextFitter.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size < 1 ? 1 : size; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    bool wrap() const { return m_wrap; }
    void SetWrap(bool v) { m_wrap = v; }
    bool richText() const { return m_richText; }
    void SetRichText(bool v) { m_richText = v; }
    bool bold() const { return m_bold; }
    void SetBold(bool v) { m_bold = v; }
    bool italic() const { return m_italic; }
    void SetItalic(bool v) { m_italic = v; }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float v) { m_lineSpacing = v; }
    // BCP-47 language for the Han glyph variant; empty guesses from the text.
    const std::string& language() const { return m_language; }
    void SetLanguage(std::string lang) { m_language = std::move(lang); }
    // Shrink to fit (see above); fontSize is then the largest size.
    bool bestFit() const { return m_bestFit; }
    void SetBestFit(bool v) { m_bestFit = v; }
    int minFontSize() const { return m_minFontSize; }
    void SetMinFontSize(int size) { m_minFontSize = size < 1 ? 1 : size; }
    // With bestFit and wrapping: lines break at spaces only, so a Chinese or Japanese title shrinks on
    // its line instead of splitting between characters as body text may.
    bool breakOnlyAtSpaces() const { return m_breakOnlyAtSpaces; }
    void SetBreakOnlyAtSpaces(bool v) { m_breakOnlyAtSpaces = v; }

    // How the label fits a box of `box` units when `scale` units stand for one canvas unit (screen pixels
    // per canvas unit when drawing): the size is in those units. Without bestFit, or without a text
    // measurer, fontSize times scale, whole.
    TextFitResult FitIn(Vector2 box, float scale) const;
    // The fit in the label's own rectangle, in canvas units.
    TextFitResult Fitted() const;

    // Styled runs as drawn (markup parsed when richText), colour times `groupAlpha`.
    std::vector<TextRun> Runs(float groupAlpha = 1.f) const;
    // Layout format at `fontSize` pixels.
    TextFormat Format(int fontSizePixels) const;

    // Width on one line, and height when wrapped at the rectangle's width (canvas units). 0 without a
    // text measurer.
    float preferredWidth() const;
    float preferredHeight() const;

    void Draw(const UIDrawContext& ctx) override;
    const char* TypeName() const override { return "Text"; }

private:
    std::string m_text;
    int m_fontSize = 32;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;
    bool m_richText = true;
    bool m_bold = false;
    bool m_italic = false;
    float m_lineSpacing = 1.f;
    std::string m_language;
    bool m_bestFit = false;
    int m_minFontSize = 10;
    bool m_breakOnlyAtSpaces = false;

    // The last fits worked out, with what they depend on: a label that does not change is measured once.
    // Two of them, so asking for the fit in canvas units does not throw away the one for the screen.
    struct FitKey {
        std::string text;
        int fontSize, minFontSize;
        bool wrap, richText, bold, italic, breakOnlyAtSpaces;
        float lineSpacing;
        std::string language;
        Vector2 box;
        float scale;
        const void* measurer;
        friend bool operator==(const FitKey&, const FitKey&) = default;
    };
    struct FitEntry {
        FitKey key;
        TextFitResult fit;
    };
    mutable std::optional<FitEntry> m_fits[2];  // the most recent first
};

}  // namespace engine
