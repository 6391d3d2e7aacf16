#include "ui/SpinAnimation.h"

#include "ui/AnimationAutoDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

using namespace engine;

Transform& SpinAnimation::Body() {
    if (Transform* t = m_body.Get()) return *t;
    return transform();
}

bool SpinAnimation::Play(const std::string& clip) {
    if (clip != m_clip) return false;
    if (!m_playing) m_width = Body().localScale().x;
    m_playing = true;
    m_time = 0.f;
    // A spin's state is one turn: an object that plays once goes after it.
    if (auto* once = GetComponent<AnimationAutoDestroy>()) once->OnStateEnter(m_period);
    return true;
}

void SpinAnimation::Stop() {
    if (!m_playing) return;
    m_playing = false;
    Vector3 s = Body().localScale();
    s.x = m_width;
    Body().SetLocalScale(s);
    if (Graphic* shine = m_shine.Get()) shine->SetAlpha(0.f);
}

void SpinAnimation::OnEnable() {
    if (m_playOnEnable) Play(m_clip);
}

void SpinAnimation::Update() {
    if (!m_playing || m_period <= 0.f) return;
    m_time += Time::unscaledDeltaTime();
    const float turn = std::fmod(m_time / m_period, 1.f);  // 0..1 of a turn
    const float c = std::cos(turn * 6.2831853f);
    Vector3 s = Body().localScale();
    s.x = m_width * std::max(m_minWidth, std::abs(c));
    Body().SetLocalScale(s);
    // The shine peaks while the face looks straight out, once a turn.
    if (Graphic* shine = m_shine.Get()) shine->SetAlpha(std::pow(std::max(0.f, c), 6.f));
}
