/*
 * Turns gestures into camera moves and gives each level its starting view. ReSetCamera asks
 * FrameNow for a view that fits the board into the free part of the screen, and falls back to the
 * fixed start position when it gets none. LateUpdate then watches the screen and that free area
 * and calls Reframe when they change. Resets and button zooms run as tweens, while swipes and
 * pinches write the position or size directly. SetBoard has to come before ReSetCamera, and Init
 * supplies the marker limits that ApplyPanLimits shifts.
 */
#include "puzzle/board/CameraHandler.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "shell/EventBus.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void CameraHandler::ResetStatics() {
    InputStop = false;
    mMinCameraSize = 5.f;
    mMaxCameraSize = 10.f;
    s_framedFit = 0.f;
}

Camera* CameraHandler::Cam() {
    // Looked up again while the reference is empty, so the result can still be null and callers
    // test it.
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
        // This list mirrors the one below. A handler added there but not removed here would stay
        // registered after disabling and run twice after the next enable.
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

void CameraHandler::Init() {
    if (GameObject* lt = mLeftTop.Get()) {
        m_markerLeft = lt->transform().position().x;
        m_markerTop = lt->transform().position().y;
    } else {
        // Without a marker the scene's own limit is the base; it is read before ApplyPanLimits
        // writes to the same field.
        m_markerLeft = mLeft;
        m_markerTop = mTop;
    }
    if (GameObject* rb = mRightBottom.Get()) {
        m_markerRight = rb->transform().position().x;
        m_markerBottom = rb->transform().position().y;
    } else {
        m_markerRight = mRight;
        m_markerBottom = mBottom;
    }
    ApplyPanLimits();
}

void CameraHandler::ApplyPanLimits() {
    // The markers bound the pan around the scene's start position; a framed board starts elsewhere,
    // and the same room goes with it.
    const Vector2 shift = m_framing ? Vector2(m_framing->x - m_resetPosition.x, m_framing->y - m_resetPosition.y)
                                    : Vector2(0.f);
    // Worked out from the marker values each time, so repeated framing does not add up shifts.
    // With a marker at -2, a start x of -0.1274 and a framed x of 0.8726, the shift is 1 and mLeft
    // becomes -1.
    mLeft = m_markerLeft + shift.x;
    mRight = m_markerRight + shift.x;
    mTop = m_markerTop + shift.y;
    mBottom = m_markerBottom + shift.y;
}

float CameraHandler::ScreenFit() {
    // Zero means no board is framed, and the factor then comes from the screen's shape: 1080 x
    // 2400 has a ratio of 0.45, so against 9:16 the view widens by 0.5625 / 0.45 = 1.25.
    if (s_framedFit > 0.f) return s_framedFit;
    constexpr float kDesignRatio = BoardFraming::DesignAspect;
    if (Screen::width() <= 0 || Screen::height() <= 0) return 1.f;
    const float ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    return ratio < kDesignRatio ? kDesignRatio / ratio : 1.f;
}

void CameraHandler::SetBoard(const BoardFraming::Box& bounds) { m_board = bounds; }

void CameraHandler::SetBoardSpace(float bottom, float top) { m_space = std::make_pair(bottom, top); }

std::optional<BoardFraming::Framing> CameraHandler::FrameNow(float levelSize, FramedFor& on) const {
    // `on` stays untouched when an input is missing. The negated comparison also turns away a NaN
    // size.
    if (!m_board || !m_space || Screen::width() <= 0 || Screen::height() <= 0 || !(levelSize > 0.f)) return {};
    on = FramedFor{Screen::width(), Screen::height(), m_space->first, m_space->second};
    BoardFraming::Request request;
    request.screenWidth = static_cast<float>(on.width);
    request.screenHeight = static_cast<float>(on.height);
    request.freeArea = BoardFraming::Box{0.f, on.bottom, request.screenWidth, on.top};
    request.board = *m_board;
    request.levelSize = levelSize;
    return BoardFraming::Frame(request);
}

void CameraHandler::ReSetCamera(float size) {
    mLastInput = Vector2(0.f);
    // Stops moves still running on the camera; otherwise an old and a new tween would both write
    // its position.
    DOTween::Kill(transform());
    m_moveTween.Kill();
    m_levelSize = size;
    m_framing = FrameNow(size, m_framedFor);
    // A level that starts before the page has measured its bar is framed as soon as it has.
    m_frameWhenKnown = !m_framing && m_board;
    if (!m_framing) {
        // Has to be cleared before ScreenFit is called below, which would otherwise return the
        // previous level's factor.
        s_framedFit = 0.f;
        m_moveTween = transform().DOMove(m_resetPosition, ResetDuration);
        SetCameraSize(size * ScreenFit());
        ApplyPanLimits();
        return;
    }
    // Level size 8 framed at 10 gives 1.25, so a zoom limit of 8 becomes 10 as well. The division
    // is sound because FrameNow yields nothing for a size of zero or less.
    s_framedFit = m_framing->size / size;
    m_moveTween = transform().DOMove(Vector3(m_framing->x, m_framing->y, m_resetPosition.z), ResetDuration);
    SetCameraSize(m_framing->size);
    ApplyPanLimits();
}

void CameraHandler::LateUpdate() {
    if (!m_framing) {
        // The level began without a framing, so its whole start is run again now that the free
        // area is known.
        if (m_frameWhenKnown && m_space) ReSetCamera(m_levelSize);
        return;
    }
    const FramedFor now{Screen::width(), Screen::height(), m_space ? m_space->first : 0.f,
                        m_space ? m_space->second : 0.f};
    // Sub-pixel wobble of the bar's layout is no reason to move the board.
    constexpr float kPixelSlack = 0.5f;
    // Compared with the values last framed for, not with the previous frame, so slow drift still
    // counts: 0.3 pixels and then another 0.3 make 0.6, which passes the slack and reframes.
    if (now.width == m_framedFor.width && now.height == m_framedFor.height &&
        std::abs(now.bottom - m_framedFor.bottom) <= kPixelSlack && std::abs(now.top - m_framedFor.top) <= kPixelSlack)
        return;
    Reframe();
}

void CameraHandler::Reframe() {
    Camera* c = Cam();
    const std::optional<BoardFraming::Framing> before = m_framing;
    // Filled apart from m_framedFor, so that a failed framing leaves the old state whole and
    // LateUpdate tries again on the next frame.
    FramedFor on;
    std::optional<BoardFraming::Framing> after = FrameNow(m_levelSize, on);
    if (!c || !before || !after) return;
    m_framedFor = on;
    m_framing = after;
    s_framedFit = after->size / m_levelSize;
    ApplyPanLimits();
    if (m_moveTween.IsActive() || m_sizeTween.IsActive()) {
        // Still on its way to the level's start view: head for the new one instead.
        m_moveTween.Kill();
        m_moveTween = transform().DOMove(Vector3(after->x, after->y, m_resetPosition.z), ResetDuration);
        SetCameraSize(after->size);
        return;
    }
    // Keep what the player did: the zoom as a share of the framed size, the pan as a share of the view.
    const float k = after->size / before->size;
    // If the framed size goes from 10 to 12, k is 1.2: a view zoomed to 5 becomes 6, and a pan of
    // 1 unit off the framed centre becomes 1.2.
    const Vector3 p = transform().position();
    transform().SetPosition(
        Vector3(after->x + (p.x - before->x) * k, after->y + (p.y - before->y) * k, p.z));
    c->SetOrthographicSize(c->orthographicSize() * k);
}

bool CameraHandler::SetCameraSize(float size) {
    Camera* c = Cam();
    if (!c) return false;
    const float current = c->orthographicSize();
    m_sizeTween.Kill();
    // The tween's callbacks hold a reference and test it on every step; if it is empty they read 1
    // and write nothing.
    Ref<Camera> ref(c);
    m_sizeTween = DOTween::To([ref] { return ref ? ref->orthographicSize() : 1.f; },
                              [ref](float v) {
                                  // An orthographic size of zero would collapse the projection, so
                                  // only positive values are written.
                                  if (ref && v > 0.f) ref->SetOrthographicSize(v);
                              },
                              size, ResetDuration)
                      .SetTarget(*c);
    // Tells whether the target differs from the size at the time of the call; the change itself
    // takes ResetDuration.
    return size != current;
}

bool CameraHandler::ChangeSize(float delta) {
    Camera* c = Cam();
    if (!c) return false;
    const float current = c->orthographicSize();
    const float fit = ScreenFit();
    // With limits 8 to 10 and a fit of 1.25 the range is 10 to 12.5, so size 12 with a delta of 1
    // asks for 13.25 and gets 12.5. mMinCameraSize must not exceed mMaxCameraSize, as std::clamp
    // requires. During a running zoom the step starts from the size reached so far.
    const float target = std::clamp(current + delta * fit, mMinCameraSize * fit, mMaxCameraSize * fit);
    SetCameraSize(target);
    // Exact comparison works at a limit because clamp returns the bound itself.
    return target != current;
}

void CameraHandler::MoreSize() {
    // A smaller orthographic size shows less of the board, so this zooms in, by 2.5 at a fit of
    // 1.25.
    if (Camera* c = Cam()) SetCameraSize(c->orthographicSize() - 2.f * ScreenFit());
}

bool CameraHandler::IsClickUI() {
    if (Input::touchCount() != 1) return false;
    const Touch t = Input::GetTouch(0);
    return t.phase == TouchPhase::Began && Input::IsPointerClaimed(t.fingerId);
}

void CameraHandler::OnSimpleTap(const Gesture& gesture) {
    // Of the gesture handlers only this one checks InputStop; panning and pinching go on while
    // taps are held back.
    if (InputStop) return;
    EventBus::CameraClick.Invoke(Vector3(gesture.position.x, gesture.position.y, 0.f));
}

void CameraHandler::OnDragStart(const Gesture& gesture) {
    // A swipe that starts during a pinch does not set mIsDrag, which OnDrag needs before it moves
    // anything.
    if (mIsPinch) return;
    mIsDrag = true;
    mLastInput = gesture.position;
}

void CameraHandler::OnDrag(const Gesture& gesture) {
    if (!mIsDrag) return;
    // Previous minus current position, so the camera moves against the finger and the board
    // follows it: 100 pixels to the right move the camera 0.5 units to the left.
    const Vector2 delta = (mLastInput - gesture.position) * DragUnitsPerPixel;
    mLastInput = gesture.position;
    Transform& t = transform();
    Vector3 p = t.position();
    p.x += delta.x;
    p.y += delta.y;
    // std::clamp needs its lower bound first, so each pair is sorted in case the limits are placed
    // the other way round.
    const Vector3 clamped(std::clamp(p.x, std::min(mLeft, mRight), std::max(mLeft, mRight)),
                          std::clamp(p.y, std::min(mBottom, mTop), std::max(mBottom, mTop)), p.z);
    // Within the limits the difference is zero. With a limit of 2 and a position of 3, the camera
    // lands at 2.2.
    t.SetPosition(p + (clamped - p) * PullBack);
}

void CameraHandler::OnDragEnd(const Gesture&) { mIsDrag = false; }

void CameraHandler::OnPinchIn(const Gesture& gesture) {
    mIsPinch = true;
    Camera* c = Cam();
    if (!c) return;
    // Closing fingers widen the view, so the upper limit is the one that matters; a deltaPinch of
    // 50 adds 0.5 to the size.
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
