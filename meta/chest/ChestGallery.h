// The chests over the UI gallery (`knotwell --gallery`): O opens the level chest from the upper left
// as the hub would, R the reward page with four rewards, E a row of the hub's chest entries (the level
// chest earned, the star chest half full, the star total), their flights coming in.
#pragma once

#include "engine/core/Component.h"

class ChestGalleryKeys : public engine::Component {
public:
    void Awake() override;
    void Update() override;
    static void OpenChest();
    static void OpenRewards();
    static void ShowEntries();
    const char* TypeName() const override { return "ChestGalleryKeys"; }
};
