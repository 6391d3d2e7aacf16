// The settings dialog (template "SettingsDialog"), opened from the game page's corner button: the
// music and sound switches, the language entry (a tap toggles English and Simplified Chinese; the
// globe beside it opens the list of every language), the name, feedback and privacy buttons, the
// build version, and the way home, which is left out on the main scene, where the dialog is lower.
// Five taps on the version line open the developer page.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/OnOffSwitch.h"
#include "ui/UIDialog.h"

#include <vector>

class SettingsDialog : public UIDialog {
public:
    static constexpr int DebugTaps = 5;
    static constexpr const char* LogModule = "SettingsDialog";

    // ---- template-set ----
    engine::Ref<engine::Text> m_languageText;
    engine::Ref<engine::Button> m_languageBtn;
    engine::Ref<engine::Button> m_moreLanguagesBtn;
    engine::Ref<OnOffSwitch> m_musicSwitch;   // a Button on the same object flips it
    engine::Ref<OnOffSwitch> m_soundSwitch;
    engine::Ref<engine::Button> m_nameBtn;
    engine::Ref<engine::Button> m_feedbackBtn;
    engine::Ref<engine::Button> m_privacyBtn;
    engine::Ref<engine::GameObject> m_homeObj;
    engine::Ref<engine::Text> m_versionText;
    engine::Ref<engine::Button> m_debugBtn;
    float m_dialogHeight0 = 820.f;   // on the main scene, without the home button
    float m_dialogHeight1 = 1080.f;  // elsewhere

    int m_tapCount = 0;

    void Show() override;
    using UIDialog::Show;
    void Close() override;
    void RefreshDisplay() override;

    void On_ToggleMusic();
    void On_ToggleSoundFX();
    void On_ClickLanguage();
    void On_ClickMoreLanguages();
    void On_ChangeName();
    void On_ClickFeedback();
    void On_ClickPrivacy();
    void On_ClickDebug();
    void On_ClickHome();

    // The language a tap on the entry switches to: English from Simplified Chinese, Simplified
    // Chinese from any other.
    static int ToggledLanguage(int current);
    // Whether the running scene is the main scene (no home button there).
    static bool OnMainScene();
    // The panel's height as shown.
    float DialogHeight() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "SettingsDialog"; }

private:
    void Wire();
    void Unwire();

    struct Binding {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    std::vector<Binding> m_bindings;
    bool m_listening = false;
};
