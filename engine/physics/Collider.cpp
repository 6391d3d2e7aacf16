/*
 * Ties each collider component to one entry in the physics world. Enabling creates the entry if
 * the world does not hold it; disabling only switches it off, so handle and shape last until
 * OnDestroy removes them. Setters just store values and mark them stale, and Sync later pushes
 * shape, layer and pose, skipping whatever has not changed.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
PhysicsSystem& Sys() { return Engine::Current().System<PhysicsSystem>(); }
}  // namespace

void Collider::SetCenter(const Vector3& c) {
    m_center = c;
    // The offset is not part of the matrix Sync compares, so without this a collider at rest would
    // keep its old place.
    m_poseKnown = false;
}

void Collider::OnEnable() {
    PhysicsSystem& sys = Sys();
    if (!m_handle.IsValid() || !sys.world().Contains(m_handle)) {
        m_handle = Create(sys.world());
        if (!m_handle.IsValid()) {
            Log::Warning("Collider on " + gameObject().Path() + " refused: " + sys.world().LastError());
            return;
        }
        // The packed instance ID is what PhysicsSystem::ColliderOf later turns back into this
        // collider.
        sys.world().SetUserValue(m_handle, GetInstanceID().Packed());
        sys.Register(*this);
        // A new entry has received no pose from Sync, so the cached pose and layer are dropped to
        // make the Sync below send both.
        m_poseKnown = false;
        m_lastLayer = -1;
    }
    sys.world().SetEnabled(m_handle, true);
    Sync(sys.world());
}

void Collider::OnDisable() {
    // Unlike OnEnable, this allows for the engine or the physics system being absent.
    if (auto* e = Engine::TryCurrent()) {
        if (auto* sys = e->FindSystem<PhysicsSystem>()) sys->world().SetEnabled(m_handle, false);
    }
}

void Collider::OnDestroy() {
    if (auto* e = Engine::TryCurrent()) {
        if (auto* sys = e->FindSystem<PhysicsSystem>()) {
            sys->world().Remove(m_handle);
            sys->Unregister(*this);
        }
    }
    m_handle = {};
}

void Collider::Sync(PhysicsWorld& world) {
    if (!m_handle.IsValid()) return;
    if (m_shapeDirty) {
        ApplyShape(world);
        m_shapeDirty = false;
    }
    int layer = gameObject().layer();
    if (layer != m_lastLayer) {
        world.SetLayer(m_handle, layer);
        m_lastLayer = layer;
    }
    Matrix4 pose = transform().localToWorldMatrix();
    if (m_poseKnown && pose == m_lastPose) return;
    m_lastPose = pose;
    m_poseKnown = true;
    Vector3 scale = transform().lossyScale();
    Quaternion rot = transform().rotation();
    Vector3 pos = transform().TransformPoint(m_center);
    world.SetPose(m_handle, pos, rot, scale);
}

ColliderHandle SphereCollider::Create(PhysicsWorld& world) { return world.AddSphere(m_radius, gameObject().layer()); }
void SphereCollider::ApplyShape(PhysicsWorld& world) { world.SetSphere(m_handle, m_radius); }

// The world gets half the full size: the default 1 per axis goes in as 0.5.
ColliderHandle BoxCollider::Create(PhysicsWorld& world) { return world.AddBox(m_size * 0.5f, gameObject().layer()); }
void BoxCollider::ApplyShape(PhysicsWorld& world) { world.SetBox(m_handle, m_size * 0.5f); }

ColliderHandle CapsuleCollider::Create(PhysicsWorld& world) {
    return world.AddCapsule(m_radius, m_height, gameObject().layer());
}
void CapsuleCollider::ApplyShape(PhysicsWorld& world) { world.SetCapsule(m_handle, m_radius, m_height); }

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices) {
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    MarkShapeDirty();
}

ColliderHandle MeshCollider::Create(PhysicsWorld& world) {
    // Create hands over the current arrays, so the Sync that ends OnEnable need not send the same
    // mesh again.
    m_shapeDirty = false;
    return world.AddMesh(m_vertices, m_indices, gameObject().layer());
}
void MeshCollider::ApplyShape(PhysicsWorld& world) {
    // Sync clears the dirty flag even when this fails, so the mesh is not retried until SetMesh is
    // called again.
    if (!world.SetMesh(m_handle, m_vertices, m_indices))
        Log::Warning("MeshCollider on " + gameObject().Path() + ": " + world.LastError());
}

}  // namespace engine
