// Base of the controls: whether they take input, and the colour tint and press-down scale that show their
// state (normal, highlighted under the pointer, pressed, disabled). A CanvasGroup above that is not
// interactable turns the control off as surely as its own flag.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1.f, 1.f, 1.f, 1.f};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;  // seconds of unscaled time (the UI works while the game is paused)
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v);
    // Own flag, enabled on an active object, and every CanvasGroup above allows interaction.
    bool IsInteractable() const;

    Transition transition() const { return m_transition; }
    void SetTransition(Transition t) { m_transition = t; }
    const ColorBlock& colors() const { return m_colors; }
    void SetColors(const ColorBlock& c) { m_colors = c; }
    // The graphic the tint goes to; the Graphic on the same object unless set.
    Graphic* targetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* g) { m_targetGraphic = g; }
    // Scale while pressed, relative to the scale at the press (1: none).
    float pressScale() const { return m_pressScale; }
    // Refused (kept) unless finite and above zero: a zero scale would make the control impossible to hit.
    void SetPressScale(float s);

    SelectionState currentSelectionState() const;
    bool IsPressed() const { return m_pointerDown && m_pointerInside; }
    bool IsHighlighted() const { return m_pointerInside; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Brings tint and press scale in line with the current state; `instant` skips the fade.
    void EvaluateAndTransition(bool instant);

private:
    void ApplyPressScale(bool pressed);

    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    Ref<Graphic> m_targetGraphic;
    float m_pressScale = 1.f;

    bool m_pointerDown = false;
    bool m_pointerInside = false;
    bool m_scaled = false;
    Vector3 m_restScale{1.f};
    SelectionState m_shownState = SelectionState::Normal;
    bool m_hasShownState = false;
    Color m_fadeFrom = Color::White();
    Color m_fadeTo = Color::White();
    float m_fadeElapsed = 0.f;
    float m_fadeTime = 0.f;
};

}  // namespace engine
