#include "engine/ui/Button.h"

#include "engine/core/Platform.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
    // Right and middle mouse buttons do not click.
    if (e.pointerId == kPointerMouseRight || e.pointerId == kPointerMouseMiddle) return;
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
