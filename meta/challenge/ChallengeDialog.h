// The challenge: gather the challenge item (the golden knot) to reach three targets along a bar, each
// unlocking a chest. After three days, or once the last chest is claimed, it starts again with new
// targets and nothing gathered.
//
// ChallengeDialog shows the bar with the chests placed along it by their targets; ChallengeChest is
// one chest button on it. The static operations are the challenge's state, for the entry and the
// places that add items:
//
//   auto [status, count] = ChallengeDialog::GetStatus();
//   ChallengeDialog::AddCurrentCount(1);                  // one more knot
//   ChallengeDialog::InitTargets(20, 60, 140);            // a new challenge from now
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "meta/challenge/ChallengeStatus.h"
#include "ui/UIDialog.h"

#include <functional>
#include <utility>
#include <vector>

class ChallengeChest : public engine::Component {
public:
    static constexpr const char* LogModule = "ChallengeChest";

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_getObj;   // "get": the chest can be opened
    engine::Ref<engine::GameObject> m_tickObj;  // the chest was opened
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Text> m_targetText;     // the target under the bar (optional)
    int m_chestId = 0;                          // a row of the chest table

    int ChestId() const { return m_chestId; }
    bool Claimable() const { return m_claimable; }
    bool Claimed() const { return m_claimed; }
    void SetClaim(bool claimable, bool claimed);
    void SetClaimAction(std::function<void()> action) { m_claimAction = std::move(action); }
    // A chest not reached yet or already opened only says so in the log; otherwise the claim action.
    void On_Click();

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "ChallengeChest"; }

private:
    std::function<void()> m_claimAction;
    bool m_claimable = false;
    bool m_claimed = false;
    int m_clickId = 0;
};

class ChallengeDialog : public UIDialog {
public:
    static constexpr const char* LogModule = "ChallengeDialog";
    static constexpr const char* DeltaKey = "ChallengeDelta";  // the entry's pending count

    // ---- template-set ----
    engine::Ref<engine::Image> m_itemImage;                 // the challenge item's picture
    std::vector<engine::Ref<ChallengeChest>> m_chests;      // in target order, children of the bar
    engine::Ref<engine::Slider> m_slider;                   // current count of the last target
    engine::Ref<engine::Text> m_countText;                  // "45 / 60" on the bar (optional)

    // ---- the challenge's state ----

    // The stored status and how many of its item the player holds (0 when none).
    static std::pair<ChallengeStatus, int> GetStatus();
    static void SaveStatus(const ChallengeStatus& status);
    // A new challenge from now: the same item, these targets, nothing claimed, nothing held, no count
    // pending on the entry.
    static void InitTargets(int count1, int count2, int count3);
    static void InitTargets() {
        InitTargets(ChallengeStatus::RestartTargets[0], ChallengeStatus::RestartTargets[1],
                    ChallengeStatus::RestartTargets[2]);
    }
    // Credits n of the challenge item.
    static void AddCurrentCount(int n);

    // ---- the dialog ----

    void Awake() override;
    void Show() override;
    void RefreshDisplay() override;
    void On_ClickChest(int index);

    // Where chest i sits along the bar (its x from the bar's left edge) for a target of `target` out of
    // `lastTarget`, the last chest standing at `lastChestX`.
    static float ChestX(int target, int lastTarget, float lastChestX);

    const char* TypeName() const override { return "ChallengeDialog"; }

private:
    float m_lastChestX = 0.f;
};
