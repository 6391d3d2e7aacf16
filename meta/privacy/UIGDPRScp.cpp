/*
 * Runs the consent dialog as four pages inside one object, of which one is shown at a time. Open
 * shows the dialog, raises its canvas, builds the link list on first use and starts at page 1; the
 * buttons bound in Awake lead on to pages 2, 3 and 4. The switches on page 3 write to ConsentFlags
 * at each click, so there is no separate save step. The close button and both accept buttons end
 * in Close, which then opens the reminder tip.
 */
#include "meta/privacy/UIGDPRScp.h"

#include "config/LocManager.h"
#include "engine/resources/Instantiate.h"
#include "meta/MetaText.h"
#include "meta/privacy/ConsentFlags.h"
#include "meta/privacy/PrivacySettings.h"
#include "meta/privacy/UINeedGDPRTipScp.h"
#include "shell/DebugLog.h"
#include "shell/managers/AudioManager.h"

using namespace engine;

UIGDPRScp* UIGDPRScp::Instance() { return PrivacyPageSupport::Instance<UIGDPRScp>(TemplateName); }

void UIGDPRScp::Awake() {
    UIDialog::Awake();
    // Bindings already made mean the buttons are wired; a second round would run each step twice
    // per click.
    if (!m_bindings.empty()) return;
    auto clickThen = [this](void (UIGDPRScp::*step)()) {
        // The inner function copies this and step, so it outlives clickThen, but it holds a bare
        // pointer to the page; OnDestroy must take the bindings off.
        return [this, step] {
            AudioManager::Click();
            (this->*step)();
        };
    };
    m_bindings.Bind(m_page1Next.Get(), clickThen(&UIGDPRScp::ShowPage2));
    m_bindings.Bind(m_page2Next.Get(), clickThen(&UIGDPRScp::ShowPage3));
    m_bindings.Bind(m_page3Next.Get(), clickThen(&UIGDPRScp::ShowPage4));
    m_bindings.Bind(m_page3AcceptAll.Get(), clickThen(&UIGDPRScp::AcceptAllClause));
    m_bindings.Bind(m_page4AcceptAll.Get(), clickThen(&UIGDPRScp::AcceptAllClause));
    m_bindings.Bind(m_page4Close.Get(), clickThen(&UIGDPRScp::OnCloseClick));
    if (GameObject* page3 = mPage3Obj.Get()) {
        const std::pair<const char*, void (UIGDPRScp::*)()> switches[] = {
            {"Clause1", &UIGDPRScp::OnClause1Click},
            {"Clause2", &UIGDPRScp::OnClause2Click},
            {"Clause3", &UIGDPRScp::OnClause3Click}};
        for (const auto& [key, handler] : switches) {
            // The template must name the switches Clause1 to Clause3 under page 3; one that is
            // missing is left unbound.
            if (Transform* t = page3->transform().Find(key)) {
                m_bindings.Bind(t->gameObject().GetComponent<Button>(), clickThen(handler));
            }
        }
    }
}

void UIGDPRScp::OnDestroy() {
    m_bindings.Clear();
    UIDialog::OnDestroy();
}

void UIGDPRScp::Open(bool isLogin) {
    if (isLogin) {
        // Opening at login is dropped when nothing is left to ask or no consent rules apply;
        // Open(false) skips these checks and shows the page regardless.
        if (ConsentFlags::AllAccepted() || !IsShowGDPRTip) return;
        if (UINeedGDPRTipScp* tip = UINeedGDPRTipScp::Existing(); tip && tip->IsShowing()) {
            tip->Close();  // which opens this page
        }
    }
    Show();
    PrivacyPageSupport::RaiseOwnCanvas(*this);
    RefreshTexts();
    // The lines are kept once built, so a second build would add the links twice.
    if (m_urlItems.empty()) BuildUrlList();
    ShowPage1();
}

void UIGDPRScp::BuildUrlList() {
    GameObject* prefab = m_urlItemPrefab.Get();
    RectTransform* root = m_urlItemRoot.Get();
    if (!prefab || !root) {
        DebugLog::LogWarning("the link list has no line template or holder", LogModule);
        return;
    }
    const std::vector<std::string> links = PrivacySettings::Load().partnerLinks;
    for (size_t i = 0; i < links.size(); ++i) {
        GameObject& line = Instantiate(*prefab, &root->transform());
        line.transform().SetLocalScale({1.f, 1.f, 1.f});
        line.transform().SetLocalRotation(Quaternion(1.f, 0.f, 0.f, 0.f));
        line.SetActive(true);
        if (auto* rt = dynamic_cast<RectTransform*>(&line.transform())) {
            // With a first y of -20 and a step of 40, the third line (i = 2) lands at -100.
            rt->SetAnchoredPosition({m_urlItemX, m_urlItemFirstY - m_urlItemStep * static_cast<float>(i)});
        }
        engine::Text* label = line.GetComponentInChildren<engine::Text>(true);
        PrivacyPageSupport::SetLine(label, links[i]);
        if (auto* b = line.GetComponent<Button>()) {
            Ref<engine::Text> labelRef(label);
            m_bindings.Bind(b, [this, labelRef] { OnUrlClick(labelRef.Get()); });
        }
        m_urlItems.emplace_back(&line);
    }
    // The holder grows with the list: 14 links at a step of 40 make it 560 high, the width
    // unchanged.
    root->SetSizeDelta({root->sizeDelta().x, m_urlItemStep * static_cast<float>(links.size())});
}

