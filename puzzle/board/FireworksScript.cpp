/*
 * Configures a particle system for a single burst and plays it as soon as the component starts. An
 * existing system on the object is reused and its settings overwritten; otherwise one is added.
 */
#include "puzzle/board/FireworksScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"

#include <algorithm>

void FireworksScript::Start() {
    auto* particles = GetComponent<engine::ParticleSystem>();
    if (!particles) {
        auto& p = gameObject().AddComponent<engine::ParticleSystem>();
        // Keeps the new system quiet until the settings below are in place.
        p.playOnAwake = false;
        p.Stop(true);
        particles = &p;
    }
    const engine::Vector3 s = transform().lossyScale();
    // At scale 0.25 a speed of 7 becomes 1.75 and gravity of -22 becomes -5.5. Count and lifetimes
    // stay unscaled, so the burst keeps its shape and timing.
    const float scale = std::max(s.x, s.y);
    particles->duration = m_lifetimeMax;
    particles->looping = false;
    particles->burstCount = m_count;
    particles->startSpeedMin = m_speedMin * scale;
    particles->startSpeedMax = m_speedMax * scale;
    particles->startSizeMin = m_sizeMin * scale;
    particles->startSizeMax = m_sizeMax * scale;
    particles->startLifetimeMin = m_lifetimeMin;
    particles->startLifetimeMax = m_lifetimeMax;
    particles->gravity = {0.f, m_gravity * scale, 0.f};
    particles->fadeOut = true;
    particles->shrink = true;
    if (!m_colors.empty()) particles->startColors = m_colors;
    particles->SetSortingLayer(m_sortingLayer);
    particles->Play();
}
