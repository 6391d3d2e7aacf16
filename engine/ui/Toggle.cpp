/*
 * Keeps an on/off state and enables or disables a graphic to match, with both setters and clicks
 * going through Set.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Platform.h"

namespace engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::SetGraphic(Graphic* g) {
    m_graphic = g;
    UpdateGraphic();
}

void Toggle::Set(bool on, bool notify) {
    // Stops repeated values before listeners hear of them.
    if (on == m_isOn) return;
    m_isOn = on;
    // The graphic is updated first, so listeners see it already matching.
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(m_isOn);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.pointerId == kPointerMouseRight || e.pointerId == kPointerMouseMiddle) return;
    if (!IsInteractable()) return;
    SetIsOn(!m_isOn);
}

}  // namespace engine
