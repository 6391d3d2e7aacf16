// The lives refill dialog (template "GetMoreLivesDialog"), opened with its price by the hub's play button
// when no life is left and by the lives counter below full: the lives with the time to the next one,
// the coin counter sliding in at the top, a refill for coins and a rewarded video for free.
//
// Refill pays the price and sets five lives (too few coins say so and change nothing). The video grants
// five lives when it was watched (EVENT_GLOBAL_AD_WATCHED: the reward, or a close after more than 20
// seconds); one closed early (EVENT_GLOBAL_AD_CLOSED) grants nothing, and the dialog stays for another
// try. The watch button shows only while a rewarded video is ready, and follows the ads as they load.
#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/EventElement.h"
#include "ui/UIDialog.h"

class GetMoreLivesDialog : public UIDialog {
public:
    static constexpr int DefaultCost = 100;
    static constexpr int FullLives = 5;
    // The coin counter slides in from this far left of its place (half the reference screen).
    static constexpr float CoinSlide = 520.f;
    static constexpr float CoinSlideSeconds = 0.3f;

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_coin;   // the coin counter
    engine::Ref<engine::Text> m_lifeCount;
    engine::Ref<engine::Text> m_time;
    engine::Ref<engine::Text> m_coinCount;    // the price
    engine::Ref<engine::GameObject> m_useFreeLives;
    engine::Ref<engine::GameObject> m_freeLives;
    engine::Ref<engine::Button> m_refill;
    engine::Ref<engine::Button> m_watchAd;
    engine::Ref<engine::Text> m_refillText;
    engine::Ref<engine::Text> m_watchText;
    int m_needCoin = DefaultCost;

    // Opens the dialog from its template and pops it up with the price; null without the template.
    static GetMoreLivesDialog* Open(int coins);

    void SetCost(int coins);
    void Show() override;
    using UIDialog::Show;
    void OnClickRefill();
    void On_ClickWatchAd();
    void On_ClickX() override;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "GetMoreLivesDialog"; }

private:
    void RefreshTexts();
    void RefreshWatchButton();
    void OnGlobalAd(int id);
    void GrantLives();
    void Unsubscribe();

    EventElement::Handle m_adHandler;
    int m_refillListener = 0;
    int m_watchListener = 0;
    float m_coinHomeX = 0.f;
    bool m_coinHomeKnown = false;
    bool m_granted = false;
};
