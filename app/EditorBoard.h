// The level editor's hands on the board: which pin is under a press (through the board camera), a
// pin dragged across the board with its rings following, and the board as it stands read back into a
// level record (what the warnings look at). Engine and stage only; the panel's widgets are elsewhere.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/board/StageData.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
}
class LineControlScript;
class PointControlScript;
class StageScript;

namespace editor {

// Two pins closer than this are one pin of the level (the editor's ring models each carry their own
// pin objects, so a shared pin is several objects in one place).
inline constexpr float kSamePinDistance = 0.2f;
// A press this close to a pin's centre (world units) takes the pin.
inline constexpr float kPickRadius = 0.35f;

// The camera that shows the board: the stage's, else the scene's main camera.
engine::Camera* BoardCamera(const StageScript& stage);
// A screen position (bottom-left pixels) on the board's plane z = 0.
engine::Vector3 BoardPoint(const engine::Camera& camera, engine::Vector2 screen);

// Every pin object of the board: the stage's list, and the pins of every ring (models carry their own).
std::vector<PointControlScript*> BoardPins(const StageScript& stage);
std::vector<LineControlScript*> BoardRings(const StageScript& stage);
// The pin nearest `world` within kPickRadius, or null.
PointControlScript* PinNear(const StageScript& stage, const engine::Vector3& world);

// Dragging one pin: every pin object in its place moves with it, and every ring on them is laid
// around them again as they go.
class PinDrag {
public:
    // Takes the pin under the screen position; false (and nothing held) when there is none.
    bool Begin(const StageScript& stage, engine::Vector2 screen);
    void MoveTo(engine::Vector2 screen);
    void MoveToWorld(const engine::Vector3& world);
    // Lets go; the rings get their full shape for the pins' last place.
    void End();
    bool Active() const { return !m_pins.empty(); }
    PointControlScript* Pin() const;

private:
    void Follow(bool finalShape);

    engine::Ref<engine::Camera> m_camera;
    std::vector<engine::Ref<PointControlScript>> m_pins;
    std::vector<engine::Ref<LineControlScript>> m_rings;
    engine::Vector3 m_grabOffset{0.f};  // from the press to the pin's centre, so the pin does not jump
};

// The board as it stands, as a level record: pins by place (pins within kSamePinDistance are one),
// each ring's pins in its order with its layer, twist and colour, the elements' records, the stage's
// targets and the board camera's size.
std::shared_ptr<StageData> SnapshotLevel(const StageScript& stage);

}  // namespace editor
