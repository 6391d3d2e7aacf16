// Keeps a picture filling the view of the camera it hangs under, whatever the zoom: its size on screen
// never changes, so the picture is rasterized once and not again on every zoom step.
#pragma once

#include "engine/core/Component.h"

class BoardWallpaper : public engine::Component {
public:
    void LateUpdate() override;
    const char* TypeName() const override { return "BoardWallpaper"; }
};
