/*
 * Shows the reminder banner while a consent choice is still off, and hands over to the consent
 * page when it goes. A tap runs through OnTapClick into Close, the one place here that opens that
 * page.
 */
#include "meta/privacy/UINeedGDPRTipScp.h"

#include "config/LocManager.h"
#include "meta/privacy/ConsentFlags.h"
#include "meta/privacy/UIGDPRScp.h"
#include "shell/managers/AudioManager.h"

using namespace engine;

UINeedGDPRTipScp* UINeedGDPRTipScp::Instance() { return PrivacyPageSupport::Instance<UINeedGDPRTipScp>(TemplateName); }

UINeedGDPRTipScp* UINeedGDPRTipScp::Existing() {
    if (!Engine::TryCurrent()) return nullptr;
    if (Brisko::PageSingleton<UINeedGDPRTipScp>::NotNull()) return Brisko::PageSingleton<UINeedGDPRTipScp>::GetInstance();
    return FindObjectOfType<UINeedGDPRTipScp>(true);
}

void UINeedGDPRTipScp::Awake() {
    UIPage::Awake();
    if (m_bindings.empty()) m_bindings.Bind(m_tapBtn.Get(), [this] { OnTapClick(); });
}

void UINeedGDPRTipScp::OnDestroy() {
    m_bindings.Clear();
    UIPage::OnDestroy();
}

void UINeedGDPRTipScp::Open() {
    if (ConsentFlags::AllAccepted()) return;
    Show();
    PrivacyPageSupport::RaiseOwnCanvas(*this);
    PrivacyPageSupport::SetLine(m_tipText, LocManager::t(enLanguage::KEY_CONSENT_TIP));
}

bool UINeedGDPRTipScp::IsShowing() const { return gameObject().activeInHierarchy(); }

void UINeedGDPRTipScp::Close() {
    // A second Close arriving while the first still runs would open the consent page twice, so it
    // is dropped.
    if (m_closing) return;
    m_closing = true;
    // A banner that is already hidden skips the base close, yet the page still opens.
    if (gameObject().activeSelf()) UIPage::Close();
    if (UIGDPRScp* page = UIGDPRScp::Instance()) page->Open(false);
    m_closing = false;
}

void UINeedGDPRTipScp::OnTapClick() {
    AudioManager::Click();
    Close();
}
