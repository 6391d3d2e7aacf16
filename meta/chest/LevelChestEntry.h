// The level chest on the hub: fills one step per level and opens every ten levels (chest 1). A tap
// says which level opens the next chest; a level flight is a floating "Level +1" that slides onto the
// entry and fills the bar.
#pragma once

#include "engine/core/Object.h"
#include "ui/CounterChestEntry.h"
#include "ui/MessageBox.h"

class LevelChestEntry : public CounterChestEntry {
public:
    static constexpr int FullCount = 10;
    static constexpr const char* TextTemplate = "AnimText";  // UI/1080/AnimText
    // How far the floating text starts left of the entry and how far it slides in, in canvas units.
    static constexpr float TextStart = 150.f;
    static constexpr float TextSlide = 50.f;

    // The floating text of the last flight, for whoever watches it.
    engine::Ref<engine::GameObject> m_lastText;

    // The level that opens the next chest: the next multiple of ten above `level`.
    static int NextChestLevel(int level) { return level / 10 * 10 + 10; }
    // The "LevelChestDialog" box for a player on `level`; null (logged) without the template.
    static MessageBox* ShowDialog(int level);

    int GetCurrentCount() const override;
    int GetFullCount() const override { return FullCount; }
    void RefreshDisplay() override;
    void On_Click() override;
    void FlyAward(int count, const engine::Vector3& fromPos, std::function<void()> callback) override;

    const char* TypeName() const override { return "LevelChestEntry"; }
};
