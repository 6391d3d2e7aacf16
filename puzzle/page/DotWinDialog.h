// The dialog after a won level (template "WinDialog"). It celebrates: the title pops in part by part
// (a Simplified Chinese variant of its own), the "completed" caption follows, and a star drops onto
// the panel with a burst. It shows the way to the next new board element: a bar from the start level
// of the last element to that of the next one, with the next element's picture, which beats when the
// bar is full. Next pays the reward visibly: up to ten coins fly from the button to the coin counter,
// which counts up when the first lands, and half a second after the last lands the next level starts.
//
// The coins fly on the application-wide runner, so a coin in the air outlives the dialog; one whose
// object is gone when its turn comes warns and is skipped. The game page has already stored the next
// level and the coins before this opens.
#pragma once

#include "engine/core/Coroutine.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <functional>
#include <memory>
#include <string>

class ProfileAssetCount;

class DotWinDialog : public UIDialog {
public:
    static constexpr const char* kModule = "DotWinDialog";
    static constexpr const char* CoinTemplate = "Animation/Coin";
    static constexpr const char* CoinClip = "Coin";
    static constexpr int MaxFlyingCoins = 10;
    static constexpr float CoinInterval = 0.1f;
    static constexpr float CoinFlight = 1.5f;
    static constexpr float NextLevelDelay = 0.5f;
    // The scene the levels were started from (the hub): a won level goes back there once the coins have
    // landed. Empty: the next level starts here.
    static inline std::string ReturnScene;
    static constexpr float ProgressDelay = 1.5f;
    static constexpr float ProgressTime = 0.5f;
    static constexpr int NoNextElementStart = 100;

    // ---- scene-set ----
    engine::Ref<engine::GameObject> m_titleObj;     // the title, a row of parts
    engine::Ref<engine::GameObject> m_titleCNObj;   // the same for Simplified Chinese
    engine::Ref<engine::GameObject> m_txtCompletedObj;
    engine::Ref<engine::GameObject> m_starObj;
    engine::Ref<engine::GameObject> m_hitEffectObj;   // the burst where the star lands
    engine::Ref<engine::GameObject> m_starEffectObj;  // the shine that stays around it
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Slider> m_nextSlider;
    engine::Ref<engine::Image> m_nextImg;
    engine::Ref<engine::AspectRatioFitter> m_fitter;
    engine::Ref<engine::Text> m_nextText;
    engine::Ref<engine::Text> m_rewardCoinText;
    engine::Ref<engine::Button> m_nextBtn;
    engine::Ref<ProfileAssetCount> m_coinAssetCount;  // where the coins land; hidden until Next
    engine::Ref<engine::GameObject> m_nextElementObj;
    engine::Ref<engine::Transform> m_coinTarget;      // the point they fly to; the counter when not set

    // ---- state ----
    engine::Ref<engine::GameObject> m_titleParent;  // the title in use
    int m_level = 0;
    int m_coinCount = 0;

    void Init(int level, int coin);
    void Show() override;
    using UIDialog::Show;
    void On_ClickNextLevel();

    // The way to the next element from `level` (the next level to play), from the element table: the
    // greatest start level below it (0 when none) and the smallest at or above it (100 when none; the
    // first row in table order on a tie), with that element's id (-1 when none).
    struct Progress {
        int previousStart = 0;
        int nextStart = NoNextElementStart;
        int nextElementId = -1;
        float Value(int level) const;
    };
    static Progress ProgressFor(int level);

    // Coins still in the air, and those that have landed, since Next.
    int CoinsFlying() const { return m_flying; }
    int CoinsLanded() const { return m_landed; }
    bool NextPressed() const { return m_nextPressed; }
    // The coin objects made for the flight, in their order (some may be gone).
    const std::vector<engine::Ref<engine::GameObject>>& Coins() const { return m_coins; }

    void OnDestroy() override;
    const char* TypeName() const override { return "DotWinDialog"; }

private:
    void FillCnTitle(engine::GameObject& title);
    void AnimateTitle();
    void AnimateStar();
    void AnimateProgress(float value);
    engine::GameObject* MakeCoin(const engine::Vector3& at);
    static engine::Coroutine FlyCoin(engine::Ref<DotWinDialog> dialog, engine::Ref<engine::GameObject> coin,
                                     engine::Ref<engine::Transform> target, engine::Vector3 fallback, int index,
                                     std::shared_ptr<int> remaining);
    void CoinLanded(int index, const engine::Vector3& at);

    int m_nextListener = 0;
    bool m_nextPressed = false;
    int m_flying = 0;
    int m_landed = 0;
    std::vector<engine::Ref<engine::GameObject>> m_coins;
};
