// The board's collision world: colliders and the three queries the game asks of them.
//
// Colliders are spheres, boxes, capsules and triangle meshes (the ring bands). Each has a layer
// (0..31), a user value (the scene stores the owning component's id there), an enabled flag and a
// world pose that the caller keeps up to date. Bullet's collision module does the broadphase, the
// bands' triangle trees and the mesh ray tests; rays against spheres, boxes and capsules are solved
// exactly here, because Bullet's convex ray cast errs near a sphere's rim, and so is the box sweep
// against bands, boxes and spheres (BoxSweep.h: separating axes over time), three times faster than
// Bullet's and without its rounded corners (a capsule is still swept by Bullet).
//
// Query rules:
// - Only enabled colliders whose layer bit is set in the mask take part.
// - A ray that starts inside a sphere, box or capsule does not hit that collider; a mesh is hit
//   wherever the ray crosses one of its triangles, from either side. OverlapSphere counts a collider
//   that it touches, contains or lies inside.
// - BoxCastAll treats the box as closed: a collider that just touches one of its faces is hit. The
//   box is grown by kSweepContactSlop on every side for this, so a band lying exactly on a face (two
//   layers of 0.1 from a box of half height 0.2) is always reported, not by float luck; distances come
//   out up to that much short. Every collider the box already overlaps (or touches) where it starts
//   is reported at distance 0, with the box's centre as the point and the normal against the sweep,
//   whichever way the box then moves.
// - Results are deterministic: hits are sorted by distance, ties and overlaps by creation order.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Names one collider; a handle of a removed collider stays invalid even when its slot is reused.
struct ColliderHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never a collider

    bool IsValid() const { return generation != 0; }
    friend bool operator==(const ColliderHandle&, const ColliderHandle&) = default;
};

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

struct RaycastHit {
    Vector3 point{0.f};
    Vector3 normal{0.f};   // faces the query (against the ray or the sweep)
    float distance = 0.f;  // along the ray, or how far the box travelled
    ColliderHandle collider;
    std::uint64_t userValue = 0;
};

class PhysicsWorld {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kSweepContactSlop = 1e-3f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // New colliders sit at the origin, unrotated, scale 1, enabled. Sizes are in the collider's own
    // space and scale with the pose: a sphere by the largest scale component, a box per axis, a
    // capsule (along its local y, `height` from tip to tip) by y for the height and the larger of x
    // and z for the radius. An invalid handle, with LastError() set, for a layer outside 0..31 or a
    // size that is negative or not finite.
    ColliderHandle AddSphere(float radius, int layer = 0, std::uint64_t userValue = 0);
    ColliderHandle AddBox(const Vector3& halfExtents, int layer = 0, std::uint64_t userValue = 0);
    ColliderHandle AddCapsule(float radius, float height, int layer = 0, std::uint64_t userValue = 0);
    // Vertices in the collider's own space; indices three to a triangle. The world keeps its own copy.
    ColliderHandle AddMesh(std::span<const Vector3> vertices, std::span<const std::uint32_t> indices, int layer = 0,
                           std::uint64_t userValue = 0);
    bool Remove(ColliderHandle handle);
    bool Contains(ColliderHandle handle) const;
    std::size_t ColliderCount() const;

    // Every setter returns false, with LastError() set, for a stale handle or bad values, and then
    // changes nothing.
    bool SetPose(ColliderHandle handle, const Vector3& position, const Quaternion& rotation,
                 const Vector3& scale = Vector3(1.f));
    bool SetMesh(ColliderHandle handle, std::span<const Vector3> vertices, std::span<const std::uint32_t> indices);
    bool SetSphere(ColliderHandle handle, float radius);
    bool SetBox(ColliderHandle handle, const Vector3& halfExtents);
    bool SetCapsule(ColliderHandle handle, float radius, float height);
    bool SetEnabled(ColliderHandle handle, bool enabled);
    bool SetLayer(ColliderHandle handle, int layer);
    bool SetUserValue(ColliderHandle handle, std::uint64_t userValue);

    std::optional<ColliderShape> GetShape(ColliderHandle handle) const;
    bool IsEnabled(ColliderHandle handle) const;              // false for a stale handle
    int GetLayer(ColliderHandle handle) const;                // -1 for a stale handle
    std::uint64_t GetUserValue(ColliderHandle handle) const;  // 0 for a stale handle

    // Nearest hit of the ray within maxDistance (infinity allowed). Nothing for a zero or non-finite
    // direction or origin, or a negative maxDistance.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers) const;
    // Every collider the box meets while moving from `center` along `direction` for maxDistance
    // (infinity allowed), one hit each at its first contact, nearest first. Empty for a zero or
    // non-finite direction, a box with a side that is not positive, or a negative maxDistance.
    std::vector<RaycastHit> BoxCastAll(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                       const Vector3& direction, float maxDistance,
                                       std::uint32_t layerMask = kAllLayers) const;
    // Colliders that the sphere touches or contains, in creation order.
    std::vector<ColliderHandle> OverlapSphere(const Vector3& center, float radius,
                                              std::uint32_t layerMask = kAllLayers) const;

    const std::string& LastError() const { return m_lastError; }

    struct Impl;  // Bullet's objects; opaque outside PhysicsWorld.cpp

private:
    // Records why a call was refused; gives what the call returns then (false, no handle, no hits).
    template <typename T = bool>
    T Fail(std::string message) const {
        m_lastError = std::move(message);
        return T{};
    }

    std::unique_ptr<Impl> m_impl;
    mutable std::string m_lastError;
};

}  // namespace engine
