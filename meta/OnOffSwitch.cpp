/*
 * Shows an on/off state through the track's colours, two optional labels and the knob's place.
 */
#include "meta/OnOffSwitch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"

using namespace engine;

void OnOffSwitch::SetState(bool on, bool animate) {
    m_state = on;
    if (Image* track = m_track.Get()) {
        track->SetColor(on ? m_onColor : m_offColor);
        if (auto lip = track->shadow()) {
            lip->color = on ? m_onLip : m_offLip;
            track->SetShadow(lip);
        }
    }
    if (engine::Text* t = m_onText.Get()) t->gameObject().SetActive(on);
    if (engine::Text* t = m_offText.Get()) t->gameObject().SetActive(!on);
    RectTransform* knob = m_knob.Get();
    if (!knob) return;
    const float x = on ? m_knobOnX : m_knobOffX;
    // Stops a slide still running from an earlier call, which would otherwise go on moving the
    // knob.
    DOTween::Kill(knob->transform());
    const Vector2 at(x, knob->anchoredPosition().y);
    if (!animate) {
        knob->SetAnchoredPosition(at);
        return;
    }
    // SetUpdate(true) runs the slide on unscaled time, so it moves even while the game is paused.
    knob->transform().DOLocalMoveX(x, SlideSeconds).SetEase(Ease::OutQuad).SetUpdate(true);
}
