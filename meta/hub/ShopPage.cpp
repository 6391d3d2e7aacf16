/*
 * Fills and runs the coin shop: rows are cloned from a template, one for each id in BoosterIds,
 * and filled from the booster table and the player's stock. OnEnable refreshes the display, and
 * RefreshDisplay builds the rows first when they are not there yet. A click on a row's button goes
 * to Buy, which changes coins and stock and then refreshes again. RefreshDisplay pairs row i with
 * BoosterIds[i], so the rows must be kept in that order.
 */
#include "meta/hub/ShopPage.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/ui/Button.h"
#include "meta/hub/HubRows.h"
#include "persistence/DataManager.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/AudioManager.h"
#include "ui/MessageBox.h"
#include "ui/UIText.h"

#include <string>

using namespace engine;

void ShopPage::OnEnable() {
    UIPage::OnEnable();
    // OnEnable can run many times but the listener comes off only in OnDestroy, so the flag keeps
    // it from being added twice.
    if (!m_listening) {
        LocManager::onLangChanged.Add(this, &ShopPage::OnLangChanged);
        m_listening = true;
    }
    RefreshDisplay();
}

void ShopPage::OnDestroy() {
    if (m_listening) LocManager::onLangChanged.Remove(this, &ShopPage::OnLangChanged);
    m_listening = false;
    UIPage::OnDestroy();
}

void ShopPage::RefreshDisplay() {
    // A first call finds 0 rows against 3 ids and builds; once 3 exist, later calls only refill
    // them.
    if (m_rows.size() != BoosterIds.size()) Rebuild();
    if (engine::Text* t = m_coinText.Get()) t->SetText(std::to_string(DataManager::Instance().GetProfile().coins));
    const NumericManager& numbers = NumericManager::Instance();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        GameObject* row = m_rows[i].Get();
        auto item = numbers.GetGamePropsItem(BoosterIds[i]);
        if (!row || !item) continue;
        hub::SetRowText(*row, "Name", LocManager::T(item->mLocName));
        hub::SetRowText(*row, "Desc", LocManager::t(item->mLocText));
        hub::SetRowText(*row, "Icon/Pack/Label", "x" + std::to_string(item->mCount));
        hub::SetRowText(*row, "Icon/Stock/Label", std::to_string(PropsManager::Count(item->mID)));
        hub::SetRowText(*row, "Buy/Price", std::to_string(item->mPrice));
        hub::SetRowSprite(*row, "Icon", "Sprite/" + item->mSprite);
    }
}

void ShopPage::Rebuild() {
    for (Ref<GameObject>& row : m_rows) {
        if (GameObject* go = row.Get()) Destroy(*go);
    }
    m_rows.clear();
    GameObject* proto = m_rowTemplate.Get();
    Transform* list = m_list.Get();
    if (!proto || !list) return;
    proto->SetActive(false);
    for (int id : BoosterIds) {
        GameObject* row = hub::AddRow(*proto, *list);
        if (!row) continue;
        row->SetName("Booster" + std::to_string(id));
        m_rows.emplace_back(row);
        if (auto* buy = hub::RowPart<Button>(*row, "Buy")) {
            Ref<ShopPage> self(this);
            // Holding a Ref instead of a bare this lets a click that comes after the page is gone
            // do nothing.
            buy->onClick.Add([self, id] {
                if (self) self->Buy(id);
            });
        }
    }
}

bool ShopPage::Buy(int propId) {
    AudioManager::Click();
    auto item = NumericManager::Instance().GetGamePropsItem(propId);
    if (!item) {
        DebugLog::LogWarning("no booster row " + std::to_string(propId) + " to sell", "ShopPage");
        return false;
    }
    DataManager& data = DataManager::Instance();
    PlayerProfile& profile = data.GetProfile();
    // Having exactly the price is enough: 100 coins against a price of 100 passes and leaves 0.
    if (profile.coins < item->mPrice) {
        MessageBox::NoMoreCoin();
        return false;
    }
    profile.coins -= item->mPrice;
    data.SaveProfile(profile);
    PropsManager::Add(propId, item->mCount);
    // Raised after coins and stock have both changed, so listeners see the finished purchase.
    EventBus::ProfileChange.Invoke();
    DebugLog::Log("bought " + std::to_string(item->mCount) + " of booster " + std::to_string(propId) + " for " +
                      std::to_string(item->mPrice) + " coins",
                  "ShopPage");
    RefreshDisplay();
    return true;
}
