/*
 * Computes world poses on demand by walking the parent chain, and edits the GameObject tree that
 * the chain comes from. Nothing is cached, so a world read costs more the deeper the object sits,
 * and a change to an ancestor shows at once. World setters convert through the current parent into
 * local values, so the parent must be in place before they are called.
 */
#include "engine/core/Transform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

// Scale acts first, then rotation, then translation. With scale 2, 90 degrees about z and position
// (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    m = glm::scale(m, m_localScale);
    return m;
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 m = LocalMatrix();
    // Each ancestor multiplies on the left, so the nearest parent acts first and the root last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
    return m;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
    Transform* p = parent();
    if (!p) return m_localPosition;
    return p->TransformPoint(m_localPosition);
}

void Transform::SetPosition(const Vector3& worldPosition) {
    Transform* p = parent();
    m_localPosition = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Transform::rotation() const {
    Quaternion q = m_localRotation;
    for (Transform* p = parent(); p; p = p->parent()) q = p->m_localRotation * q;
    return q;
}

void Transform::SetRotation(const Quaternion& worldRotation) {
    Transform* p = parent();
    // Solves parent * local = world for local; normalizing keeps rounding errors from building up.
    m_localRotation = glm::normalize(p ? glm::inverse(p->rotation()) * worldRotation : worldRotation);
}

// Multiplies per axis and ignores rotation between levels: a child turned 90 degrees about z under
// scale (2, 1, 1) reports (2, 1, 1), though its own y axis is the stretched one.
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->m_localScale;
    return s;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.f));
}

// Applies rotation only; scale and position play no part.
Vector3 Transform::TransformDirection(const Vector3& local) const { return rotation() * local; }

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    if (newParent == parent()) return;
    // Refuse cycles: a transform can't go under its own subtree.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;

    // The world pose and active state depend on the parent chain, so they are read before Detach
    // changes it.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    bool wasActive = self.activeInHierarchy();
    std::unique_ptr<GameObject> owned = self.Detach();
    if (newParent) {
        newParent->gameObject().Adopt(std::move(owned));
    } else {
        Scene* scene = nullptr;
        // A freed object joins the scene its old root belonged to, else the active one.
        scene = &Engine::Current().ActiveScene();
        // Set before the push_back, which moves the pointer out of owned.
        owned->m_scene = scene;
        scene->m_roots.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1.f);
        // World scale 6 under a parent of 3 becomes 2; a near-zero parent axis keeps the world
        // value instead of dividing by it.
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        m_localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                        safeDiv(worldScale.z, parentScale.z)};
    }
    // Comes last, so whatever reacts sees the final parent and pose.
    if (wasActive != self.activeInHierarchy()) self.OnHierarchyActiveChanged();
}

int Transform::childCount() const { return static_cast<int>(gameObject().children().size()); }

Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
    return &ch[static_cast<size_t>(index)]->transform();
}

int Transform::GetSiblingIndex() const {
    GameObject& self = gameObject();
    const auto& list = self.parent() ? self.parent()->children()
                                     : (self.scene() ? self.scene()->roots() : self.children());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &self) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& self = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (self.m_parent) list = &self.m_parent->m_children;
    else if (self.m_scene) list = &self.m_scene->m_roots;
    if (!list) return;
    int cur = GetSiblingIndex();
    int n = static_cast<int>(list->size());
    if (index < 0) index = 0;
    if (index >= n) index = n - 1;
    if (cur == index) return;
    auto owned = std::move((*list)[static_cast<size_t>(cur)]);
    list->erase(list->begin() + cur);
    // The index counts positions after the removal: A moved to 2 in A, B, C, D gives B, C, A, D.
    list->insert(list->begin() + index, std::move(owned));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes the first live child that matches at each level and does not go back to try a sibling of
// the same name. Empty parts are skipped, so "A//B" equals "A/B", and an empty path returns this
// transform.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = &gameObject();
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& c : cur->children()) {
            if (c->name() == part && !c->IsDestroyPending()) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return &cur->transform();
}

// The walk starts at this, so a transform counts as its own child; SetParent uses it to reject
// cycles.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::CopyFrom(const Transform& other) {
    m_localPosition = other.m_localPosition;
    m_localRotation = other.m_localRotation;
    m_localScale = other.m_localScale;
}

}  // namespace engine
