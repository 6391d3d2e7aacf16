// Put on an object whose animation plays once: when a state of its animation starts, the object is
// destroyed once the state has run its length. SpinAnimation reports each turn it starts here.
#pragma once

#include "engine/core/Component.h"

class AnimationAutoDestroy : public engine::Component {
public:
    // The animation hook: a state of `length` seconds starts now.
    void OnStateEnter(float length);
    bool IsScheduled() const { return m_scheduled; }
    const char* TypeName() const override { return "AnimationAutoDestroy"; }

private:
    bool m_scheduled = false;
};
