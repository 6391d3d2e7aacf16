// Scene-level collision queries: the collision world with every enabled collider of the scene, posed
// as their transforms are now.
#pragma once

#include "engine/core/Engine.h"
#include "engine/camera/Ray.h"
#include "engine/physics/PhysicsWorld.h"

#include <optional>
#include <vector>

namespace engine {

class Collider;

class PhysicsSystem : public EngineSystem {
public:
    static constexpr int kOrder = -500;

    void OnFixedStepBegin() override { SyncAll(); }

    PhysicsWorld& world() { return m_world; }
    void Register(Collider& c);
    void Unregister(Collider& c);
    // Poses every known collider as its transform stands; cheap when nothing moved.
    void SyncAll();
    Collider* ColliderOf(std::uint64_t userValue) const;

private:
    PhysicsWorld m_world;
    std::vector<Ref<Collider>> m_colliders;
};

class Physics {
public:
    struct Hit {
        Vector3 point{0.f};
        Vector3 normal{0.f};
        float distance = 0.f;
        Collider* collider = nullptr;
    };

    static constexpr std::uint32_t kAllLayers = PhysicsWorld::kAllLayers;

    static std::optional<Hit> Raycast(const Ray& ray, float maxDistance = INFINITY, std::uint32_t layerMask = kAllLayers);
    static std::vector<Hit> BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                                       const Quaternion& orientation = glm::identity<Quaternion>(),
                                       float maxDistance = INFINITY, std::uint32_t layerMask = kAllLayers);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = kAllLayers);

private:
    static PhysicsSystem& System();
};

}  // namespace engine
