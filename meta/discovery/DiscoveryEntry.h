// The discovery book's entry on the hub: its dot shows while found items wait with their coins; a tap
// opens the book; newly found items are first presented on the showcase page and fly into the entry.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/CounterChestEntry.h"

#include <functional>

class DiscoveryEntry : public CounterChestEntry {
public:
    // ---- template-set ----
    engine::Ref<engine::GameObject> m_tipObj;  // the dot
    engine::Ref<engine::Button> m_entryButton;  // the entry's own button: opens the book

    void Awake() override;
    void OnDestroy() override;

    void RefreshDisplay() override;
    bool CheckPopup() override;
    void Popup(std::function<void()> callback) override;
    void On_Click() override;

    const char* TypeName() const override { return "DiscoveryEntry"; }

protected:
    void OpenChestPopup(std::function<void()> callback) override {
        if (callback) callback();
    }
    void QuietClaim() override {}

private:
    int m_clickId = 0;
};
