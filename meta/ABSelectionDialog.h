// The testers' A/B switch (template "ABSelectionDialog", only in the "alpha" and "beta" phases; in
// any other it closes at once): shows which version this installation plays, and the switch flips
// the stored group, says so, and quits the game 5 s later so that the next start plays the other
// version (another tap starts the 5 s again).
#pragma once

#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <functional>
#include <string>

class ABSelectionDialog : public UIDialog {
public:
    static constexpr float QuitDelay = 5.f;
    // Ends the program; the program installs it (null: the quit is only logged).
    static inline std::function<void()> QuitApplication;

    // ---- template-set ----
    engine::Ref<engine::Text> m_versionText;
    engine::Ref<engine::Button> m_switchBtn;
    engine::Ref<engine::Text> m_switchText;

    // "version A" or "version B".
    static std::string VersionName();
    // The notice after a switch: "已切换成版本" + A or B + " 请重启游戏生效".
    static std::string SwitchNotice(bool groupB);

    void Show() override;
    using UIDialog::Show;
    void RefreshDisplay() override;
    void OnSwitchClick();
    void Quit();
    // True while the quit is on its way.
    bool IsQuitting() const { return m_quit.IsActive(); }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ABSelectionDialog"; }

private:
    engine::Tween m_quit;
    int m_switchListener = 0;
};
