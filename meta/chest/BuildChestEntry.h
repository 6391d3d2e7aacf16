// The building under way, on the hub: a slider of its parts built, "{0} / {1}", and a tip with how
// many of the next parts the stars to spend can pay for (hidden when none). The building and its parts
// come from the building table and the stars spent so far (see BuildTable): there is no building screen
// in this game, so the entry shows where the stars spent have got to in the table. It refreshes when
// build mode ends, and stars fly in with the star flight.
#pragma once

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "meta/chest/BuildTable.h"
#include "ui/CounterChestEntry.h"

class BuildChestEntry : public CounterChestEntry {
public:
    // ---- template-set ----
    engine::Ref<engine::Slider> m_slider;
    engine::Ref<engine::Text> m_progressText;
    engine::Ref<engine::Text> m_tipText;
    engine::Ref<engine::GameObject> m_tipRoot;  // the tip's badge; the text's object when not set

    BuildTable::Progress CurrentBuild() const;
    int GetCurrentCount() const override;
    int GetFullCount() const override;
    // Slider, count and tip.
    void RefreshDisplay() override;
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    const char* TypeName() const override { return "BuildChestEntry"; }

private:
    void On_BuildMode(bool on);
    void StopBuildListening();
    bool m_buildListening = false;
};
