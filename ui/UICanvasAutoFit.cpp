/*
 * Recomputes the reference resolution and match from the current screen size on each update, so a
 * rotation or resize is followed. Setters run only when a value differs.
 */
#include "ui/UICanvasAutoFit.h"

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"

#include <algorithm>

using namespace engine;

void UICanvasAutoFit::Fit() {
    auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler) return;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float designShort = std::min(m_DesignedResolution.x, m_DesignedResolution.y);
    float designLong = std::max(m_DesignedResolution.x, m_DesignedResolution.y);
    if (!(w > 0.f && h > 0.f && designShort > 0.f)) return;
    bool screenLandscape = w > h;
    // With both orientations barred, this ends up as portrait.
    bool landscape = landscapeOkay && (screenLandscape || !portraitOkay);
    Vector2 reference = landscape ? Vector2(designLong, designShort) : Vector2(designShort, designLong);
    // Cross-multiplied, so a screen of exactly the design's shape gives exactly 1.
    float a = (std::min(w, h) * designLong) / (std::max(w, h) * designShort);
    // A 1080x2400 screen against a 1080x1920 design gives a = 0.8: in portrait it matches width
    // (0), turned to 2400x1080 it matches height (1).
    float match = landscape ? (a < 1.f ? 1.f : 0.f) : (a < 1.f ? 0.f : 1.f);
    if (scaler->referenceResolution() != reference) scaler->SetReferenceResolution(reference);
    if (scaler->matchWidthOrHeight() != match) scaler->SetMatchWidthOrHeight(match);
}
