// The platform's back key (Escape on a desktop) cancels the topmost page. Put one on a persistent
// object (the boot object does); a focused input field takes the key first, to end the editing.
#pragma once

#include "engine/core/Component.h"

class UIBackKey : public engine::Component {
public:
    void Update() override;

    const char* TypeName() const override { return "UIBackKey"; }
};
