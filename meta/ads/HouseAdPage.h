// The house ad (template "HouseAdPage"): the full-screen ad the local ads layer shows when the game
// asks for a video. It covers everything, says it is an ad, counts down to its reward ("Reward in 12 s",
// then "Reward earned!") with a bar under it, and has a close button from the start: closing before
// the end gives no reward. A tap on the picture counts as a click. It reports to the ads SDK as it goes
// (displayed when it first draws, the reward at the end of the countdown, hidden when it closes), and
// the countdown runs on unscaled time, so a paused game does not hold it.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/ads/AdsSdk.h"
#include "ui/UIPage.h"

class HouseAdPage : public UIPage {
public:
    static constexpr std::string_view TemplateName = "HouseAdPage";
    // The page's canvas draws above every dialog.
    static constexpr int SortingOrder = 500;

    // ---- template-set ----
    engine::Ref<engine::Text> m_badgeText;
    engine::Ref<engine::Text> m_titleText;
    engine::Ref<engine::Text> m_bodyText;
    engine::Ref<engine::Text> m_countdownText;
    engine::Ref<engine::Image> m_progress;  // filled horizontally as the countdown runs
    engine::Ref<engine::Button> m_closeBtn;
    engine::Ref<engine::Button> m_adBtn;    // the picture

    // The ads SDK's presenter: opens the page for the request; false without the template.
    static bool Present(const AdsSdk::ShowRequest& request);
    static HouseAdPage* Current();

    void Begin(const AdsSdk::ShowRequest& request);
    double Remaining() const;
    bool RewardEarned() const { return m_rewarded; }

    void On_ClickClose();
    void On_ClickAd();
    void CancelPage() override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "HouseAdPage"; }

private:
    void RefreshCountdown();
    void ReportHidden();

    AdsSdk::ShowRequest m_request;
    double m_elapsed = 0;
    bool m_displayed = false;
    bool m_rewarded = false;
    bool m_hidden = false;
    int m_closeListener = 0;
    int m_adListener = 0;
    static inline engine::Ref<HouseAdPage> s_current;
};
