#include "app/EditorBoard.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"

#include <algorithm>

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

namespace {

float PlaneDistance(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.y - b.y)); }

void AddOnce(std::vector<PointControlScript*>& pins, PointControlScript* pin) {
    if (pin && std::find(pins.begin(), pins.end(), pin) == pins.end()) pins.push_back(pin);
}

}  // namespace

std::vector<LineControlScript*> BoardRings(const StageScript& stage) {
    std::vector<LineControlScript*> rings = stage.GetLineControlList();
    for (LineControlScript* ring : engine::FindObjectsOfType<LineControlScript>()) {
        if (ring->isFinish || ring->mRingObj) continue;  // gone to the collect area
        if (std::find(rings.begin(), rings.end(), ring) == rings.end()) rings.push_back(ring);
    }
    return rings;
}

std::vector<PointControlScript*> BoardPins(const StageScript& stage) {
    std::vector<PointControlScript*> pins;
    for (PointControlScript* pin : stage.GetPointControlList()) AddOnce(pins, pin);
    for (LineControlScript* ring : BoardRings(stage)) {
        for (const auto& p : ring->mPinObjList) AddOnce(pins, p.Get());
    }
    std::erase_if(pins, [](PointControlScript* p) { return !p->gameObject().activeInHierarchy() || p->IsReleased(); });
    return pins;
}

PointControlScript* PinNear(const StageScript& stage, const Vector3& world) {
    PointControlScript* best = nullptr;
    float bestDistance = kPickRadius;
    for (PointControlScript* pin : BoardPins(stage)) {
        const float d = PlaneDistance(pin->transform().position(), world);
        if (d <= bestDistance) {
            bestDistance = d;
            best = pin;
        }
    }
    return best;
}

bool PinDrag::Begin(const StageScript& stage, Vector2 screen) {
    End();
    Camera* camera = BoardCamera(stage);
    if (!camera) return false;
    const Vector3 at = BoardPoint(*camera, screen);
    PointControlScript* grabbed = PinNear(stage, at);
    if (!grabbed) return false;
    m_camera = Ref<Camera>(*camera);
    const Vector3 place = grabbed->transform().position();
    m_grabOffset = Vector3(place.x - at.x, place.y - at.y, 0.f);
    for (PointControlScript* pin : BoardPins(stage)) {
        if (PlaneDistance(pin->transform().position(), place) < kSamePinDistance) m_pins.emplace_back(*pin);
    }
    for (LineControlScript* ring : BoardRings(stage)) {
        const bool holds = std::any_of(ring->mPinObjList.begin(), ring->mPinObjList.end(), [&](const auto& p) {
            return std::any_of(m_pins.begin(), m_pins.end(), [&](const auto& moved) { return moved.Get() == p.Get(); });
        });
        if (holds) m_rings.emplace_back(*ring);
    }
    return true;
}

PointControlScript* PinDrag::Pin() const { return m_pins.empty() ? nullptr : m_pins.front().Get(); }

void PinDrag::MoveTo(Vector2 screen) {
    Camera* camera = m_camera.Get();
    if (!camera || m_pins.empty()) return;
    MoveToWorld(BoardPoint(*camera, screen) + m_grabOffset);
}

void PinDrag::MoveToWorld(const Vector3& world) {
    for (auto& p : m_pins) {
        if (PointControlScript* pin = p.Get()) {
            Vector3 pos = pin->transform().position();
            pin->transform().SetPosition({world.x, world.y, pos.z});
        }
    }
    Follow(false);
}

void PinDrag::Follow(bool finalShape) {
    for (auto& r : m_rings) {
        LineControlScript* ring = r.Get();
        if (!ring) continue;
        if (finalShape) {
            ring->SetDisplay();
        } else {
            // The discs ride on their pins; the middle points and the band's length follow them.
            for (const auto& disc : ring->GetActiveDiscList()) {
                if (!disc) continue;
                PointControlScript* pin = nullptr;
                for (const auto& [d, p] : ring->mPointControlDic) {
                    if (d.Get() == disc.Get()) pin = p.Get();
                }
                if (!pin) continue;
                Vector3 to = pin->transform().position();
                to.z = disc->transform().position().z;
                disc->transform().SetPosition(to);
            }
            ring->UpdateLength(true);
        }
    }
}

void PinDrag::End() {
    if (!m_pins.empty()) Follow(true);
    m_pins.clear();
    m_rings.clear();
    m_camera = {};
}

std::shared_ptr<StageData> SnapshotLevel(const StageScript& stage) {
    auto level = std::make_shared<StageData>();
    std::vector<PointControlScript*> pins = BoardPins(stage);
    // Pin objects by level pin index, as the position map of the editor's save has them.
    std::vector<int> indexOf(pins.size(), -1);
    for (size_t i = 0; i < pins.size(); ++i) {
        const Vector3 p = pins[i]->transform().position();
        for (size_t j = 0; j < level->pins.size(); ++j) {
            const PinData& known = *level->pins[j];
            if (PlaneDistance(p, {known.fX, known.fY, 0.f}) < kSamePinDistance) {
                indexOf[i] = static_cast<int>(j);
                break;
            }
        }
        if (indexOf[i] >= 0) continue;
        auto pin = std::make_shared<PinData>();
        // The play build puts pins this far from the record's place; the editor's board has them as stored.
        pin->fX = p.x - (stage.mIsInNewEditing ? 0.f : StageScript::PinOffsetX);
        pin->fY = p.y;
        pin->fZ = 0.192f;
        pin->iType = static_cast<int32_t>(pins[i]->mType);
        indexOf[i] = static_cast<int>(level->pins.size());
        level->pins.push_back(std::move(pin));
    }
    auto indexOfPin = [&](const PointControlScript* pin) {
        for (size_t i = 0; i < pins.size(); ++i)
            if (pins[i] == pin) return indexOf[i];
        return -1;
    };
    for (LineControlScript* ring : BoardRings(stage)) {
        auto cable = std::make_shared<CableData>();
        for (const auto& p : ring->mPinObjList) {
            const int index = indexOfPin(p.Get());
            if (index >= 0) cable->mPins.push_back(index);
        }
        if (cable->mPins.size() < 2) continue;  // not a ring yet
        cable->mPinPutLevel = ring->mPinPutLevel;
        cable->mPinTorsionalLevel = ring->mPinTorsionalLevel;
        cable->mColor = ring->m_Color;
        level->cables.push_back(std::move(cable));
    }
    if (engine::GameObject* root = engine::GameObject::Find("/ElementRoot")) {
        std::vector<std::shared_ptr<ElementData>> elements;
        for (ElementScript* element : root->GetComponentsInChildren<ElementScript>()) {
            elements.push_back(std::make_shared<ElementData>(element->GetData()));
        }
        if (!elements.empty()) level->mElements = std::move(elements);
    }
    if (stage.mStageData && stage.mStageData->targetList && !stage.mStageData->targetList->empty()) {
        level->targetList = stage.mStageData->targetList;
    }
    // The level's own camera size where it has one (the screen may have framed the camera otherwise).
    if (stage.mStageData && stage.mStageData->fCameraSize > 0.f) level->fCameraSize = stage.mStageData->fCameraSize;
    else if (Camera* camera = BoardCamera(stage)) level->fCameraSize = camera->orthographicSize();
    return level;
}

}  // namespace editor
