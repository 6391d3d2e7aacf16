/*
 * Pans and zooms an orthographic camera from gesture callbacks that stay registered while the
 * component is enabled. The swipe handlers share mIsDrag and mLastInput, so a move counts only
 * after an accepted start. Pinches write the size at once, while resets and stepwise zooms go
 * through the tween in SetCameraSize. Init must run before panning, because the pan limits start
 * at 0 and would pull the view toward the origin.
 */
#include "puzzle/CameraHandler.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "shell/EventBus.h"

#include <algorithm>

using namespace engine;

// Statics outlive the component, so values set for one level stay until they are overwritten or
// reset here.
void CameraHandler::ResetStatics() {
    InputStop = false;
    mMinCameraSize = 5.f;
    mMaxCameraSize = 10.f;
}

// Looks the camera up on first use and again if the reference has gone empty, so callers need not
// wait for Awake; null when the object has no camera.
Camera* CameraHandler::Cam() {
    if (!cam) cam = Ref<Camera>(GetComponent<Camera>());
    return cam.Get();
}

void CameraHandler::Awake() { Cam(); }

void CameraHandler::OnEnable() { SetGestureInput(true); }

void CameraHandler::OnDisable() { SetGestureInput(false); }

void CameraHandler::SetGestureInput(bool on) {
    GestureRecognizer& g = Input::Gestures();
    // Off first, so a second subscription never doubles the handlers.
    if (m_subscribed) {
        g.On(GestureType::SimpleTap).Remove(this, &CameraHandler::OnSimpleTap);
        g.On(GestureType::SwipeStart).Remove(this, &CameraHandler::OnDragStart);
        g.On(GestureType::SwipeMove).Remove(this, &CameraHandler::OnDrag);
        g.On(GestureType::SwipeEnd).Remove(this, &CameraHandler::OnDragEnd);
        g.On(GestureType::PinchIn).Remove(this, &CameraHandler::OnPinchIn);
        g.On(GestureType::PinchOut).Remove(this, &CameraHandler::OnPinchOut);
        g.On(GestureType::TwistEnd).Remove(this, &CameraHandler::OnPinchEnd);
        m_subscribed = false;
    }
    if (!on) return;
    g.On(GestureType::SimpleTap).Add(this, &CameraHandler::OnSimpleTap);
    g.On(GestureType::SwipeStart).Add(this, &CameraHandler::OnDragStart);
    g.On(GestureType::SwipeMove).Add(this, &CameraHandler::OnDrag);
    g.On(GestureType::SwipeEnd).Add(this, &CameraHandler::OnDragEnd);
    g.On(GestureType::PinchIn).Add(this, &CameraHandler::OnPinchIn);
    g.On(GestureType::PinchOut).Add(this, &CameraHandler::OnPinchOut);
    g.On(GestureType::TwistEnd).Add(this, &CameraHandler::OnPinchEnd);
    m_subscribed = true;
}

// A marker that is not set leaves its two limits as they were.
void CameraHandler::Init() {
    if (GameObject* lt = mLeftTop.Get()) {
        mLeft = lt->transform().position().x;
        mTop = lt->transform().position().y;
    }
    if (GameObject* rb = mRightBottom.Get()) {
        mRight = rb->transform().position().x;
        mBottom = rb->transform().position().y;
    }
}

float CameraHandler::ScreenFit() {
    constexpr float kDesignRatio = 1080.f / 1920.f;
    // Without a valid screen size there is no ratio to divide by, so sizes stay unscaled.
    if (Screen::width() <= 0 || Screen::height() <= 0) return 1.f;
    const float ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // A 1080 x 2400 screen has ratio 0.45, and 0.5625 / 0.45 widens the size by 1.25.
    return ratio < kDesignRatio ? kDesignRatio / ratio : 1.f;
}

void CameraHandler::ReSetCamera(float size) {
    mLastInput = Vector2(0.f);
    // Ends a move still running on the transform, which would otherwise compete with the new one
    // for the position.
    DOTween::Kill(transform());
    transform().DOMove(m_resetPosition, ResetDuration);
    SetCameraSize(size * ScreenFit());
}

