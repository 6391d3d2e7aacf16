/*
 * Turns a screen press into a point on the board's plane and carries one pin along with it. Begin
 * finds the camera and the pin and stores the grab offset, MoveTo adds that offset to each new
 * board point and lets the stage do the move, and End drops the references.
 */
#include "app/EditorBoard.h"

#include "engine/camera/Camera.h"
#include "engine/core/Transform.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"

namespace editor {

using engine::Camera;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

Camera* BoardCamera(const StageScript& stage) {
    if (Camera* c = stage.mRingCamera.Get()) return c;
    return Camera::main();
}

Vector3 BoardPoint(const Camera& camera, Vector2 screen) {
    Vector3 w = camera.ScreenToWorldPoint({screen.x, screen.y, 0.f});
    w.z = 0.f;
    return w;
}

bool PinDrag::Begin(StageScript& stage, Vector2 screen) {
    // The old hold goes first, so a Begin that fails leaves Active() false.
    End();
    Camera* camera = BoardCamera(stage);
    if (!camera) return false;
    const Vector3 at = BoardPoint(*camera, screen);
    PointControlScript* pin = stage.EditorPinAt(at);
    if (!pin) return false;
    const Vector3 place = pin->transform().position();
    m_grabOffset = Vector3(place.x - at.x, place.y - at.y, 0.f);
    m_stage = Ref<StageScript>(stage);
    m_camera = Ref<Camera>(*camera);
    m_pin = Ref<PointControlScript>(*pin);
    return true;
}

void PinDrag::MoveTo(Vector2 screen) {
    StageScript* stage = m_stage.Get();
    Camera* camera = m_camera.Get();
    PointControlScript* pin = m_pin.Get();
    // Before Begin and after End the references are empty, and the move is ignored.
    if (!stage || !camera || !pin) return;
    stage->EditorMovePin(pin, BoardPoint(*camera, screen) + m_grabOffset);
}

void PinDrag::End() {
    m_stage = {};
    m_camera = {};
    m_pin = {};
}

}  // namespace editor
