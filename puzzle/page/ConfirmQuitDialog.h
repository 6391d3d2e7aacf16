// Asks before a level is left (template "ConfirmQuitDialog"): a broken heart for the life that goes,
// and, when the caller names more that would be lost, a second look at that list before the quit
// goes through. Quit runs the caller's action; the close button and Keep playing leave things as they are.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/ItemCount.h"
#include "ui/UIDialog.h"
#include "ui/UIItemCount.h"

#include <functional>
#include <vector>

class ConfirmQuitDialog : public UIDialog {
public:
    static constexpr float SlotPopSeconds = 0.3f;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_brokenHeart;  // the first view
    engine::Ref<engine::GameObject> m_listParent;   // the second view, with the slots
    std::vector<engine::Ref<UIItemCount>> m_uiItems;
    engine::Ref<engine::Button> m_quitBtn;
    engine::Ref<engine::Text> m_quitText;
    engine::Ref<engine::Button> m_keepBtn;  // optional: stays in the level
    engine::Ref<engine::Text> m_keepText;
    engine::Ref<engine::Text> m_heartText;
    engine::Ref<engine::Text> m_listText;

    std::function<void()> m_callback;
    std::vector<ItemCount> m_loseList;
    int m_step = 0;

    void SetWarningLoseList(std::vector<ItemCount> list);
    void SetCallback(std::function<void()> action);
    // The first press with something on the list shows the list (step 1); any later press, or the
    // first with an empty list, runs the callback.
    void On_ClickQuit();

    void Awake() override;
    void Show() override;
    using UIDialog::Show;
    void OnDestroy() override;
    const char* TypeName() const override { return "ConfirmQuitDialog"; }

private:
    void ShowList();

    int m_quitListener = 0;
    int m_keepListener = 0;
};
