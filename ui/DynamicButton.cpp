/*
 * Sets the target's local scale on pointer down and restores the recorded one on pointer up.
 */
#include "ui/DynamicButton.h"

#include "engine/core/Transform.h"

using namespace engine;

Transform& DynamicButton::Target() {
    if (Transform* t = m_target.Get()) return *t;
    return transform();
}

void DynamicButton::Start() {
    m_initialScale = Target().localScale();
    m_started = true;
}

void DynamicButton::OnPointerDown(PointerEventData&) {
    if (!m_started) Start();  // pressed in the frame it was made
    Target().SetLocalScale(m_pressedScale);
}

void DynamicButton::OnPointerUp(PointerEventData&) {
    // Without a recorded scale this would write the default of 1.
    if (!m_started) return;
    Target().SetLocalScale(m_initialScale);
}
