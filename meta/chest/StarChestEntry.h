// The star chest on the hub: fills with the stars the player wins and opens (chest 2) every
// m_fullCount stars. A tap shows how far the next chest is; stars fly in with the star flight.
#pragma once

#include "ui/CounterChestEntry.h"

class StarChestDialog;

class StarChestEntry : public CounterChestEntry {
public:
    // ---- template-set ----
    // Stars per chest; 0 counts the total number of stars with no cycle.
    int m_fullCount = 0;

    static int TotalStars();

    int GetCurrentCount() const override;
    int GetFullCount() const override { return m_fullCount; }
    void RefreshDisplay() override;
    void On_Click() override;
    // The star flight; on the first arrival the bar fills to the full count when the stars crossed a
    // chest, else to the current count.
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    const char* TypeName() const override { return "StarChestEntry"; }
};
