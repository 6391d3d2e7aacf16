/*
 * Sets up a particle system in two steps and fires it once. Awake finds or adds the system and
 * copies the settings that do not depend on scale; Start reads the object's world scale, fills in
 * the rest and plays. A scale set between the two therefore still counts.
 */
#include "puzzle/collect_area/ParticleBurstScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"

#include <algorithm>
#include <cmath>

using namespace engine;

ParticleSystem* ParticleBurstScript::Particles() const { return m_particles.Get(); }

void ParticleBurstScript::Awake() {
    auto* particles = GetComponent<ParticleSystem>();
    if (!particles) {
        auto& p = gameObject().AddComponent<ParticleSystem>();
        // A system added here must not play by itself, as its speeds and sizes are not set until
        // Start.
        p.playOnAwake = false;
        p.Stop(true);
        particles = &p;
    }
    particles->looping = false;
    particles->burstCount = std::max(0, m_count);
    particles->startLifetimeMin = m_lifetimeMin;
    particles->startLifetimeMax = m_lifetimeMax;
    particles->duration = m_lifetimeMax;
    particles->fadeOut = true;
    particles->shrink = m_shrink;
    particles->sprite = m_sprite;
    particles->spinMax = m_spin;
    // An empty list leaves the system's own colours alone.
    if (!m_colors.empty()) particles->startColors = m_colors;
    particles->SetSortingLayer(m_sortingLayer);
    particles->SetSortingOrder(m_sortingOrder);
    m_particles = Ref<ParticleSystem>(particles);
}

void ParticleBurstScript::Start() {
    ParticleSystem* particles = m_particles.Get();
    if (!particles) return;
    const Vector3 s = transform().lossyScale();
    // Absolute values keep a mirrored object's sizes positive: scale (-0.5, 0.4) gives 0.5, so the
    // default speeds 3 to 7 become 1.5 to 3.5.
    const float scale = std::max(std::abs(s.x), std::abs(s.y));
    particles->startSpeedMin = m_speedMin * scale;
    particles->startSpeedMax = m_speedMax * scale;
    particles->startSizeMin = m_sizeMin * scale;
    particles->startSizeMax = m_sizeMax * scale;
    particles->shapeRadius = m_shapeRadius * scale;
    particles->gravity = {0.f, m_gravity * scale, 0.f};
    particles->Play();
}
