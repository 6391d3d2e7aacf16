// The star match's entry on the hub (template "Entry/StarMatchEntry"): hidden until the feature opens,
// a warning while the player has no match, the count-down of the running match, a "get" marker once
// its prize waits. Tapping it opens the ranking, or the introduction to start one, or the offline view.
//
// The first time the player reaches the feature the hub pops the introduction up by itself; a player
// without a display name picks one first.
#pragma once

#include "engine/ui/Button.h"
#include "ui/ChestEntry.h"

#include <functional>
#include <string>

class StarMatchEntry : public ChestEntry {
public:
    // ---- template-set ----
    engine::Ref<engine::GameObject> m_getObj;
    engine::Ref<engine::GameObject> m_warningObj;
    engine::Ref<engine::Button> m_button;

    // The preference that records the introduction was shown: the player id + "StarMatch".
    static std::string PopupPreferenceKey();
    // The feature is open from this level of the profile.
    static bool IsOpen();

    void RefreshDisplay() override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    void On_Click() override;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "StarMatchEntry"; }

private:
    // Marks the introduction shown and pops it up; its closing runs the callback.
    void StartPopup(std::function<void()> callback);
    int m_clickListener = 0;
};
