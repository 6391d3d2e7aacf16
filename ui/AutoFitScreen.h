// Shrinks the element uniformly on screens that are narrower, relative to their length, than the design
// (tall phones), so what was laid out for the design's width still fits across: by (short / long side of
// the screen) / (short / long side of the design), never growing it on wider screens.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AutoFitScreen : public engine::Component {
public:
    engine::Vector2 m_DesignedResolution{640.f, 1136.f};

    void Awake() override;
    void Start() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
    float Factor() const;

    const char* TypeName() const override { return "AutoFitScreen"; }

private:
    engine::Vector3 m_baseScale{1.f};
};
