// Keeps the element over the whole main canvas ("/Canvas"): its lower-left and upper-right edges sit on
// the canvas's corners (an edge moves only when it is more than 1 unit off).
#pragma once

#include "engine/core/Component.h"

class UIFullScreen : public engine::Component {
public:
    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

    const char* TypeName() const override { return "UIFullScreen"; }
};
