/*
 * Drives one dialog whose parts are three sub-pages, of which HideAll and the show methods keep at
 * most one active. Page 1 is the menu; a click there either acts at once or puts up a question
 * with its texts and an answer callback. The buttons of both question pages end in Answer, which
 * takes the callback out and runs it, and the callback asks the next question, goes back to page 1
 * or carries out the choice. Once m_deleting is set, the ways out of the question are closed and
 * only its answer leads on.
 */
#include "meta/privacy/UIPrivacyPolicyScp.h"

#include "config/LocManager.h"
#include "engine/core/Application.h"
#include "meta/MetaText.h"
#include "meta/privacy/ConsentFlags.h"
#include "meta/privacy/PrivacySettings.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"

using namespace engine;


namespace {
constexpr std::string_view kPrivacyPageRoot = "root_adapt/root/";
using PrivacyClick = UIPrivacyPolicyScp::enClickType;
std::string PrivacyText(enLanguage id) { return LocManager::t(id); }
}  // namespace

UIPrivacyPolicyScp* UIPrivacyPolicyScp::Instance() {
    return PrivacyPageSupport::Instance<UIPrivacyPolicyScp>(TemplateName);
}

void UIPrivacyPolicyScp::Awake() {
    UIDialog::Awake();
    const PrivacySettings settings = PrivacySettings::Load();
    // An address that is already set wins; the settings only fill an empty one.
    if (TermsOfServiceURL.empty()) TermsOfServiceURL = settings.termsOfServiceUrl;
    if (PrivacyPolicyURL.empty()) PrivacyPolicyURL = settings.privacyPolicyUrl;
    // The buttons are bound once, so a repeated Awake does not make one click run its handler
    // twice.
    if (!m_bindings.empty()) return;
    // Wraps a member function as a plain callback. The callback holds a bare this, so OnDestroy
    // has to clear the bindings before the object goes.
    auto on = [this](void (UIPrivacyPolicyScp::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    m_bindings.Bind(m_termsBtn.Get(), on(&UIPrivacyPolicyScp::OnTermsOfServiceClick));
    m_bindings.Bind(m_policyBtn.Get(), on(&UIPrivacyPolicyScp::OnPrivacyPolicyClick));
    m_bindings.Bind(m_saleInfoBtn.Get(), on(&UIPrivacyPolicyScp::OnSaleInfoClick));
    m_bindings.Bind(m_deleteBtn.Get(), on(&UIPrivacyPolicyScp::OnDeleteAccountClick));
    m_bindings.Bind(m_page2Left.Get(), on(&UIPrivacyPolicyScp::OnInputLeftBtnClick));
    m_bindings.Bind(m_page2Right.Get(), on(&UIPrivacyPolicyScp::OnInputRightBtnClick));
    m_bindings.Bind(m_page2Close.Get(), on(&UIPrivacyPolicyScp::OnClosePage2Click));
    // Both question pages share the answer handlers: left means NO, middle and right mean YES.
    // Only the close buttons differ, because page 2 can be locked and page 3 cannot.
    m_bindings.Bind(m_page3Left.Get(), on(&UIPrivacyPolicyScp::OnInputLeftBtnClick));
    m_bindings.Bind(m_page3Middle.Get(), on(&UIPrivacyPolicyScp::OnInputMiddleBtnClick));
    m_bindings.Bind(m_page3Right.Get(), on(&UIPrivacyPolicyScp::OnInputRightBtnClick));
    m_bindings.Bind(m_page3Close.Get(), on(&UIPrivacyPolicyScp::OnClosePage3Click));
}

void UIPrivacyPolicyScp::OnDestroy() {
    m_bindings.Clear();
    UIDialog::OnDestroy();
}

GameObject* UIPrivacyPolicyScp::Part(std::string_view path) const {
    // Paths are relative to the dialog's root. A control the template lacks gives null, which
    // callers that use the result directly have to test.
    Transform* t = transform().Find(std::string(kPrivacyPageRoot) + std::string(path));
    return t ? &t->gameObject() : nullptr;
}

engine::Text* UIPrivacyPolicyScp::Label(std::string_view path) const {
    GameObject* go = Part(path);
    return go ? go->GetComponent<engine::Text>() : nullptr;
}

void UIPrivacyPolicyScp::Open(const std::string& strMessageBox) {
    Show();
    PrivacyPageSupport::RaiseOwnCanvas(*this);
    MetaText::Title(*this, enLanguage::KEY_PRIVACY);
    for (auto [path, id] : {std::pair{"Page1/Terms/Label", enLanguage::KEY_TERMS_OF_SERVICE},
                            std::pair{"Page1/Policy/Label", enLanguage::KEY_PRIVACY_POLICY},
                            std::pair{"Page1/Delete/Label", enLanguage::KEY_DELETE_MYDATA}}) {
        PrivacyPageSupport::SetLine(Label(path), PrivacyText(id));
    }
    if (strMessageBox == "normal") {
        ShowPage1();
    } else {
        DebugLog::LogWarning("unknown mode " + strMessageBox, LogModule);
    }
}

void UIPrivacyPolicyScp::HideAll() {
    for (const char* page : {"Page1", "YesNoPage2", "YesNoPage3"}) {
        if (GameObject* go = Part(page)) go->SetActive(false);
    }
}

std::string UIPrivacyPolicyScp::CurrentPage() const {
    // A sub-page keeps its own active flag while the whole dialog is hidden, so the dialog is
    // tested first; otherwise a hidden dialog would still report a page.
    if (!gameObject().activeInHierarchy()) return {};
    for (const char* page : {"Page1", "YesNoPage2", "YesNoPage3"}) {
        if (GameObject* go = Part(page); go && go->activeSelf()) return page;
    }
    return {};
}

void UIPrivacyPolicyScp::ShowPage1() {
    HideAll();
    // Going back to the menu drops an unanswered question, so a late click cannot run its
    // callback.
    mOnEventCallBack = nullptr;
    // The caption follows the stored flag, so whoever changes the flag has to call ShowPage1 again
    // to redraw it.
    const bool allowed = ConsentFlags::GetPersonalInformation();
    PrivacyPageSupport::SetLine(Label("Page1/SaleInfo/LabelSaleInfo"),
                                PrivacyText(allowed ? enLanguage::KEY_DONT_SELL_MYINFO : enLanguage::KEY_LIMIT_SHARE));
    if (GameObject* go = Part("Page1")) go->SetActive(true);
}

void UIPrivacyPolicyScp::OnTermsOfServiceClick() {
    AudioManager::Click();
    PrivacySettings::OpenLink(TermsOfServiceURL);
}

void UIPrivacyPolicyScp::OnPrivacyPolicyClick() {
    AudioManager::Click();
    PrivacySettings::OpenLink(PrivacyPolicyURL);
}

void UIPrivacyPolicyScp::OnSaleInfoClick() {
    AudioManager::Click();
    // Allowing takes effect on the first click. Limiting needs two YES answers: one to the
    // single-button message, one to the question after it. Until the second YES the flag stays as
    // it was, and any other answer just returns to page 1.
    if (!ConsentFlags::GetPersonalInformation()) {
        ConsentFlags::SetPersonalInformation(true);
        DebugLog::Log("data sharing allowed", LogModule);
        ShowPage1();
        return;
    }
    TellPage3(PrivacyPageSupport::WithLineBreaks(PrivacyText(enLanguage::KEY_AHY_WE_NEED_AD)),
              PrivacyText(enLanguage::KEY_UNLINK_AD), [this](PrivacyClick first) {
                  if (first != PrivacyClick::enType_YES) return ShowPage1();
                  AskPage3(PrivacyText(enLanguage::KEY_IF_UNLINK_AD), PrivacyText(enLanguage::KEY_CANCEL),
                           PrivacyText(enLanguage::KEY_OK), [this](PrivacyClick second) {
                               if (second == PrivacyClick::enType_YES) {
                                   ConsentFlags::SetPersonalInformation(false);
                                   DebugLog::Log("data sharing limited", LogModule);
                               }
                               ShowPage1();
                           });
              });
}

void UIPrivacyPolicyScp::OnDeleteAccountClick() {
    AudioManager::Click();
    AskPage2(PrivacyText(enLanguage::KEY_DELETE_MYDATA), PrivacyText(enLanguage::KEY_CONFIRM_DELETE),
             PrivacyText(enLanguage::KEY_DELETE_LOSS), PrivacyText(enLanguage::KEY_CANCEL), PrivacyText(enLanguage::KEY_OK),
             [this](PrivacyClick first) {
                 // A NO to either of the two questions returns to the menu with nothing deleted.
                 if (first != PrivacyClick::enType_YES) return ShowPage1();
                 AskPage2(PrivacyText(enLanguage::KEY_DELETE_CANT_UNDO), PrivacyText(enLanguage::KEY_ARE_YOU_SURE),
                          PrivacyText(enLanguage::KEY_DELETE_RESTART), PrivacyText(enLanguage::KEY_CANCEL),
                          PrivacyText(enLanguage::KEY_OK), [this](PrivacyClick second) {
                              if (second != PrivacyClick::enType_YES) return ShowPage1();
                              // The second YES is the point of no return: the preferences go here,
                              // before the last message is even shown. The rest of the data waits
                              // for that message's OK.
                              PrefStore::Instance().DeleteAll();
                              // Has to be set before TellPage2, because AskPage2 reads it to
                              // decide whether the close controls are shown.
                              m_deleting = true;
                              DebugLog::Log("player data deletion confirmed", LogModule);
                              TellPage2(PrivacyText(enLanguage::KEY_SORRY_YOU_LEAVE), PrivacyText(enLanguage::KEY_DELETE_QUEUED),
                                        PrivacyText(enLanguage::KEY_OK), [this](PrivacyClick) { FinishDeletion(); });
                          });
             });
}

void UIPrivacyPolicyScp::FinishDeletion() {
    // The game has kept running since the first wipe, so preferences written in the meantime are
    // removed as well. Quit comes last, after both stores are emptied.
    PrefStore::Instance().DeleteAll();
    DataManager::Instance().DeleteAll();
    DebugLog::Log("player data deleted; the game closes", LogModule);
    engine::Application::Quit();
}

void UIPrivacyPolicyScp::AskPage2(const std::string& title, const std::string& title2, const std::string& text,
                                  const std::string& noText, const std::string& yesText,
                                  std::function<void(enClickType)> answer) {
    // The page is hidden while its texts and buttons change and is switched on again as the last
    // step, with the callback already in place.
    HideAll();
    PrivacyPageSupport::SetLine(Label("YesNoPage2/LabelTitle"), title);
    PrivacyPageSupport::SetLine(Label("YesNoPage2/LabelTitle2"), title2);
    // An empty second title hides its label; TellPage2 relies on this.
    if (GameObject* t2 = Part("YesNoPage2/LabelTitle2")) t2->SetActive(!title2.empty());
    PrivacyPageSupport::SetLine(Label("YesNoPage2/LabelDes"), text);
    // TellPage2 leaves Cancel hidden on this shared page, so each question has to switch it back
    // on.
    if (GameObject* b = Part("YesNoPage2/Buttons/Cancel")) b->SetActive(true);
    if (GameObject* b = Part("YesNoPage2/Buttons/Ok")) b->SetActive(true);
    PrivacyPageSupport::SetLine(Label("YesNoPage2/Buttons/Cancel/LabelCancel"), noText);
    PrivacyPageSupport::SetLine(Label("YesNoPage2/Buttons/Ok/LabelOk"), yesText);
    // Once the deletion has begun there is no way back to page 1, nor out of the page: only its OK.
    if (GameObject* x = Part("YesNoPage2/Close")) x->SetActive(!m_deleting);
    if (UIDialogTitleBar* bar = m_titlebar.Get()) bar->ShowX(!m_deleting);
    mOnEventCallBack = std::move(answer);
    if (GameObject* go = Part("YesNoPage2")) go->SetActive(true);
}

void UIPrivacyPolicyScp::TellPage2(const std::string& title, const std::string& text, const std::string& okText,
                                   std::function<void(enClickType)> answer) {
    AskPage2(title, std::string(), text, std::string(), okText, std::move(answer));
    // Has to follow AskPage2, which switches Cancel on.
    if (GameObject* b = Part("YesNoPage2/Buttons/Cancel")) b->SetActive(false);
}

void UIPrivacyPolicyScp::AskPage3(const std::string& text, const std::string& noText, const std::string& yesText,
                                  std::function<void(enClickType)> answer) {
    HideAll();
    PrivacyPageSupport::SetLine(Label("YesNoPage3/LabelDes"), text);
    if (GameObject* b = Part("YesNoPage3/Buttons/Cancel")) b->SetActive(true);
    if (GameObject* b = Part("YesNoPage3/Buttons/Ok")) b->SetActive(true);
    // Page 3 has two button sets: Cancel with Ok for a question, Ok2 alone for a message. AskPage3
    // and TellPage3 each set all three, so neither depends on what the page showed before.
    if (GameObject* b = Part("YesNoPage3/Buttons/Ok2")) b->SetActive(false);
    PrivacyPageSupport::SetLine(Label("YesNoPage3/Buttons/Cancel/LabelCancel"), noText);
    PrivacyPageSupport::SetLine(Label("YesNoPage3/Buttons/Ok/LabelOk"), yesText);
    mOnEventCallBack = std::move(answer);
    if (GameObject* go = Part("YesNoPage3")) go->SetActive(true);
}

void UIPrivacyPolicyScp::TellPage3(const std::string& text, const std::string& okText,
                                   std::function<void(enClickType)> answer) {
    HideAll();
    PrivacyPageSupport::SetLine(Label("YesNoPage3/LabelDes"), text);
    if (GameObject* b = Part("YesNoPage3/Buttons/Cancel")) b->SetActive(false);
    if (GameObject* b = Part("YesNoPage3/Buttons/Ok")) b->SetActive(false);
    if (GameObject* b = Part("YesNoPage3/Buttons/Ok2")) b->SetActive(true);
    PrivacyPageSupport::SetLine(Label("YesNoPage3/Buttons/Ok2/LabelOk2"), okText);
    mOnEventCallBack = std::move(answer);
    if (GameObject* go = Part("YesNoPage3")) go->SetActive(true);
}

void UIPrivacyPolicyScp::Answer(enClickType click) {
    // No callback means no open question, so the click is ignored without a sound.
    if (!mOnEventCallBack) return;
    AudioManager::Click();
    // The answer may ask the next question, which sets a callback of its own.
    auto answer = std::move(mOnEventCallBack);
    // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand. This has
    // to come before the call: clearing afterwards would wipe the callback of a follow-up
    // question.
    mOnEventCallBack = nullptr;
    answer(click);
}

void UIPrivacyPolicyScp::OnInputLeftBtnClick() { Answer(PrivacyClick::enType_NO); }
void UIPrivacyPolicyScp::OnInputMiddleBtnClick() { Answer(PrivacyClick::enType_YES); }
void UIPrivacyPolicyScp::OnInputRightBtnClick() { Answer(PrivacyClick::enType_YES); }

void UIPrivacyPolicyScp::OnClosePage2Click() {
    // After the preferences are deleted the flow can only go forward, so this button does nothing
    // then.
    if (m_deleting) return;
    AudioManager::Click();
    // Closing a question does not count as a NO: ShowPage1 discards the callback without running
    // it.
    ShowPage1();
}

// Needs no test of m_deleting, since the deletion asks all its questions on page 2.
void UIPrivacyPolicyScp::OnClosePage3Click() {
    AudioManager::Click();
    ShowPage1();
}

void UIPrivacyPolicyScp::OnCloseClick() {
    if (m_deleting) return;
    Close();
}

void UIPrivacyPolicyScp::CancelPage() {
    if (m_deleting) return;
    const std::string page = CurrentPage();
    // Only an open question is turned back into page 1. From page 1 itself, or with no page
    // showing, the base class handles the key.
    if (!page.empty() && page != "Page1") {
        ShowPage1();
        return;
    }
    UIDialog::CancelPage();
}
