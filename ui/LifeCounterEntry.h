// The lives widget as a receiver of reward flights: one heart flies in, whatever the count, and when
// it lands the lives widgets are released (ProfileLivesCount::SetPause(false)) to show the new count
// and the entry beats.
#pragma once

#include "ui/CounterChestEntry.h"

class LifeCounterEntry : public CounterChestEntry {
public:
    static constexpr float ShowScale = 0.8f;
    static constexpr float FlightSeconds = 0.6f;

    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;
    const char* TypeName() const override { return "LifeCounterEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override;
    void QuietClaim() override {}
};
