#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleWithScreenSize(Vector2 pixels, Vector2 reference, ScreenMatchMode mode, float match) {
    if (!(pixels.x > 0.f && pixels.y > 0.f && reference.x > 0.f && reference.y > 0.f)) return 1.f;
    float wr = pixels.x / reference.x;
    float hr = pixels.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Expand: return std::min(wr, hr);
        case ScreenMatchMode::Shrink: return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blending in log space makes match 0.5 treat a screen twice as wide and half as tall as the
            // reference as scale 1, which a linear blend would not.
            float m = std::isfinite(match) ? Clamp01(match) : 0.f;
            float logWeighted = std::log2(wr) * (1.f - m) + std::log2(hr) * m;
            float f = std::exp2(logWeighted);
            return std::isfinite(f) && f > 0.f ? f : 1.f;
        }
    }
}

float CanvasScaler::ScaleFactorFor(Vector2 pixels) const {
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize)
        return std::isfinite(m_scaleFactor) && m_scaleFactor > 0.f ? m_scaleFactor : 1.f;
    return ScaleWithScreenSize(pixels, m_referenceResolution, m_screenMatchMode, m_matchWidthOrHeight);
}

}  // namespace engine
