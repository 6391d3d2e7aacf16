/*
 * Animate fixes the number of copies and restarts the Stream coroutine, which looks its references
 * up again after each wait and ends early once one is gone.
 */
#include "ui/FlyReward.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "engine/resources/Instantiate.h"
#include "ui/UISound.h"

#include <algorithm>

using namespace engine;

void FlyReward::Animate(int n, float duration) {
    if (!m_from || !m_to || !m_template) return;
    // The quotient is cut down to a whole number: 0.12 s has room for 2 copies, so n = 10 sends 2.
    const int count = std::min(n, static_cast<int>(duration / Interval));
    if (count <= 0) return;
    if (m_run.IsValid()) StopCoroutine(m_run);
    m_sent = 0;
    m_run = StartCoroutine(Stream(count));
}

Coroutine FlyReward::Stream(int count) {
    for (int i = 0; i < count; ++i) {
        co_await Wait::Realtime(Interval);
        Transform* from = m_from.Get();
        Transform* to = m_to.Get();
        GameObject* tpl = m_template.Get();
        if (!from || !to || !tpl) co_return;
        GameObject* copy = TryInstantiate(*tpl, from);
        if (!copy) co_return;
        copy->SetActive(true);
        copy->transform().SetPosition(from->position());
        copy->transform().DOMove(to->position(), MoveSeconds).SetUpdate(true);
        Destroy(*copy, LifeSeconds);
        ++m_sent;
        if (!m_sound.empty()) UISound::Play(m_sound);
    }
}
