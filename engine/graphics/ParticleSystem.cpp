/*
 * Simulates particles in world space and turns them into one screen mesh per camera. Play starts a
 * cycle with a burst; Update adds the steady rate, moves and ages the particles and drops expired
 * ones; Emit only reads them, so several cameras can draw the same state. A particle's start is
 * fixed in the world at birth, so moving the object later does not drag along those already out.
 */
#include "engine/graphics/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    m_playing = true;
    m_time = 0.f;
    m_rateCarry = 0.f;
    EmitParticles(burstCount);
}

// Without clear, particles already out live on, since Update moves and ages them whether or not
// the system is playing.
void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear) m_particles.clear();
}

void ParticleSystem::EmitParticles(int count) {
    RandomSource& rnd = Random::Source();
    Vector3 origin = transform().position();
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = rnd.Range(0.f, 6.2831853f);
        Vector3 dir(std::cos(angle), std::sin(angle), 0.f);
        // The square root spreads births evenly over the disc: a value of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        p.position = origin + dir * (shapeRadius * std::sqrt(rnd.Value()));
        p.velocity = dir * rnd.Range(startSpeedMin, startSpeedMax);
        // The floor keeps the divisor of age / lifetime in Emit above zero.
        p.lifetime = std::max(0.01f, rnd.Range(startLifetimeMin, startLifetimeMax));
        p.size = rnd.Range(startSizeMin, startSizeMax);
        p.color = startColors.empty() ? Color::White()
                                      : startColors[static_cast<size_t>(rnd.Range(0, static_cast<int>(startColors.size())))];
        p.spin = spinMax > 0.f ? rnd.Range(-spinMax, spinMax) : 0.f;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Update() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (m_playing) {
        m_time += dt;
        if (rateOverTime > 0.f) {
            m_rateCarry += rateOverTime * dt;
            // Fractions carry over: a rate of 20 at 0.02 s adds 0.4 a frame, so the third frame
            // reaches 1.2, emits one and keeps 0.2.
            int n = static_cast<int>(m_rateCarry);
            m_rateCarry -= static_cast<float>(n);
            EmitParticles(n);
        }
        if (m_time >= duration) {
            if (looping) {
                // Subtracting keeps the overshoot: 1.02 with a duration of 1 starts the next cycle
                // at 0.02.
                m_time -= duration;
                EmitParticles(burstCount);
            } else {
                m_playing = false;
            }
        }
    }
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
}

void ParticleSystem::Emit(const RenderView& view, DrawList& list) {
    if (m_particles.empty()) return;
    ScreenMesh mesh;
    float maxSize = 0.f;
    for (auto& p : m_particles) {
        float life = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        Color c = DrawColor(p.color);
        if (fadeOut) c.a *= 1.f - life;
        float size = p.size * (shrink ? 1.f - life : 1.f) * view.pixelsPerUnit;
        if (size <= 0.1f) continue;
        Vector2 centre = view.ToScreen(p.position);
        if (sprite.empty()) {
            Shapes::FillCircle(mesh, centre, size * 0.5f, c);
        } else {
            float a = p.rotation * Deg2Rad, h = size * 0.5f;
            Vector2 ax(std::cos(a) * h, std::sin(a) * h), ay(-ax.y, ax.x);
            Shapes::TexturedQuad(mesh, {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay}, c);
            maxSize = std::max(maxSize, size);
        }
    }
    if (mesh.indices.empty()) return;
    TextureRef tex;
    if (!sprite.empty()) {
        tex.path = sprite;
        // All quads share one texture, so it is sized for the largest one drawn.
        tex.width = tex.height = std::max(1, static_cast<int>(std::ceil(maxSize)));
    }
    list.AddMesh(KeyFor(view), std::move(mesh), tex);
}

}  // namespace engine
