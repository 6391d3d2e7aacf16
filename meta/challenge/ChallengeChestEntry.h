// The challenge's entry on the hub: the bar of the current stretch (from the last chest claimed to the
// next target), the time the challenge has left, and the knots gathered since the hub last showed it
// flying in. It opens the challenge dialog, and the first time the player reaches the challenge's
// level it opens by itself. A challenge past its three days starts again when the entry shows.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/challenge/ChallengeStatus.h"
#include "ui/CounterChestEntry.h"

#include <functional>
#include <string>

class ChallengeChestEntry : public CounterChestEntry {
public:
    static constexpr const char* LogModule = "ChallengeChestEntry";
    static constexpr float BarSeconds = 0.5f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_bar;        // filled image: the stretch gathered
    std::string m_barNormal;                 // its picture below the target, and at the target
    std::string m_barFull;
    engine::Ref<engine::Text> m_progressText;  // "5 / 20" over the bar (optional)
    engine::Ref<engine::Button> m_entryButton;  // the entry's own button: opens the dialog

    ChallengeChestEntry();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Init() override;
    void RefreshDisplay() override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    void On_Click() override;
    // The knots fly in as one reward item that jumps onto the entry, then the bar moves.
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    // The held count; the stretch's length; the stretch's progress before the pending delta.
    int GetCurrentCount() const override;
    int GetFullCount() const override;
    int GetLastCount() const override;
    // Progress within the current stretch.
    int Progress() const { return m_status.SegmentOf(GetCurrentCount()).progress; }

    // The bar at `count` of the stretch: below the full count it fills 5 % to 95 %, at it the full
    // picture, and the chest becomes claimable. Animated over half a second when asked; `callback` when
    // it ends (at once when nothing moved).
    void UpdateBar(int count, bool animate, std::function<void()> callback = {});
    const ChallengeStatus& Status() const { return m_status; }

    const char* TypeName() const override { return "ChallengeChestEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override;
    void QuietClaim() override {}

private:
    void ReadStatus();
    static std::string FirstTimeKey();

    ChallengeStatus m_status;
    int m_clickId = 0;
};
