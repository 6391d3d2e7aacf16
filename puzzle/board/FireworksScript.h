// A one-shot burst of confetti, the pop of a pin leaving the board. The settings are the burst at scale
// 1; speeds, sizes and gravity shrink with the object's scale, so the pin's quarter-size effect is a
// small pop right at the pin.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class FireworksScript : public engine::Component {
public:
    int m_count = 26;
    float m_speedMin = 7.f;
    float m_speedMax = 13.f;
    float m_sizeMin = 0.35f;
    float m_sizeMax = 0.6f;
    float m_lifetimeMin = 0.45f;
    float m_lifetimeMax = 0.85f;
    float m_gravity = -22.f;
    std::vector<engine::Color> m_colors;
    int m_sortingLayer = 2;

    void Start() override;
    const char* TypeName() const override { return "FireworksScript"; }
};
