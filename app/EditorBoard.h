// The level editor's hands on the board: the board point under a press (through the board camera)
// and a pin dragged across it. The stage's editor operations do the moving (every pin object on the
// spot goes, the rings over them follow); this keeps the press: which pin, and where on it it was
// taken, so the pin does not jump to the finger.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
}
class PointControlScript;
class StageScript;

namespace editor {

// Two pins closer than this stand on one spot (the stage's editor operations use the same distance).
inline constexpr float kSamePinDistance = 0.2f;

// The camera that shows the board: the stage's, else the scene's main camera.
engine::Camera* BoardCamera(const StageScript& stage);
// A screen position (bottom-left pixels) on the board's plane z = 0.
engine::Vector3 BoardPoint(const engine::Camera& camera, engine::Vector2 screen);

class PinDrag {
public:
    // Takes the pin under the screen position; false (and nothing held) when there is none.
    bool Begin(StageScript& stage, engine::Vector2 screen);
    void MoveTo(engine::Vector2 screen);
    void End();
    bool Active() const { return static_cast<bool>(m_pin.Get()); }
    PointControlScript* Pin() const { return m_pin.Get(); }

private:
    engine::Ref<StageScript> m_stage;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<PointControlScript> m_pin;
    engine::Vector3 m_grabOffset{0.f};  // from the press to the pin's centre
};

}  // namespace editor
