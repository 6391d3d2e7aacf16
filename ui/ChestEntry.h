// The base of every feature entry: an icon and a text, refreshed on a language change and, for an
// entry with a count-down, every clock tick. By default it has nothing to animate and no popup.
// A Button on the entry's own object is its button: a tap on it is On_Click.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/IChestEntry.h"

#include <chrono>

class ChestEntry : public engine::Component, public IChestEntry {
public:
    // ---- template-set ----
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_text;
    bool m_timeCountDown = false;  // refreshes on every clock tick

    bool HasPopup() const { return m_hasPopup; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual void Init() { RefreshDisplay(); }
    void RefreshDisplay() override {}
    void ClaimDeltaReward() override {}
    void CheckDeltaAnimation(std::function<void()> callback) override;
    bool CheckPopup() override { return m_hasPopup; }
    void Popup(std::function<void()> callback) override;
    void On_Click() override;

    const char* TypeName() const override { return "ChestEntry"; }

protected:
    bool m_hasPopup = false;

private:
    void OnTick(std::chrono::system_clock::time_point) { RefreshDisplay(); }
    void OnLangChanged() { RefreshDisplay(); }
    void StopListening();
    void OnEntryButton() { On_Click(); }
    bool m_listening = false;
    bool m_ticking = false;
    int m_clickId = 0;
};
