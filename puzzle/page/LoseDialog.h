// The plain dialog after a lost level (template "LevelLoseDialog"): Retry plays the level again, Skip
// pays coins to move on to the next one. The game page's own loss shows the message box "LoseDialog";
// this one stays for templates and buttons that offer the paid skip.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIDialog.h"

class LoseDialog : public UIDialog {
public:
    static constexpr float NextGameDelay = 0.2f;

    // ---- template-set ----
    engine::Ref<engine::Button> m_retryBtn;
    engine::Ref<engine::Text> m_retryText;
    engine::Ref<engine::Button> m_nextWithCostBtn;
    engine::Ref<engine::Text> m_nextWithCostText;  // the button's caption
    engine::Ref<engine::Text> m_costText;          // the price on the button
    engine::Ref<engine::Text> m_messageText;

    int m_area = 0;
    int m_level = 0;
    int m_nextCost = 0;

    // The title shows the level.
    void SetLevel(int area, int level);
    // The price of the skip, shown on its button.
    void SetNextLevelCost(int cost);
    // Click sound, NewGame(0, level), close.
    void On_ClickRetry();
    // Takes the price from the profile's coins and saves, raises ProfileChange and, 0.2 s later,
    // NextGame(area, level), then closes. Too few coins: the no-coins tip, nothing is taken. The skip
    // is paid once, however often it is pressed.
    void On_ClickNextWithCost();

    bool Paid() const { return m_paid; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "LoseDialog"; }

private:
    int m_retryListener = 0;
    int m_nextListener = 0;
    bool m_paid = false;
};
