// The loading scene's boot object: brings GlobalStatus up (which makes it) and starts the initialisation.
#pragma once

#include "engine/core/Component.h"

class SingletonBoot : public engine::Component {
public:
    void Awake() override;
    const char* TypeName() const override { return "SingletonBoot"; }
};
