/*
 * Runs scene queries on the physics world and maps the results back to collider components. Each
 * query enters through System(), which syncs the registered colliders first, so a transform moved
 * earlier in the same frame already counts. The world knows colliders only by a packed ID, and
 * ColliderOf resolves it.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine {

void PhysicsSystem::Register(Collider& c) {
    Ref<Collider> ref(c);
    // Collider::OnEnable registers again whenever it has to recreate its entry, so a collider
    // already listed must not be added twice.
    if (std::find(m_colliders.begin(), m_colliders.end(), ref) == m_colliders.end()) m_colliders.push_back(ref);
}

void PhysicsSystem::Unregister(Collider& c) {
    Ref<Collider> ref(c);
    m_colliders.erase(std::remove(m_colliders.begin(), m_colliders.end(), ref), m_colliders.end());
}

// Disabled colliders stay listed and are synced too, since only OnDestroy unregisters them.
void PhysicsSystem::SyncAll() {
    bool dead = false;
    for (auto& ref : m_colliders) {
        if (Collider* c = ref.Get()) c->Sync(m_world);
        else dead = true;
    }
    // Empty references are erased after the loop, because erasing inside it would invalidate the
    // iteration.
    if (dead) m_colliders.erase(std::remove_if(m_colliders.begin(), m_colliders.end(), [](auto& r) { return !r; }),
                                m_colliders.end());
}

Collider* PhysicsSystem::ColliderOf(std::uint64_t userValue) const {
    Object* o = ObjectRegistry::Resolve(ObjectId::FromPacked(userValue));
    // The cast gives null both for a null object and for one that is not a collider.
    auto* c = dynamic_cast<Collider*>(o);
    // A collider that is on its way out answers no queries.
    return c && !c->IsDestroyPending() ? c : nullptr;
}

PhysicsSystem& Physics::System() {
    auto& sys = Engine::Current().System<PhysicsSystem>();
    sys.SyncAll();
    return sys;
}

std::optional<Physics::Hit> Physics::Raycast(const Ray& ray, float maxDistance, std::uint32_t layerMask) {
    PhysicsSystem& sys = System();
    auto hit = sys.world().Raycast(ray.origin, ray.direction, maxDistance, layerMask);
    if (!hit) return std::nullopt;
    Collider* c = sys.ColliderOf(hit->userValue);
    if (!c) return std::nullopt;
    return Hit{hit->point, hit->normal, hit->distance, c};
}

std::vector<Physics::Hit> Physics::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                              const Vector3& direction, const Quaternion& orientation,
                                              float maxDistance, std::uint32_t layerMask) {
    PhysicsSystem& sys = System();
    std::vector<Hit> out;
    // The world takes orientation before direction, the reverse of this function's own parameters.
    for (auto& h : sys.world().BoxCastAll(center, halfExtents, orientation, direction, maxDistance, layerMask)) {
        // Hits without a live collider are dropped, so the list may be shorter than the world's,
        // in the same order.
        if (Collider* c = sys.ColliderOf(h.userValue)) out.push_back({h.point, h.normal, h.distance, c});
    }
    return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    PhysicsSystem& sys = System();
    std::vector<Collider*> out;
    for (auto handle : sys.world().OverlapSphere(center, radius, layerMask)) {
        // An overlap yields bare handles, so the ID has to be fetched from the world for each one.
        if (Collider* c = sys.ColliderOf(sys.world().GetUserValue(handle))) out.push_back(c);
    }
    return out;
}

}  // namespace engine
