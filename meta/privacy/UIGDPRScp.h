// The consent page (template "UIGDPRPage"): a welcome page, the partners' privacy policies as links,
// three switches (consent to personalised ads, the age restriction, the use of personal information)
// and a closing page. It exists once per process. Closing it while a choice is still off brings up the
// consent tip, and a tap on the tip opens the page again, until everything is accepted.
//
// At start it opens itself when the main scene comes up and consent rules apply (IsShowGDPRTip, set by
// the ads start-up) and something is not yet accepted: see RegisterPrivacyComponents.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/privacy/PrivacyPageSupport.h"
#include "ui/UIDialog.h"

#include <string>
#include <vector>

class UIGDPRScp : public UIDialog {
public:
    static constexpr std::string_view TemplateName = "UIGDPRPage";
    static constexpr const char* LogModule = "UIGDPRScp";

    // Consent rules apply to this player (the ads SDK said so at its start).
    static inline bool IsShowGDPRTip = false;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_urlItemPrefab;  // one link line (inactive in the template)
    engine::Ref<engine::RectTransform> m_urlItemRoot; // the list holder
    engine::Ref<engine::Text> m_TextWelcome;
    engine::Ref<engine::GameObject> mPage1Obj, mPage2Obj, mPage3Obj, mPage4Obj;
    engine::Ref<engine::Button> m_page1Next, m_page2Next, m_page3Next, m_page3AcceptAll, m_page4AcceptAll,
        m_page4Close;
    // Where the link lines go in the holder: x, the first line's y, and the step down to the next.
    float m_urlItemX = -149.2f;
    float m_urlItemFirstY = -15.f;
    float m_urlItemStep = 30.f;

    // The switch states as drawn (the flags themselves are ConsentFlags').
    bool clause1 = true, clause2 = true, clause3 = true;

    static UIGDPRScp* Instance();

    // For login (start-up): nothing when everything is accepted or consent rules do not apply.
    void Open(bool isLogin);
    void ShowPage1();
    void ShowPage2();
    void ShowPage3();
    void ShowPage4();
    void OnClause1Click();
    void OnClause2Click();
    void OnClause3Click();
    void AcceptAllClause();
    void OnCloseClick();
    void OnUrlClick(const engine::Text* label);

    // Hides the page and brings up the tip while a choice is still off.
    void Close() override;

    // The link lines made so far (one per partner link once the page has shown).
    const std::vector<engine::Ref<engine::GameObject>>& UrlItems() const { return m_urlItems; }
    // Which page is showing, 1 to 4 (0: none).
    int CurrentPage() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UIGDPRScp"; }

private:
    void HideAll();
    void BuildUrlList();
    void DrawSwitch(std::string_view key, bool on);
    void RefreshTexts();

    PrivacyPageSupport::Bindings m_bindings;
    std::vector<engine::Ref<engine::GameObject>> m_urlItems;
};
