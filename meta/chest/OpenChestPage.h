// The chest opening: the chest leaps from where it was won (an entry on the hub) to the middle of the
// screen, waits for a tap, opens with a burst and deals its rewards out in a row above it; the next
// tap sends every reward flying to its counter (EventBus::FlyAward) and closes the page. A page made
// from a ready reward list has no chest: it opens at once.
//
// Phases: 0 appearing, 1 waiting for the tap to open, 2 opening, 3 waiting for the tap to continue.
// The rewards are credited when the chest opens, before anything flies, so a player who leaves then
// keeps them.
//
//   OpenChestPage::CreateChestPage(chestId, entryChest.position(), 1.f, [] { /* claimed */ }, [] { /* gone */ });
#pragma once

#include "config/ConfigItems.h"
#include "config/enLanguage.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/AnimationPlayer.h"
#include "engine/ui/RectTransform.h"
#include "shell/ItemCount.h"
#include "ui/GreatText.h"
#include "ui/UIItemCount.h"
#include "ui/UIPage.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class OpenChestPage : public UIPage {
public:
    static constexpr const char* kModule = "OpenChestPage";
    static constexpr const char* EmptyChestText = "empty chest";
    static constexpr const char* CoinDeltaName = "CoinDelta";

    enum Phase { Appearing = 0, WaitingToOpen = 1, Opening = 2, WaitingToContinue = 3 };

    // ---- template-set ----
    engine::Ref<engine::Transform> m_chestRoot;    // the chest picture goes under it
    engine::Ref<engine::Transform> m_grid;         // the reward items go under it
    engine::Ref<engine::GameObject> m_openEffect;  // the opening burst, copied per opening (kept inactive)
    engine::Ref<engine::RectTransform> m_targetRect;  // where the chest flies to, and its size there
    engine::Ref<GreatText> m_greatText;
    // The page's own units: how many reference pixels one step of the layout is (the rewards' row is
    // 2.4 steps apart, 2 steps above the middle), and the size of a reward item at scale 1 in steps.
    float m_unit = 85.f;
    float m_itemUnitScale = 0.5f;
    engine::Color m_countColor = engine::Color(1.f, 1.f, 1.f, 1.f);  // the rewards' counts, over the dimmed screen

    // A page for the chest `chestId` of the chest table, its rewards drawn now, the chest picture at
    // `fromPos` (world) with uniform `scale`; the jump is on. `onClaim` runs when the rewards are
    // credited, `onClose` (when given) when the page closes. Null (logged) without the template.
    static OpenChestPage* CreateChestPage(int chestId, const engine::Vector3& fromPos, float scale,
                                          std::function<void()> onClaim, std::function<void()> onClose);
    // The same with a ready reward list and no chest row, so no chest picture: it opens at once.
    static OpenChestPage* CreateChestPage(std::vector<ItemCount> rewards, const engine::Vector3& fromPos,
                                          float scale, std::function<void()> onClaim, std::function<void()> onClose);
    // Draws the chest's rewards and credits them without any page (nothing before the numeric tables
    // are loaded, or for a chest the table does not have).
    static void QuietClaim(int chestId);
    // The draw of a chest's contents for the current player; nothing without a row or for a row whose
    // contents and weights do not match.
    static std::optional<std::vector<ItemCount>> RandomGetReward(const ChestPoolItem* row, bool allowRepeat);

    // When the page closes: the temporary counter bar under `parent`, its coin counter starting
    // `coinCount` lower and counting up.
    void SetCloseWithExtraProfileAssetCounters(engine::GameObject* parent, int coinCount);

    void SetIsJump(bool isJump) { m_isJump = isJump; }
    bool IsJump() const { return m_isJump; }
    // The chest's place and scale when it has arrived (in the chest's parent).
    engine::Vector3 TargetPos() const;
    float TargetScale() const;

    void SetChest(const ChestPoolItem& row);
    void SetRewards(std::vector<ItemCount> rewards) { m_rewards = std::move(rewards); }
    void SetClaimAction(std::function<void()> onClaim) { m_claimAction = std::move(onClaim); }
    // The chest picture at `fromPos` (world) with uniform `scale`.
    void PlaceChest(const engine::Vector3& fromPos, float scale);

    void Show() override;
    void OpenChest();
    void Update() override;

    int OpenPhase() const { return m_phase; }
    const std::optional<std::vector<ItemCount>>& Rewards() const { return m_rewards; }
    const std::vector<engine::Ref<UIItemCount>>& ShowItems() const { return m_showItems; }
    engine::GameObject* ChestObject() const { return m_chestObj.Get(); }
    engine::AnimationPlayer* ChestAnimation() const { return m_chestAnim.Get(); }

    const char* TypeName() const override { return "OpenChestPage"; }

private:
    static OpenChestPage* Create();
    void Arrived();
    void DealRewards(const engine::Vector3& origin, bool withChest);
    void SwapText(enLanguage key, float wait, int phaseAfter);
    engine::Vector3 ToLocal(const engine::Vector3& world) const;

    std::optional<ChestPoolItem> m_row;
    std::function<void()> m_claimAction;
    std::optional<std::vector<ItemCount>> m_rewards;
    int m_phase = Appearing;
    std::vector<engine::Ref<UIItemCount>> m_showItems;
    bool m_isJump = false;
    bool m_shown = false;
    engine::Ref<engine::GameObject> m_chestObj;
    engine::Ref<engine::AnimationPlayer> m_chestAnim;
    float m_startScale = 1.f;
};
