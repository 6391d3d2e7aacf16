// Sets the scale factor of the canvas on its object from the screen size: constant, or so that a
// reference resolution fills the screen (matching width, height or a blend of the two in log space).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Platform.h"

#include <cmath>

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_uiScaleMode = mode; }
    // ConstantPixelSize only.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f; }
    const Vector2& referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const Vector2& r) { m_referenceResolution = r; }
    ScreenMatchMode screenMatchMode() const { return m_screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_screenMatchMode = mode; }
    // 0 matches the width, 1 the height.
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_matchWidthOrHeight = std::isfinite(m) ? Clamp01(m) : 0.f; }

    // The scale for a canvas of `pixels` size. Degenerate sizes or references give 1.
    float ScaleFactorFor(Vector2 pixels) const;
    static float ScaleWithScreenSize(Vector2 pixels, Vector2 reference, ScreenMatchMode mode, float match);

    const char* TypeName() const override { return "CanvasScaler"; }

private:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float m_scaleFactor = 1.f;
    Vector2 m_referenceResolution{1080.f, 1920.f};
    ScreenMatchMode m_screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_matchWidthOrHeight = 0.f;
};

}  // namespace engine
