// A control that runs its onClick listeners when a press is released over it.
#pragma once

#include "engine/input/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    ListenerList<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it as a press would (only when interactable).
    void Press();

    const char* TypeName() const override { return "Button"; }
};

}  // namespace engine
