// Fits a template made for another screen size: with m_Scale, when the main canvas's reference
// resolution (its smaller side; 640 x 1136 without a scaler) differs from the size the template was made
// for, the element is scaled uniformly by reference / designed; then it is stretched over the main
// canvas, shrunk to the safe area with m_SafeArea (an edge moves only when it is more than 2 units off).
// LoadUIPrefab adds one to every template it borrows from the other folder.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class UIScaler : public engine::Component {
public:
    bool m_SafeArea = false;
    bool m_Scale = false;
    int m_DesignedResolution = 640;

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
    // The uniform scale for a canvas reference resolution (1 when it already is the designed one).
    float ScaleFor(engine::Vector2 reference) const;

    const char* TypeName() const override { return "UIScaler"; }
};
