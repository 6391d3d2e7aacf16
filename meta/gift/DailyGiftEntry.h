// The daily gift entry on the hub: from the opening level on, a marker while today's chest waits and
// the time left until the next one when it was collected. A tap opens the gift dialog; at the opening
// level the dialog pops up once by itself.
#pragma once

#include "ui/ChestEntry.h"

class DailyGiftEntry : public ChestEntry {
public:
    static constexpr const char* TemplateName = "Entry/DailyGiftEntry";

    // ---- template-set ----
    engine::Ref<engine::GameObject> m_getMarker;
    engine::Ref<engine::GameObject> m_tip;

    void Awake() override;
    void Init() override;
    void RefreshDisplay() override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    void On_Click() override;
    const char* TypeName() const override { return "DailyGiftEntry"; }

    // Pops up the gift dialog; `onClose` when it closes.
    static void OpenDialog(std::function<void()> onClose);
};
