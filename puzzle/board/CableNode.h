// One body of a ring's cable on its own scene node: a disc the band rolls around (radius > 0, made by
// a pin for each ring it holds) or a middle point it passes through (radius 0, made by the ring).
// The cable reads the node's world position and rotation; its parent and pose are the owner's to move.
#pragma once

#include "engine/cable/CableShape.h"
#include "engine/core/Component.h"

class CableNode : public engine::Component {
public:
    float radius = 0.f;

    bool IsDisc() const { return radius > 0.f; }
    engine::CableBody Body() const;

    const char* TypeName() const override { return "CableNode"; }
};
