// Points the canvas scaler on its object at the design resolution in the screen's orientation, and
// matches the side that keeps the whole design on screen: on a screen narrower than the design the
// width, on a wider one the height.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class UICanvasAutoFit : public engine::Component {
public:
    engine::Vector2 m_DesignedResolution{1080.f, 1920.f};
    bool portraitOkay = true;
    bool landscapeOkay = true;

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

    const char* TypeName() const override { return "UICanvasAutoFit"; }
};
