// Colliders on scene objects. Each one mirrors itself into the engine's collision world and follows
// its transform: poses are brought up to date before every physics step and before every query.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace engine {

class Collider : public Component {
public:
    ColliderHandle handle() const { return m_handle; }
    // Offset of the shape in the object's local space.
    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& c);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Brings the collision world's copy in line with the transform, layer and enabled state.
    void Sync(PhysicsWorld& world);

protected:
    virtual ColliderHandle Create(PhysicsWorld& world) = 0;
    // The shape's size changed: rebuild it on the next sync.
    void MarkShapeDirty() { m_shapeDirty = true; }
    virtual void ApplyShape(PhysicsWorld& world) = 0;

    ColliderHandle m_handle;
    Vector3 m_center{0.f};
    bool m_shapeDirty = false;
    bool m_poseKnown = false;
    Matrix4 m_lastPose{0.f};
    int m_lastLayer = -1;
};

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r) {
        m_radius = r;
        MarkShapeDirty();
    }
    const char* TypeName() const override { return "SphereCollider"; }

protected:
    ColliderHandle Create(PhysicsWorld& world) override;
    void ApplyShape(PhysicsWorld& world) override;

private:
    float m_radius = 0.5f;
};

class BoxCollider : public Collider {
public:
    // Full size, like the editor shows it.
    const Vector3& size() const { return m_size; }
    void SetSize(const Vector3& s) {
        m_size = s;
        MarkShapeDirty();
    }
    const char* TypeName() const override { return "BoxCollider"; }

protected:
    ColliderHandle Create(PhysicsWorld& world) override;
    void ApplyShape(PhysicsWorld& world) override;

private:
    Vector3 m_size{1.f};
};

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_radius; }
    float height() const { return m_height; }  // tip to tip, along local y
    void Set(float radius, float height) {
        m_radius = radius;
        m_height = height;
        MarkShapeDirty();
    }
    const char* TypeName() const override { return "CapsuleCollider"; }

protected:
    ColliderHandle Create(PhysicsWorld& world) override;
    void ApplyShape(PhysicsWorld& world) override;

private:
    float m_radius = 0.5f;
    float m_height = 2.f;
};

class MeshCollider : public Collider {
public:
    // Triangles in the object's local space (a ring's band mesh).
    void SetMesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    const char* TypeName() const override { return "MeshCollider"; }

protected:
    ColliderHandle Create(PhysicsWorld& world) override;
    void ApplyShape(PhysicsWorld& world) override;

private:
    std::vector<Vector3> m_vertices;
    std::vector<uint32_t> m_indices;
};

}  // namespace engine
