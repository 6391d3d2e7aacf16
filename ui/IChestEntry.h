// What a host (the hub, a feature page) asks of any feature entry: show yourself, pay out a pending
// reward quietly, play what came in since last time, and open your popup when you have one.
#pragma once

#include <functional>

class IChestEntry {
public:
    virtual ~IChestEntry() = default;
    virtual void RefreshDisplay() = 0;
    virtual void ClaimDeltaReward() = 0;
    // Plays what arrived since the entry last showed it, then calls back.
    virtual void CheckDeltaAnimation(std::function<void()> callback) = 0;
    // True when the entry has a popup to show now (it remembers the answer for Popup).
    virtual bool CheckPopup() = 0;
    virtual void Popup(std::function<void()> callback) = 0;
    virtual void On_Click() = 0;
};
