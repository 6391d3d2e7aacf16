// Keeps its rectangle at a width / height ratio: one side follows the other, or the rectangle fits
// inside (or covers) its parent at that ratio, centred (portraits, chest pictures, board previews).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class AspectRatioFitter : public Component, public ILayoutController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode() const { return m_mode; }
    void SetAspectMode(AspectMode m) { m_mode = m; }
    float aspectRatio() const { return m_ratio; }
    // Width over height; refused (kept) unless finite and above zero.
    void SetAspectRatio(float r);

    void SetLayout(int axis) override;
    void OnEnable() override;

    const char* TypeName() const override { return "AspectRatioFitter"; }

private:
    AspectMode m_mode = AspectMode::None;
    float m_ratio = 1.f;
};

}  // namespace engine
