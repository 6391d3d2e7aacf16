// The developer page (template "DebugPage"), behind five taps on the settings dialog's version line:
// the state of the online services, whether an advertisement is ready, and the debug log each module
// collected (its recent lines, DebugLog). Buttons: refresh, show an advertisement, switch
// advertisements on or off (on at start), the ads network's mediation debugger, the UI test page, and
// close; in the pre-release phases also the level list and the A/B switch. The ad buttons work on the
// ad manager (AdManager): the switch shows and flips whether ads are on, "show" asks for a rewarded
// video (a tip says when none is ready), and the debugger opens the ads SDK's mediation debugger.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIPage.h"

#include <functional>
#include <string>
#include <vector>

class DebugPage : public UIPage {
public:
    // Whether the ad manager has ads switched on (the boot switches them on when the ads settings say so).
    static bool AdsEnabled();
    // Opens the UI test page; the program installs it (null: the button says there is none).
    static inline std::function<void()> OpenUiTestPage;

    // ---- template-set ----
    engine::Ref<engine::Text> m_infoText;
    engine::Ref<engine::Button> m_refreshBtn;
    engine::Ref<engine::Button> m_showAdBtn;
    engine::Ref<engine::Button> m_adsSwitchBtn;
    engine::Ref<engine::Text> m_adsSwitchText;
    engine::Ref<engine::Button> m_debuggerBtn;
    engine::Ref<engine::Button> m_uiTestBtn;
    engine::Ref<engine::Button> m_closeBtn;
    // The testers' tools (pre-release phases): the level list and the A/B switch.
    engine::Ref<engine::Button> m_levelsBtn;
    engine::Ref<engine::Button> m_abBtn;

    // The page's text: services, ads, then each module's log lines.
    static std::string InfoText();
    static DebugPage* Current();

    void Show() override;
    using UIPage::Show;
    void RefreshDisplay() override;

    void On_ClickRefresh();
    void On_ClickShowAd();
    void On_ClickAdsSwitch();
    void On_ClickDebugger();
    void On_ClickUiTest();
    void On_ClickLevels();
    void On_ClickAB();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "DebugPage"; }

private:
    static void Tip(const std::string& text);
    static inline engine::Ref<DebugPage> s_current;
    struct Binding {
        engine::Ref<engine::Button> button;
        int id = 0;
    };
    std::vector<Binding> m_bindings;
};
