// Particles drawn on a canvas, in the element's own units (canvas units under a scaled canvas): bursts,
// a steady rate or a rate per distance moved, lifetime, colour, size and speed, gravity, drag, fade
// in and out, shrink or grow over life. Particles are soft glows, or a picture when a sprite is set.
//
// With `worldSpace` on, particles stay where they were born while the element moves on, so an emitter
// that follows a flying icon draws a trail behind it; off, they move with the element (a glow that
// belongs to a star). Runs on unscaled time by default, as the rest of the UI does.
#pragma once

#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace engine {

class UIParticleSystem : public Graphic {
public:
    struct Particle {
        Vector2 position{0.f};  // element units, or world units with worldSpace
        Vector2 velocity{0.f};  // the same units per second
        Color color = Color::White();
        float size = 10.f;      // element units
        float unit = 1.f;       // world units per element unit at birth (worldSpace)
        float age = 0.f;
        float lifetime = 1.f;
        float rotation = 0.f;
        float spin = 0.f;
    };

    // Settings, in element units and seconds.
    float duration = 1.f;
    bool looping = false;
    bool playOnEnable = true;  // each time the object comes to life, pooled effects included
    bool useUnscaledTime = true;
    bool worldSpace = false;
    float startLifetimeMin = 0.6f, startLifetimeMax = 1.f;
    float startSpeedMin = 100.f, startSpeedMax = 300.f;
    float startSizeMin = 20.f, startSizeMax = 40.f;
    float startRotationMax = 0.f;  // degrees, either way
    std::vector<Color> startColors{Color::White()};  // each particle picks one
    Vector2 gravity{0.f, 0.f};
    float drag = 0.f;           // share of the speed lost per second (0: none, 1: stops in about a second)
    float shapeRadius = 0.f;    // particles start in a disc of this radius, moving outward
    float arcStart = 0.f;       // directions between these angles (degrees, 0 = right, counter-clockwise)
    float arcEnd = 360.f;
    int burstCount = 20;        // particles at the start of each cycle
    float rateOverTime = 0.f;   // particles per second while playing
    float rateOverDistance = 0.f;  // particles per element unit moved while playing (trails)
    float fadeInTime = 0.f;     // share of the life spent fading in
    bool fadeOut = true;
    bool shrink = false;
    float growTo = 1.f;         // size at the end of life, as a factor (shrink overrides it with 0)
    std::string sprite;         // empty: soft glows
    float spinMax = 0.f;        // degrees per second, either way

    void Play();
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    void EmitParticles(int count);
    bool isPlaying() const { return m_playing; }
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    const std::vector<Particle>& particles() const { return m_particles; }

    void OnEnable() override;
    void Update() override;
    void Draw(const UIDrawContext& ctx) override;
    // Particles never take presses.
    bool HitTest(Vector2) const override { return false; }
    const char* TypeName() const override { return "UIParticleSystem"; }

private:
    // Where the element's origin is, in the space particles live in.
    Vector2 EmitterPosition() const;
    float UnitScale() const;
    void EmitAt(Vector2 origin, int count);

    std::vector<Particle> m_particles;
    bool m_playing = false;
    float m_time = 0.f;
    float m_rateCarry = 0.f;
    float m_distanceCarry = 0.f;
    Vector2 m_lastOrigin{0.f};
};

}  // namespace engine
