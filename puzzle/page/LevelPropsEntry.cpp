#include "puzzle/page/LevelPropsEntry.h"

#include "config/NumericManager.h"
#include "puzzle/page/PropsManager.h"

#include <algorithm>
#include <string>
#include <utility>

int LevelPropsEntry::GetCurrentCount() const { return PropsManager::Count(m_itemId); }

int LevelPropsEntry::ShownCount() const { return std::max(0, GetLastCount()); }

bool LevelPropsEntry::CheckPopup() {
    m_hasPopup = false;
    return false;
}

void LevelPropsEntry::RefreshDisplay() {
    if (engine::Text* t = m_text.Get()) t->SetText(std::to_string(ShownCount()));
    if (engine::Image* icon = m_icon.Get()) {
        if (auto row = NumericManager::Instance().GetGamePropsItem(m_itemId)) icon->SetSprite("Sprite/" + row->mSprite);
    }
}

// Never reached (there is never a pending popup); a host that asks anyway goes on at once.
void LevelPropsEntry::OpenChestPopup(std::function<void()> callback) {
    ClearDelta();
    if (callback) callback();
}
