/*
 * Keeps a set of colliders and answers ray, box sweep and sphere overlap queries against them. The
 * Add and Set methods check their input, store sizes in a slot and let RebuildShape bake the scale
 * into a Bullet shape that enters or leaves the collision world. Queries take candidates from
 * Bullet's broadphase, drop those that fail Passes, and solve most shapes in double precision in
 * the collider's own space; Bullet itself handles rays against meshes and sweeps against capsules.
 * Slots tie everything together: a handle names one by index and generation, and each Bullet
 * object carries the slot index as its user index.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxSweep.h"
#include "engine/physics/ShapeQueries.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace engine {

namespace {

namespace sq = shape_queries;

// Smallest size that still counts. A scale axis below this, or a scaled radius or half extent not
// above it, leaves the collider without a Bullet shape and so outside the world.
constexpr float kNoSize = 1e-6f;

// Public methods run their vectors through this first, because a NaN makes comparisons false and
// could slip past a plain range check into the broadphase bounds.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's constructor takes x, y, z, w, while glm's own order puts w first, so the components are
// named one by one here.
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
float MinAbs(const Vector3& v) { return std::min({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet keeps a box's margin inside its extents and rounds the corners by it; keep that rounding far
// below anything the board measures.
float BoxMargin(const Vector3& halfExtents) { return std::min(0.04f, 0.1f * MinAbs(halfExtents)); }

// A band's tree (unquantized: cheaper to build than a quantized one) whose boxes can be refitted when
// the same triangles move. Bullet refits only quantized trees; this walks the node array the way its
// quantized refit does: children follow their parent, the right child after the left one's subtree.
class RefitBvh : public btOptimizedBvh {
public:
    // Goes from the last node to the first, so both children already have their new boxes when
    // their parent joins them. Only boxes change: the tree keeps its layout, so the triangles must
    // be the ones it was built from.
    void Refit(const std::vector<btScalar>& vertices, const std::vector<int>& indices) {
        for (int i = m_curNodeIndex - 1; i >= 0; --i) {
            btOptimizedBvhNode& node = m_contiguousNodes[i];
            // An escape index of -1 marks a leaf, which holds one triangle. In an inner node the
            // same field holds the number of nodes in its subtree, itself included.
            if (node.m_escapeIndex == -1) {
                btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                btVector3 hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
                for (int k = 0; k < 3; ++k) {
                    const std::size_t v = static_cast<std::size_t>(indices[static_cast<std::size_t>(3 * node.m_triangleIndex + k)]);
                    const btVector3 p(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]);
                    lo.setMin(p);
                    hi.setMax(p);
                }
                node.m_aabbMinOrg = lo;
                node.m_aabbMaxOrg = hi;
            } else {
                const btOptimizedBvhNode& left = m_contiguousNodes[i + 1];
                // A leaf on the left fills one node, so the right child is at i + 2; otherwise the
                // left subtree is skipped whole. With i = 0 and a left child at 1 whose subtree
                // has 3 nodes (1, 2 and 3), the right child is at 0 + 1 + 3 = 4.
                const btOptimizedBvhNode& right =
                    m_contiguousNodes[left.m_escapeIndex == -1 ? i + 2 : i + 1 + left.m_escapeIndex];
                node.m_aabbMinOrg = left.m_aabbMinOrg;
                node.m_aabbMinOrg.setMin(right.m_aabbMinOrg);
                node.m_aabbMaxOrg = left.m_aabbMaxOrg;
                node.m_aabbMaxOrg.setMax(right.m_aabbMaxOrg);
            }
        }
    }
    // The box of every triangle (the root's), after a refit.
    bool Bounds(btVector3& lo, btVector3& hi) const {
        // A tree without nodes has no root to read; lo and hi stay as the caller left them.
        if (m_curNodeIndex <= 0) return false;
        lo = m_contiguousNodes[0].m_aabbMinOrg;
        hi = m_contiguousNodes[0].m_aabbMaxOrg;
        return true;
    }
};

// The mesh shape with its own box settable, so a refit need not go over every triangle six times to
// find it again.
class BandShape : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
    // Writes the box that Bullet's getAabb works from. It has to be set before updateSingleAabb,
    // or the broadphase goes on using the old extent and queries miss the moved triangles.
    void SetLocalBox(const btVector3& lo, const btVector3& hi) {
        m_localAabbMin = lo;
        m_localAabbMax = hi;
    }
};

// Triangle data for Bullet. The arrays must outlive the btTriangleIndexVertexArray that points into
// them, which must outlive the tree and the shape: members are destroyed in reverse order, shape first.
struct MeshData {
    std::vector<btScalar> vertices;  // x, y, z per vertex, already scaled
    // Signed because Bullet reads int indices. CheckMesh limits the vertex count to INT_MAX, so
    // each index fits.
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    // Owned here and only lent to the shape, which is built without a tree of its own.
    std::unique_ptr<RefitBvh> bvh;
    std::unique_ptr<BandShape> shape;
};

}  // namespace

// All state behind the public class. A Slot reference or pointer is good only until the next
// Create, which may grow the vector; the Bullet objects sit behind unique_ptr, so their addresses,
// which the world holds, survive that growth.
struct PhysicsWorld::Impl {
    struct Slot {
        // Raised on each Create and kept through Destroy, so that a handle to an earlier occupant
        // of the slot no longer matches.
        std::uint32_t generation = 0;
        bool alive = false;
        std::uint64_t serial = 0;  // creation order, for deterministic ties
        ColliderShape shape = ColliderShape::Sphere;
        int layer = 0;
        std::uint64_t userValue = 0;
        // Checked by Passes at query time; a disabled collider stays in the Bullet world.
        bool enabled = true;

        Vector3 position{0.f};
        Quaternion rotation = glm::identity<Quaternion>();
        Vector3 scale{1.f};

        // Sizes as given, in the collider's own space.
        float radius = 0.f;
        // Full height from tip to tip, caps included, along the local y axis.
        float height = 0.f;
        Vector3 halfExtents{0.f};
        std::vector<Vector3> meshVertices;
        std::vector<std::uint32_t> meshIndices;

        // Sizes with the scale applied: what the queries and Bullet see.
        float scaledRadius = 0.f;
        // Half the distance between the centres of the two caps; zero when the capsule is no
        // taller than its caps.
        float scaledHalfSegment = 0.f;
        Vector3 scaledHalfExtents{0.f};

        // At most one of mesh and convex is set, and neither is while the collider has no size.
        // The object points at the shape without owning it.
        std::unique_ptr<MeshData> mesh;
        std::unique_ptr<btConvexShape> convex;
        std::unique_ptr<btCollisionObject> object;
        // Must match whether the world holds the object: removal, the destructor and Passes all
        // rely on it. While it is true, the object has a shape.
        bool inWorld = false;

        btCollisionShape* BulletShape() const {
            if (mesh) return mesh->shape.get();
            return convex.get();
        }
    };

    Impl() {
        btDefaultCollisionConstructionInfo info;
        // Queries only: no contact manifolds or pair algorithms are ever made, so keep the pools tiny.
        info.m_defaultMaxPersistentManifoldPoolSize = 16;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 16;
        configuration = std::make_unique<btDefaultCollisionConfiguration>(info);
        dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
        // Nothing asks for overlapping pairs, so the broadphase need not keep any.
        pairCache = std::make_unique<btNullPairCache>();
        broadphase = std::make_unique<btDbvtBroadphase>(pairCache.get());
        // Otherwise every added or moved collider searches the trees for the pairs it now overlaps,
        // right away, only for the null cache to throw them out: on a board with many rings over one
        // another that is a search through most of the board per ring, per frame. Deferred, the
        // search would run in the world's collision pass, which a query-only world never runs.
        broadphase->m_deferedcollide = true;
        world = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
    }

    ~Impl() {
        // Objects leave the world before they are deleted; the world goes before its broadphase.
        for (Slot& slot : slots) {
            if (slot.inWorld) world->removeCollisionObject(slot.object.get());
            slot.inWorld = false;
        }
        slots.clear();
        world.reset();
    }

    // Gives null for an index past the end, a dead slot or an old generation. If slot 3 was handed
    // out with generation 1, removed and reused with generation 2, a handle {3, 1} finds nothing
    // while {3, 2} does.
    Slot* Find(ColliderHandle handle) {
        if (!handle.IsValid() || handle.index >= slots.size()) return nullptr;
        Slot& slot = slots[handle.index];
        return slot.alive && slot.generation == handle.generation ? &slot : nullptr;
    }
    const Slot* Find(ColliderHandle handle) const { return const_cast<Impl*>(this)->Find(handle); }

    // Builds the handle from the slot's present generation, so it is meant for indices that a
    // query has just found alive.
    ColliderHandle HandleOf(int index) const {
        return {static_cast<std::uint32_t>(index), slots[static_cast<std::size_t>(index)].generation};
    }

    // The one filter the queries share. Layers are kept within 0..31, so the shift is always
    // defined; layer 3 passes when bit 3 (value 8) is set in the mask.
    static bool Passes(const Slot& slot, std::uint32_t layerMask) {
        return slot.alive && slot.enabled && slot.inWorld && ((layerMask >> slot.layer) & 1u) != 0;
    }

    // Works only for objects that Create made, since it trusts the user index. A temporary probe
    // keeps Bullet's default index of -1 and must not be passed here.
    const Slot& SlotOf(const btCollisionObject* object) const {
        return slots[static_cast<std::size_t>(object->getUserIndex())];
    }

    // Takes the most recently freed slot, or adds one. The new collider has no shape and is not in
    // the world yet: the caller must fill in its sizes and then call RebuildShape.
    ColliderHandle Create(ColliderShape shape, int layer, std::uint64_t userValue) {
        std::size_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = slots.size();
            slots.emplace_back();
        }
        Slot& slot = slots[index];
        // Skips 0 when the counter wraps: after 0xFFFFFFFF comes 1. The value is read before the
        // reset below, which would clear it.
        const std::uint32_t generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
        // Resets the whole slot, so no size, pose, flag or mesh of the former occupant carries
        // over.
        slot = Slot{};
        slot.generation = generation;
        slot.alive = true;
        slot.serial = nextSerial++;
        slot.shape = shape;
        slot.layer = layer;
        slot.userValue = userValue;
        slot.object = std::make_unique<btCollisionObject>();
        // This index is how Bullet's callbacks find their way back to the slot.
        slot.object->setUserIndex(static_cast<int>(index));
        // Static: Bullet refuses to move large non-static objects in the broadphase.
        slot.object->setCollisionFlags(slot.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        ++liveCount;
        return {static_cast<std::uint32_t>(index), generation};
    }

    // The object leaves the world before the reset deletes it, because the world holds a raw
    // pointer to it. The caller must have checked that the slot is alive; a second call would put
    // the index on the free list twice.
    void Destroy(std::size_t index) {
        Slot& slot = slots[index];
        if (slot.inWorld) world->removeCollisionObject(slot.object.get());
        const std::uint32_t generation = slot.generation;
        slot = Slot{};
        // Put back after the reset, so the next Create counts on from here and old handles stay
        // stale.
        slot.generation = generation;
        freeSlots.push_back(index);
        --liveCount;
    }

    // Changes only the object's transform. The broadphase still has the old box until
    // updateSingleAabb or addCollisionObject follows.
    void SetTransform(Slot& slot) {
        btTransform transform(ToBt(slot.rotation), ToBt(slot.position));
        slot.object->setWorldTransform(transform);
    }

    // Rebuilds the Bullet shape for the slot's sizes and scale, and puts the collider in the world or
    // takes it out (a collider of no size is in no query).
    void RebuildShape(Slot& slot) {
        // The new shape is built in locals while the slot keeps the old one, which the object
        // still points at until setCollisionShape below.
        std::unique_ptr<btConvexShape> convex;
        std::unique_ptr<MeshData> mesh;
        // One vanished axis is enough to drop the collider, whatever its shape. A sphere of radius
        // 1 with scale (2, 0, 2) gets a scaled radius of 2 but no Bullet shape.
        const bool flattened = MinAbs(slot.scale) < kNoSize;
        switch (slot.shape) {
            case ColliderShape::Sphere:
                // A sphere stays a sphere under uneven scale by taking the largest axis: radius
                // 0.5 with scale (1, 3, 2) gives 1.5.
                slot.scaledRadius = slot.radius * MaxAbs(slot.scale);
                if (!flattened && slot.scaledRadius > kNoSize)
                    convex = std::make_unique<btSphereShape>(slot.scaledRadius);
                break;
            case ColliderShape::Box: {
                // The absolute value lets a mirroring (negative) scale give the same box as the
                // positive one.
                slot.scaledHalfExtents = glm::abs(slot.halfExtents * slot.scale);
                if (!flattened && MinAbs(slot.scaledHalfExtents) > kNoSize) {
                    auto box = std::make_unique<btBoxShape>(ToBt(slot.scaledHalfExtents));
                    box->setMargin(BoxMargin(slot.scaledHalfExtents));
                    convex = std::move(box);
                }
                break;
            }
            case ColliderShape::Capsule: {
                // The radius follows the larger of x and z, and the height follows y. Radius 0.5
                // and height 3 with scale (2, 1, 1) give a scaled radius of 1, a tip at 1.5 and a
                // half segment of 0.5.
                slot.scaledRadius = slot.radius * std::max(std::fabs(slot.scale.x), std::fabs(slot.scale.z));
                const float tip = 0.5f * slot.height * std::fabs(slot.scale.y);
                // When the scaled radius reaches past the tip the segment is clamped to zero and
                // the capsule is a sphere, which can then be taller than the height asked for.
                // Bullet's capsule takes the distance between cap centres, hence twice this value.
                slot.scaledHalfSegment = std::max(0.f, tip - slot.scaledRadius);
                if (!flattened && slot.scaledRadius > kNoSize)
                    convex = std::make_unique<btCapsuleShape>(slot.scaledRadius, 2.f * slot.scaledHalfSegment);
                break;
            }
            case ColliderShape::Mesh:
                // A mesh without triangles gets no shape, so BuildMesh can count on at least one.
                if (!flattened && !slot.meshIndices.empty()) mesh = BuildMesh(slot);
                break;
        }

        btCollisionShape* shape = convex ? static_cast<btCollisionShape*>(convex.get())
                                         : (mesh ? static_cast<btCollisionShape*>(mesh->shape.get()) : nullptr);
        // The slot stays alive with its handle and stored sizes, so a later size or scale change
        // can bring the collider back.
        if (!shape) {
            if (slot.inWorld) world->removeCollisionObject(slot.object.get());
            slot.inWorld = false;
            slot.object->setCollisionShape(nullptr);
        } else {
            // Shape and transform must both be in place before the next step, since Bullet
            // computes the broadphase box from them whether the object is added or updated.
            slot.object->setCollisionShape(shape);
            SetTransform(slot);
            if (slot.inWorld) {
                world->updateSingleAabb(slot.object.get());
            } else {
                world->addCollisionObject(slot.object.get());
                slot.inWorld = true;
            }
        }
        // The old shape goes only now that nothing points at it.
        slot.convex = std::move(convex);
        slot.mesh = std::move(mesh);
    }

    // Makes a scaled copy of the slot's vertices and a tree over them. The slot keeps the unscaled
    // ones, so a later scale change starts from the original sizes instead of piling up.
    static std::unique_ptr<MeshData> BuildMesh(const Slot& slot) {
        auto data = std::make_unique<MeshData>();
        data->vertices.reserve(slot.meshVertices.size() * 3);
        for (const Vector3& v : slot.meshVertices) {
            const Vector3 scaled = v * slot.scale;
            data->vertices.insert(data->vertices.end(), {scaled.x, scaled.y, scaled.z});
        }
        data->indices.assign(slot.meshIndices.begin(), slot.meshIndices.end());
        // Bullet keeps raw pointers into both vectors from here on, so they must not be resized;
        // RefitMesh writes into them in place for that reason.
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(slot.meshVertices.size()), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        // Our own tree, so that a band that changes shape but not its triangles (a ring sliding off)
        // refits it instead of building a new one.
        data->shape = std::make_unique<BandShape>(data->array.get(), false, false);
        btVector3 lo, hi;
        data->shape->getAabb(btTransform::getIdentity(), lo, hi);
        data->bvh = std::make_unique<RefitBvh>();
        // The false asks for an unquantized tree. That matters to RefitBvh, which reads the
        // unquantized node array; a quantized build would store its nodes elsewhere.
        data->bvh->build(data->array.get(), false, lo, hi);
        data->shape->setOptimizedBvh(data->bvh.get());
        return data;
    }

    // The same triangles in new places: the vertices change in place and the tree is refitted. False
    // (nothing changed) when the triangles are not the ones the shape was built from.
    static bool RefitMesh(Slot& slot, std::span<const Vector3> vertices, std::span<const std::uint32_t> indices) {
        MeshData* data = slot.mesh.get();
        // Everything is compared before anything is written. The index lists must match in order
        // too: the same triangles listed differently count as a new mesh and lead to a rebuild.
        if (!data || vertices.size() != slot.meshVertices.size() || indices.size() != slot.meshIndices.size() ||
            !std::equal(indices.begin(), indices.end(), slot.meshIndices.begin())) {
            return false;
        }
        // The slot's scale is the one the mesh was built with, because SetPose rebuilds the shape
        // whenever the scale changes.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vector3 scaled = vertices[i] * slot.scale;
            data->vertices[3 * i] = scaled.x;
            data->vertices[3 * i + 1] = scaled.y;
            data->vertices[3 * i + 2] = scaled.z;
        }
        std::copy(vertices.begin(), vertices.end(), slot.meshVertices.begin());
        // Reads the scaled vertices written above, so it must follow them. The broadphase box is
        // still the old one afterwards; the caller updates it.
        data->bvh->Refit(data->vertices, data->indices);
        btVector3 lo, hi;
        if (data->bvh->Bounds(lo, hi)) data->shape->SetLocalBox(lo, hi);
        return true;
    }

    // How far a query from `from` must reach to pass everything in the world, so that an unlimited
    // query becomes a finite one without losing float precision on a huge length.
    float Reach(const Vector3& from) const {
        // The farthest corner of the broadphase's total box sets the reach. For a world box from
        // -1 to 1 on each axis and a start at (0, 0, 5), the far corners lie sqrt(1 + 1 + 36),
        // about 6.16, away, so the result is about 7.16.
        btVector3 lo, hi;
        broadphase->getBroadphaseAabb(lo, hi);
        float reach = 0.f;
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks the high or low side of one axis: corner 5 (binary 101) is
            // high x, low y, high z.
            const Vector3 p((corner & 1) ? hi.x() : lo.x(), (corner & 2) ? hi.y() : lo.y(),
                            (corner & 4) ? hi.z() : lo.z());
            reach = std::max(reach, glm::length(p - from));
        }
        // The extra unit keeps the end of the query beyond the farthest surface rather than right
        // on it.
        return reach + 1.f;
    }

    // Declaration order matters here: the dispatcher points at the configuration, the broadphase
    // at the pair cache, and the world at all but the pair cache directly. Destruction runs in
    // reverse, so users go before what they use.
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlappingPairCache> pairCache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<Slot> slots;
    std::vector<std::size_t> freeSlots;
    std::size_t liveCount = 0;
    // Serials are not reused, unlike slot indices, so they give a strict order of creation.
    std::uint64_t nextSerial = 1;
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}

// Defined here because deleting the Impl needs its full type.
PhysicsWorld::~PhysicsWorld() = default;

namespace {

// One layer per bit of the 32-bit query mask.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }
// Zero is accepted: such a collider exists and has a handle, but stays out of the world until it
// is given a size.
bool ValidSize(float v) { return std::isfinite(v) && v >= 0.f; }
bool ValidSize(const Vector3& v) { return ValidSize(v.x) && ValidSize(v.y) && ValidSize(v.z); }

// Returns an empty string when the mesh can be used. An empty mesh passes, since 0 is a multiple
// of 3, and becomes a collider that no query finds.
std::string CheckMesh(std::span<const Vector3> vertices, std::span<const std::uint32_t> indices) {
    if (indices.size() % 3 != 0)
        return "mesh index count " + std::to_string(indices.size()) + " is not a multiple of 3";
    // Bullet takes its counts and indices as int.
    if (vertices.size() > static_cast<std::size_t>(INT_MAX) || indices.size() > static_cast<std::size_t>(INT_MAX))
        return "mesh is too large";
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        if (!Finite(vertices[i])) return "mesh vertex " + std::to_string(i) + " is not finite";
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Bullet reads vertices by these indices without a check, so an index past the end would
        // read outside the array.
        if (indices[i] >= vertices.size())
            return "mesh index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is past the " +
                   std::to_string(vertices.size()) + " vertices";
    }
    return {};
}

}  // namespace

// The pattern of all the Add methods: checks come first, so a refused call uses up no slot or
// serial; then Create, the sizes, and RebuildShape to enter the world. The pose starts at the
// origin, unrotated, with scale 1.
ColliderHandle PhysicsWorld::AddSphere(float radius, int layer, std::uint64_t userValue) {
    if (!ValidLayer(layer)) return Fail<ColliderHandle>("layer " + std::to_string(layer) + " is outside 0..31");
    if (!ValidSize(radius)) return Fail<ColliderHandle>("sphere radius must be finite and not negative");
    const ColliderHandle handle = m_impl->Create(ColliderShape::Sphere, layer, userValue);
    Impl::Slot& slot = *m_impl->Find(handle);
    slot.radius = radius;
    m_impl->RebuildShape(slot);
    return handle;
}

// All three half extents must exceed kNoSize for the box to be found by queries; one zero axis is
// accepted but keeps it out of the world.
ColliderHandle PhysicsWorld::AddBox(const Vector3& halfExtents, int layer, std::uint64_t userValue) {
    if (!ValidLayer(layer)) return Fail<ColliderHandle>("layer " + std::to_string(layer) + " is outside 0..31");
    if (!ValidSize(halfExtents)) return Fail<ColliderHandle>("box half extents must be finite and not negative");
    const ColliderHandle handle = m_impl->Create(ColliderShape::Box, layer, userValue);
    Impl::Slot& slot = *m_impl->Find(handle);
    slot.halfExtents = halfExtents;
    m_impl->RebuildShape(slot);
    return handle;
}

// A height below twice the radius is not refused: the capsule is then treated as a sphere of that
// radius.
ColliderHandle PhysicsWorld::AddCapsule(float radius, float height, int layer, std::uint64_t userValue) {
    if (!ValidLayer(layer)) return Fail<ColliderHandle>("layer " + std::to_string(layer) + " is outside 0..31");
    if (!ValidSize(radius) || !ValidSize(height))
        return Fail<ColliderHandle>("capsule radius and height must be finite and not negative");
    const ColliderHandle handle = m_impl->Create(ColliderShape::Capsule, layer, userValue);
    Impl::Slot& slot = *m_impl->Find(handle);
    slot.radius = radius;
    slot.height = height;
    m_impl->RebuildShape(slot);
    return handle;
}

// Copies both spans into the slot, so the caller's arrays need not outlive the call.
ColliderHandle PhysicsWorld::AddMesh(std::span<const Vector3> vertices, std::span<const std::uint32_t> indices,
                                     int layer, std::uint64_t userValue) {
    if (!ValidLayer(layer)) return Fail<ColliderHandle>("layer " + std::to_string(layer) + " is outside 0..31");
    if (std::string error = CheckMesh(vertices, indices); !error.empty()) return Fail<ColliderHandle>(error);
    const ColliderHandle handle = m_impl->Create(ColliderShape::Mesh, layer, userValue);
    Impl::Slot& slot = *m_impl->Find(handle);
    slot.meshVertices.assign(vertices.begin(), vertices.end());
    slot.meshIndices.assign(indices.begin(), indices.end());
    m_impl->RebuildShape(slot);
    return handle;
}

bool PhysicsWorld::Remove(ColliderHandle handle) {
    if (!m_impl->Find(handle)) return Fail("no such collider");
    m_impl->Destroy(handle.index);
    return true;
}

bool PhysicsWorld::Contains(ColliderHandle handle) const { return m_impl->Find(handle) != nullptr; }

// Counts live handles, including colliders that are disabled or have no size.
std::size_t PhysicsWorld::ColliderCount() const { return m_impl->liveCount; }

bool PhysicsWorld::SetPose(ColliderHandle handle, const Vector3& position, const Quaternion& rotation,
                           const Vector3& scale) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (!Finite(position) || !Finite(scale)) return Fail("collider position and scale must be finite");
    // A quaternion this short has no usable direction, and normalizing it would divide by almost
    // zero.
    if (!Finite(rotation) || glm::length(rotation) < 1e-6f)
        return Fail("collider rotation must be a finite, non-zero quaternion");
    // The new pose is stored before the branch below because RebuildShape copies it into the
    // Bullet object.
    slot->position = position;
    slot->rotation = glm::normalize(rotation);
    // Compared exactly, so a collider that only moves takes the cheap path and keeps its shape. A
    // new scale rebuilds the shape, and for a mesh the whole tree. A collider outside the world
    // just has its pose stored; RebuildShape applies it when the collider comes in.
    if (slot->scale != scale) {
        // Scale is baked into the shape, so that the world transform is a pure rotation + translation.
        slot->scale = scale;
        m_impl->RebuildShape(*slot);
    } else if (slot->inWorld) {
        m_impl->SetTransform(*slot);
        m_impl->world->updateSingleAabb(slot->object.get());
    }
    return true;
}

// Replaces the triangles, or turns another kind of collider into a mesh, keeping handle, pose,
// layer, user value and serial.
bool PhysicsWorld::SetMesh(ColliderHandle handle, std::span<const Vector3> vertices,
                           std::span<const std::uint32_t> indices) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (std::string error = CheckMesh(vertices, indices); !error.empty()) return Fail(error);
    // The refit needs the existing mesh data, which a mesh outside the world does not have. If the
    // index list differs, RefitMesh has changed nothing and the full rebuild below takes over.
    if (slot->shape == ColliderShape::Mesh && slot->inWorld && Impl::RefitMesh(*slot, vertices, indices)) {
        m_impl->world->updateSingleAabb(slot->object.get());
        return true;
    }
    slot->shape = ColliderShape::Mesh;
    slot->meshVertices.assign(vertices.begin(), vertices.end());
    slot->meshIndices.assign(indices.begin(), indices.end());
    m_impl->RebuildShape(*slot);
    return true;
}

// Like the other size setters, this can also change the kind of collider. Sizes belonging to the
// former shape stay in the slot but are not read while the shape is a sphere.
bool PhysicsWorld::SetSphere(ColliderHandle handle, float radius) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (!ValidSize(radius)) return Fail("sphere radius must be finite and not negative");
    slot->shape = ColliderShape::Sphere;
    slot->radius = radius;
    m_impl->RebuildShape(*slot);
    return true;
}

bool PhysicsWorld::SetBox(ColliderHandle handle, const Vector3& halfExtents) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (!ValidSize(halfExtents)) return Fail("box half extents must be finite and not negative");
    slot->shape = ColliderShape::Box;
    slot->halfExtents = halfExtents;
    m_impl->RebuildShape(*slot);
    return true;
}

bool PhysicsWorld::SetCapsule(ColliderHandle handle, float radius, float height) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (!ValidSize(radius) || !ValidSize(height))
        return Fail("capsule radius and height must be finite and not negative");
    slot->shape = ColliderShape::Capsule;
    slot->radius = radius;
    slot->height = height;
    m_impl->RebuildShape(*slot);
    return true;
}

// Only the flag changes, so switching costs no work in the broadphase tree, and the next query
// sees the new state.
bool PhysicsWorld::SetEnabled(ColliderHandle handle, bool enabled) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    slot->enabled = enabled;
    return true;
}

// The layer is read from the slot at query time, so the Bullet object need not be added again with
// new filter bits.
bool PhysicsWorld::SetLayer(ColliderHandle handle, int layer) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    if (!ValidLayer(layer)) return Fail("layer " + std::to_string(layer) + " is outside 0..31");
    slot->layer = layer;
    return true;
}

bool PhysicsWorld::SetUserValue(ColliderHandle handle, std::uint64_t userValue) {
    Impl::Slot* slot = m_impl->Find(handle);
    if (!slot) return Fail("no such collider");
    slot->userValue = userValue;
    return true;
}

std::optional<ColliderShape> PhysicsWorld::GetShape(ColliderHandle handle) const {
    const Impl::Slot* slot = m_impl->Find(handle);
    return slot ? std::optional<ColliderShape>(slot->shape) : std::nullopt;
}

bool PhysicsWorld::IsEnabled(ColliderHandle handle) const {
    const Impl::Slot* slot = m_impl->Find(handle);
    return slot && slot->enabled;
}

int PhysicsWorld::GetLayer(ColliderHandle handle) const {
    const Impl::Slot* slot = m_impl->Find(handle);
    // -1 cannot be a real layer, so it tells the caller that the handle is stale.
    return slot ? slot->layer : -1;
}

std::uint64_t PhysicsWorld::GetUserValue(ColliderHandle handle) const {
    const Impl::Slot* slot = m_impl->Find(handle);
    // A stale handle gives 0, which a live collider may hold as well; Contains tells the two
    // apart.
    return slot ? slot->userValue : 0;
}

// ---------------------------------------------------------------------------------------------------
// Ray cast: Bullet walks the broadphase and tests meshes; spheres, boxes and capsules it only collects,
// and they are solved exactly afterwards.

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld::Impl& impl, std::uint32_t mask) : m_impl(impl), m_mask(mask) {}

    // Used as a collecting step as well as a filter: a sphere, box or capsule that passes is noted
    // and then refused, so Bullet skips its own test for it. The method is const in Bullet's
    // interface, which is why m_primitives is mutable.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsWorld::Impl::Slot& slot = m_impl.SlotOf(object);
        if (!PhysicsWorld::Impl::Passes(slot, m_mask)) return false;
        if (slot.shape == ColliderShape::Mesh) return true;
        m_primitives.push_back(object->getUserIndex());
        return false;
    }

    // Keeps the nearest mesh hit. Lowering m_closestHitFraction lets Bullet skip whatever lies
    // farther along the ray.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            m_normal = normalInWorldSpace
                           ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        }
        return m_closestHitFraction;
    }

    const PhysicsWorld::Impl& m_impl;
    std::uint32_t m_mask;
    mutable std::vector<int> m_primitives;
    btVector3 m_normal{0, 0, 0};
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    if (!Finite(origin) || !Finite(direction))
        return Fail<std::optional<RaycastHit>>("ray origin and direction must be finite");
    const float directionLength = glm::length(direction);
    if (!(directionLength > 1e-12f)) return Fail<std::optional<RaycastHit>>("ray direction is zero");
    // NaN needs its own test because NaN < 0 is false. Infinity is allowed and is cut down to the
    // world's reach below.
    if (std::isnan(maxDistance) || maxDistance < 0.f)
        return Fail<std::optional<RaycastHit>>("ray length must not be negative");
    if (m_impl->liveCount == 0 || maxDistance == 0.f) return std::nullopt;
    const Vector3 dir = direction / directionLength;
    // Both the Bullet ray and the exact tests use this length, so a hit fraction times length is a
    // distance: 0.25 of a ray of length 8 is 2.
    const float length = std::min(maxDistance, m_impl->Reach(origin));

    RayCallback callback(*m_impl, layerMask);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
    m_impl->world->rayTest(from, to, callback);

    std::optional<RaycastHit> best;
    std::uint64_t bestSerial = 0;
    if (callback.m_collisionObject) {
        const Impl::Slot& slot = m_impl->SlotOf(callback.m_collisionObject);
        RaycastHit hit;
        hit.distance = callback.m_closestHitFraction * length;
        hit.point = origin + dir * hit.distance;
        hit.normal = glm::normalize(FromBt(callback.m_normal));
        // A triangle can be hit from either side, so the normal is turned to face back along the
        // ray.
        if (glm::dot(hit.normal, dir) > 0.f) hit.normal = -hit.normal;
        hit.collider = m_impl->HandleOf(callback.m_collisionObject->getUserIndex());
        hit.userValue = slot.userValue;
        best = hit;
        bestSerial = slot.serial;
    }

    // The primitives are solved in double precision, starting again from the original origin and
    // direction.
    const glm::dvec3 o(origin), d(dir);
    for (int index : callback.m_primitives) {
        const Impl::Slot& slot = m_impl->slots[static_cast<std::size_t>(index)];
        // For a unit quaternion the conjugate is the inverse, and SetPose keeps rotations
        // normalized. The scale is already in the sizes, so distances in local space equal world
        // distances.
        const glm::dquat inverse = glm::conjugate(glm::dquat(slot.rotation));
        const glm::dvec3 localOrigin = inverse * (o - glm::dvec3(slot.position));
        const glm::dvec3 localDir = inverse * d;
        std::optional<sq::LocalRayHit> local;
        switch (slot.shape) {
            case ColliderShape::Sphere:
                local = sq::RaySphere(localOrigin, localDir, slot.scaledRadius);
                break;
            case ColliderShape::Box:
                local = sq::RayBox(localOrigin, localDir, glm::dvec3(slot.scaledHalfExtents));
                break;
            case ColliderShape::Capsule:
                local = sq::RayCapsule(localOrigin, localDir, slot.scaledRadius, slot.scaledHalfSegment);
                break;
            // Not reached: needsCollision hands meshes to Bullet and leaves them out of
            // m_primitives.
            case ColliderShape::Mesh:
                break;
        }
        if (!local || local->distance > length) continue;
        const float distance = static_cast<float>(local->distance);
        // The nearer hit wins, and at an equal distance the collider created first does. With two
        // hits at 4.0 and serials 3 and 7, serial 3 is kept whichever is tested first.
        if (best && (distance > best->distance || (distance == best->distance && slot.serial > bestSerial))) continue;
        RaycastHit hit;
        hit.distance = distance;
        hit.point = Vector3(o + local->distance * d);
        hit.normal = Vector3(glm::dquat(slot.rotation) * local->normal);
        hit.collider = m_impl->HandleOf(index);
        hit.userValue = slot.userValue;
        best = hit;
        bestSerial = slot.serial;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------------
// Box sweep with every hit. Bullet reports each triangle (and each convex collider) it meets as long as
// the callback never lowers m_closestHitFraction; the nearest report per collider is kept.

namespace {

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    struct Best {
        float fraction;
        btVector3 point;
        btVector3 normal;
    };

    SweepCallback(const PhysicsWorld::Impl& impl, std::uint32_t mask) : m_impl(impl), m_mask(mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return PhysicsWorld::Impl::Passes(m_impl.SlotOf(object), m_mask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const int index = result.m_hitCollisionObject->getUserIndex();
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // One collider can report many times, so its entry is looked up and only a smaller
        // fraction replaces it.
        auto it =
            std::find_if(m_hits.begin(), m_hits.end(), [index](const auto& entry) { return entry.first == index; });
        if (it == m_hits.end()) {
            m_hits.push_back({index, Best{result.m_hitFraction, result.m_hitPointLocal, normal}});
        } else if (result.m_hitFraction < it->second.fraction) {
            it->second = Best{result.m_hitFraction, result.m_hitPointLocal, normal};
        }
        return m_closestHitFraction;  // never lowered, so later triangles and colliders still report
    }

    const PhysicsWorld::Impl& m_impl;
    std::uint32_t m_mask;
    std::vector<std::pair<int, Best>> m_hits;
};

// Colliders the box overlaps before it moves. Bullet's sweep reports those only now and then (it
// depends on the direction), so they are found by a contact test and reported the same way every time.
struct StartOverlaps : btCollisionWorld::ContactResultCallback {
    StartOverlaps(const PhysicsWorld::Impl& impl, std::uint32_t mask, const btCollisionObject* probe)
        : m_impl(impl), m_mask(mask), m_probe(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The probe is ruled out before SlotOf is called, because it has no slot behind it.
        return object != m_probe && PhysicsWorld::Impl::Passes(m_impl.SlotOf(object), m_mask);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0) return 0;  // near, not touching
        // Bullet may pass the probe as either of the two objects.
        const btCollisionObject* other =
            a->getCollisionObject() == m_probe ? b->getCollisionObject() : a->getCollisionObject();
        const int index = other->getUserIndex();
        // Two touching shapes can yield several contact points; the collider is still listed once.
        if (std::find(m_indices.begin(), m_indices.end(), index) == m_indices.end()) m_indices.push_back(index);
        return 0;
    }

    const PhysicsWorld::Impl& m_impl;
    std::uint32_t m_mask;
    const btCollisionObject* m_probe;
    std::vector<int> m_indices;
};

}  // namespace

namespace {

// Collects the slot index of each object whose broadphase box meets the query box. It applies no
// filter and the order is that of the tree, so callers must check Passes and sort their results.
struct AabbCollector : btBroadphaseAabbCallback {
    explicit AabbCollector(std::vector<int>& out) : m_out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        m_out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
    std::vector<int>& m_out;
};

glm::dvec3 FromBtD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
glm::dmat3 FromBtD(const btMatrix3x3& m) {
    glm::dmat3 out;
    // glm indexes a matrix by column and Bullet by row, so the copy goes through getColumn.
    for (int column = 0; column < 3; ++column) out[column] = FromBtD(m.getColumn(column));
    return out;
}
btVector3 ToBtD(const glm::dvec3& v) {
    return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}

// The world-axis box that holds the box all along its move.
void SweptBounds(const sq::SweptBox& box, glm::dvec3& lo, glm::dvec3& hi) {
    glm::dvec3 reach(0.0);
    // The half size along a world axis is the sum of what each box axis adds to it. Half extents
    // (1, 1, 1) turned 45 degrees about z reach 0.707 + 0.707 = 1.414 in x and y, and 1 in z.
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(box.axes[axis]) * box.halfExtents[axis];
    const glm::dvec3 end = box.centre + box.motion;
    // A little slack, so that rounding to Bullet's floats does not lose a candidate that only just
    // touches. The box does not turn as it moves, so its two end positions bound the whole path.
    const glm::dvec3 pad(1e-4);
    lo = glm::min(box.centre, end) - reach - pad;
    hi = glm::max(box.centre, end) + reach + pad;
}

// The first touch of the box with any triangle of a band, in the band's own space.
struct TriangleSweep : btTriangleCallback {
    // Holds a reference to the box, so the box must outlive the sweep.
    explicit TriangleSweep(const sq::SweptBox& box) : m_box(box), m_filter(box) {}
    void processTriangle(btVector3* triangle, int, int) override {
        const glm::dvec3 a = FromBtD(triangle[0]), b = FromBtD(triangle[1]), c = FromBtD(triangle[2]);
        // The filter turns away triangles before the full sweep test is run on them.
        if (!m_filter.MayTouch(a, b, c)) return;
        const std::optional<sq::SweepContact> contact = sq::SweepBoxTriangle(m_box, a, b, c);
        // Only a strictly earlier contact replaces the best one, so among equal ones the first
        // reported stays. The triangle is kept with it because the contact point is worked out
        // once, after the traversal.
        if (!contact || (m_best && contact->enter >= m_best->enter)) return;
        m_best = contact;
        m_triangle = {a, b, c};
    }
    const sq::SweptBox& m_box;
    sq::SweepFilter m_filter;
    std::optional<sq::SweepContact> m_best;
    std::array<glm::dvec3, 3> m_triangle{};
};

}  // namespace

// Gives at most one hit per collider, nearest first. The swept bounds select candidates, each
// shape gets its own test yielding the fraction of the move at first contact, and that fraction
// becomes a distance, point and normal.
std::vector<RaycastHit> PhysicsWorld::BoxCastAll(const Vector3& center, const Vector3& halfExtents,
                                                 const Quaternion& rotation, const Vector3& direction,
                                                 float maxDistance, std::uint32_t layerMask) const {
    std::vector<RaycastHit> hits;
    if (!Finite(center) || !Finite(direction) || !Finite(halfExtents))
        return Fail<std::vector<RaycastHit>>("box sweep centre, size and direction must be finite");
    // MinAbs looks at absolute values, so it catches a zero extent but not a negative one; the
    // signs are tested separately.
    if (!(MinAbs(halfExtents) > 0.f) || halfExtents.x < 0.f || halfExtents.y < 0.f || halfExtents.z < 0.f)
        return Fail<std::vector<RaycastHit>>("box sweep half extents must be positive");
    if (!Finite(rotation) || glm::length(rotation) < 1e-6f)
        return Fail<std::vector<RaycastHit>>("box sweep rotation must be a finite, non-zero quaternion");
    const float directionLength = glm::length(direction);
    if (!(directionLength > 1e-12f)) return Fail<std::vector<RaycastHit>>("box sweep direction is zero");
    if (std::isnan(maxDistance) || maxDistance < 0.f)
        return Fail<std::vector<RaycastHit>>("box sweep length must not be negative");
    if (m_impl->liveCount == 0 || maxDistance == 0.f) return hits;
    const Vector3 dir = direction / directionLength;
    // The Bullet box for capsules and the box for the exact tests both use these grown extents, so
    // all shapes are met by a box of the same size.
    const Vector3 grown = halfExtents + Vector3(kSweepContactSlop);
    // Reach is measured from the centre; adding the half diagonal lets the trailing corners pass
    // the farthest collider too.
    const float length = std::min(maxDistance, m_impl->Reach(center) + glm::length(grown));

    // Every collider is met exactly, each in its own way; Bullet only narrows down the candidates (and
    // sweeps the rare capsule).
    sq::SweptBox box;
    box.centre = glm::dvec3(center);
    box.axes = glm::mat3_cast(glm::normalize(glm::dquat(rotation)));
    box.halfExtents = glm::dvec3(grown);
    // The whole displacement, not a unit direction, so contact times come out as fractions of the
    // move.
    box.motion = glm::dvec3(dir) * static_cast<double>(length);
    glm::dvec3 lo, hi;
    SweptBounds(box, lo, hi);
    std::vector<int> candidates;
    AabbCollector collector(candidates);
    m_impl->broadphase->aabbTest(ToBtD(lo), ToBtD(hi), collector);

    const btQuaternion orientation = ToBt(glm::normalize(rotation));
    const btTransform from(orientation, ToBt(center));
    const btTransform to(orientation, ToBt(center + dir * length));
    std::optional<btBoxShape> bulletBox;

    for (int index : candidates) {
        const Impl::Slot& slot = m_impl->slots[static_cast<std::size_t>(index)];
        if (!Impl::Passes(slot, layerMask)) continue;
        const btTransform& pose = slot.object->getWorldTransform();
        const glm::dvec3 position = FromBtD(pose.getOrigin());
        const glm::dmat3 basis = FromBtD(pose.getBasis());
        std::optional<sq::SweepContact> contact;
        glm::dvec3 point(0.0);
        switch (slot.shape) {
            case ColliderShape::Mesh: {
                // In the band's own space, where its tree is.
                const glm::dmat3 toLocal = glm::transpose(basis);
                sq::SweptBox local = box;
                // The centre is a point and has the collider's position taken off; the axes and
                // the motion are directions and are only turned. The transpose undoes the rotation
                // because the pose carries no scale.
                local.centre = toLocal * (box.centre - position);
                local.axes = toLocal * box.axes;
                local.motion = toLocal * box.motion;
                glm::dvec3 localLo, localHi;
                SweptBounds(local, localLo, localHi);
                TriangleSweep sweep(local);
                slot.mesh->shape->processAllTriangles(&sweep, ToBtD(localLo), ToBtD(localHi));
                contact = sweep.m_best;
                if (contact) {
                    const auto& [a, b, c] = sweep.m_triangle;
                    // The contact fraction is the same in both spaces, so only the point and the
                    // normal are taken back to the world.
                    point = position + basis * sq::BoxTriangleContactPoint(local, contact->enter, a, b, c);
                    contact->normal = basis * contact->normal;
                }
                break;
            }
            case ColliderShape::Box: {
                const glm::dvec3 extents(slot.scaledHalfExtents);
                contact = sq::SweepBoxBox(box, position, basis, extents);
                if (contact) point = sq::BoxBoxContactPoint(box, contact->enter, position, basis, extents);
                break;
            }
            case ColliderShape::Sphere: {
                const double radius = slot.scaledRadius;
                contact = sq::SweepBoxSphere(box, position, radius);
                // The contact lies on the sphere's surface, one radius from its centre along the
                // normal towards the box.
                if (contact) point = position + contact->normal * radius;
                break;
            }
            case ColliderShape::Capsule: {
                // Built for the first capsule and reused for later ones; a sweep that meets no
                // capsule does not make it.
                if (!bulletBox) {
                    bulletBox.emplace(ToBt(grown));
                    bulletBox->setMargin(BoxMargin(grown));
                }
                // A temporary object at the start pose that is not added to the world, so other
                // queries cannot see it.
                btCollisionObject probe;
                probe.setCollisionShape(&*bulletBox);
                probe.setWorldTransform(from);
                StartOverlaps overlaps(*m_impl, layerMask, &probe);
                m_impl->world->contactPairTest(&probe, slot.object.get(), overlaps);
                // The start is tested first, and a fraction of -1 sends the hit to the already
                // touching case below, where the point is not used.
                if (!overlaps.m_indices.empty()) {
                    contact = sq::SweepContact{-1.0, -glm::dvec3(dir)};
                    break;
                }
                SweepCallback callback(*m_impl, layerMask);
                btCollisionWorld::objectQuerySingle(&*bulletBox, from, to, slot.object.get(), slot.BulletShape(), pose,
                                                    callback, 0.f);
                // Only this capsule was queried, so the list holds at most one entry.
                if (!callback.m_hits.empty()) {
                    const SweepCallback::Best& best = callback.m_hits.front().second;
                    contact = sq::SweepContact{best.fraction, FromBtD(best.normal)};
                    point = FromBtD(best.point);
                }
                break;
            }
        }
        if (!contact) continue;
        RaycastHit hit;
        if (contact->enter <= 0.0) {
            // Already touching where it starts: reported the same way whichever way it then moves.
            hit.distance = 0.f;
            hit.point = center;
            hit.normal = -dir;
        } else {
            // The fraction scales the length of the move: 0.25 of a sweep of length 8 is a
            // distance of 2.
            hit.distance = static_cast<float>(contact->enter * length);
            hit.point = Vector3(point);
            const double n = glm::length(contact->normal);
            // A contact may come without a usable normal; facing back along the sweep then stands
            // in for it, and the division by zero is avoided.
            hit.normal = n > 0.0 ? Vector3(contact->normal / n) : -dir;
            if (glm::dot(hit.normal, dir) > 0.f) hit.normal = -hit.normal;
        }
        hit.collider = m_impl->HandleOf(index);
        hit.userValue = slot.userValue;
        hits.push_back(hit);
    }
    // The tree gives candidates in no useful order and std::sort is not stable, so equal
    // distances, such as several colliders touched at the start, fall back on the serial. Serials
    // are unique, which makes the order repeatable.
    std::sort(hits.begin(), hits.end(), [this](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return m_impl->slots[a.collider.index].serial < m_impl->slots[b.collider.index].serial;
    });
    return hits;
}

// ---------------------------------------------------------------------------------------------------
// Sphere overlap: candidates from the broadphase, then an exact test per collider.

namespace {


struct TriangleTouch : btTriangleCallback {
    TriangleTouch(const glm::dvec3& centre, double radius) : m_centre(centre), m_radius(radius) {}
    void processTriangle(btVector3* triangle, int, int) override {
        // The callback has no return value with which to stop Bullet's traversal, so the remaining
        // triangles are just skipped once one touches.
        if (m_touched) return;
        const glm::dvec3 a(triangle[0].x(), triangle[0].y(), triangle[0].z());
        const glm::dvec3 b(triangle[1].x(), triangle[1].y(), triangle[1].z());
        const glm::dvec3 c(triangle[2].x(), triangle[2].y(), triangle[2].z());
        m_touched = shape_queries::DistanceToTriangle(m_centre, a, b, c) <= m_radius;
    }
    glm::dvec3 m_centre;
    double m_radius;
    bool m_touched = false;
};

}  // namespace

// Returns the touching colliders in order of creation, not of distance. A radius of zero is
// allowed and asks what touches a single point.
std::vector<ColliderHandle> PhysicsWorld::OverlapSphere(const Vector3& center, float radius,
                                                        std::uint32_t layerMask) const {
    std::vector<ColliderHandle> result;
    if (!Finite(center) || !std::isfinite(radius) || radius < 0.f)
        return Fail<std::vector<ColliderHandle>>(
            "overlap sphere needs a finite centre and a radius that is not negative");
    if (m_impl->liveCount == 0) return result;

    std::vector<int> candidates;
    AabbCollector collector(candidates);
    // Used for the world box and again in each mesh's own space: a sphere's bounding box has the
    // same size however the space is turned.
    const btVector3 extent(radius, radius, radius);
    m_impl->broadphase->aabbTest(ToBt(center) - extent, ToBt(center) + extent, collector);

    std::vector<std::pair<std::uint64_t, int>> touched;
    const glm::dvec3 c(center);
    for (int index : candidates) {
        const Impl::Slot& slot = m_impl->slots[static_cast<std::size_t>(index)];
        if (!Impl::Passes(slot, layerMask)) continue;
        // Moves the query centre into the collider's space, without scale, so the radius needs no
        // conversion.
        const glm::dvec3 local = glm::conjugate(glm::dquat(slot.rotation)) * (c - glm::dvec3(slot.position));
        bool touches = false;
        switch (slot.shape) {
            case ColliderShape::Sphere:
                // Exact contact counts as touching: radii 1 and 0.5 with centres 1.5 apart give a
                // hit.
                touches = glm::length(local) <= double(slot.scaledRadius) + radius;
                break;
            case ColliderShape::Box:
                touches = sq::DistanceToBox(local, glm::dvec3(slot.scaledHalfExtents)) <= radius;
                break;
            case ColliderShape::Capsule:
                touches = sq::DistanceToCapsule(local, slot.scaledRadius, slot.scaledHalfSegment) <= radius;
                break;
            case ColliderShape::Mesh: {
                TriangleTouch touch(local, radius);
                const btVector3 localCentre(static_cast<btScalar>(local.x), static_cast<btScalar>(local.y),
                                            static_cast<btScalar>(local.z));
                // A mesh is tested as a surface. A sphere floating inside a closed mesh without
                // reaching a triangle is not reported.
                slot.mesh->shape->processAllTriangles(&touch, localCentre - extent, localCentre + extent);
                touches = touch.m_touched;
                break;
            }
        }
        if (touches) touched.push_back({slot.serial, index});
    }
    // Pairs compare by serial first, and serials are unique, so this is creation order whatever
    // order the tree gave.
    std::sort(touched.begin(), touched.end());
    for (const auto& [serial, index] : touched) result.push_back(m_impl->HandleOf(index));
    return result;
}

}  // namespace engine
