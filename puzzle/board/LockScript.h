// A lock on a pin: the pin cannot be tapped while it is there. It goes when its pin loses its last
// ring through other pins, or when a key opens it; a tap on it rattles it.
#pragma once

#include "engine/core/Object.h"
#include "puzzle/board/ElementScript.h"

class LockScript : public ElementScript {
public:
    static constexpr float ShakeDuration = 1.f;
    static constexpr float ShakeDegrees = 10.f;
    static constexpr int ShakeVibrato = 10;
    static constexpr float ShakeRandomness = 180.f;

    engine::Ref<PointControlScript> mPoint;
    // The tap pad over the pin, as wide as the padlock.
    float m_colliderSize = 0.8f;

    void SetDisplay(const ElementData& data, StageScript& stage) override;
    ElementData GetData() override;
    // Takes the lock off the board (it vanishes).
    void RemoveLock();
    // A key opened it: the pin can be tapped again and the lock goes.
    void OpenByKey();
    PointControlScript* Point() const { return mPoint.Get(); }
    bool IsShaking() const { return m_shaking; }

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "LockScript"; }

    void On_UnPin(engine::Component* pin);
    void On_ClickStageObj(engine::Component* obj);

private:
    bool m_listening = false;
    bool m_shaking = false;
};
