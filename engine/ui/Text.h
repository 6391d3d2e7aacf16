// A text label: rich text (<b>, <i>, <color>) laid out in the element's rectangle. Sizes are in canvas
// units; the backend draws at the screen size, and the preferred sizes come from the text measurer the
// UI system was given.
#pragma once

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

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
};

}  // namespace engine
