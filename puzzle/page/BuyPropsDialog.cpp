/*
 * Sells one booster pack for coins. SetProp has to be called before a purchase, because it stores
 * the id that On_ClickBuy looks up again when the button is pressed. Awake and OnDestroy attach
 * and detach that button's listener as a pair.
 */
#include "puzzle/page/BuyPropsDialog.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageBox.h"

#include <string>

using namespace engine;

void BuyPropsDialog::Awake() {
    UIDialog::Awake();
    // A listener id of 0 means not attached, so a repeated call does not make one click buy twice.
    if (Button* b = m_buyButton.Get(); b && !m_buyListener) m_buyListener = b->onClick.Add(this, &BuyPropsDialog::On_ClickBuy);
}

void BuyPropsDialog::OnDestroy() {
    if (Button* b = m_buyButton.Get(); b && m_buyListener) b->onClick.Remove(m_buyListener);
    m_buyListener = 0;
    UIDialog::OnDestroy();
}

void BuyPropsDialog::SetProp(int propId) {
    m_propId = propId;
    auto row = NumericManager::Instance().GetGamePropsItem(propId);
    // The id is stored even when no row exists; a click then finds no row either and takes no
    // coins.
    if (!row) {
        DebugLog::LogWarning("no booster row " + std::to_string(propId) + " to sell", "BuyPropsDialog");
        return;
    }
    SetText(LocManager::T(row->mLocName), LocManager::T(row->mLocText));
    if (Image* icon = m_icon.Get()) icon->SetSprite("Sprite/" + row->mSprite);
    if (engine::Text* t = m_priceText.Get()) t->SetText(std::to_string(row->mPrice));
    if (engine::Text* t = m_countText.Get()) {
        t->gameObject().SetActive(row->mCount > 1);
        t->SetText("x" + std::to_string(row->mCount));
    }
}

void BuyPropsDialog::On_ClickBuy() {
    AudioManager::Click();
    auto row = NumericManager::Instance().GetGamePropsItem(m_propId);
    if (!row) return;
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    if (profile.coins < row->mPrice) {
        MessageBox::NoMoreCoin();
        return;
    }
    // The price is taken and saved before the events go out, so listeners already see the new
    // balance. Exactly enough coins will do: 100 against a price of 100 leaves 0.
    profile.coins -= row->mPrice;
    data.SaveProfile(profile);
    EventBus::ProfileChange.Invoke();
    EventBus::GetProp.Invoke(m_propId, row->mCount);
    Close();
}
