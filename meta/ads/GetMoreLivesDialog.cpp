/*
 * Offers full lives for coins or for a watched ad. Open creates the dialog, sets the price and
 * pops it up, and Show slides the coin in and subscribes to the ad events. Both ways of paying end
 * alike: lives are set, the profile is saved, ProfileChange is sent, and the dialog unsubscribes
 * and closes. They share m_granted, so after one has paid out the other does nothing.
 */
#include "meta/ads/GetMoreLivesDialog.h"

#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "meta/MetaText.h"
#include "persistence/DataManager.h"
#include "services/ads/AdManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GlobalEventManager.h"
#include "shell/UIConst.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageBox.h"

using namespace engine;

namespace {
constexpr const char* kLivesDialogModule = "GetMoreLivesDialog";
// Show and Unsubscribe both walk this list, so an id added here is also removed again; OnGlobalAd
// then has to handle it.
constexpr int kAdEvents[] = {EVENT_GLOBAL_AD_WATCHED, EVENT_GLOBAL_AD_CLOSED, EVENT_GLOBAL_AD_CHANGED};
}  // namespace

GetMoreLivesDialog* GetMoreLivesDialog::Open(int coins) {
    GameObject* go = UIPage::CreateFromPrefab(UIConst::GetMoreLivesDialog, true);
    auto* dialog = go ? go->GetComponent<GetMoreLivesDialog>() : nullptr;
    if (!dialog) {
        DebugLog::LogWarning("no lives refill dialog", kLivesDialogModule);
        return nullptr;
    }
    // The price is set before the dialog pops up, so it does not appear with the template's
    // number.
    dialog->SetCost(coins);
    dialog->Popup();
    return dialog;
}

void GetMoreLivesDialog::Awake() {
    UIDialog::Awake();
    if (Button* b = m_refill.Get(); b && !m_refillListener)
        m_refillListener = b->onClick.Add(this, &GetMoreLivesDialog::OnClickRefill);
    if (Button* b = m_watchAd.Get(); b && !m_watchListener)
        m_watchListener = b->onClick.Add(this, &GetMoreLivesDialog::On_ClickWatchAd);
    RefreshTexts();
}

void GetMoreLivesDialog::OnDestroy() {
    Unsubscribe();
    if (Button* b = m_refill.Get(); b && m_refillListener) b->onClick.Remove(m_refillListener);
    if (Button* b = m_watchAd.Get(); b && m_watchListener) b->onClick.Remove(m_watchListener);
    m_refillListener = m_watchListener = 0;
    UIDialog::OnDestroy();
}

void GetMoreLivesDialog::RefreshTexts() {
    SetText(LocManager::T(enLanguage::KEY_MORE_LIVES), LocManager::t(enLanguage::KEY_REFILL_LIVES_TEXT));
    MetaText::Caption(m_refillText, enLanguage::KEY_REFILL);
    MetaText::Caption(m_watchText, enLanguage::KEY_WATCH_AD);
}

void GetMoreLivesDialog::SetCost(int coins) {
    m_needCoin = coins;
    if (engine::Text* t = m_coinCount.Get()) t->SetText(std::to_string(coins));
    RefreshTexts();
}

void GetMoreLivesDialog::Show() {
    UIDialog::Show();
    if (GameObject* free = m_freeLives.Get()) free->SetActive(false);
    RefreshWatchButton();
    if (GameObject* coin = m_coin.Get()) {
        Transform& t = coin->transform();
        // The resting place is read only once. On_ClickX leaves the coin CoinSlide to the left,
        // and reading it again after that would shift the home position further on each opening.
        if (!m_coinHomeKnown) {
            m_coinHomeX = t.localPosition().x;
            m_coinHomeKnown = true;
        }
        Vector3 p = t.localPosition();
        p.x = m_coinHomeX - CoinSlide;
        t.SetLocalPosition(p);
        // OutBack carries the coin a little past its home before it settles, on unscaled time.
        t.DOLocalMoveX(m_coinHomeX, CoinSlideSeconds).SetEase(Ease::OutBack, 2.f).SetUpdate(true);
    }
    // One handler object is kept for all three events, because Unsubscribe must hand back the same
    // one.
    if (!m_adHandler) m_adHandler = EventElement::Make([this](int id, const void*) { OnGlobalAd(id); });
    if (GlobalEventManager* hub = GlobalEventManager::GetInstance(""))
        for (int id : kAdEvents) hub->SubscribeEvent(id, m_adHandler);
}

