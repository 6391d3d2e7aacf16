// Widens the board camera on screens narrower than the design (1080 x 1920), so the whole board stays
// in view: the orthographic size becomes the base size times design ratio / screen ratio, truncated to
// a whole number, and stays the base size on wider screens. Checked at start and then on the first
// physics step at least 30 frames after the last check (a resize or rotation is picked up within about
// half a second). Not "frames whose number is a multiple of 30": at 60 frames per second over 50 steps
// per second every sixth frame has no physics step, and those are exactly the multiples of 30.
// Our cameras are orthographic only; m_BaseLocalPosition is kept for scenes written for a perspective
// board camera and is not used.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class CameraAutoFit : public engine::Component {
public:
    engine::Vector2 m_DefaultScreenSize{1080.f, 1920.f};
    float m_BaseOrthographicSize = 16.f;
    engine::Vector3 m_BaseLocalPosition{0.f, 38.f, -23.f};

    void Start() override;
    void FixedUpdate() override;
    // Applies the fit for the current screen when its ratio changed since the last time.
    void Fit();
    // The factor for a screen of this width / height.
    float FactorFor(float screenRatio) const;

    const char* TypeName() const override { return "CameraAutoFit"; }

private:
    float m_lastRatio = -1.f;
    long long m_lastCheckFrame = 0;
};
