// The privacy page (template "UIPrivacyPolicyPage"), opened from the settings dialog: our terms of
// service and privacy policy, the button for the sale of personal information with its confirmations,
// and the deletion of every local data in three questions, after which the game closes. It exists
// once per process.
//
// Under "root_adapt/root/": "Page1" (with "LabelSaleInfo"), the question page "YesNoPage2" (two
// titles, a text and up to two buttons) and "YesNoPage3" (a text and up to two buttons).
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/privacy/PrivacyPageSupport.h"
#include "ui/UIDialog.h"

#include <functional>
#include <string>

class UIPrivacyPolicyScp : public UIDialog {
public:
    static constexpr std::string_view TemplateName = "UIPrivacyPolicyPage";
    static constexpr const char* LogModule = "UIPrivacyPolicyScp";

    enum class enClickType { enType_NO = 0, enType_YES = 1 };
    enum class enMessageBoxType { enType_YES_NO = 0, enType_OK_CANCEL = 1, enType_OK = 2, enType_CANCEL = 3, enType_COST_CANCEL = 4 };

    // ---- template-set: the controls under root_adapt/root ----
    engine::Ref<engine::Button> m_termsBtn, m_policyBtn, m_saleInfoBtn, m_deleteBtn;
    engine::Ref<engine::Button> m_page2Left, m_page2Right, m_page2Close;
    engine::Ref<engine::Button> m_page3Left, m_page3Middle, m_page3Right, m_page3Close;

    std::string TermsOfServiceURL;
    std::string PrivacyPolicyURL;
    // The answer callback of the question on display.
    std::function<void(enClickType)> mOnEventCallBack;

    static UIPrivacyPolicyScp* Instance();

    // Only the mode "normal" is known: page 1.
    void Open(const std::string& strMessageBox);
    void OnTermsOfServiceClick();
    void OnPrivacyPolicyClick();
    void OnSaleInfoClick();
    void OnDeleteAccountClick();
    void OnInputLeftBtnClick();
    void OnInputMiddleBtnClick();
    void OnInputRightBtnClick();
    void OnClosePage2Click();
    void OnClosePage3Click();
    void OnCloseClick();

    // The back key leaves a question for page 1, and is refused once the deletion has begun.
    void CancelPage() override;

    // Which of "Page1", "YesNoPage2", "YesNoPage3" shows (empty: none).
    std::string CurrentPage() const;
    // The deletion has deleted the preferences and waits for its last OK.
    bool DeletionUnderWay() const { return m_deleting; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "UIPrivacyPolicyScp"; }

private:
    engine::GameObject* Part(std::string_view path) const;
    engine::Text* Label(std::string_view path) const;
    void HideAll();
    void ShowPage1();
    // A yes/no question on page 2 (two titles) or a single-button message there.
    void AskPage2(const std::string& title, const std::string& title2, const std::string& text,
                  const std::string& noText, const std::string& yesText, std::function<void(enClickType)> answer);
    void TellPage2(const std::string& title, const std::string& text, const std::string& okText,
                   std::function<void(enClickType)> answer);
    void AskPage3(const std::string& text, const std::string& noText, const std::string& yesText,
                  std::function<void(enClickType)> answer);
    void TellPage3(const std::string& text, const std::string& okText, std::function<void(enClickType)> answer);
    void Answer(enClickType click);
    void FinishDeletion();

    PrivacyPageSupport::Bindings m_bindings;
    bool m_deleting = false;
};
