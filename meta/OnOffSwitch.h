// The look of an on/off switch: a track that is green when on and grey when off, and a round knob
// that slides to the track's right end when on and its left end when off. The button on the same
// object is the dialog's to wire; the switch only shows the state it is given.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class OnOffSwitch : public engine::Component {
public:
    static constexpr float SlideSeconds = 0.15f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_track;
    engine::Ref<engine::RectTransform> m_knob;
    engine::Ref<engine::Text> m_onText;   // optional "ON" shown on the track while on
    engine::Ref<engine::Text> m_offText;  // optional "OFF" while off
    engine::Color m_onColor = engine::Color::FromHex("#2E9E57");
    engine::Color m_offColor = engine::Color::FromHex("#B9B3A6");
    engine::Color m_onLip = engine::Color::FromHex("#1E7040");   // the track's hard shadow
    engine::Color m_offLip = engine::Color::FromHex("#8C8678");
    float m_knobOnX = 48.f;    // the knob's local x when on
    float m_knobOffX = -48.f;  // and when off

    bool State() const { return m_state; }
    // Shows the state; `animate` slides the knob, otherwise it jumps (a dialog opening shows it at once).
    void SetState(bool on, bool animate = true);

    const char* TypeName() const override { return "OnOffSwitch"; }

private:
    bool m_state = true;
};
