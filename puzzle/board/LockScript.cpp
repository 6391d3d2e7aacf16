/*
 * Puts a lock on one pin and takes it off again. SetDisplay picks the pin by index, stops its taps
 * and marks it locked in the stage's element rules. After that the lock reacts to two EventBus
 * events, which Awake subscribes to and OnDestroy drops; m_listening keeps the two paired.
 */
#include "puzzle/board/LockScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"
#include "shell/EventBus.h"

using namespace engine;

void LockScript::Awake() {
    if (!GetComponent<Collider>()) {
        auto& box = gameObject().AddComponent<BoxCollider>();
        box.SetSize({m_colliderSize, m_colliderSize, 2.f});
    }
    if (m_listening) return;
    EventBus::UnPin.Add(this, &LockScript::On_UnPin);
    EventBus::ClickStageObj.Add(this, &LockScript::On_ClickStageObj);
    m_listening = true;
}

void LockScript::OnDestroy() {
    if (!m_listening) return;
    EventBus::UnPin.Remove(this, &LockScript::On_UnPin);
    EventBus::ClickStageObj.Remove(this, &LockScript::On_ClickStageObj);
    m_listening = false;
}

void LockScript::SetDisplay(const ElementData& data, StageScript& stage) {
    const int32_t* index = data.PinIndex();
    PointControlScript* pin = index ? FindPin(stage, *index) : nullptr;
    if (!pin) {
        // Inert: no pin is locked, no UnPin is ours, and it catches no taps meant for the board.
        if (auto* own = GetComponent<Collider>()) own->SetEnabled(false);
        return;
    }
    mPoint = Ref<PointControlScript>(*pin);
    SetPinTappable(pin, false);
    stage.ElementRules().SetLocked(pin->mPointIndex, true);
    Appear(pin->transform().position());
}

ElementData LockScript::GetData() {
    // Saves the pin nearest to where the lock now stands, not mPoint, so a lock that was moved is
    // stored under its new pin. Without a stage or a pin the index is 0.
    ElementData data;
    data.mElementID = ElementId::Lock;
    StageScript* stage = StageScript::Instance();
    PointControlScript* pin = stage ? NearestPin(*stage, transform().position()) : nullptr;
    data.mElementData = static_cast<int32_t>(pin ? pin->mPointIndex : 0);
    return data;
}

void LockScript::RemoveLock() {
    m_shaking = false;
    Vanish();
}

void LockScript::OpenByKey() {
    PointControlScript* pin = mPoint.Get();
    StageScript* stage = StageScript::Instance();
    // RemoveLock just plays the exit, so the rules and the pin's taps must be freed here first.
    if (pin && stage) stage->ElementRules().SetLocked(pin->mPointIndex, false);
    SetPinTappable(pin, true);
    RemoveLock();
}

void LockScript::On_UnPin(Component* pin) {
    // UnPin is raised for other pins too, hence the comparison. No taps are given back: the pin
    // disables its collider before it raises the event.
    if (!pin || !mPoint || pin != mPoint.Get()) return;
    RemoveLock();
}

void LockScript::On_ClickStageObj(Component* obj) {
    if (!obj || &obj->gameObject() != &gameObject() || isAppearAndDisAnimation) return;
    Transform& t = transform();
    DOTween::Kill(t);
    // A second tap during a shake starts again from upright, not from a tilted pose.
    t.SetLocalRotation(glm::identity<Quaternion>());
    m_shaking = true;
    t.DOShakeRotation(ShakeDuration, Vector3(0.f, 0.f, ShakeDegrees), ShakeVibrato, ShakeRandomness, true)
        .OnComplete([this] { m_shaking = false; });
}
