/*
 * Shows an integer on a Text label and counts it towards a target in a coroutine. SetValue and
 * Animate first stop a running count, so that two counts do not change m_value at once. Count
 * writes the label after each step and finishes on the exact target.
 */
#include "ui/AnimatedNumber.h"

#include "engine/core/GameObject.h"

#include <string>

using namespace engine;

void AnimatedNumber::Awake() {
    if (!m_text) m_text = GetComponent<Text>();
}

void AnimatedNumber::OnDisable() {
    // The coroutine ends with the object; what it was counting to must still be shown next time.
    m_counting = false;
}

void AnimatedNumber::Write() {
    // Looked up here too, because a value may be set before Awake has run.
    if (!m_text) m_text = GetComponent<Text>();
    if (Text* t = m_text.Get()) t->SetText(std::to_string(m_value));
}

void AnimatedNumber::SetValue(int value) {
    if (m_run.IsValid()) StopCoroutine(m_run);
    m_run = {};
    m_counting = false;
    m_value = value;
    Write();
}

void AnimatedNumber::Animate(int from, int to, float duration) {
    SetValue(from);
    Animate(to, duration);
}

void AnimatedNumber::Animate(int to, float duration) {
    if (m_run.IsValid()) StopCoroutine(m_run);
    m_run = {};
    m_counting = false;
    if (duration <= 0.f || !gameObject().activeInHierarchy()) {
        SetValue(to);
        return;
    }
    const int steps = static_cast<int>(duration / StepSeconds);
    // From 0 to 100 in 1 s this gives 5, for 20 steps. From 0 to 3 it truncates to 0 and is raised
    // to 1, so three steps reach the target early.
    int step = static_cast<int>(static_cast<float>(to - m_value) / duration / 20.f);
    if (to < m_value && step >= 0) step = -1;
    else if (to > m_value && step <= 0) step = 1;
    else if (step == 0) return;  // already there
    m_counting = true;
    m_run = StartCoroutine(Count(to, step, steps));
}

Coroutine AnimatedNumber::Count(int to, int step, int steps) {
    for (int i = 0; i < steps && m_value != to; ++i) {
        co_await Wait::Realtime(StepSeconds);
        // The last step may pass the target; it is set exactly below.
        if ((step > 0 && m_value >= to) || (step < 0 && m_value <= to)) break;
        m_value += step;
        Write();
    }
    m_value = to;
    m_counting = false;
    Write();
}
