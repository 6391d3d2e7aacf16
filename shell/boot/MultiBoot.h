// The boot scene's only object: fixes the names and ids the rest of the game relies on, then hands
// over to the loading scene.
#pragma once

#include "engine/core/Component.h"

class MultiBoot : public engine::Component {
public:
    static constexpr int MainGameId = 6;
    static constexpr int MainProgressId = 10;

    // The scene names and save ids every start path needs before anything loads or saves: the boot
    // scene sets them here, and a start that skips the boot (straight to a level) calls this itself.
    static void SetUpIds();

    void Awake() override;
    const char* TypeName() const override { return "MultiBoot"; }
};
