// Keeps a stretched element inside the screen's safe area (away from notches and system bars): its edge
// offsets are the safe area's insets, scaled from screen pixels to canvas units. With
// expandPortriatBottom the bottom stays at the screen's edge (the home indicator may overlap a
// background, and the pages keep their bottom bars there). An offset changes only when it is more than
// 1 unit off.
#pragma once

#include "engine/core/Component.h"

class UISafeArea : public engine::Component {
public:
    bool expandPortriatBottom = true;

    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();

    const char* TypeName() const override { return "UISafeArea"; }
};
