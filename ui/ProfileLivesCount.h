// The lives widget: the heart with the number of lives in it, and beside it the time to the next life
// ("12:05") or "FULL". It follows the profile (EventBus::ProfileChange) and the lives clock
// (EventBus::LifeUpdate, every second while lives are below full). A negative life count is unlimited
// lives: the heart turns into its unlimited picture and the number goes.
//
// While a heart is on its way to the widget (LifeCounterEntry) every lives widget is paused, so the
// number changes only when the heart lands: SetPause(true) before the flight, and the landing releases
// it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <functional>
#include <string>

class ProfileLivesCount : public engine::Component {
public:
    static constexpr const char* FullText = "FULL";
    static constexpr const char* LifeSprite = "Sprite/ui2/life1";
    static constexpr const char* UnlimitedSprite = "Sprite/ui2/life4";
    static constexpr int RefillCost = 100;

    // ---- template-set ----
    engine::Ref<engine::Image> m_lifeIcon;
    engine::Ref<engine::Text> m_lifeText;
    engine::Ref<engine::Text> m_statusText;

    // Holds or releases every lives widget; a release refreshes them.
    static void SetPause(bool isPause);
    static bool IsPaused() { return s_pause; }
    // "mm:ss" below an hour (minutes may pass 59 only from an hour on, where it becomes "hh:mm:ss").
    static std::string ClockText(int64_t seconds);
    // Opens the lives refill dialog with its price in coins. By default the page "GetMoreLivesDialog";
    // the dialog's owner may take it over.
    using RefillOpener = std::function<void(int cost)>;
    static void SetRefillOpener(RefillOpener opener);

    void Refresh();
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void On_ProfileChange();
    void On_LifeUpdate(int life, int seconds);
    // The tap: with full or unlimited lives a tip says so, otherwise the refill dialog opens.
    void On_ClickMe();
    const char* TypeName() const override { return "ProfileLivesCount"; }

private:
    void ShowLife(int life);
    void ShowStatus(int life, int seconds);
    void StopListening();

    static inline bool s_pause = false;
    engine::Ref<engine::Component> m_button;
    int m_clickId = 0;
    bool m_listening = false;
};
