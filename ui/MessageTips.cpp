/*
 * Makes a tip from a template, springs it in and closes it after a delay. Both Show versions end
 * in SetText, which closes the tip on show, registers this one in the shared m_currentTips and
 * starts the timer that leads to Close.
 */
#include "ui/MessageTips.h"
#include "ui/UIText.h"

#include "engine/core/GameObject.h"
#include "shell/DebugLog.h"

using namespace engine;

MessageTips* MessageTips::Show(const std::string& message, Color color, float, float timeout,
                               const std::string& templateName) {
    return Show(message, color, Vector3(0.f), timeout, templateName);
}

MessageTips* MessageTips::Show(const std::string& message, Color color, const Vector3& worldPos, float timeout,
                               const std::string& templateName) {
    GameObject* go = CreateFromPrefab(templateName, true);
    MessageTips* tip = go ? go->GetComponent<MessageTips>() : nullptr;
    if (go && !tip) {
        DebugLog::LogError("the template \"" + templateName + "\" has no MessageTips component", "MessageTips");
        Destroy(*go);
        return nullptr;
    }
    if (tip) tip->SetText(message, color, worldPos, timeout);
    return tip;
}

MessageTips* MessageTips::Bubble(const std::string& message, Color color, const Vector3& worldPos, float timeout) {
    return Show(message, color, worldPos, timeout, std::string(UIConst::MessageTipsBubble));
}

void MessageTips::SetText(const std::string& text, Color color, const Vector3&, float timeout) {
    // The old tip is closed before the new one is registered, while the reference still leads to
    // it. A tip given new text does not close itself.
    if (MessageTips* current = m_currentTips.Get(); current && current != this) current->Close();
    m_currentTips = this;
    if (Text* label = m_text.Get()) {
        label->SetText(text);
        label->SetColor(color);
        UIText::TagLanguage(*label);
    }
    if (GameObject* mask = m_mask.Get()) mask->SetActive(true);
    Transform& t = transform();
    // A spring still running from an earlier SetText would fight the new one over the scale.
    DOTween::Kill(t);
    t.SetLocalScale(Vector3(0.f));
    t.DOScale(1.f, 0.2f).SetEase(Ease::OutBack, 2.f).SetUpdate(true);
    // Without this, a reused tip would be closed by its earlier, shorter timer.
    m_timeout.Kill();
    Ref<MessageTips> self(this);
    m_timeout = DOVirtual::DelayedCall(timeout, [self] {
                    if (self) self->Close();
                }).SetTarget(gameObject());
}

void MessageTips::Close() {
    // A tip that closes late must not clear the entry of the newer one that replaced it.
    if (m_currentTips.Get() == this) m_currentTips.Reset();
    m_timeout.Kill();
    UIPage::Close();
}

void MessageTips::OnDestroy() {
    // Covers a tip destroyed without going through Close.
    if (m_currentTips.Get() == this) m_currentTips.Reset();
    UIPage::OnDestroy();
}
