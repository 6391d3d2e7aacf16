/*
 * Keeps one boolean and pushes it to whichever targets are set. SetState and Start both go through
 * Apply, the first gliding, the second snapping. A SetState before Start is therefore finished at
 * once by Start, which kills the running glide.
 */
#include "ui/UIOnOff.h"

#include "engine/core/GameObject.h"

using namespace engine;

void UIOnOff::SetState(bool on) {
    m_state = on;
    Apply(true);
}

void UIOnOff::SetThemeColor(Color off, Color on) {
    m_offColor = off;
    m_onColor = on;
}

void UIOnOff::Start() { Apply(false); }

void UIOnOff::Apply(bool animate) {
    const bool on = m_state;
    if (GameObject* go = m_onObject.Get()) go->SetActive(on);
    if (Image* img = m_colorImage.Get()) img->SetColor(on ? m_onColor : m_offColor);
    if (Image* img = m_spriteImage.Get()) {
        const std::string& sprite = on ? m_onSprite : m_offSprite;
        // An empty name means no picture for this state, so the current one stays.
        if (!sprite.empty()) img->SetSprite(sprite);
    }
    if (Transform* t = m_moveTarget.Get()) {
        // A glide still running is killed where it stands, so two tweens never pull the same
        // transform and the new one starts from there.
        if (m_move.IsActive()) m_move.Kill();
        Vector3 to = on ? m_onPosition : m_offPosition;
        if (animate) m_move = t->DOLocalMove(to, kMoveSeconds).SetEase(Ease::OutBack, kOvershoot);
        else t->SetLocalPosition(to);
    }
    if (RectTransform* rt = m_sizeTarget.Get()) rt->SetSizeDelta(on ? m_onSize : m_offSize);
    if (RectTransform* rt = m_scaleTarget.Get()) {
        if (m_scale.IsActive()) m_scale.Kill();
        Vector3 to = on ? m_onScale : m_offScale;
        if (animate) m_scale = rt->DOScale(to, kMoveSeconds).SetEase(Ease::OutBack, kOvershoot);
        else rt->SetLocalScale(to);
    }
}
