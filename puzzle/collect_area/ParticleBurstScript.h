// One burst of particles set up from a template, for the collect area's effects: the bottle explosion
// of a full transporter (sparks) and its "piaodai" ribbons. The settings are the burst at scale 1;
// speeds, sizes, spread and gravity follow the object's scale, so an effect played at half size stays
// a tight burst. The particle system is made when the object wakes and fires on its first frame, so
// whoever spawns the effect may still change the system's start colours in between.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class ParticleSystem;
}

class ParticleBurstScript : public engine::Component {
public:
    int m_count = 24;
    float m_speedMin = 3.f;
    float m_speedMax = 7.f;
    float m_sizeMin = 0.15f;
    float m_sizeMax = 0.3f;
    float m_lifetimeMin = 0.5f;
    float m_lifetimeMax = 1.f;
    float m_gravity = -9.f;
    float m_shapeRadius = 0.f;
    float m_spin = 0.f;  // degrees per second, either way
    bool m_shrink = true;
    std::string m_sprite;  // empty: soft discs
    std::vector<engine::Color> m_colors;
    int m_sortingLayer = 2;
    int m_sortingOrder = 0;

    engine::ParticleSystem* Particles() const;

    void Awake() override;
    void Start() override;
    const char* TypeName() const override { return "ParticleBurstScript"; }

private:
    engine::Ref<engine::ParticleSystem> m_particles;
};
