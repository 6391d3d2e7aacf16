// Clips everything below it to its own rectangle on the screen, for drawing and for hit tests (scroll
// views, page sliders).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Platform.h"

namespace engine {

class RectMask2D : public Component {
public:
    RectMask2D() { AddUiRole(kUiRectMask); }
    // The clip rectangle in screen pixels (the bounding box of the element's corners).
    ScreenRect ClipRect() const;

    const char* TypeName() const override { return "RectMask2D"; }
};

}  // namespace engine
