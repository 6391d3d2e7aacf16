/*
 * Places effects by name, switches on the version that suits their surroundings and restarts their
 * particles. Play takes an instance from the shared pool and books its return straight away, while
 * Fireworks makes its own copy and has it destroyed. Parent and position are set before
 * MatchSpace, which walks up the parents and starts the emission.
 */
#include "ui/ParticleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIParticleSystem.h"
#include "shell/DebugLog.h"
#include "ui/GameObjPool.h"

#include <cmath>

using namespace engine;

namespace {
constexpr float kLineTime = 0.35f;  // how long the streak takes from one end to the other
// Time left for the sparks after the streak arrives: the instance is kept 0.35 + 1.2 = 1.55 s in
// all.
constexpr float kLineLife = 1.2f;
}  // namespace

// Counts a Canvas on the object itself as well as on any ancestor.
bool ParticleEffect::UnderCanvas(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent()) {
        if (p->gameObject().GetComponent<Canvas>()) return true;
    }
    return false;
}

void ParticleEffect::MatchSpace(GameObject& fx) {
    Transform* ui = fx.transform().Find("UI");
    Transform* world = fx.transform().Find("World");
    // A template with just one of the two children still has it switched, so a lone "World" is
    // hidden under a canvas.
    if (ui || world) {
        const bool canvas = UnderCanvas(fx.transform());
        if (ui) ui->gameObject().SetActive(canvas);
        if (world) world->gameObject().SetActive(!canvas);
    }
    for (ParticleSystem* ps : fx.GetComponentsInChildren<ParticleSystem>()) {
        // A pooled instance may still carry the state of its last use, such as emission ended by
        // StopEmitting, so it is stopped before it plays again.
        ps->Stop(true);
        ps->Play();
    }
    for (UIParticleSystem* ps : fx.GetComponentsInChildren<UIParticleSystem>()) {
        ps->Stop(true);
        ps->Play();
    }
}

void ParticleEffect::StopEmitting(GameObject& fx) {
    for (ParticleSystem* ps : fx.GetComponentsInChildren<ParticleSystem>()) ps->Stop(false);
    for (UIParticleSystem* ps : fx.GetComponentsInChildren<UIParticleSystem>()) ps->Stop(false);
}

GameObject* ParticleEffect::Play(const std::string& name, const Vector3& pos, float duration, float scale,
                                 Transform* parent) {
    GameObjPool& pool = GameObjPool::Shared();
    GameObject* fx = pool.Request(Folder + name, parent);
    if (!fx) {
        DebugLog::Log("effect not fount: " + name, kModule);
        return nullptr;
    }
    // Position and scale are written on every request, replacing what the previous user of the
    // instance left.
    fx->transform().SetPosition(pos);
    fx->transform().SetLocalScale(Vector3(scale));
    MatchSpace(*fx);
    // The return is booked here, so a caller should not hold on to the effect beyond `duration`.
    pool.Return(*fx, duration);
    return fx;
}

GameObject* ParticleEffect::HitGlow(const Vector3& pos, Transform* parent) { return Play("hitglow", pos, 2.f, 1.f, parent); }

GameObject* ParticleEffect::HitGlowSmall(const Vector3& pos, Transform* parent) {
    return Play("hitglowSmall", pos, 2.f, 1.f, parent);
}

GameObject* ParticleEffect::Fireworks() {
    const std::string name = std::string(Folder) + "winFireworks";
    Template tpl = Resources::Template(name);
    GameObject* fx = tpl ? TryInstantiate(tpl, nullptr) : nullptr;
    if (!fx) {
        DebugLog::Log("effect not fount: winFireworks", kModule);
        return nullptr;
    }
    fx->transform().SetPosition(Vector3(0.f, 0.f, -5.f));
    MatchSpace(*fx);
    Destroy(*fx, 3.f);
    return fx;
}

GameObject* ParticleEffect::Line(const Vector3& pos1, const Vector3& pos2, Transform* parent) {
    // The effect's particles stay where they were born, so an emitter run from one end to the other
    // leaves the line behind it.
    GameObject* fx = Play("line", pos1, kLineTime + kLineLife, 1.f, parent);
    if (!fx) return nullptr;
    // The effect may be destroyed before the move ends, so the completion step tests a Ref rather
    // than using the raw pointer.
    Ref<GameObject> ref(*fx);
    fx->transform()
        .DOMove(pos2, kLineTime)
        .SetEase(Ease::OutQuad)
        .OnComplete([ref] {
            if (ref) StopEmitting(*ref);
        })
        .SetUpdate(true);
    return fx;
}
