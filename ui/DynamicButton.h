// The press effect of a button: while a pointer is down on it the target shrinks to the pressed scale,
// and it springs back to the scale it had at start when the pointer comes up.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

class DynamicButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ref<engine::Transform> m_target;  // the transform that scales; this object's when not set
    engine::Vector3 m_pressedScale{0.9f, 0.9f, 0.9f};

    const engine::Vector3& InitialScale() const { return m_initialScale; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    const char* TypeName() const override { return "DynamicButton"; }

private:
    engine::Transform& Target();
    engine::Vector3 m_initialScale{1.f};
    bool m_started = false;
};
