// A counter entry for one booster (m_itemId, a booster id): it shows how many the player has, less
// those still to come in (the delta). Boosters fill no chest, so it is never claimable and never has
// a popup: a host asking it to pop up just hears back at once.
#pragma once

#include "ui/CounterChestEntry.h"

class LevelPropsEntry : public CounterChestEntry {
public:
    // The boosters in stock.
    int GetCurrentCount() const override;
    // What the entry shows: the stock before the delta came in, never below 0.
    int ShownCount() const;
    bool IsClaimable() override { return false; }
    bool CheckPopup() override;
    void RefreshDisplay() override;

    const char* TypeName() const override { return "LevelPropsEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override;
    void QuietClaim() override {}
};
