// Effects played by name from the templates under "Particle/", through the shared object pool.
//
// An effect template may hold two versions of itself: a child "World" (particles drawn by the cameras,
// in world units) and a child "UI" (particles drawn on a canvas, in canvas units). The one that fits
// where the effect is placed is switched on, so the same effect can burst over the board or over a
// dialog. Templates with neither child are used as they are.
#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class ParticleEffect {
public:
    static constexpr const char* kModule = "ParticleEffect";
    static constexpr const char* Folder = "Particle/";

    // The effect "Particle/" + name from the shared pool, under `parent` (the effect layer when none),
    // at world position `pos` and uniform `scale`, given back to the pool after `duration` seconds.
    // Null, with the log line "effect not fount: " + name, when there is no such template.
    static engine::GameObject* Play(const std::string& name, const engine::Vector3& pos, float duration = 1.f,
                                    float scale = 1.f, engine::Transform* parent = nullptr);
    // The glow where a flying reward lands; the small one for counters and buttons.
    static engine::GameObject* HitGlow(const engine::Vector3& pos, engine::Transform* parent = nullptr);
    static engine::GameObject* HitGlowSmall(const engine::Vector3& pos, engine::Transform* parent = nullptr);
    // The win celebration "Particle/winFireworks" at (0, 0, -5), destroyed after 3 s.
    static engine::GameObject* Fireworks();
    // A streak of sparks drawn from pos1 to pos2.
    static engine::GameObject* Line(const engine::Vector3& pos1, const engine::Vector3& pos2,
                                    engine::Transform* parent = nullptr);

    // Switches on the version of `fx` that fits its place ("UI" under a canvas, "World" elsewhere) and
    // restarts its particles.
    static void MatchSpace(engine::GameObject& fx);
    // Stops every particle system in `fx` from emitting; those in the air live out their lives.
    static void StopEmitting(engine::GameObject& fx);
    // Whether `t` is drawn by a canvas.
    static bool UnderCanvas(const engine::Transform& t);
};
