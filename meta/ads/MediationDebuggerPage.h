// The ads network's mediation debugger (template "MediationDebuggerPage"), opened from the developer
// page: whether the ads SDK is initialised, whether it has a key and a user id (never what they are),
// the consent rules and flags, the network, the local layer's fill rate and timings, and for each ad
// unit by kind its state, loads, fills, shows and last error. Unit ids are not shown. Buttons: load a
// rewarded video, show it, close. The text follows the SDK twice a second.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <string>
#include <vector>

class MediationDebuggerPage : public UIPage {
public:
    static constexpr std::string_view TemplateName = "MediationDebuggerPage";
    static constexpr float RefreshSeconds = 0.5f;

    // ---- template-set ----
    engine::Ref<engine::Text> m_infoText;
    engine::Ref<engine::Button> m_loadBtn;
    engine::Ref<engine::Button> m_showBtn;
    engine::Ref<engine::Button> m_closeBtn;

    static void Open();
    static std::string InfoText();

    void Show() override;
    using UIPage::Show;
    void RefreshDisplay() override;
    void On_ClickLoad();
    void On_ClickShow();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "MediationDebuggerPage"; }

private:
    struct Binding {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    std::vector<Binding> m_bindings;
    float m_sinceRefresh = 0.f;
};
