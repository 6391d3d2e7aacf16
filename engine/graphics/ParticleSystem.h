// A small particle system: bursts and a steady rate, lifetime, start colour, size and speed, gravity,
// fade and shrink over life. Particles are soft discs, or a picture when a sprite is set.
#pragma once

#include "engine/graphics/Renderer.h"

#include <string>
#include <vector>

namespace engine {

class ParticleSystem : public Renderer {
public:
    struct Particle {
        Vector3 position{0.f};
        Vector3 velocity{0.f};
        Color color = Color::White();
        float size = 0.1f;
        float age = 0.f;
        float lifetime = 1.f;
        float rotation = 0.f;
        float spin = 0.f;
    };

    // Settings (world units, seconds).
    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    bool useUnscaledTime = false;
    float startLifetimeMin = 0.6f, startLifetimeMax = 1.f;
    float startSpeedMin = 1.f, startSpeedMax = 3.f;
    float startSizeMin = 0.08f, startSizeMax = 0.16f;
    std::vector<Color> startColors{Color::White()};  // each particle picks one
    Vector3 gravity{0.f, -4.f, 0.f};
    float shapeRadius = 0.f;  // particles start in a disc of this radius, moving outward
    int burstCount = 20;      // particles at the start of each cycle
    float rateOverTime = 0.f;
    bool fadeOut = true;
    bool shrink = false;
    std::string sprite;
    float spinMax = 0.f;      // degrees per second

    void Play();
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    void EmitParticles(int count);
    bool isPlaying() const { return m_playing; }
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    const std::vector<Particle>& particles() const { return m_particles; }

    void Awake() override;
    void Update() override;
    void Emit(const RenderView& view, DrawList& list) override;
    const char* TypeName() const override { return "ParticleSystem"; }

private:
    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_time = 0.f;
    float m_rateCarry = 0.f;
};

}  // namespace engine
