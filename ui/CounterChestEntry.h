// A feature entry with a count: the item it counts (m_itemId), the count it shows now, the full count
// of its cycle and the count it showed last time (now minus what came in since, kept in the delta
// preference named m_deltaName). A counter with a chest (m_chestId > 0) becomes claimable when the
// delta outgrows the position in the cycle: a full count was crossed. The chest page, the progress
// bar belongs to the entries that have one.
//
// With m_enableFlyReceiver the entry catches the reward flights of its item (EventBus::FlyAward): up
// to m_flyMax pictures (m_sprite) fly from where the reward was shown to the entry, each landing with
// a glow and m_audio (the put-item sound when unset). Entries with their own flight replace FlyAward.
#pragma once

#include "engine/core/Math.h"
#include "shell/ItemCount.h"
#include "ui/ChestEntry.h"

#include <functional>
#include <memory>
#include <string>

class CounterChestEntry : public ChestEntry {
public:
    // ---- template-set ----
    int m_itemId = 0;
    bool m_enableDeltaFly = false;
    std::string m_deltaName;
    int m_chestId = 0;  // a row of the chest table; 0 or less: no chest
    int m_flyMax = 10;  // most items flown at once
    std::string m_sprite;  // the picture of a flying item ("Sprite/ui2/gold")
    std::string m_audio;   // the arrival sound; the put-item sound when empty
    bool m_enableFlyReceiver = false;

    // ---- state ----
    int m_deltaCount = 0;  // the delta read at start
    bool m_claimable = false;
    bool m_claimed = false;
    engine::Ref<engine::Transform> m_effectLayer;  // where glows and flights are drawn

    static constexpr const char* PutItemSound = "put2";
    static constexpr float FlyInterval = 0.1f;

    void OnEnable() override;
    void OnDisable() override;
    void Init() override;
    // With delta flying on and a positive delta, the show sound and the delta flying in from the middle
    // of the screen (the world origin off a canvas), then the callback; otherwise the callback at once.
    void CheckDeltaAnimation(std::function<void()> callback) override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    // Pays out a pending chest without a page; the delta is cleared in any case.
    void ClaimDeltaReward() override;
    void OnDestroy() override;

    // A reward of this entry's item was shown at `fromPos`: it flies in.
    void On_FlyAward(const ItemCount& item, const engine::Vector3& fromPos);
    // Up to m_flyMax items fly from fromPos to the entry, 0.1 s apart; `callback` after the last lands
    // (at once when nothing flies).
    virtual void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback);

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
    // Where the entry's glows go: the effect layer over its canvas, or the scene's.
    engine::Transform& EffectParent();
    // Plays the entry's arrival sound and a glow on it.
    void LandEffect();
    // The delta is shown: forget it, here and in the preference.
    void ClearDelta();
    // The chest of a pending popup: an entry with a chest opens its chest page and calls back when
    // it closes.
    virtual void OpenChestPopup(std::function<void()> callback) = 0;
    // Credits the chest without a page (the entry with a chest knows how).
    virtual void QuietClaim() = 0;

private:
    void StopReceiving();
    bool m_receiving = false;
};
