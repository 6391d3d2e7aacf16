// The coin counter as a receiver of reward flights: a "+12" rises where the coins were won while a
// shower of spinning coins (at most m_flyMax) flies into the counter. The first coin to land raises
// EventBus::ProfileChange, so the coin counters count up while the rest arrive.
#pragma once

#include "ui/CounterChestEntry.h"

#include <vector>

class CoinCounterEntry : public CounterChestEntry {
public:
    static constexpr const char* CoinTemplate = "Animation/Coin";
    static constexpr const char* TextTemplate = "AnimText";  // UI/1080/AnimText
    static constexpr const char* CoinClip = "Coin";
    static constexpr float CoinScatter = 60.f;   // canvas units around the start
    static constexpr float CoinFlight = 1.f;
    static constexpr float TextRise = 120.f;     // canvas units

    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    // The floating text and the coins of the last flight, for whoever watches it.
    engine::Ref<engine::GameObject> m_lastText;
    std::vector<engine::Ref<engine::GameObject>> m_lastCoins;

    const char* TypeName() const override { return "CoinCounterEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override;
    void QuietClaim() override {}
};
