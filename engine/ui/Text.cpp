/*
 * Turns the label's settings into styled runs and a layout format, finds a font size that fits a
 * box, and queues a text command. Draw projects the rectangle to the screen, asks FitIn for a size
 * there, and cuts the runs if the fit ends in an ellipsis. FitIn keeps its last two results to
 * avoid repeating the fitting. Preferred sizes bypass the fit and measure at the set font size.
 */
#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/render/RichText.h"
#include "engine/render/TextMeasurer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Looked up at each use and null without an engine, UI system or measurer; callers then fall back
// to the plain size or to 0.
TextMeasurer* Measurer() {
    Engine* engine = Engine::TryCurrent();
    UISystem* ui = engine ? engine->FindSystem<UISystem>() : nullptr;
    return ui ? ui->textMeasurer() : nullptr;
}
}  // namespace

std::vector<TextRun> Text::Runs(float groupAlpha) const {
    TextRun base;
    base.color = DrawColor(groupAlpha);
    base.bold = m_bold;
    base.italic = m_italic;
    if (m_richText) return RichText::Parse(m_text, base);
    // Empty plain text gives no runs at all, not one empty run.
    if (m_text.empty()) return {};
    base.text = m_text;
    return {base};
}

TextFormat Text::Format(int fontSizePixels) const {
    TextFormat f;
    f.fontSize = std::max(1, fontSizePixels);
    // TextAnchor lists three columns per row, so its order matters: MiddleRight is 5, giving
    // column 5 % 3 = 2 and row 5 / 3 = 1.
    int a = static_cast<int>(m_alignment);
    f.alignH = static_cast<TextAlignH>(a % 3);
    f.alignV = static_cast<TextAlignV>(a / 3);
    f.wrap = m_wrap;
    f.lineSpacing = m_lineSpacing;
    f.language = m_language;
    return f;
}

TextFitResult Text::FitIn(Vector2 box, float scale) const {
    TextFitResult plain;
    // Size 32 at scale 1.5 gives 48; this is both the answer without a fit and the largest size
    // tried with one.
    plain.fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(m_fontSize) * scale)));
    // A box not laid out yet (or shrunk to nothing) has no fit worth working out.
    if (!m_bestFit || m_text.empty() || !(scale > 0.f) || !(box.x > 0.f && box.y > 0.f)) return plain;
    TextMeasurer* measurer = Measurer();
    if (!measurer) return plain;
    // A new setting that affects the fit has to join this key, or a stale fit is returned.
    // Alignment and the graphic's colour are not in it, so changing them reuses the fit.
    FitKey key{m_text, m_fontSize, m_minFontSize, m_wrap, m_richText, m_bold, m_italic, m_breakOnlyAtSpaces,
               m_lineSpacing, m_language, box, scale, measurer};
    if (m_fits[0] && m_fits[0]->key == key) return m_fits[0]->fit;
    if (m_fits[1] && m_fits[1]->key == key) {
        // The entry just used goes to the front, so the next miss drops the other one.
        std::swap(m_fits[0], m_fits[1]);
        return m_fits[0]->fit;
    }
    const int smallest = std::max(1, static_cast<int>(std::lround(static_cast<float>(m_minFontSize) * scale)));
    const TextFitResult fit =
        TextFitter::Fit(*measurer, Runs(), Format(plain.fontSize), box, smallest, m_breakOnlyAtSpaces);
    // The front entry has to move back before it is overwritten.
    m_fits[1] = std::move(m_fits[0]);
    m_fits[0] = FitEntry{std::move(key), fit};
    return fit;
}

TextFitResult Text::Fitted() const {
    RectTransform* rt = rectTransform();
    // Without a rectangle the zero box makes FitIn return the plain size.
    return FitIn(rt ? rt->rect().size() : Vector2(0.f), 1.f);
}

float Text::preferredWidth() const {
    TextMeasurer* measurer = Measurer();
    if (!measurer) return 0.f;
    TextFormat f = Format(m_fontSize);
    f.wrap = false;
    return measurer->Measure(Runs(), f, 0.f).x;
}

float Text::preferredHeight() const {
    TextMeasurer* measurer = Measurer();
    if (!measurer) return 0.f;
    RectTransform* rt = rectTransform();
    // Reads the current width, so a wrapped label needs its width laid out before its height is
    // asked for.
    float width = rt ? rt->rect().width : 0.f;
    return measurer->Measure(Runs(), Format(m_fontSize), m_wrap ? width : 0.f).y;
}

void Text::Draw(const UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || m_text.empty() || !(ctx.pixelScale > 0.f)) return;
    std::vector<TextRun> runs = Runs(ctx.alpha);
    // Checked per run, as markup can colour runs differently; a fully transparent label skips the
    // fit.
    bool visible = std::any_of(runs.begin(), runs.end(), [](const TextRun& r) { return r.color.a > 0.f; });
    if (!visible) return;
    // Text draws upright in the box its corners span on the screen.
    Rect r = rt->rect();
    // Starts inside out so the first corner sets both. All four corners count: a unit square
    // turned 45 degrees has two opposite corners on one vertical line, and only the others give
    // its width.
    Vector2 lo(1e30f), hi(-1e30f);
    for (Vector2 c : {r.min(), r.max(), Vector2(r.x, r.y + r.height), Vector2(r.x + r.width, r.y)}) {
        Vector4 p = ctx.localToScreen * Vector4(c.x, c.y, 0.f, 1.f);
        lo = glm::min(lo, Vector2(p));
        hi = glm::max(hi, Vector2(p));
    }
    TextCommand cmd;
    cmd.rect = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    // Fitted in screen pixels, the size it is drawn at: a fit worked out in canvas units can still run
    // over by a pixel on a small screen, where the fonts round differently.
    const TextFitResult fit = FitIn({cmd.rect.width, cmd.rect.height}, ctx.pixelScale);
    // Cuts the runs that carry the group alpha, not those FitIn measured, so the drawn colours
    // stay right.
    cmd.runs = fit.ellipsized() ? TextFitter::Cut(runs, fit.keep) : std::move(runs);
    cmd.format = Format(fit.fontSize);
    ctx.list->AddText(ctx.key, std::move(cmd));
}

}  // namespace engine
