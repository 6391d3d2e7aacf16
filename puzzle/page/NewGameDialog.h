// The level start dialog (template "NewGameDialog"): the level in the title, what to do on the first
// levels, and from level 14 on the win streak: a pot that fills with each win in a row, up to three,
// with a gift for the full pot. The tip button explains the streak ("NewGameTipsDialog").
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

#include <functional>
#include <string>
#include <vector>

class NewGameDialog : public UIDialog {
public:
    static constexpr int TargetViewLastLevel = 13;  // up to here the target, above it the win streak
    static constexpr int StreakMax = 3;
    static constexpr float StreakStepWidth = 212.f;  // the bar grows this much per win
    static constexpr float GuideFadeSeconds = 0.5f;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_target;     // the target view
    engine::Ref<engine::GameObject> m_sendGift;   // the win-streak view, with the gift
    engine::Ref<engine::RectTransform> m_progress;      // the bar for one or two wins
    engine::Ref<engine::GameObject> m_progressFull;     // the bar for three
    engine::Ref<engine::Image> m_potImg;
    std::vector<std::string> m_potSprites;  // pictures for 0 to 3 wins, names under Sprite/
    engine::Ref<engine::Text> m_winCountText;
    engine::Ref<engine::GameObject> m_guidePage;  // optional first-time hint over the dialog
    engine::Ref<engine::Button> m_playBtn;
    engine::Ref<engine::Text> m_playText;
    engine::Ref<engine::Button> m_tipBtn;
    engine::Ref<engine::Button> m_guideBtn;  // the guide page's own press area
    engine::Ref<engine::Text> m_targetText;
    engine::Ref<engine::Text> m_streakText;

    int m_level = 0;
    std::string m_gameScene;  // leaving the dialog on this scene goes back to the main scene
    bool m_canTouch = true;
    std::function<void()> m_playAction;

    // Stores both; the title reads "Level 14".
    void SetLevel(int level, const std::string& gameScene);
    void On_ClickPlay();
    // Pops up the message box "NewGameTipsDialog" about the win streak.
    void On_ClickTip();
    // Fades the guide page out (0.5 s) and hides it; once.
    void On_ClickGuideMask();
    // On the game scene: clears the picture cache and loads the main scene; elsewhere closes.
    void Close() override;

    // The target view up to level 13, above it the win streak for `winCount` wins in a row (at most
    // three count). Start shows them for the stored streak ("GameWinCount") unless they were shown.
    void ShowViews(int winCount);
    // Wins shown (0 to 3).
    int ShownWins() const { return m_shownWins; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "NewGameDialog"; }

private:
    int m_shownWins = 0;
    bool m_viewsShown = false;
    int m_playListener = 0;
    int m_tipListener = 0;
    int m_guideListener = 0;
};
