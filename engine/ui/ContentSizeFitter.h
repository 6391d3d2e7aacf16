// Sizes its own rectangle to what the object's layout elements ask for: a label to its text, a list's
// content to the rows its layout group holds (so a scroll view knows how far it can scroll).
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return m_fit[0]; }
    void SetHorizontalFit(FitMode m) { m_fit[0] = m; }
    FitMode verticalFit() const { return m_fit[1]; }
    void SetVerticalFit(FitMode m) { m_fit[1] = m; }

    void SetLayout(int axis) override;
    void OnEnable() override;

    const char* TypeName() const override { return "ContentSizeFitter"; }

private:
    FitMode m_fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine
