// The stars still to spend (star - usedStar), on the hub: the number holds back what has not been
// shown yet (its delta) and counts the stars in as they fly onto it.
#pragma once

#include "engine/core/Object.h"
#include "ui/AnimatedNumber.h"
#include "ui/CounterChestEntry.h"

class StarEntry : public CounterChestEntry {
public:
    // ---- template-set ----
    engine::Ref<AnimatedNumber> m_number;

    static int StarsToSpend();

    int GetCurrentCount() const override { return StarsToSpend(); }
    void RefreshDisplay() override;
    // Shows the stars to spend less what is still to fly in.
    void Init() override;
    // Needs only an active entry and a positive delta (no delta-flying flag).
    void CheckDeltaAnimation(std::function<void()> callback) override;
    // The star flight; each arrival puts the number at the stars to spend.
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    const char* TypeName() const override { return "StarEntry"; }
};