// Does nothing without a handler, so a grant can call it and OnDestroy can call it again.
void GetMoreLivesDialog::Unsubscribe() {
    if (!m_adHandler) return;
    // Asks whether the hub still exists before fetching it, as this also runs during teardown.
    if (GlobalEventManager::NotNull())
        if (GlobalEventManager* hub = GlobalEventManager::GetInstance(""))
            for (int id : kAdEvents) hub->UnSubscribeEvent(id, m_adHandler);
    m_adHandler.reset();
}

void GetMoreLivesDialog::RefreshWatchButton() {
    AdManager* ads = AdManager::NotNull() ? AdManager::Instance() : nullptr;
    const bool ready = ads && ads->IsReady(AdManager::ANY);
    if (Button* b = m_watchAd.Get()) b->gameObject().SetActive(ready);
}

void GetMoreLivesDialog::OnGlobalAd(int id) {
    if (m_granted) return;
    if (id == EVENT_GLOBAL_AD_WATCHED) {
        GrantLives();
        return;
    }
    // There is no return here: a closed ad gives no lives, but the button below must still be
    // updated.
    if (id == EVENT_GLOBAL_AD_CLOSED) DebugLog::Log("ad closed early: no lives", kLivesDialogModule);
    // Loaded, failed, shown or closed: the watch button follows what is ready now.
    RefreshWatchButton();
}

void GetMoreLivesDialog::GrantLives() {
    // Set before ProfileChange goes out, so a listener that leads back here finds the lives
    // already given.
    m_granted = true;
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    // Lives are set to the full count, not added to what the player has left.
    profile.life = FullLives;
    data.SaveProfile(profile);
    DebugLog::Log("lives refilled: " + std::to_string(FullLives), kLivesDialogModule);
    EventBus::ProfileChange.Invoke();
    Unsubscribe();
    Close();
}

void GetMoreLivesDialog::OnClickRefill() {
    AudioManager::Click();
    if (m_granted) return;
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    // Exactly the price is enough: 100 coins at a cost of 100 pass and leave 0.
    if (profile.coins < m_needCoin) {
        MessageBox::NoMoreCoin();
        return;
    }
    // Coins and lives change on the same profile before the one save, so the payment and what it
    // buys are stored together.
    profile.coins -= m_needCoin;
    m_granted = true;
    profile.life = FullLives;
    data.SaveProfile(profile);
    DebugLog::Log("lives bought for " + std::to_string(m_needCoin) + " coins", kLivesDialogModule);
    EventBus::ProfileChange.Invoke();
    Unsubscribe();
    Close();
}

void GetMoreLivesDialog::On_ClickWatchAd() {
    AudioManager::Click();
    AdManager* ads = AdManager::NotNull() ? AdManager::Instance() : nullptr;
    // Starting the ad gives nothing yet; the lives come with EVENT_GLOBAL_AD_WATCHED. Readiness is
    // asked again because it may have lapsed since the button was shown, in which case the button
    // is hidden.
    if (ads && ads->IsReady(AdManager::ANY)) {
        ads->ShowAd(AdManager::ANY);
        return;
    }
    if (Button* b = m_watchAd.Get()) b->gameObject().SetActive(false);
}

void GetMoreLivesDialog::On_ClickX() {
    // The reverse of the slide in Show: the coin moves back to the left while the base class
    // handles the tap on X.
    if (GameObject* coin = m_coin.Get())
        coin->transform().DOLocalMoveX(m_coinHomeX - CoinSlide, CoinSlideSeconds).SetEase(Ease::InBack, 2.f).SetUpdate(true);
    UIDialog::On_ClickX();
}
