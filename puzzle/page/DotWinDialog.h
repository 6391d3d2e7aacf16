// The dialog after a won level (template "WinDialog"): the level, a star, the coin reward and a Next
// button. Next pays the reward visibly: up to ten coins fly from the button to the coin counter, which
// counts up when the first lands, and half a second after the last lands the next level starts.
// The game page has already stored the next level and the coins before this opens.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <functional>

class ProfileAssetCount;

class DotWinDialog : public UIDialog {
public:
    static constexpr int MaxFlyingCoins = 10;
    static constexpr float CoinInterval = 0.1f;
    static constexpr float CoinFlight = 1.5f;
    static constexpr float NextLevelDelay = 0.5f;
    static constexpr const char* CoinSprite = "Sprite/ui2/gold";

    // ---- scene-set ----
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Text> m_rewardCoinText;
    engine::Ref<engine::Text> m_txtCompletedObj;  // optional caption under the title
    engine::Ref<engine::GameObject> m_starObj;    // optional picture that pops in
    engine::Ref<engine::Button> m_nextBtn;
    engine::Ref<ProfileAssetCount> m_coinAssetCount;  // where the coins land; hidden until Next
    engine::Ref<engine::Transform> m_coinTarget;      // the point they fly to; the counter when not set

    // ---- state ----
    int m_level = 0;
    int m_coinCount = 0;

    void Init(int level, int coin);
    void Show() override;
    using UIDialog::Show;
    void On_ClickNextLevel();

    // Coins still in the air, and those that have landed, since Next.
    int CoinsFlying() const { return m_flying; }
    int CoinsLanded() const { return m_landed; }
    bool NextPressed() const { return m_nextPressed; }

    void OnDestroy() override;
    const char* TypeName() const override { return "DotWinDialog"; }

private:
    void FlyCoin(int index, int count, engine::Vector3 from, engine::Vector3 to);
    void CoinLanded(int index, int count);

    int m_nextListener = 0;
    bool m_nextPressed = false;
    int m_flying = 0;
    int m_landed = 0;
};