// Starts a zoom over ResetDuration and returns at once; the result tells whether the target
// differs from the size at the call, not whether the zoom has finished. The size is not clamped
// here.
bool CameraHandler::SetCameraSize(float size) {
    Camera* c = Cam();
    if (!c) return false;
    const float current = c->orthographicSize();
    // Only one size tween may run, or two would write different sizes in the same frame.
    m_sizeTween.Kill();
    // The tween can outlive the camera, so its callbacks hold a Ref and check it on each step.
    Ref<Camera> ref(c);
    m_sizeTween = DOTween::To([ref] { return ref ? ref->orthographicSize() : 1.f; },
                              [ref](float v) {
                                  if (ref && v > 0.f) ref->SetOrthographicSize(v);
                              },
                              size, ResetDuration)
                      .SetTarget(*c);
    return size != current;
}

bool CameraHandler::ChangeSize(float delta) {
    Camera* c = Cam();
    if (!c) return false;
    const float current = c->orthographicSize();
    const float fit = ScreenFit();
    // Step and limits are scaled alike: with fit 1.25, limits 5 and 10 become 6.25 and 12.5, and a
    // delta of 1 moves the size by 1.25.
    const float target = std::clamp(current + delta * fit, mMinCameraSize * fit, mMaxCameraSize * fit);
    SetCameraSize(target);
    return target != current;
}

void CameraHandler::MoreSize() {
    if (Camera* c = Cam()) SetCameraSize(c->orthographicSize() - 2.f * ScreenFit());
}

bool CameraHandler::IsClickUI() {
    if (Input::touchCount() != 1) return false;
    const Touch t = Input::GetTouch(0);
    return t.phase == TouchPhase::Began && Input::IsPointerClaimed(t.fingerId);
}

void CameraHandler::OnSimpleTap(const Gesture& gesture) {
    if (InputStop) return;
    EventBus::CameraClick.Invoke(Vector3(gesture.position.x, gesture.position.y, 0.f));
}

void CameraHandler::OnDragStart(const Gesture& gesture) {
    // A swipe that starts during a pinch is ignored, so the view does not pan while zooming.
    if (mIsPinch) return;
    mIsDrag = true;
    mLastInput = gesture.position;
}

void CameraHandler::OnDrag(const Gesture& gesture) {
    if (!mIsDrag) return;
    // Last minus current moves the camera against the finger, so the board follows it: 100 pixels
    // to the right shift the camera 0.5 units left.
    const Vector2 delta = (mLastInput - gesture.position) * DragUnitsPerPixel;
    mLastInput = gesture.position;
    Transform& t = transform();
    Vector3 p = t.position();
    p.x += delta.x;
    p.y += delta.y;
    // The min and max pairs let the markers stand in either order, as std::clamp needs its low
    // bound first.
    const Vector3 clamped(std::clamp(p.x, std::min(mLeft, mRight), std::max(mLeft, mRight)),
                          std::clamp(p.y, std::min(mBottom, mTop), std::max(mBottom, mTop)), p.z);
    // Inside the limits clamped equals p and nothing is pulled; 1 unit beyond them leaves 0.2
    // after this move.
    t.SetPosition(p + (clamped - p) * PullBack);
}

void CameraHandler::OnDragEnd(const Gesture&) { mIsDrag = false; }

void CameraHandler::OnPinchIn(const Gesture& gesture) {
    mIsPinch = true;
    Camera* c = Cam();
    if (!c) return;
    // Pinching in only enlarges the size, so only the upper limit is checked; a deltaPinch of 50
    // adds 0.5.
    c->SetOrthographicSize(
        std::min(c->orthographicSize() + gesture.deltaPinch * PinchUnitsPerPixel, mMaxCameraSize * ScreenFit()));
}

void CameraHandler::OnPinchOut(const Gesture& gesture) {
    mIsPinch = true;
    Camera* c = Cam();
    if (!c) return;
    c->SetOrthographicSize(
        std::max(c->orthographicSize() - gesture.deltaPinch * PinchUnitsPerPixel, mMinCameraSize * ScreenFit()));
}

void CameraHandler::OnPinchEnd(const Gesture&) { mIsPinch = false; }