void UIGDPRScp::RefreshTexts() {
    MetaText::Title(*this, enLanguage::KEY_PRIVACY);
    PrivacyPageSupport::SetLine(m_TextWelcome, PrivacyPageSupport::WithLineBreaks(LocManager::t(enLanguage::KEY_STR_3186)));
}

void UIGDPRScp::HideAll() {
    for (GameObject* page : {mPage1Obj.Get(), mPage2Obj.Get(), mPage3Obj.Get(), mPage4Obj.Get()}) {
        if (page) page->SetActive(false);
    }
}

int UIGDPRScp::CurrentPage() const {
    // 0 stands for a hidden dialog or no page showing; otherwise the pages count from 1.
    if (!gameObject().activeInHierarchy()) return 0;
    const GameObject* pages[] = {mPage1Obj.Get(), mPage2Obj.Get(), mPage3Obj.Get(), mPage4Obj.Get()};
    for (int i = 0; i < 4; ++i) {
        if (pages[i] && pages[i]->activeSelf()) return i + 1;
    }
    return 0;
}

void UIGDPRScp::ShowPage1() {
    HideAll();
    PrivacyPageSupport::SetLine(m_TextWelcome, PrivacyPageSupport::WithLineBreaks(LocManager::t(enLanguage::KEY_STR_3186)));
    if (GameObject* p = mPage1Obj.Get()) p->SetActive(true);
}

void UIGDPRScp::ShowPage2() {
    HideAll();
    if (GameObject* p = mPage2Obj.Get()) p->SetActive(true);
}

void UIGDPRScp::DrawSwitch(std::string_view key, bool on) {
    GameObject* page3 = mPage3Obj.Get();
    if (!page3) return;
    const std::string base(key);
    if (Transform* t = page3->transform().Find(base + "/image_on")) t->gameObject().SetActive(on);
    if (Transform* t = page3->transform().Find(base + "/image_off")) t->gameObject().SetActive(!on);
}

void UIGDPRScp::ShowPage3() {
    HideAll();
    // Read afresh at each showing, since the switches toggle these copies and the stored choices
    // may have changed meanwhile.
    clause1 = ConsentFlags::GetHasUserConsent();
    clause2 = ConsentFlags::GetIsAgeRestrictedUser();
    clause3 = ConsentFlags::GetPersonalInformation();
    DrawSwitch("Clause1", clause1);
    DrawSwitch("Clause2", clause2);
    DrawSwitch("Clause3", clause3);
    if (GameObject* p = mPage3Obj.Get()) p->SetActive(true);
}

void UIGDPRScp::OnClause1Click() {
    clause1 = !clause1;
    ConsentFlags::SetHasUserConsent(clause1);
    DrawSwitch("Clause1", clause1);
}

void UIGDPRScp::OnClause2Click() {
    clause2 = !clause2;
    // The age setter stores nothing, so the switch moves on screen only and is on again when page
    // 3 is next shown.
    ConsentFlags::SetIsAgeRestrictedUser(clause2);
    DrawSwitch("Clause2", clause2);
}

void UIGDPRScp::OnClause3Click() {
    clause3 = !clause3;
    ConsentFlags::SetPersonalInformation(clause3);
    DrawSwitch("Clause3", clause3);
}

void UIGDPRScp::ShowPage4() {
    if (ConsentFlags::AllAccepted()) {
        OnCloseClick();
        return;
    }
    HideAll();
    if (GameObject* p = mPage4Obj.Get()) p->SetActive(true);
}

void UIGDPRScp::AcceptAllClause() {
    ConsentFlags::SetHasUserConsent(true);
    ConsentFlags::SetIsAgeRestrictedUser(true);
    ConsentFlags::SetPersonalInformation(true);
    DebugLog::Log("all privacy choices accepted", LogModule);
    OnCloseClick();
}

void UIGDPRScp::OnCloseClick() { Close(); }

void UIGDPRScp::Close() {
    // A page already hidden stops here, so the tip does not open for it.
    if (!gameObject().activeSelf()) return;
    UIDialog::Close();
    if (UINeedGDPRTipScp* tip = UINeedGDPRTipScp::Instance()) tip->Open();
}

void UIGDPRScp::OnUrlClick(const engine::Text* label) {
    // The label's text is the address itself, so whatever the line shows is what gets opened.
    if (!label || label->text().empty()) return;
    AudioManager::Click();
    PrivacySettings::OpenLink(label->text());
}
