/*
 * Simulates particles on the CPU and draws them as a single mesh. Play resets the clocks and emits
 * a burst; Update emits more by time or distance, then moves, ages and removes particles; Draw
 * turns the survivors into discs or textured quads. Particles live in element space or world space
 * depending on worldSpace, and each stores the scale it was born with so later scaling of the
 * emitter does not resize it.
 */
#include "engine/ui/UIParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Limits the distance trail alone; bursts and rateOverTime are not held to it.
constexpr int kMaxPerFrame = 64;

Vector2 ApplyToPoint(const Matrix4& m, Vector2 p) {
    Vector4 v = m * Vector4(p.x, p.y, 0.f, 1.f);
    return {v.x, v.y};
}

// A disc that is full colour at its centre and clear at its rim: the soft glow of a particle.
void SoftDisc(ScreenMesh& mesh, Vector2 centre, float radius, const Color& c) {
    // The segment count follows the radius: 40 gives 20 segments, 10 is raised to 12, and anything
    // from 64 up gets 32.
    const int n = std::clamp(static_cast<int>(radius * 0.5f), 12, 32);
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({centre, c, {0.5f, 0.5f}});
    Color rim = c;
    rim.a = 0.f;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        mesh.vertices.push_back({centre + Vector2(std::cos(a), std::sin(a)) * radius, rim, {0.5f, 0.5f}});
    }
    for (int i = 0; i < n; ++i) {
        // The modulo closes the fan by joining the last rim vertex to the first. Indices start at
        // base because many discs share one mesh.
        mesh.indices.insert(mesh.indices.end(), {base, base + 1 + static_cast<uint32_t>(i),
                                                 base + 1 + static_cast<uint32_t>((i + 1) % n)});
    }
}

}  // namespace

void UIParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void UIParticleSystem::Play() {
    m_playing = true;
    // Restarts the cycle but leaves living particles alone. Resetting m_lastOrigin keeps the next
    // Update from drawing a trail from wherever the emitter last was.
    m_time = 0.f;
    m_rateCarry = 0.f;
    m_distanceCarry = 0.f;
    m_lastOrigin = EmitterPosition();
    EmitParticles(burstCount);
}

void UIParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear) m_particles.clear();
}

float UIParticleSystem::UnitScale() const {
    if (!worldSpace) return 1.f;
    // The absolute value keeps mirrored elements positive, and the floor keeps Draw from dividing
    // by zero.
    float s = std::abs(transform().lossyScale().x);
    return s > 1e-6f ? s : 1e-6f;
}

Vector2 UIParticleSystem::EmitterPosition() const {
    if (!worldSpace) return {0.f, 0.f};
    Vector3 p = transform().position();
    return {p.x, p.y};
}

void UIParticleSystem::EmitParticles(int count) { EmitAt(EmitterPosition(), count); }

void UIParticleSystem::EmitAt(Vector2 origin, int count) {
    RandomSource& rnd = Random::Source();
    const float unit = UnitScale();
    for (int i = 0; i < count; ++i) {
        Particle p;
        float angle = rnd.Range(arcStart, arcEnd) * Deg2Rad;
        Vector2 dir(std::cos(angle), std::sin(angle));
        // The square root spreads particles evenly over the area: half the radius encloses a
        // quarter of the disc, and sqrt(0.25) is 0.5. Without it they would crowd the centre.
        p.position = origin + dir * (shapeRadius * std::sqrt(rnd.Value()) * unit);
        p.velocity = dir * (rnd.Range(startSpeedMin, startSpeedMax) * unit);
        p.unit = unit;
        // The minimum keeps the age / lifetime division in Draw valid.
        p.lifetime = std::max(0.01f, rnd.Range(startLifetimeMin, startLifetimeMax));
        p.size = rnd.Range(startSizeMin, startSizeMax);
        p.color = startColors.empty() ? Color::White()
                                      : startColors[static_cast<size_t>(rnd.Range(0, static_cast<int>(startColors.size())))];
        p.rotation = startRotationMax > 0.f ? rnd.Range(-startRotationMax, startRotationMax) : 0.f;
        p.spin = spinMax > 0.f ? rnd.Range(-spinMax, spinMax) : 0.f;
        m_particles.push_back(p);
    }
}

