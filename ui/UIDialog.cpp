/*
 * Adds a panel, a mask and a bound close button to the page life cycle. Showing binds the button
 * and popping up animates the panel; a click on X goes through CancelPage, so cancel callbacks run
 * before Close unbinds and hides. Once attached, the dialog is plain content and Close does
 * nothing.
 */
#include "ui/UIDialog.h"
#include "ui/UIText.h"

#include "engine/core/GameObject.h"
#include "ui/UISound.h"

using namespace engine;

GameObject& UIDialog::Panel() const {
    GameObject* panel = m_dialog.Get();
    return panel ? *panel : gameObject();
}

void UIDialog::UnbindX() {
    if (Button* x = m_boundX.Get(); x && m_xListener) x->onClick.Remove(m_xListener);
    m_boundX.Reset();
    m_xListener = 0;
}

void UIDialog::Show() {
    UIPage::Show();
    if (Image* mask = m_mask.Get()) CoverWithMask(&mask->gameObject());
    // The old listener goes first, so repeated shows leave one listener and one click cancels
    // once.
    UnbindX();
    UIDialogTitleBar* bar = m_titlebar.Get();
    if (Button* x = bar ? bar->m_btnX.Get() : nullptr) {
        // The listener holds a Ref, not a raw pointer, because the button may outlive the dialog.
        Ref<UIDialog> self(this);
        m_xListener = x->onClick.Add([self] {
            if (self) self->On_ClickX();
        });
        m_boundX = x;
    }
}

void UIDialog::Show(const Vector3& worldPos) {
    Show();
    Panel().transform().SetPosition(worldPos);
}

Tween UIDialog::Popup() {
    Show();
    return UIPage::Popup(Panel());
}

Tween UIDialog::Popup(const Vector3& worldPos) {
    Show(worldPos);
    return UIPage::Popup(Panel());
}

void UIDialog::Close() {
    // The guard comes before the sound, so a second Close during closing doesn't play it again.
    if (m_attached || IsClosing()) return;
    UnbindX();
    UISound::Dismiss();
    UIPage::Close();
}

void UIDialog::AttachTo(Transform* parent) {
    UIPage::AttachTo(parent);
    if (Image* mask = m_mask.Get()) mask->gameObject().SetActive(false);
    if (UIDialogTitleBar* bar = m_titlebar.Get()) bar->ShowX(false);
    GameObject* panel = m_dialog.Get();
    if (!panel || panel == &gameObject()) return;
    // The panel must leave the page before the page goes under it; otherwise the page would become
    // a child of its own descendant.
    panel->transform().SetParent(parent, false);
    transform().SetParent(&panel->transform(), false);
    if (auto* rt = dynamic_cast<RectTransform*>(&transform())) {
        rt->SetAnchors({0.f, 0.f}, {0.f, 0.f});
        rt->SetPivot({0.f, 0.f});
        rt->SetSizeDelta({1.f, 1.f});
        rt->SetAnchoredPosition({0.f, 0.f});
    }
}

void UIDialog::SetText(const std::string& title, const std::string& text) {
    UIPage::SetText(title, text);
    UIDialogTitleBar* bar = m_titlebar.Get();
    if (engine::Text* t = bar ? bar->m_title.Get() : nullptr) {
        t->SetText(title);
        UIText::TagLanguage(*t);
    }
}

void UIDialog::On_ClickX() { CancelPage(); }

void UIDialog::LateUpdate() {
    if (Image* mask = m_mask.Get()) CoverWithMask(&mask->gameObject());
}

void UIDialog::OnDestroy() {
    UnbindX();
    UIPage::OnDestroy();
}
