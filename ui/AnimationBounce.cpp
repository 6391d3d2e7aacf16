/*
 * Adds up the time since enabling and places the object from that time alone, so PositionAt can be
 * asked for any moment without changing state.
 */
#include "ui/AnimationBounce.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

using namespace engine;

Vector3 AnimationBounce::PositionAt(float elapsed) const {
    // A zero or negative duration counts as finished and puts the object at m_to.
    const float t = m_duration > 0.f ? std::clamp(elapsed / m_duration, 0.f, 1.f) : 1.f;
    const int jumps = std::max(1, m_jumpCount);
    // Each hop is a parabola over its share of the way; the hops end exactly on the ground.
    const float hop = std::fmod(t * static_cast<float>(jumps), 1.f);
    // With m_jumpPower 2, a hop half done gives 4 * 2 * 0.5 * 0.5 = 2, its peak.
    const float height = t >= 1.f ? 0.f : 4.f * m_jumpPower * hop * (1.f - hop);
    Vector3 p = m_from + (m_to - m_from) * t;
    p.y += height;
    return p;
}

void AnimationBounce::OnEnable() {
    m_elapsed = 0.f;
    m_jumping = true;
    transform().SetLocalPosition(m_from);
}

void AnimationBounce::OnDisable() { m_jumping = false; }

void AnimationBounce::Update() {
    if (!m_jumping) return;
    m_elapsed += Time::deltaTime();
    transform().SetLocalPosition(PositionAt(m_elapsed));
    if (m_elapsed >= m_duration) m_jumping = false;
}
