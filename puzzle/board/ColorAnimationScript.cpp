/*
 * Flashes a material by driving its "_Color" over time. Play picks the material and saves its
 * colour, then FixedUpdate advances m_t and lets Curve decide how much green and blue to take
 * away. Past 1 the saved colour returns and the component destroys itself.
 */
#include "puzzle/board/ColorAnimationScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/graphics/Renderer.h"
#include "puzzle/board/LineControlScript.h"

#include <array>

float ColorAnimationScript::Curve(float t) {
    static constexpr std::array<float, 5> kTimes = {0.f, 0.25f, 0.5f, 0.75f, 1.f};
    static constexpr std::array<float, 5> kValues = {0.f, 0.5f, 0.f, 0.5f, 0.f};
    if (t <= 0.f) return kValues.front();
    if (t >= 1.f) return kValues.back();
    size_t i = 0;
    while (i + 1 < kTimes.size() && t > kTimes[i + 1]) ++i;
    const float u = (t - kTimes[i]) / (kTimes[i + 1] - kTimes[i]);
    // This easing has zero slope at both ends, so segments join without a kink. At t = 0.125, u
    // and s are 0.5 and the result is 0.25.
    const float s = u * u * (3.f - 2.f * u);
    return kValues[i] + (kValues[i + 1] - kValues[i]) * s;
}

std::shared_ptr<engine::Material> ColorAnimationScript::FindMaterial() const {
    if (auto* ring = GetComponent<LineControlScript>()) {
        if (auto m = ring->RingMaterial()) return m;
    }
    if (auto* renderer = GetComponent<engine::Renderer>()) {
        renderer->material();  // a private copy, so the flash stays on this object
        return renderer->sharedMaterial();
    }
    return nullptr;
}

void ColorAnimationScript::Play(float speed) {
    // A restart during a flash would save the tinted colour as the one to restore.
    if (m_playing) return;
    m_material = FindMaterial();
    if (!m_material) return;
    m_saved = m_material->GetColor("_Color", engine::Color::White());
    m_speed = speed;
    m_t = 0.f;
    m_playing = true;
}

void ColorAnimationScript::FixedUpdate() {
    if (!m_playing) return;
    m_t += engine::Time::deltaTime() * m_speed;
    if (m_t > 1.f) {
        m_material->SetColor("_Color", m_saved);
        m_playing = false;
        engine::Destroy(*this);
        return;
    }
    const float a = Curve(m_t);
    m_material->SetColor("_Color", engine::Color(1.f, 1.f - a, 1.f - a, 1.f));
}