void UIParticleSystem::Update() {
    const float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (m_playing) {
        m_time += dt;
        if (rateOverTime > 0.f) {
            // The fraction is carried between frames so low rates still emit: at 30 per second and
            // 0.016 s steps the carry goes 0.48, 0.96, 1.44, which emits one and leaves 0.44.
            m_rateCarry += rateOverTime * dt;
            int n = static_cast<int>(m_rateCarry);
            m_rateCarry -= static_cast<float>(n);
            EmitParticles(n);
        }
        const Vector2 origin = EmitterPosition();
        if (rateOverDistance > 0.f && worldSpace) {
            // Spread along the way moved this frame, so a fast flight leaves an even trail, not clumps.
            // Measured in element units; an emitter scaled to nothing (popping in) has no way to measure.
            const Vector2 step = origin - m_lastOrigin;
            // Uses the raw scale, not UnitScale(), whose tiny floor would turn a small move into a
            // huge distance.
            const float unit = std::abs(transform().lossyScale().x);
            const float moved = unit > 1e-3f ? std::sqrt(step.x * step.x + step.y * step.y) / unit : 0.f;
            m_distanceCarry += moved * rateOverDistance;
            // A jump across the screen (a parent moved in one go) is not a trail worth thousands of specks.
            const int n = std::min(static_cast<int>(m_distanceCarry), kMaxPerFrame);
            // At most one particle is owed after a capped jump: a carry of 200.5 emits 64 and
            // keeps 1, not 136.5.
            m_distanceCarry = std::min(m_distanceCarry - static_cast<float>(n), 1.f);
            // Fractions run from 1/n to 1, so the last particle lands on the current origin and
            // the previous one is not doubled.
            for (int i = 0; i < n; ++i) EmitAt(m_lastOrigin + step * (static_cast<float>(i + 1) / static_cast<float>(n)), 1);
        }
        // Updated whatever the rate, so turning on rateOverDistance later measures from the latest
        // position.
        m_lastOrigin = origin;
        if (m_time >= duration) {
            if (looping) {
                // Subtracting keeps the overshoot, so cycles do not drift: 1.02 s into a 1 s cycle
                // continues at 0.02 s.
                m_time -= duration;
                EmitParticles(burstCount);
            } else {
                m_playing = false;
            }
        }
    }
    // With drag 2 and a 0.016 s step, 0.968 of the velocity remains. The floor at zero stops a
    // long frame from reversing it.
    const float keep = drag > 0.f ? std::max(0.f, 1.f - drag * dt) : 1.f;
    for (auto& p : m_particles) {
        p.age += dt;
        // Gravity is in element units, so p.unit converts it to the space the particle lives in.
        p.velocity = p.velocity * keep + gravity * (p.unit * dt);
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
}

void UIParticleSystem::Draw(const UIDrawContext& ctx) {
    // Written as a negated comparison so that a NaN scale is rejected too.
    if (m_particles.empty() || !(ctx.pixelScale > 1e-6f)) return;
    // Particles in world space are carried to the screen through the world, at the pixels per element
    // unit they were born with.
    Matrix4 toScreen = worldSpace ? ctx.localToScreen * transform().worldToLocalMatrix() : ctx.localToScreen;
    // If the element doubles in scale, pixelScale and UnitScale() both double and this ratio
    // holds, so particles already born keep their size.
    const float pixelsPerUnit = worldSpace ? ctx.pixelScale / UnitScale() : ctx.pixelScale;
    const Color base = DrawColor(ctx.alpha);
    ScreenMesh mesh;
    float maxSize = 0.f;
    for (const auto& p : m_particles) {
        const float life = std::clamp(p.age / p.lifetime, 0.f, 1.f);
        Color c{p.color.r * base.r, p.color.g * base.g, p.color.b * base.b, p.color.a * base.a};
        // The fades multiply: with fadeInTime 0.2 and life 0.1, alpha is halved, and fadeOut then
        // takes it to 0.45.
        if (fadeInTime > 0.f && life < fadeInTime) c.a *= life / fadeInTime;
        if (fadeOut) c.a *= 1.f - life;
        if (c.a <= 0.f) continue;
        const float grow = shrink ? 1.f - life : 1.f + (growTo - 1.f) * life;
        const float size = p.size * grow * (worldSpace ? p.unit : 1.f) * pixelsPerUnit;
        if (size <= 0.5f) continue;
        const Vector2 centre = ApplyToPoint(toScreen, p.position);
        if (sprite.empty()) {
            SoftDisc(mesh, centre, size * 0.5f, c);
        } else {
            float a = p.rotation * Deg2Rad, h = size * 0.5f;
            // ax and ay are the rotated half-axes, ay being ax turned by a quarter circle; the
            // corners are their sums and differences.
            Vector2 ax(std::cos(a) * h, std::sin(a) * h), ay(-ax.y, ax.x);
            Shapes::TexturedQuad(mesh, {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay}, c);
            maxSize = std::max(maxSize, size);
        }
    }
    if (mesh.indices.empty()) return;
    TextureRef tex;
    if (!sprite.empty()) {
        tex.path = sprite;
        // One texture serves the whole mesh, so it is requested at the size of the largest
        // particle drawn, up to 512.
        tex.width = tex.height = std::clamp(static_cast<int>(std::ceil(maxSize)), 1, 512);
    }
    ctx.list->AddMesh(ctx.key, std::move(mesh), tex);
}

}  // namespace engine
