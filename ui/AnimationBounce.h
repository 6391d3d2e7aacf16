// A bouncing object: while enabled it hops (in its parent's space) from `m_from` to `m_to` in
// `m_jumpCount` hops of height `m_jumpPower` over `m_duration` seconds, as a jump tween would; disabling
// it stops the hopping where it is. The defaults make a slow endless bob in place.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class AnimationBounce : public engine::Component {
public:
    engine::Vector3 m_from{0.f};
    engine::Vector3 m_to{0.f};
    float m_jumpPower = 2.f;
    int m_jumpCount = 1000;
    float m_duration = 1000.f;

    bool isJumping() const { return m_jumping; }
    // Where the hop puts the object `elapsed` seconds after it started.
    engine::Vector3 PositionAt(float elapsed) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    const char* TypeName() const override { return "AnimationBounce"; }

private:
    bool m_jumping = false;
    float m_elapsed = 0.f;
};
