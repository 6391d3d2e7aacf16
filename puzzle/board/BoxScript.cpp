/*
 * Runs a lidded box from board events, once SetDisplay() has tied it to a pin and closed the lid.
 * OpenLid() and CloseLid() each update the flag, the stage's rules, the lid's tween and the pin's
 * tappability together, so a change to one of these belongs in both methods. When the box's own
 * pin leaves the board, the box vanishes and ignores further events.
 */
#include "puzzle/board/BoxScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <string>

using namespace engine;

void BoxScript::Awake() {
    if (Transform* lid = transform().Find("gaizi")) mLidObj = Ref<GameObject>(lid->gameObject());
    // Guards against subscribing twice, which would run each handler twice per event and flip the
    // lid twice.
    if (m_listening) return;
    EventBus::ClickPin.Add(this, &BoxScript::On_ClickPin);
    EventBus::UnPin.Add(this, &BoxScript::On_UnPin);
    m_listening = true;
}

void BoxScript::OnDestroy() {
    if (!m_listening) return;
    EventBus::ClickPin.Remove(this, &BoxScript::On_ClickPin);
    EventBus::UnPin.Remove(this, &BoxScript::On_UnPin);
    m_listening = false;
}

void BoxScript::SetDisplay(const ElementData& data, StageScript& stage) {
    const int32_t* index = data.PinIndex();
    PointControlScript* pin = index ? FindPin(stage, *index) : nullptr;
    if (!pin) return;  // inert: nothing covered, no lid flips
    mPoint = Ref<PointControlScript>(*pin);
    Appear(pin->transform().position());
    CloseLid();
}

ElementData BoxScript::GetData() {
    ElementData data;
    data.mElementID = ElementId::Box;
    StageScript* stage = StageScript::Instance();
    // Looks for the pin nearest to where the box stands now, not the one in mPoint, so the data
    // follows a box that has been moved.
    PointControlScript* pin = stage ? NearestPin(*stage, transform().position()) : nullptr;
    data.mElementData = static_cast<int32_t>(pin ? pin->mPointIndex : 0);
    return data;
}

void BoxScript::MoveLid(float y, float z) {
    GameObject* lid = mLidObj.Get();
    if (!lid) return;
    Transform& t = lid->transform();
    // A flip may come while the last 0.2 s move is still running; without this, two tweens would
    // pull the lid to different places.
    DOTween::Kill(t);
    Vector3 to = t.localPosition();
    to.y = y;
    to.z = z;
    t.DOLocalMove(to, LidDuration);
}

void BoxScript::TellRules() const {
    PointControlScript* pin = mPoint.Get();
    StageScript* stage = StageScript::Instance();
    if (pin && stage) stage->ElementRules().SetLid(pin->mPointIndex, m_lidClosed);
}

void BoxScript::CloseLid() {
    m_lidClosed = true;
    TellRules();
    MoveLid(0.f, LidClosedZ);
    SetPinTappable(mPoint.Get(), false);
}

void BoxScript::OpenLid() {
    m_lidClosed = false;
    TellRules();
    MoveLid(LidOpenLift, LidOpenZ);
    SetPinTappable(mPoint.Get(), true);
}

void BoxScript::RemoveLock() {
    // Set before vanishing starts, so that events arriving meanwhile neither move the lid nor
    // remove the box again.
    m_removing = true;
    Vanish();
}

void BoxScript::On_ClickPin() {
    if (!mPoint || m_removing) return;
    // The flag flips on about half of the events, but the lid's state is applied on each one.
    // After SetDisplay() the flag is false with the lid closed, so a first draw of 0.3 opens the
    // lid and one of 0.8 keeps it closed.
    if (Random::value() > 0.5f) mIsOpening = !mIsOpening;
    if (mIsOpening) {
        CloseLid();
    } else {
        OpenLid();
    }
    DebugLog::Log("pin " + std::to_string(mPoint->mPointIndex) + ": lid " + (m_lidClosed ? "closed" : "open"), "BoxScript");
}

void BoxScript::On_UnPin(Component* pin) {
    // The event can name any pin, so the box compares it with its own.
    if (!pin || !mPoint || pin != mPoint.Get() || m_removing) return;
    RemoveLock();
}
