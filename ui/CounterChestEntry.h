// A feature entry with a count: the item it counts (m_itemId), the count it shows now, the full count
// of its cycle and the count it showed last time (now minus what came in since, kept in the delta
// preference named m_deltaName). A counter with a chest (m_chestId > 0) becomes claimable when the
// delta outgrows the position in the cycle: a full count was crossed. The chest page, the progress
// bar and the reward flights belong to the entries that have them.
#pragma once

#include "ui/ChestEntry.h"

#include <functional>
#include <string>

class CounterChestEntry : public ChestEntry {
public:
    // ---- template-set ----
    int m_itemId = 0;
    bool m_enableDeltaFly = false;
    std::string m_deltaName;
    int m_chestId = 0;  // a row of the chest table; 0 or less: no chest

    // ---- state ----
    int m_deltaCount = 0;  // the delta read at start
    bool m_claimable = false;
    bool m_claimed = false;

    void Init() override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    // Pays out a pending chest without a page; the delta is cleared in any case.
    void ClaimDeltaReward() override;
    void OnDestroy() override;

    virtual bool IsClaimable();
    virtual int GetCurrentCount() const { return 0; }
    virtual int GetFullCount() const { return 0; }
    virtual int GetLastCount() const;
    virtual void RefreshBoxStatus() {}

    int ChestId() const { return m_chestId; }
    bool ChestClaimable() const { return m_chestId > 0 && m_claimable && !m_claimed; }
    void SetChestClaimable(bool value);
    bool ChestClaimed() const { return m_claimed; }
    void SetChestClaimed(bool value);

    const char* TypeName() const override { return "CounterChestEntry"; }

protected:
    // The delta is shown: forget it, here and in the preference.
    void ClearDelta();
    // The chest of a pending popup: an entry with a chest opens its chest page and calls back when
    // it closes.
    virtual void OpenChestPopup(std::function<void()> callback) = 0;
    // Credits the chest without a page (the entry with a chest knows how).
    virtual void QuietClaim() = 0;
};
