// The board camera's input: a simple tap becomes EventBus.CameraClick for the stage, a one-finger swipe
// pans within the limits of two scene markers (overshoot is pulled back 80 % on every move, so the view
// gives a little and springs back), a pinch zooms between the level's limits. It also resets the
// camera for each level and zooms stepwise for the game page's buttons.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "engine/input/Gesture.h"

namespace engine {
class Camera;
}

class CameraHandler : public engine::Component {
public:
    // While set, taps do not reach the board and boosters cannot be armed. Cleared by the level build.
    static inline bool InputStop = false;
    // Zoom limits for the level being played: max = its camera size, min = that - 2.
    static inline float mMinCameraSize = 5.f;
    static inline float mMaxCameraSize = 10.f;

    static constexpr float DragUnitsPerPixel = 0.005f;
    static constexpr float PullBack = 0.8f;
    static constexpr float PinchUnitsPerPixel = 0.01f;
    static constexpr float ResetDuration = 0.5f;

    engine::Ref<engine::GameObject> mLeftTop;
    engine::Ref<engine::GameObject> mRightBottom;
    float mLeft = 0.f;
    float mTop = 0.f;
    float mRight = 0.f;
    float mBottom = 0.f;
    engine::Ref<engine::Camera> cam;
    bool mIsPinch = false;
    bool mIsDrag = false;
    engine::Vector2 mLastInput{0.f, 0.f};
    // Where each level starts the camera: the board sits in the upper part of the screen, above the
    // collect area. Scene-set.
    engine::Vector3 m_resetPosition{-0.1274f, -3.14f, -8.4f};

    // Levels are laid out for a 9:16 portrait screen. On a narrower one (20:9, 21:9 phones) every camera
    // size is widened by this factor, so the board keeps its margins at the sides; the level's sizes
    // and limits keep their values. 1 on 9:16 and wider screens.
    static float ScreenFit();

    // Pan limits from the two markers.
    void Init();
    void ReSetCamera(float size);
    // Zoom by `delta` within the limits; false when that changes nothing (already at the limit).
    bool ChangeSize(float delta);
    bool SetCameraSize(float size);
    void MoreSize();
    // One finger has just touched down over the UI.
    static bool IsClickUI();
    // The gesture handlers on or off (they follow enable/disable by themselves).
    void SetGestureInput(bool on);

    // Gesture handlers.
    void OnSimpleTap(const engine::Gesture& gesture);
    void OnDragStart(const engine::Gesture& gesture);
    void OnDrag(const engine::Gesture& gesture);
    void OnDragEnd(const engine::Gesture& gesture);
    void OnPinchIn(const engine::Gesture& gesture);
    void OnPinchOut(const engine::Gesture& gesture);
    void OnPinchEnd(const engine::Gesture& gesture);

    // Back to the values a new process starts with (tests, a fresh boot).
    static void ResetStatics();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    const char* TypeName() const override { return "CameraHandler"; }

private:
    engine::Camera* Cam();
    bool m_subscribed = false;
    engine::Tween m_sizeTween;
};
