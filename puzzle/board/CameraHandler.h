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
#include "puzzle/board/BoardFraming.h"

#include <optional>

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
    // Where each level starts the camera when nothing tells it where the board may go (a board without
    // the game page): the board sits in the upper part of the screen, above the collect area. Its z is
    // the camera's z in every case. Scene-set.
    engine::Vector3 m_resetPosition{-0.1274f, -3.14f, -8.4f};

    // Camera sizes on this screen over the level's own: the level's sizes and limits keep their values
    // and every camera size is theirs times this. With a framed board it is the framed size over the
    // level's size. Without one, levels are laid out for a 9:16 portrait screen: on a narrower one
    // (20:9, 21:9 phones) the view widens by this factor, so the board keeps its margins at the sides;
    // 1 on 9:16 and wider screens.
    static float ScreenFit();

    // The extent of the board about to be built (BoardFraming::BoardBounds), before ReSetCamera.
    void SetBoard(const BoardFraming::Box& bounds);
    // The part of the screen the board may use, in pixels from the bottom: between the bar standing on
    // the collect panel and the caption. The game page says so every frame; a change (a new window
    // size, the bar moving) frames the board anew.
    void SetBoardSpace(float bottom, float top);
    // How the level's board is framed; empty while the camera keeps the fixed start position.
    const std::optional<BoardFraming::Framing>& framing() const { return m_framing; }

    // Pan limits from the two markers, moved with the framed start position.
    void Init();
    // Start the level's view: its board centred in the free part of the screen when the board and that
    // part are known, else the fixed start position at `size` (widened on narrow screens).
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
    void LateUpdate() override;
    const char* TypeName() const override { return "CameraHandler"; }

private:
    struct FramedFor {
        int width = 0, height = 0;
        float bottom = 0.f, top = 0.f;
        friend bool operator==(const FramedFor&, const FramedFor&) = default;
    };

    engine::Camera* Cam();
    std::optional<BoardFraming::Framing> FrameNow(float levelSize, FramedFor& on) const;
    void ApplyPanLimits();
    void Reframe();

    bool m_subscribed = false;
    engine::Tween m_sizeTween;
    engine::Tween m_moveTween;
    std::optional<BoardFraming::Box> m_board;
    std::optional<std::pair<float, float>> m_space;  // bottom, top
    std::optional<BoardFraming::Framing> m_framing;
    FramedFor m_framedFor;
    float m_levelSize = 10.f;
    bool m_frameWhenKnown = false;
    // The markers' limits as the scene placed them, around m_resetPosition.
    float m_markerLeft = 0.f, m_markerTop = 0.f, m_markerRight = 0.f, m_markerBottom = 0.f;
    static inline float s_framedFit = 0.f;
};
