// A page with a panel that pops up over a dimming mask, and an optional title bar with a close button.
// The mask takes every press that misses the panel, so nothing below the dialog (the board, the page
// behind) hears of it; it covers all the page was stretched over (the whole screen for a page with its
// own canvas) even when the page's content keeps out of a notch. Every dialog of the game opens with
// Popup().
#pragma once

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "ui/UIDialogTitleBar.h"
#include "ui/UIPage.h"

class UIDialog : public UIPage {
public:
    engine::Ref<engine::Image> m_mask;               // dimming mask behind the panel
    engine::Ref<engine::GameObject> m_dialog;        // the panel that animates
    engine::Ref<UIDialogTitleBar> m_titlebar;        // optional
    engine::Ref<engine::CanvasGroup> m_canvasGroup;  // optional

    using UIPage::Popup;

    // UIPage::Show, then the close button runs On_ClickX (bound once however often the dialog shows).
    void Show() override;
    // Show, with the panel moved to `worldPos`.
    void Show(const engine::Vector3& worldPos);
    // Show, then the pop-up animation of the panel.
    engine::Tween Popup();
    engine::Tween Popup(const engine::Vector3& worldPos);
    // Unbinds the close button, plays the dismiss sound, then UIPage::Close.
    void Close() override;
    // Embeds the panel (without mask and close button) under `parent`, with the page's object under
    // the panel at its corner.
    void AttachTo(engine::Transform* parent) override;
    // As UIPage, and the title bar's title gets the title as it is (not upper-cased).
    void SetText(const std::string& title, const std::string& text) override;
    virtual void On_ClickX();

    void OnDestroy() override;
    // After the fitting components (Update) have inset the page: the mask goes back over the whole area.
    void LateUpdate() override;

    const char* TypeName() const override { return "UIDialog"; }

protected:
    // The panel, or the page's own object when the template names none.
    engine::GameObject& Panel() const;

private:
    void UnbindX();

    engine::Ref<engine::Button> m_boundX;
    int m_xListener = 0;
};
