// An on/off control: a click flips isOn; the graphic (a check mark) shows while it is on.
#pragma once

#include "engine/input/ListenerList.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ListenerList<bool> onValueChanged;

    bool isOn() const { return m_isOn; }
    // Listeners hear of a real change only.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return m_graphic.Get(); }
    void SetGraphic(Graphic* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnEnable() override;

    const char* TypeName() const override { return "Toggle"; }

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool m_isOn = true;
    Ref<Graphic> m_graphic;
};

}  // namespace engine
