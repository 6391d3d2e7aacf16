// The message box: a dialog with a title, a text and up to a few buttons (template "MessageBox").
// Each button's caption is a label whose parent object is the button. A button set with SetCallback
// runs its action, then plays the click and closes the box; buttons from index m_usedCount on are
// hidden when the box shows, so a box shows exactly the buttons it was given (or a single OK). Captions
// that shrink to fit their button (Text::bestFit) share one size across the row, so a long word in one
// language does not leave one tiny caption beside two big ones.
#pragma once

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <vector>

class MessageBox : public UIDialog {
public:
    engine::Ref<engine::Image> m_img;             // optional picture
    std::vector<engine::Ref<engine::Text>> Buttons;  // button captions
    engine::Ref<engine::Text> mText;              // optional extra text
    int m_usedCount = 0;                          // SetCallback calls so far

    // A box with one OK button running onOk (may be empty). Null when the template is missing.
    static MessageBox* Show(const std::string& title, const std::string& msg, Action onOk = {});
    // OK runs onOk; Cancel, the close button and the back key run onCancel.
    static MessageBox* AskOkCancel(const std::string& title, const std::string& msg, Action onOk, Action onCancel);
    // Yes runs onYes; No, the close button and the back key run onNo.
    static MessageBox* AskYesNo(const std::string& title, const std::string& msg, Action onYes, Action onNo);
    // The "no coins" tip.
    static void NoMoreCoin();

    // Button `index` shows `text` upper-cased (kept when empty) and runs `func`, then the click sound and
    // Close. Earlier actions of that button are dropped. Indexes outside the buttons are ignored.
    virtual void SetCallback(int index, const std::string& text, Action func);
    void SetImg(const std::string& sprite);
    using UIDialog::SetText;
    void SetText(const std::string& text);

    using UIDialog::Show;
    void Show() override;
    void Close() override;
    void LateUpdate() override;

    const char* TypeName() const override { return "MessageBox"; }

protected:
    // The button whose caption is Buttons[index], or null.
    engine::GameObject* ButtonObject(int index) const;
    static MessageBox* Create(const std::string& title, const std::string& msg);

private:
    // Drops the click actions this box gave button `index`.
    void RemoveActions(int index);

    // Every visible shrinking caption at the size the tightest of them fits at.
    void MatchCaptionSizes();

    // The listener ids added to each button, so they come off one by one (ListenerList::Clear is not
    // safe outside an invocation).
    std::vector<std::vector<int>> m_actionIds;
    // Each caption's own largest size, as the template gave it.
    std::vector<int> m_captionSizes;
};
