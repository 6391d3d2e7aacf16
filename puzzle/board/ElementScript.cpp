/*
 * Gives board elements their shared pin lookup, tap switching, appear and vanish animations, and
 * lifting above the overlay. Both animations are sequences targeted at the element's transform,
 * which lets Vanish cancel a running Appear. SetDrawingOrder works from the saved board orders and
 * needs a final call with 0 to put them back.
 */
#include "puzzle/board/ElementScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"

#include <glm/geometric.hpp>

using namespace engine;

PointControlScript* ElementScript::FindPin(StageScript& stage, int index) {
    for (PointControlScript* pin : stage.GetPointControlList()) {
        if (pin->mPointIndex == index) return pin;
    }
    return nullptr;
}

PointControlScript* ElementScript::NearestPin(StageScript& stage, const Vector3& at) {
    PointControlScript* nearest = nullptr;
    // Also the search radius: a pin 10000 or more units away is not found. At equal distance the
    // earlier pin wins.
    float best = 10000.f;
    for (PointControlScript* pin : stage.GetPointControlList()) {
        const float d = glm::length(pin->transform().position() - at);
        if (d < best) {
            best = d;
            nearest = pin;
        }
    }
    return nearest;
}

Collider* ElementScript::PinCollider(PointControlScript& pin) {
    if (auto* c = pin.GetComponent<Collider>()) return c;
    return pin.gameObject().GetComponentInChildren<Collider>(true);
}

void ElementScript::SetPinTappable(PointControlScript* pin, bool tappable) {
    // Null is accepted, so a result of FindPin or NearestPin can be passed straight in.
    if (!pin) return;
    Collider* collider = PinCollider(*pin);
    if (!collider) return;
    collider->SetEnabled(tappable && !pin->IsReleased());
}

void ElementScript::Appear(const Vector3& at) {
    Transform& t = transform();
    t.SetPosition(at);
    // Read after the world position is set and before the lift, so the element comes down to the
    // right local depth under its parent.
    const float restZ = t.localPosition().z;
    Vector3 p = t.localPosition();
    p.z = LiftZ;
    t.SetLocalPosition(p);
    t.SetLocalScale(Vector3(0.f));
    isAppearAndDisAnimation = true;
    Sequence()
        .Append(t.DOScale(1.f, AppearDuration))
        .Append(t.DOLocalMoveZ(restZ, AppearDuration))
        .AppendCallback([this] { isAppearAndDisAnimation = false; })
        .SetTarget(t);
}

void ElementScript::Vanish() {
    Transform& t = transform();
    // A running Appear would compete for depth and scale, and its callback would clear the flag
    // set below.
    DOTween::Kill(t);
    isAppearAndDisAnimation = true;
    GameObject& go = gameObject();
    Sequence()
        .Append(t.DOLocalMoveZ(LiftZ, AppearDuration))
        .Append(t.DOScale(0.f, AppearDuration))
        .AppendCallback([&go] { Destroy(go); })
        .SetTarget(t);
}

void ElementScript::SetDrawingOrder(int order) {
    if (order == m_drawingOrder) return;
    // Orders are saved only when leaving 0. Going from 5 to 8 therefore puts a picture of board
    // order 2 at 10, not at 15.
    if (m_drawingOrder == 0) {
        m_boardOrders.clear();
        for (Renderer* r : gameObject().GetComponentsInChildren<Renderer>(true)) {
            m_boardOrders.emplace_back(Ref<Renderer>(*r), r->sortingOrder());
        }
    }
    m_drawingOrder = order;
    for (auto& [ref, boardOrder] : m_boardOrders) {
        Renderer* r = ref.Get();
        if (!r) continue;
        r->SetSortingOrder(boardOrder + order);
        r->SetDrawInOverlay(order != 0);
    }
    if (order == 0) m_boardOrders.clear();
}
