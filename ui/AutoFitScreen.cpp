/*
 * Remembers the scale the element wakes with and multiplies that, not the current scale, by the
 * factor, so repeated fits do not compound.
 */
#include "ui/AutoFitScreen.h"

#include "engine/camera/Screen.h"
#include "engine/core/Transform.h"

#include <algorithm>

using namespace engine;

void AutoFitScreen::Awake() { m_baseScale = transform().localScale(); }

float AutoFitScreen::Factor() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float ds = std::min(m_DesignedResolution.x, m_DesignedResolution.y);
    float dl = std::max(m_DesignedResolution.x, m_DesignedResolution.y);
    if (!(w > 0.f && h > 0.f && ds > 0.f)) return 1.f;
    // A 1080 x 2340 screen against the 640 x 1136 design gives 0.4615 / 0.5634, about 0.82.
    return std::min(1.f, (std::min(w, h) / std::max(w, h)) / (ds / dl));
}

void AutoFitScreen::Fit() {
    Vector3 want = m_baseScale * Factor();
    if (transform().localScale() != want) transform().SetLocalScale(want);
}
