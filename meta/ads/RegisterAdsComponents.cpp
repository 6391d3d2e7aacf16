/*
 * Makes the three ads components known to the component registry and connects them to the code
 * that opens them. Each registration names the base class and pairs field names with member
 * pointers. The last three calls hand over plain functions, so the ads SDK and the lives counter
 * can open these pages without including their headers.
 */
#include "meta/ads/RegisterAdsComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "meta/ads/GetMoreLivesDialog.h"
#include "meta/ads/HouseAdPage.h"
#include "meta/ads/MediationDebuggerPage.h"
#include "services/ads/AdsSdk.h"
#include "ui/ProfileLivesCount.h"

using namespace engine::registration;

void RegisterAdsComponents() {
    // Each string is paired with the member of the same name, so renaming a member means changing
    // both. Listener ids and progress flags are runtime state and stay unregistered.
    REGISTER_COMPONENT(GetMoreLivesDialog, Inherit<UIDialog>(),
                       Field("m_coin", &GetMoreLivesDialog::m_coin),
                       Field("m_lifeCount", &GetMoreLivesDialog::m_lifeCount),
                       Field("m_time", &GetMoreLivesDialog::m_time),
                       Field("m_coinCount", &GetMoreLivesDialog::m_coinCount),
                       Field("m_useFreeLives", &GetMoreLivesDialog::m_useFreeLives),
                       Field("m_freeLives", &GetMoreLivesDialog::m_freeLives),
                       Field("m_refill", &GetMoreLivesDialog::m_refill),
                       Field("m_watchAd", &GetMoreLivesDialog::m_watchAd),
                       Field("m_refillText", &GetMoreLivesDialog::m_refillText),
                       Field("m_watchText", &GetMoreLivesDialog::m_watchText),
                       Field("m_needCoin", &GetMoreLivesDialog::m_needCoin));
    REGISTER_COMPONENT(HouseAdPage, Inherit<UIPage>(),
                       Field("m_badgeText", &HouseAdPage::m_badgeText),
                       Field("m_titleText", &HouseAdPage::m_titleText),
                       Field("m_bodyText", &HouseAdPage::m_bodyText),
                       Field("m_countdownText", &HouseAdPage::m_countdownText),
                       Field("m_progress", &HouseAdPage::m_progress),
                       Field("m_closeBtn", &HouseAdPage::m_closeBtn),
                       Field("m_adBtn", &HouseAdPage::m_adBtn));
    REGISTER_COMPONENT(MediationDebuggerPage, Inherit<UIPage>(),
                       Field("m_infoText", &MediationDebuggerPage::m_infoText),
                       Field("m_loadBtn", &MediationDebuggerPage::m_loadBtn),
                       Field("m_showBtn", &MediationDebuggerPage::m_showBtn),
                       Field("m_closeBtn", &MediationDebuggerPage::m_closeBtn));
    // Present returns false when the page cannot be built, which tells the SDK that nothing was
    // shown.
    AdsSdk::SetPresenter(&HouseAdPage::Present);
    AdsSdk::SetDebuggerPresenter(&MediationDebuggerPage::Open);
    // Open returns the dialog; the wrapper drops that result and passes on just the price.
    ProfileLivesCount::SetRefillOpener([](int cost) { GetMoreLivesDialog::Open(cost); });
}
