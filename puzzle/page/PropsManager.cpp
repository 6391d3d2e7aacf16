/*
 * Changes booster counts directly in the map the data manager hands out, then saves it and plays
 * the sound once per list, not once per item.
 */
#include "puzzle/page/PropsManager.h"

#include "persistence/DataManager.h"
#include "shell/managers/AudioManager.h"

#include <algorithm>

void PropsManager::Add(int itemId, int n) { Add(std::vector<ItemCount>{ItemCount(itemId, n)}); }

void PropsManager::Add(const std::vector<ItemCount>& items) {
    if (items.empty()) return;
    DataManager& data = DataManager::Instance();
    GamePropsMap& stock = data.GetGameProps(MainGameId);
    for (const ItemCount& item : items) {
        auto it = stock.find(item.id);
        // A missing entry counts as 0: stock 1 with count -3 ends at 0, a new item with count 2 at
        // 2.
        const int old = it == stock.end() ? 0 : it->second;
        // A spend on an empty stock (a booster used twice in a race) must not leave a debt.
        stock[item.id] = std::max(0, old + item.count);
        // Called with the stock already updated but not yet saved.
        if (auto h = m_props.find(item.id); h != m_props.end() && h->second) h->second->OnAdd(item.count);
    }
    data.SaveGameProps(MainGameId, stock);
    AudioManager::PutItem();
}

int PropsManager::Count(int itemId) {
    const GamePropsMap& stock = DataManager::Instance().GetGameProps(MainGameId);
    auto it = stock.find(itemId);
    return it == stock.end() ? 0 : it->second;
}
