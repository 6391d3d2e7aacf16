// The DOxxx tweens of Transform. Getters and setters hold a Ref, not the pointer, so even a tween that
// outlived its transform by mistake only finds nothing to move.
#include "engine/core/Transform.h"

#include <cmath>
#include <memory>

namespace engine {

namespace {

using Self = Ref<Transform>;

// One axis of a vector property: the other axes keep whatever they hold when each value is set.
template <class Get, class Set>
Tween AxisTween(Transform& t, int axis, float to, float duration, Get get, Set set) {
    // The getter is read once, when the tween starts; the setter reads the whole vector again for
    // each value. That lets DOMoveX and DOMoveY run together on one transform: a vector stored at
    // the start would write back an old value of the other axis.
    Self self(t);
    return DOTween::To(
               [self, axis, get]() -> float {
                   Transform* p = self.Get();
                   return p ? get(*p)[axis] : 0.f;
               },
               [self, axis, get, set](float v) {
                   if (Transform* p = self.Get()) {
                       Vector3 value = get(*p);
                       value[axis] = v;
                       set(*p, value);
                   }
               },
               to, duration)
        .SetTarget(t);
}

template <class Get, class Set>
Tween VectorTween(Transform& t, const Vector3& to, float duration, Get get, Set set) {
    // Writes the three components together, so a change made elsewhere to one of them during the
    // tween is overwritten at the next value.
    Self self(t);
    return DOTween::To(
               [self, get]() -> Vector3 {
                   Transform* p = self.Get();
                   return p ? get(*p) : Vector3(0.f);
               },
               [self, set](Vector3 v) {
                   if (Transform* p = self.Get()) set(*p, v);
               },
               to, duration)
        .SetTarget(t);
}

// Each getter goes with the setter of the same property and space. The lambdas return by value, so
// AxisTween can alter one component of the result without touching the transform before the setter
// runs.
auto kGetWorldPos = [](const Transform& t) { return t.position(); };
auto kSetWorldPos = [](Transform& t, const Vector3& v) { t.SetPosition(v); };
auto kGetLocalPos = [](const Transform& t) { return t.localPosition(); };
auto kSetLocalPos = [](Transform& t, const Vector3& v) { t.SetLocalPosition(v); };
auto kGetLocalScale = [](const Transform& t) { return t.localScale(); };
auto kSetLocalScale = [](Transform& t, const Vector3& v) { t.SetLocalScale(v); };

// Both flags false means local position, and rotation wins if both are true. An offset is added to
// the pose saved at the start, not to the current one, so moves do not pile up: with x starting at
// 2, offsets 0.5 and then -0.3 give 2.5 and 1.7.
Tween ShakeOrPunch(Transform& t, std::vector<Vector3> offsets, float duration, bool rotation, bool scale) {
    Self self(t);
    struct Start {
        Vector3 position{0.f};
        Quaternion rotation{1.f, 0.f, 0.f, 0.f};
        Vector3 scale{1.f};
    };
    // Shared because capture writes it and apply reads it from two separate function objects.
    auto start = std::make_shared<Start>();
    // PathTween runs this once at startup, ahead of the first offset, so a shake after a delay
    // works from the pose found then.
    auto capture = [self, start] {
        if (Transform* p = self.Get()) {
            start->position = p->localPosition();
            start->rotation = p->localRotation();
            start->scale = p->localScale();
        }
    };
    auto apply = [self, start, rotation, scale](Vector3 offset) {
        Transform* p = self.Get();
        if (!p) return;
        // Multiplied on the right, so the offset turns about the axes of the starting orientation.
        if (rotation) p->SetLocalRotation(start->rotation * QuaternionFromEuler(offset));
        else if (scale) p->SetLocalScale(start->scale + offset);
        else p->SetLocalPosition(start->position + offset);
    };
    return PathTween(capture, apply, std::move(offsets), duration).SetTarget(t);
}

// Tweens a plain progress from 0 to 1 and builds the position from it: a straight line from start
// to target, plus the arch of JumpHeight on y. An ease set on the tween bends the progress, and so
// both parts alike.
Tween JumpTween(Transform& t, const Vector3& to, float jumpPower, int numJumps, float duration, bool local) {
    Self self(t);
    struct Way {
        bool started = false;
        Vector3 from{0.f};
    };
    auto way = std::make_shared<Way>();
    if (numJumps < 1) numJumps = 1;
    return DOVirtual::Float(0.f, 1.f, duration, [self, way, to, jumpPower, numJumps, local](float progress) {
               Transform* p = self.Get();
               if (!p) return;
               // Read once and kept for later loops and rewinds, so progress 0 leads back to the
               // first take-off.
               if (!way->started) {
                   // Read when the hop really begins (after any delay, or where a sequence left it).
                   way->from = local ? p->localPosition() : p->position();
                   way->started = true;
               }
               Vector3 at = way->from + (to - way->from) * progress;
               at.y += Transform::JumpHeight(progress, jumpPower, numJumps);
               if (local) p->SetLocalPosition(at);
               else p->SetPosition(at);
           })
        .SetTarget(t);
}

}  // namespace

// One parabola per jump, peaking at jumpPower. With power 2 and 2 jumps, progress 0.125 gives
// phase 0.25 and height 2 * 4 * 0.25 * 0.75 = 1.5; progress 0.25 gives phase 0.5 and the full 2;
// progress 0.5 is the landing between the jumps, with phase 0 and height 0.
float Transform::JumpHeight(float progress, float jumpPower, int numJumps) {
    if (numJumps < 1) numJumps = 1;
    // An overshooting ease can push progress outside 0 to 1. Without this test, 1.1 with one jump
    // would begin another arch beyond the target.
    if (progress <= 0.f || progress >= 1.f) return 0.f;
    float along = progress * static_cast<float>(numJumps);
    float phase = along - std::floor(along);
    return jumpPower * 4.f * phase * (1.f - phase);
}

Tween Transform::DOJump(const Vector3& to, float jumpPower, int numJumps, float duration) {
    return JumpTween(*this, to, jumpPower, numJumps, duration, false);
}

Tween Transform::DOLocalJump(const Vector3& to, float jumpPower, int numJumps, float duration) {
    return JumpTween(*this, to, jumpPower, numJumps, duration, true);
}

Tween Transform::DOMove(const Vector3& to, float duration) {
    return VectorTween(*this, to, duration, kGetWorldPos, kSetWorldPos);
}
Tween Transform::DOMoveX(float to, float duration) {
    return AxisTween(*this, 0, to, duration, kGetWorldPos, kSetWorldPos);
}
Tween Transform::DOMoveY(float to, float duration) {
    return AxisTween(*this, 1, to, duration, kGetWorldPos, kSetWorldPos);
}
Tween Transform::DOMoveZ(float to, float duration) {
    return AxisTween(*this, 2, to, duration, kGetWorldPos, kSetWorldPos);
}

Tween Transform::DOLocalMove(const Vector3& to, float duration) {
    return VectorTween(*this, to, duration, kGetLocalPos, kSetLocalPos);
}
Tween Transform::DOLocalMoveX(float to, float duration) {
    return AxisTween(*this, 0, to, duration, kGetLocalPos, kSetLocalPos);
}
Tween Transform::DOLocalMoveY(float to, float duration) {
    return AxisTween(*this, 1, to, duration, kGetLocalPos, kSetLocalPos);
}
Tween Transform::DOLocalMoveZ(float to, float duration) {
    return AxisTween(*this, 2, to, duration, kGetLocalPos, kSetLocalPos);
}

// Moves the three angles as plain numbers. In Fast mode ToEuler changes the target so that each
// axis goes the short way; in other modes the angles run to toDegrees as given.
Tween Transform::DORotate(const Vector3& toDegrees, float duration, RotateMode mode) {
    Self self(*this);
    return DOTween::ToEuler(
               [self] {
                   Transform* p = self.Get();
                   return p ? p->eulerAngles() : Vector3(0.f);
               },
               [self](Vector3 v) {
                   if (Transform* p = self.Get()) p->SetEulerAngles(v);
               },
               toDegrees, duration, mode)
        .SetTarget(*this);
}

Tween Transform::DOLocalRotate(const Vector3& toDegrees, float duration, RotateMode mode) {
    Self self(*this);
    return DOTween::ToEuler(
               [self] {
                   Transform* p = self.Get();
                   return p ? p->localEulerAngles() : Vector3(0.f);
               },
               [self](Vector3 v) {
                   if (Transform* p = self.Get()) p->SetLocalEulerAngles(v);
               },
               toDegrees, duration, mode)
        .SetTarget(*this);
}

// Blends two orientations along the short way, so it cannot make full turns as the Euler versions
// can in modes other than Fast.
Tween Transform::DORotateQuaternion(const Quaternion& to, float duration) {
    Self self(*this);
    return DOTween::To(
               [self] {
                   Transform* p = self.Get();
                   return p ? p->rotation() : Quaternion(1.f, 0.f, 0.f, 0.f);
               },
               [self](Quaternion q) {
                   if (Transform* p = self.Get()) p->SetRotation(q);
               },
               to, duration)
        .SetTarget(*this);
}

Tween Transform::DOLocalRotateQuaternion(const Quaternion& to, float duration) {
    Self self(*this);
    return DOTween::To(
               [self] {
                   Transform* p = self.Get();
                   return p ? p->localRotation() : Quaternion(1.f, 0.f, 0.f, 0.f);
               },
               [self](Quaternion q) {
                   if (Transform* p = self.Get()) p->SetLocalRotation(q);
               },
               to, duration)
        .SetTarget(*this);
}

Tween Transform::DOScale(float to, float duration) { return DOScale(Vector3(to), duration); }
Tween Transform::DOScale(const Vector3& to, float duration) {
    return VectorTween(*this, to, duration, kGetLocalScale, kSetLocalScale);
}
Tween Transform::DOScaleX(float to, float duration) {
    return AxisTween(*this, 0, to, duration, kGetLocalScale, kSetLocalScale);
}
Tween Transform::DOScaleY(float to, float duration) {
    return AxisTween(*this, 1, to, duration, kGetLocalScale, kSetLocalScale);
}
Tween Transform::DOScaleZ(float to, float duration) {
    return AxisTween(*this, 2, to, duration, kGetLocalScale, kSetLocalScale);
}

// One strength asks ShakeOffsets for a planar shake: x and y move, z stays.
Tween Transform::DOShakePosition(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOrPunch(*this, ShakeOffsets(duration, Vector3(strength), true, vibrato, randomness, fadeOut), duration,
                        false, false);
}
// Strength per axis, so z shakes as well unless its strength is 0.
Tween Transform::DOShakePosition(float duration, const Vector3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return ShakeOrPunch(*this, ShakeOffsets(duration, strength, false, vibrato, randomness, fadeOut), duration, false,
                        false);
}
// One strength turns about z alone; x and y get strength 0 and so zero offsets.
Tween Transform::DOShakeRotation(float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeRotation(duration, Vector3(0.f, 0.f, strength), vibrato, randomness, fadeOut);
}
Tween Transform::DOShakeRotation(float duration, const Vector3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
    return ShakeOrPunch(*this, ShakeOffsets(duration, strength, false, vibrato, randomness, fadeOut), duration, true,
                        false);
}

// The offset is added to the starting scale: scale 1 with a punch of 0.2 swells to 1.2 first and
// ends back at 1.
Tween Transform::DOPunchScale(const Vector3& punch, float duration, int vibrato, float elasticity) {
    return ShakeOrPunch(*this, PunchOffsets(duration, punch, vibrato, elasticity), duration, false, true);
}
Tween Transform::DOPunchPosition(const Vector3& punch, float duration, int vibrato, float elasticity) {
    return ShakeOrPunch(*this, PunchOffsets(duration, punch, vibrato, elasticity), duration, false, false);
}

}  // namespace engine
