// Sets the match of the canvas scaler on its object once, at creation: in landscape the height when the
// default size is narrower than the screen (in whole-number ratios), else the width; in portrait halfway.
#pragma once

#include "engine/core/Component.h"

class UICanvasScale : public engine::Component {
public:
    int defaultWidth = 1136;
    int defaultHeight = 640;

    void Start() override;

    const char* TypeName() const override { return "UICanvasScale"; }
};
