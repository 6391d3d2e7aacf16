/*
 * Schedules the object's destruction from its first animation state, treating a negative length as
 * zero.
 */
#include "ui/AnimationAutoDestroy.h"

#include "engine/core/GameObject.h"

#include <algorithm>

void AnimationAutoDestroy::OnStateEnter(float length) {
    if (m_scheduled) return;  // the first state decides
    m_scheduled = true;
    engine::Destroy(gameObject(), std::max(length, 0.f));
}
