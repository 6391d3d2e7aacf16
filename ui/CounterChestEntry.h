// A feature entry with a count: the item it counts (m_itemId), the count it shows now, the full count
// of its cycle and the count it showed last time (now minus what came in since, kept in the delta
// preference named m_deltaName). A counter with a chest (m_chestId > 0) becomes claimable when the
// delta outgrows the position in the cycle: a full count was crossed. The chest page, the progress
// bar belongs to the entries that have one.
//
// With m_enableFlyReceiver the entry catches the reward flights of its item (EventBus::FlyAward): up
// to m_flyMax pictures (m_sprite) fly from where the reward was shown to the entry, each landing with
// a glow and m_audio (the put-item sound when unset). Entries with their own flight replace FlyAward.
//
// With m_enableProgress the bar (m_progressImg, a filled image) shows the count within the cycle,
// never empty nor full below the full count (0.05 to 0.95); at the full count it takes its full
// picture and the chest becomes claimable. While claimable and not claimed the tip shows and the chest
// waits (its "wait" clip in a loop); otherwise it gives a little jump every 4 to 6 seconds.
//
// The chest itself is opened by the chest page, which lives above this layer: it is installed with
// SetChestPages (the chest feature does this when it registers its components).
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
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
    bool m_enableProgress = false;
    engine::Ref<engine::Image> m_progressImg;    // the bar (a filled image)
    std::string m_progressSprite;                // its normal picture ("Sprite/ui/bar"); kept when empty
    std::string m_progressFullSprite;            // its picture at the full count; kept when empty
    engine::Ref<engine::GameObject> m_tipObj;    // shown while claimable and not claimed
    engine::Ref<engine::AnimationPlayer> m_chestAnim;  // the chest's "wait" clip
    engine::Ref<engine::Transform> m_getMarker;  // where the glow of a filled bar goes
    engine::Ref<engine::GameObject> m_claimedObj;  // the claimed tick
    engine::Ref<engine::Button> m_button;        // usable while claimable

    // ---- state ----
    int m_deltaCount = 0;  // the delta read at start
    bool m_claimable = false;
    bool m_claimed = false;
    engine::Ref<engine::Transform> m_effectLayer;  // where glows and flights are drawn

    static constexpr const char* PutItemSound = "put2";
    static constexpr float FlyInterval = 0.1f;
    static constexpr float ProgressSeconds = 0.5f;
    static constexpr const char* WaitClip = "wait";

    // The chest page: opens chest `chestId` with its picture at `fromPos` (world) and `scale`.
    using ChestPageOpener = std::function<void(int chestId, const engine::Vector3& fromPos, float scale,
                                               std::function<void()> onClaim, std::function<void()> onClose)>;
    // Credits chest `chestId` without a page.
    using ChestQuietClaimer = std::function<void(int chestId)>;
    static void SetChestPages(ChestPageOpener opener, ChestQuietClaimer claimer);

    // The bar's fill for `count` of `full`: count / full * 0.9 + 0.05 below the full count, else 1.
    static float ProgressFill(int count, int full);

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
    // The tip, the claimed tick, the button and the chest's waiting or idle jumps, from the flags.
    virtual void RefreshBoxStatus();
    // The bar to `count` (animated over 0.5 s or at once); at the full count the chest becomes
    // claimable. `callback` when the bar has got there. Nothing moves without a bar.
    virtual void UpdateProgress(int count, bool animate, std::function<void()> callback = {});
    // The bar to the current count, at once.
    virtual void RefreshProgress();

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
    // The chest of a pending popup: the chest page for m_chestId, from the chest's place and scale;
    // when it is claimed the delta is cleared, the bar fills to the current count and the chest is
    // claimed; `callback` a second after the page closed.
    virtual void OpenChestPopup(std::function<void()> callback);
    // Credits m_chestId without a page.
    virtual void QuietClaim();
    // The idle jump routine: "wait" once every 4 to 6 whole seconds.
    engine::Coroutine IdleJump();
    void StopIdleJump();

private:
    void StopReceiving();
    bool m_receiving = false;
    engine::CoroutineHandle m_idleJump;
    static inline ChestPageOpener s_openChest;
    static inline ChestQuietClaimer s_quietClaim;
};
