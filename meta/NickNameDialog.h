// The nickname dialog (template "NickNameDialog"): the name other players see in the star match and on
// team pages. It opens with the account's display name, else the profile's name, else a new
// "Player_" name. OK checks the weighted length (a common CJK ideograph counts 2, anything else 1;
// 2 to 20 is accepted): a name out of range gets a red bubble tip for 2 s, an accepted one becomes
// the profile's name (saved) and the account's user and display name.
//
// The OK button as the template wires it also closes the dialog and runs the caller's action after
// an accepted name, so the player sees the change go through.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIDialog.h"

#include <functional>
#include <string>
#include <string_view>

class NickNameDialog : public UIDialog {
public:
    static constexpr int MinWeight = 2;
    static constexpr int MaxWeight = 20;
    static constexpr float TipSeconds = 2.f;
    static constexpr const char* GeneratedPrefix = "Player_";

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_closeBtnObj;
    engine::Ref<engine::InputField> m_inputField;
    engine::Ref<engine::Button> m_okBtn;
    engine::Ref<engine::Text> m_okText;
    engine::Ref<engine::Text> m_tipText;  // the line over the field

    std::function<void()> m_action;

    // Pops up; the close button shows only with allowClose.
    void Show(bool allowClose, std::function<void()> action);
    using UIDialog::Show;
    // Checks and takes the typed name; true when it was accepted.
    bool On_OK();
    // The OK button: On_OK, and after an accepted name the dialog closes and runs the action.
    void On_ClickOK();

    static bool IsNameAccepted(std::string_view name);
    // The name the field opens with.
    static std::string InitialName();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "NickNameDialog"; }

private:
    void RefreshTexts();
    int m_okListener = 0;
};
