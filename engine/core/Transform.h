// Position, rotation and scale relative to the parent. The hierarchy itself is owned by GameObject;
// Transform is its spatial view.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tween.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform : public Component {
public:
    Transform() = default;

    // Local space
    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p) { m_localPosition = p; }
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) { m_localRotation = glm::normalize(q); }
    Vector3 localEulerAngles() const { return EulerFromQuaternion(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { m_localRotation = QuaternionFromEuler(degrees); }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s) { m_localScale = s; }

    // World space
    Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(QuaternionFromEuler(degrees)); }
    Vector3 lossyScale() const;

    Matrix4 LocalMatrix() const;
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;

    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }

    // Hierarchy
    Transform* parent() const;
    // worldPositionStays keeps the world pose (the default); false keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // "A/B" below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& other) const;

    const char* TypeName() const override { return "Transform"; }

    // ---- tweens (defined with the tween engine in TransformTweens.cpp) ----
    // Each targets this transform, so DOTween::Kill(transform) stops them and none outlives it.
    Tween DOMove(const Vector3& to, float duration);
    Tween DOMoveX(float to, float duration);
    Tween DOMoveY(float to, float duration);
    Tween DOMoveZ(float to, float duration);
    Tween DOLocalMove(const Vector3& to, float duration);
    Tween DOLocalMoveX(float to, float duration);
    Tween DOLocalMoveY(float to, float duration);
    Tween DOLocalMoveZ(float to, float duration);
    // Euler angles in degrees.
    Tween DORotate(const Vector3& toDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween DOLocalRotate(const Vector3& toDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween DORotateQuaternion(const Quaternion& to, float duration);
    Tween DOLocalRotateQuaternion(const Quaternion& to, float duration);
    Tween DOScale(float to, float duration);
    Tween DOScale(const Vector3& to, float duration);
    Tween DOScaleX(float to, float duration);
    Tween DOScaleY(float to, float duration);
    Tween DOScaleZ(float to, float duration);
    // Shakes of the local pose that end where they began. A single strength shakes in the x/y plane
    // (position) or about z (rotation, degrees); a Vector3 strength sets each axis.
    Tween DOShakePosition(float duration, float strength = 1.f, int vibrato = 10, float randomness = 90.f,
                          bool fadeOut = true);
    Tween DOShakePosition(float duration, const Vector3& strength, int vibrato = 10, float randomness = 90.f,
                          bool fadeOut = true);
    Tween DOShakeRotation(float duration, float strength = 90.f, int vibrato = 10, float randomness = 90.f,
                          bool fadeOut = true);
    Tween DOShakeRotation(float duration, const Vector3& strength, int vibrato = 10, float randomness = 90.f,
                          bool fadeOut = true);
    // Out towards start + punch and back, springing past the start by `elasticity` of it.
    Tween DOPunchScale(const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
    Tween DOPunchPosition(const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.f);
    // Hops from where it is when the tween starts to `to` in `numJumps` equal arcs that rise `jumpPower`
    // above the straight way (world y up); the tween's ease runs along the whole way, and the last arc
    // lands exactly on `to`. A count below 1 hops once.
    Tween DOJump(const Vector3& to, float jumpPower, int numJumps, float duration);
    Tween DOLocalJump(const Vector3& to, float jumpPower, int numJumps, float duration);
    // The height of such a hop at `progress` (0 to 1 along the whole way): 0 at every landing.
    static float JumpHeight(float progress, float jumpPower, int numJumps);

protected:
    friend class GameObject;
    // Copies the spatial values when a RectTransform replaces a plain Transform (or back).
    virtual void CopyFrom(const Transform& other);

    Vector3 m_localPosition{0.f};
    Quaternion m_localRotation{1.f, 0.f, 0.f, 0.f};
    Vector3 m_localScale{1.f};
};

}  // namespace engine
