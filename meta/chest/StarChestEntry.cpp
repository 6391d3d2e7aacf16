/*
 * Shows the player's total stars as progress towards the next star chest. The count is derived
 * from the profile each time, so no separate counter has to be kept in step with it.
 */
#include "meta/chest/StarChestEntry.h"

#include "config/LocManager.h"
#include "meta/chest/StarChestDialog.h"
#include "meta/chest/StarFlight.h"
#include "persistence/DataManager.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <utility>

int StarChestEntry::TotalStars() { return DataManager::Instance().GetProfile().star; }

// With 20 stars per chest, a total of 47 gives 7 and a total of 40 starts again at 0.
int StarChestEntry::GetCurrentCount() const {
    const int total = TotalStars();
    return m_fullCount > 0 ? total % m_fullCount : total;
}

void StarChestEntry::RefreshDisplay() {
    if (engine::Text* t = m_text.Get()) {
        t->SetText(LocManager::T(enLanguage::KEY_STAR_CHEST));
        UIText::TagLanguage(*t);
    }
}

void StarChestEntry::On_Click() {
    UISound::Click();
    StarChestDialog::Open(GetCurrentCount(), GetFullCount());
}

void StarChestEntry::FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) {
    // Expects the profile to include the new stars already. At 20 per chest, a total of 42 after
    // winning 5 gives 2 - 5 = -3, so a chest was crossed and the bar fills to 20 instead of
    // dropping to 2.
    const bool crossed = GetCurrentCount() - count < 0;
    engine::Ref<StarChestEntry> self(this);
    StarFlight::Fly(*this, count, fromPos,
                    [self, crossed](int index) {
                        StarChestEntry* e = self.Get();
                        if (!e || index != 0 || !e->m_enableProgress) return;
                        e->UpdateProgress(crossed ? e->GetFullCount() : e->GetCurrentCount(), true);
                    },
                    std::move(callback));
}
