/*
 * Derives one of four states from the control's flags and shows it as a tint and a press scale.
 * Pointer events and SetInteractable change flags, then call EvaluateAndTransition, which records
 * the shown state and starts a fade. Update advances that fade and catches state changes that came
 * without a call. OnDisable clears the pointer flags and undoes tint and scale, so OnEnable starts
 * afresh and shows its state without a fade.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <cmath>
#include <string>

namespace engine {

void Selectable::SetInteractable(bool v) {
    if (m_interactable == v) return;
    m_interactable = v;
    // Forgets the press, so turning the control on again under a held pointer does not show it
    // pressed.
    if (!v) m_pointerDown = false;
    if (isActiveAndEnabled()) EvaluateAndTransition(false);
}

void Selectable::SetPressScale(float s) {
    if (!std::isfinite(s) || s <= 0.f) {
        Log::Error("Selectable: refused press scale " + std::to_string(s) + " on " + gameObject().Path());
        return;
    }
    // Counts from the next press: a control already scaled keeps its factor until release.
    m_pressScale = s;
}

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::EffectOn(gameObject()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Tested before highlighted, since a pressed control has the pointer inside and would pass
    // that test too.
    if (IsPressed()) return SelectionState::Pressed;
    if (IsHighlighted()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Awake() {
    if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(true); }

void Selectable::OnDisable() {
    m_pointerDown = false;
    m_pointerInside = false;
    ApplyPressScale(false);
    if (Graphic* g = m_targetGraphic.Get()) g->SetTint(Color::White());
    // Makes the next evaluation count as a change, whatever state was shown last.
    m_hasShownState = false;
}

void Selectable::Update() {
    // Interactability can change from above (a CanvasGroup) without telling us: look every frame.
    if (!m_hasShownState || currentSelectionState() != m_shownState) EvaluateAndTransition(false);
    // With a fade of 0.1 s, 0.025 s elapsed gives t = 0.25. The last step may overshoot, hence the
    // clamp; after it this block is skipped.
    if (m_fadeElapsed < m_fadeTime) {
        m_fadeElapsed += Time::unscaledDeltaTime();
        float t = m_fadeTime > 0.f ? Clamp01(m_fadeElapsed / m_fadeTime) : 1.f;
        if (Graphic* g = m_targetGraphic.Get()) g->SetTint(Lerp(m_fadeFrom, m_fadeTo, t));
    }
}

void Selectable::EvaluateAndTransition(bool instant) {
    SelectionState state = currentSelectionState();
    // Done before the return below, so the press scale works with Transition::None as well.
    ApplyPressScale(state == SelectionState::Pressed);
    bool changed = !m_hasShownState || state != m_shownState;
    m_shownState = state;
    m_hasShownState = true;
    // An unchanged state must not restart a running fade; `instant` sets the tint regardless.
    if (m_transition != Transition::ColorTint || (!changed && !instant)) return;
    Color c = m_colors.normalColor;
    switch (state) {
        case SelectionState::Highlighted: c = m_colors.highlightedColor; break;
        case SelectionState::Pressed: c = m_colors.pressedColor; break;
        case SelectionState::Disabled: c = m_colors.disabledColor; break;
        case SelectionState::Normal: break;
    }
    float k = m_colors.colorMultiplier;
    c = {Clamp01(c.r * k), Clamp01(c.g * k), Clamp01(c.b * k), Clamp01(c.a * k)};
    Graphic* g = m_targetGraphic.Get();
    if (!g) return;
    if (instant || m_colors.fadeDuration <= 0.f) {
        g->SetTint(c);
        // Equal times end any fade still running, which Update would otherwise go on writing over
        // this tint.
        m_fadeFrom = m_fadeTo = c;
        m_fadeElapsed = m_fadeTime = 0.f;
        return;
    }
    // Starts from the tint now on the graphic, so a change in mid-fade does not jump.
    m_fadeFrom = g->tint();
    m_fadeTo = c;
    m_fadeElapsed = 0.f;
    m_fadeTime = m_colors.fadeDuration;
}

void Selectable::ApplyPressScale(bool pressed) {
    // The second test matters when the press scale is set to 1 during a press: the release still
    // has to restore the rest scale.
    if (m_pressScale == 1.f && !m_scaled) return;
    if (pressed && !m_scaled) {
        // Taken once per press, as m_scaled blocks a second multiplication: rest 2 with press
        // scale 0.9 shows 1.8, then returns to 2.
        m_restScale = transform().localScale();
        transform().SetLocalScale(m_restScale * m_pressScale);
        m_scaled = true;
    } else if (!pressed && m_scaled) {
        transform().SetLocalScale(m_restScale);
        m_scaled = false;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pointerDown = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_pointerDown = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    // m_pointerDown stays set, so a held pointer that comes back shows the control pressed again.
    m_pointerInside = false;
    EvaluateAndTransition(false);
}

}  // namespace engine
