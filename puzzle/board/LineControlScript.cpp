/*
 * Builds a ring as a band around the discs on its pins, plays its pulls, cuts and wobbles, and
 * hands it over for collection. SetDisplay takes the discs from the pins and Generate threads
 * them, with a middle point per edge, into the CableComponent whose mesh also feeds the collider.
 * RemovePoint asks the stage's rules for the outcome, and MovePoint then only plays it. The
 * isMoveing flag keeps other pulls and wobbles from outside away during a move, and isFinish stops
 * collider rebuilds once the ring has left the board.
 */
#include "puzzle/board/LineControlScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/BoardSound.h"
#include "puzzle/board/CableComponent.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CableRenderer.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/ColorAnimationScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageData.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/rules/BandSweep.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

constexpr float kNoDirection = 1e-5f;
constexpr float kCarrierTurn = 90.f;
constexpr float kFinishedScale = 10.f;

// A vector too short to have a direction becomes zero instead of dividing by almost nothing.
// Callers test for that zero and skip the turn or the sweep.
Vector3 NormalizedOrZero(const Vector3& v) {
    const float len = glm::length(v);
    return len <= kNoDirection ? Vector3(0.f) : v / len;
}

// The rotation that turns the y axis onto `up` (identity when `up` has no direction).
Quaternion UpTo(const Vector3& up) {
    const Vector3 u = NormalizedOrZero(up);
    if (u == Vector3(0.f)) return glm::identity<Quaternion>();
    return glm::rotation(Vector3(0.f, 1.f, 0.f), u);
}

}  // namespace

// Adds the two components only when the object does not bring its own.
void LineControlScript::Awake() {
    if (!GetComponent<CableComponent>()) gameObject().AddComponent<CableComponent>();
    if (!GetComponent<CableRenderer>()) gameObject().AddComponent<CableRenderer>();
}

CableRenderer* LineControlScript::Renderer() const { return GetComponent<CableRenderer>(); }

PointControlScript* LineControlScript::PinOf(const CableNode* disc) const {
    // Needed because a reference to a destroyed disc also yields null, and a null argument would
    // match it.
    if (!disc) return nullptr;
    for (const auto& [d, pin] : mPointControlDic) {
        if (d.Get() == disc) return pin.Get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Build

void LineControlScript::SetDisplay() {
    std::vector<PointControlScript*> pins;
    for (const auto& p : mPinObjList) {
        if (PointControlScript* pin = p.Get()) pins.push_back(pin);
    }
    // With fewer than two live pins there is no band. Returning before the clearing below leaves
    // the ring as it was.
    if (pins.size() < 2) return;

    for (auto& obj : mObjList) {
        if (GameObject* go = obj.Get()) Destroy(*go);
    }
    mObjList.clear();
    mActiveDiscList.clear();
    mPointControlDic.clear();

    CableComponent* cable = GetComponent<CableComponent>();
    if (!cable) cable = &gameObject().AddComponent<CableComponent>();
    m_Cable = Ref<CableComponent>(cable);
    transform().SetLocalScale({1.f, 1.f, 0.5f});

    // Discs are added in pin order, so disc i sits on pins[i]; the placing loop below depends on
    // that.
    for (PointControlScript* pin : pins) {
        CableNode& disc = pin->GetCableDisc(*this);
        mActiveDiscList.emplace_back(disc);
        mPointControlDic.emplace_back(Ref<CableNode>(disc), Ref<PointControlScript>(pin));
    }

    // Placed from the pin every time rather than nudged, so building a ring again lands it where it was.
    fHight = mPinPutLevel > 0 ? static_cast<float>(mPinPutLevel) * LayerDepth : 0.f;
    for (size_t i = 0; i < mActiveDiscList.size(); ++i) {
        CableNode* disc = mActiveDiscList[i].Get();
        Vector3 p = pins[i]->transform().position();
        p.z -= fHight;
        disc->transform().SetPosition(p);
        disc->transform().SetRotation(glm::identity<Quaternion>());
        disc->radius = DiscRadius;
    }

    fRadius = DiscRadius;
    fRotation = 0.f;
    vRotationDir = Vector3(0.f);
    // Twist acts on the first two discs only, which the pin count above guarantees. Both are
    // turned about the line between them and widened: level 2 gives twice TwistDegrees and a
    // radius of (1 + 2 * TwistWidening) * DiscRadius. PlacePoint and TwistedNormal later read the
    // same fRadius and fRotation, so the middle points follow the turn.
    if (mPinTorsionalLevel > 0) {
        CableNode* d0 = mActiveDiscList[0].Get();
        CableNode* d1 = mActiveDiscList[1].Get();
        vRotationDir = d1->transform().position() - d0->transform().position();
        fRotation = TwistDegrees * static_cast<float>(mPinTorsionalLevel);
        const Vector3 axis = NormalizedOrZero(vRotationDir);
        if (axis != Vector3(0.f)) {
            const Quaternion turn = glm::angleAxis(glm::radians(fRotation), axis);
            d0->transform().SetRotation(turn * d0->transform().rotation());
            d1->transform().SetRotation(turn * d1->transform().rotation());
        }
        fRadius = (1.f + TwistWidening * static_cast<float>(mPinTorsionalLevel)) * DiscRadius;
        d0->radius = fRadius;
        d1->radius = fRadius;
    }

    // The shared material is kept for its colour, which SetLayerColorMask starts from; tint and
    // scale changes go to m_material.
    m_sharedMaterial = BoardMaterials::Load(BoardMaterials::CablePath(BottleType::ToInt(m_Color)));
    m_material = BoardMaterials::Instance(BoardMaterials::CablePath(BottleType::ToInt(m_Color)));
    if (CableRenderer* r = Renderer()) {
        r->SetSharedMaterial(m_material);
        // Clamped before the multiplication: a layer of 2^31 - 1 from a template or an unchecked file
        // would overflow it. Level files never go past MaxPutLevel.
        r->SetSortingOrder(std::clamp(mPinPutLevel, 0, LevelLimits::MaxPutLevel) * CableRenderer::OrdersPerRing);
    }

    StartCoroutine(Generate(true));
}

void LineControlScript::SetSortingOrder(int order) {
    if (CableRenderer* r = Renderer()) r->SetSortingOrder(order);
}

// The normal lies in the board's plane, at right angles to the edge, and is then turned with the
// twist. An edge along (1, 0, 0) gives (0, -1, 0) before the turn. An edge along z, or one without
// length, gives zero.
Vector3 LineControlScript::TwistedNormal(const Vector3& d) const {
    Vector3 n = NormalizedOrZero(glm::cross(d, Vector3(0.f, 0.f, 1.f)));
    if (fRotation != 0.f) {
        const Vector3 axis = NormalizedOrZero(vRotationDir);
        if (axis != Vector3(0.f)) n = glm::angleAxis(glm::radians(fRotation), axis) * n;
    }
    return n;
}

// Puts middle point i halfway along the edge from disc i to the next, wrapping at the end, and
// moves it out by the radius. With two untwisted discs at x 0 and 2, point 0 lands at (1, fRadius)
// and point 1, whose edge runs back, at (1, -fRadius). So even a two-disc ring gets a band with
// two sides.
void LineControlScript::PlacePoint(size_t i) {
    if (i >= mActivePointList.size() || mActiveDiscList.empty()) return;
    CableNode* point = mActivePointList[i].Get();
    const size_t n = mActiveDiscList.size();
    CableNode* a = mActiveDiscList[i % n].Get();
    CableNode* b = mActiveDiscList[(i + 1) % n].Get();
    if (!point || !a || !b) return;
    const Vector3 pa = a->transform().position();
    const Vector3 d = b->transform().position() - pa;
    const Vector3 normal = TwistedNormal(d);
    // Kept for ShakePoint, which swings the point along this direction.
    if (i < mActivePointNormalList.size()) mActivePointNormalList[i] = normal;
    point->transform().SetPosition(pa + 0.5f * d - fRadius * normal);
    point->transform().SetRotation(UpTo(-normal));
}

void LineControlScript::DestroyMiddlePoints() {
    for (auto& p : mActivePointList) {
        if (CableNode* node = p.Get()) Destroy(node->gameObject());
    }
    mActivePointList.clear();
    mActivePointNormalList.clear();
    // A destroyed object can still be reached while its destruction is pending, so both dead and
    // pending entries are dropped.
    mObjList.erase(std::remove_if(mObjList.begin(), mObjList.end(),
                                  [](const Ref<GameObject>& o) { return !o || o->IsDestroyPending(); }),
                   mObjList.end());
}

// Rebuilds the band from the discs that are left. The links alternate disc and middle point and
// end on the first disc again: for two discs, disc 0, point 0, disc 1, point 1, disc 0. Without
// middle points only the discs are linked. Callers that await it also wait a frame, which is what
// paces the pull in MovePoint.
Coroutine LineControlScript::Generate(bool isGeneratePoint) {
    CableComponent* cable = m_Cable.Get();
    if (!cable) co_return;
    cable->ClearLinks();
    DestroyMiddlePoints();
    // Dead discs go first, because the loop below dereferences each entry. The list may therefore
    // get shorter, and indices held across this call must be checked again.
    mActiveDiscList.erase(std::remove_if(mActiveDiscList.begin(), mActiveDiscList.end(),
                                         [](const Ref<CableNode>& d) { return !d; }),
                          mActiveDiscList.end());

    const size_t n = mActiveDiscList.size();
    for (size_t i = 0; i < n; ++i) {
        cable->AddLink(*mActiveDiscList[i]);
        if (!isGeneratePoint) continue;
        GameObject* go = nullptr;
        if (!mPointPrefab.empty()) {
            engine::Template t = Resources::Template(mPointPrefab);
            if (t) go = TryInstantiate(t, &transform());
        }
        // An empty prefab name, a missing template and a failed instantiation all end in a plain
        // object, so each edge gets its point.
        if (!go) go = &GameObject::Create("point", &transform());
        CableNode* point = go->GetComponent<CableNode>();
        if (!point) point = &go->AddComponent<CableNode>();
        point->radius = 0.f;
        mObjList.emplace_back(*go);
        mActivePointList.emplace_back(*point);
        // PlacePoint writes a normal only into an entry that exists, so the slot has to be added
        // before it is called.
        mActivePointNormalList.emplace_back(0.f);
        PlacePoint(i);
        cable->AddLink(*point);
        ReBindTheActivePoint();
    }
    if (n > 0) cable->AddLink(*mActiveDiscList[0]);
    cable->Setup();

    co_await Wait::Frame();
    // Tested after the wait, since the ring may have been finished during that frame.
    if (!isFinish) RefreshCollider();
}

// Makes the collider match the band as drawn. An empty mesh switches the collider off instead of
// leaving the old shape in place.
void LineControlScript::RefreshCollider() {
    CableComponent* cable = m_Cable.Get();
    if (!cable) return;
    CableMesh mesh = cable->BuildMesh();
    auto* collider = GetComponent<MeshCollider>();
    if (mesh.vertices.empty()) {
        if (collider) collider->SetEnabled(false);
        return;
    }
    // The mesh vertices are in world space, while the collider takes them relative to this object.
    const Matrix4 toLocal = transform().worldToLocalMatrix();
    for (auto& v : mesh.vertices) v = Vector3(toLocal * Vector4(v, 1.f));
    if (!collider) collider = &gameObject().AddComponent<MeshCollider>();
    collider->SetMesh(std::move(mesh.vertices), std::move(mesh.indices));
    collider->SetEnabled(true);
}

void LineControlScript::DestroyCollider() {
    if (auto* collider = GetComponent<MeshCollider>()) {
        // Destruction may take effect later; disabling takes the collider out of use at once.
        collider->SetEnabled(false);
        Destroy(*collider);
    }
}

void LineControlScript::HideMeshCollider() { DestroyCollider(); }

// With true the middle points are put back on their edges first. With false they stay where they
// are, which ShakePoint needs: placing them again would undo its swing.
void LineControlScript::UpdateLength(bool isControlMiddlePointPos) {
    if (isControlMiddlePointPos) {
        for (size_t i = 0; i < mActivePointList.size(); ++i) PlacePoint(i);
    }
    if (CableComponent* cable = m_Cable.Get()) cable->UpdateLength();
}

// ---------------------------------------------------------------------------------------------------
// Pulling

bool LineControlScript::IsCovered() const {
    const StageScript* stage = StageScript::Instance();
    // A ring without a valid index in the rules counts as not covered.
    if (!stage || m_ringIndex < 0 || m_ringIndex >= stage->Rules().RingCount()) return false;
    return stage->Rules().IsCovered(m_ringIndex);
}

// Starts a pull of `disc` and returns true only if the ring is released from the pin. The rules
// decide the whole outcome before anything moves. A refused pull makes the covering ring flash and
// moves nothing; a blocked one is played out and springs back, but still returns false.
bool LineControlScript::RemovePoint(CableNode* disc, PointControlScript* pin) {
    if (isMoveing || !pin) return false;
    StageScript* stage = StageScript::Instance();
    if (!stage || m_ringIndex < 0) return false;
    auto it = std::find_if(mActiveDiscList.begin(), mActiveDiscList.end(),
                           [&](const Ref<CableNode>& d) { return disc && d.Get() == disc; });
    if (it == mActiveDiscList.end()) return false;
    const int index = static_cast<int>(it - mActiveDiscList.begin());

    const board_rules::PullOutcome outcome = stage->Rules().Decide({pin->mPointIndex});
    // The rules' top ring of that pin is another one: not this ring's pull to play.
    if (outcome.ring != m_ringIndex) return false;
    if (outcome.kind == board_rules::PullKind::Refused) {
        if (LineControlScript* covering = stage->RingByIndex(outcome.coveringRing)) covering->SetColorTip();
        return false;
    }
    if (outcome.kind != board_rules::PullKind::Blocked && outcome.kind != board_rules::PullKind::Released) return false;

    const bool blocked = outcome.kind == board_rules::PullKind::Blocked;
    if (blocked) {
        // Taps wait for the spring back.
        CameraHandler::InputStop = true;
    } else {
        // The rules' board changes now, before the animation, so a tap on another ring meanwhile
        // is judged against the new state.
        stage->ApplyPull(pin->mPointIndex);
    }
    isMoveing = true;
    // Also ends running wobbles and a pending collider refresh. The wobble handles are then of no
    // use and are cleared; MovePoint starts with a rebuild that brings the collider back.
    StopAllCoroutines();
    mShakleDic.clear();
    StartCoroutine(MovePoint(index, blocked, outcome.stop, Ref<LineControlScript>(stage->RingByIndex(outcome.blocker)),
                             Ref<PointControlScript>(pin)));
    return !blocked;
}

// Finds where disc `index` would stop if it left its pin. The goal is the point midway between its
// two neighbours; in a two-disc ring both neighbours are the other disc, so that disc is the goal.
// A box is swept towards it, and the nearest ring of lower twist becomes the blocker. Returns
// false, with the goal in `target`, when the way is free.
bool LineControlScript::CheckMoveHinder(int index, Vector3& target, LineControlScript*& blocker) const {
    const int n = static_cast<int>(mActiveDiscList.size());
    blocker = nullptr;
    target = mActiveDiscList[static_cast<size_t>(index)]->transform().position();
    for (const auto& d : mActiveDiscList) {
        if (!d) return false;
    }
    const Vector3 current = mActiveDiscList[static_cast<size_t>(index)]->transform().position();
    const Vector3 previous = mActiveDiscList[static_cast<size_t>((index + n - 1) % n)]->transform().position();
    const Vector3 next = mActiveDiscList[static_cast<size_t>((index + 1) % n)]->transform().position();
    target = previous + (next - previous) * 0.5f;
    const Vector3 direction = NormalizedOrZero(target - current);
    if (direction == Vector3(0.f)) return false;

    const auto hits = Physics::BoxCastAll(current, SweepHalfExtents, direction);
    float best = glm::length(target - current);
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if (!it->collider) continue;
        GameObject& hitObject = it->collider->gameObject();
        // The sweep starts on this ring's own band, so its own collider has to be left out.
        if (&hitObject == &gameObject()) continue;
        auto* ring = hitObject.GetComponent<LineControlScript>();
        if (!ring || ring->mPinTorsionalLevel >= mPinTorsionalLevel) continue;
        const float l = glm::length(it->point - current);
        // `best` starts at the distance to the goal, so a ring beyond it never counts.
        if (l < best) {
            blocker = ring;
            // The stop lies one disc radius past the hit point, measured along the direction of
            // the pull.
            target = it->point + DiscRadius * direction;
            best = l;
        }
    }
    return blocker != nullptr;
}

// The carrier takes the discs when the ring leaves the board. It goes under /CableRoot when that
// exists and has no parent otherwise; mRingObj keeps it so that the caller can turn it later.
GameObject& LineControlScript::MakeCarrier(const Vector3& at) {
    Transform* parent = nullptr;
    if (GameObject* root = GameObject::Find("/CableRoot")) parent = &root->transform();
    auto& carrier = GameObject::Create(gameObject().name() + "_carrier", parent);
    carrier.transform().SetPosition(at);
    mRingObj = Ref<GameObject>(carrier);
    return carrier;
}

// Plays an outcome that RemovePoint has already fixed: the pin rises and the disc slides to
// `target`. After that a blocked disc shakes the blocker and springs back, a two-disc ring goes to
// the carrier and is collected, and a longer ring closes up without the disc. Objects can vanish
// during any wait, so `moving` is a reference that is tested again after the waits.
Coroutine LineControlScript::MovePoint(int index, bool blocked, Vector3 target, Ref<LineControlScript> blocker,
                                       Ref<PointControlScript> tappedPin) {
    co_await Generate(true);
    // The rebuild above may have dropped dead discs, so the index is checked only now.
    if (index < 0 || static_cast<size_t>(index) >= mActiveDiscList.size()) {
        isMoveing = false;
        co_return;
    }
    const Ref<CableNode> moving = mActiveDiscList[static_cast<size_t>(index)];
    if (!moving) {
        isMoveing = false;
        co_return;
    }
    moving->gameObject().SetActive(false);
    const Vector3 start = moving->transform().position();
    Ref<PointControlScript> pin(PinOf(moving.Get()));
    // Falls back on the tapped pin when the disc is not in the ring's own list of pins.
    if (!pin) pin = tappedPin;
    const float z0 = pin ? pin->transform().localPosition().z : 0.f;
    if (pin) {
        if (blocked) pin->PullUpAnimation(z0 - PinPullDepth);
        else pin->PullUpAnimationCheckLine(z0 - PinPullDepth);
    }

    // Each round covers half of what is left: 1, 0.5, 0.25 and so on until within SettleDistance.
    // The target would never be reached exactly, hence the tolerance. The rebuild in each round
    // keeps the band in shape and waits a frame.
    while (moving && glm::length(moving->transform().position() - target) > SettleDistance) {
        const Vector3 p = moving->transform().position();
        moving->transform().SetPosition(p + (target - p) * 0.5f);
        UpdateLength(false);
        co_await Generate(true);
    }
    if (!moving) co_return;

    if (blocked) {
        co_await Generate(true);
        BoardSound::Play("meiqiu_fenlie");
        // The blocker may have been destroyed during the slide, so the reference is resolved only
        // here.
        if (LineControlScript* b = blocker.Get()) {
            b->ShakeClosestEdge(target);
            b->SetColorTip();
        }
        co_await Wait::Seconds(0.5f);
        if (PointControlScript* p = pin.Get()) p->PullUpAnimation(z0);
        // The way back halves the distance too, but only moves the existing middle points along
        // and does not rebuild them.
        while (moving && glm::length(moving->transform().position() - start) > SettleDistance) {
            const Vector3 p = moving->transform().position();
            moving->transform().SetPosition(p + (start - p) * 0.5f);
            UpdateLength(true);
            co_await Wait::Frame();
        }
        if (!moving) co_return;
        // The loop ends a little short of the start, so the exact position is set to keep repeated
        // pulls from shifting the disc.
        moving->transform().SetPosition(start);
        co_await Generate(true);
        for (size_t i = 0; i < mActivePointList.size(); ++i) StartShakePoint(static_cast<int>(i));
        moving->gameObject().SetActive(true);
        // Lifts the stop that RemovePoint set for a blocked pull.
        CameraHandler::InputStop = false;
        isMoveing = false;
        co_return;
    }

    EventBus::ClickPin.Invoke();
    // The moved disc is still in the list here, so fewer than three means a ring of two: with one
    // end gone nothing holds it. A ring of three goes on as a ring of two.
    if (mActiveDiscList.size() < 3) {
        // The ring comes off the board: it gathers its discs on a carrier that the collect area flies.
        DestroyCollider();
        // Set before the rebuild below, because Generate would otherwise give the ring a collider
        // again.
        isFinish = true;
        GameObject& carrier = MakeCarrier(target);
        transform().SetPosition(FarAway);
        // The loop runs over a copy, so changes to the ring's own list during the calls below
        // cannot upset it.
        const auto discs = mActiveDiscList;
        for (const auto& d : discs) {
            CableNode* disc = d.Get();
            if (!disc) continue;
            if (PointControlScript* holder = PinOf(disc)) holder->RemoveLineControlDisc(*this);
            // The disc keeps its world position while it changes parent, so nothing jumps on
            // screen.
            disc->transform().SetParent(&carrier.transform(), true);
            disc->transform().SetLocalRotation(glm::identity<Quaternion>());
            disc->radius = DiscRadius;
        }
        co_await Generate(false);
        if (GameObject* c = mRingObj.Get()) c->transform().SetLocalEulerAngles({0.f, 0.f, kCarrierTurn});
        if (m_material) m_material->SetFloat("_Scale", kFinishedScale);
        // Announced last, when the discs are on the carrier and the carrier is turned.
        EventBus::CollectRing.Invoke(this);
        co_return;  // still "moving": a ring that left the board never moves on its own again
    }

    mActiveDiscList.erase(mActiveDiscList.begin() + index);
    co_await Generate(true);
    isMoveing = false;
    // Removing a disc merges its two edges into one, and that one shakes. With discs 0 to 3 and
    // disc 2 gone, the new edge runs from disc 1 to the old disc 3 and has number 1. With disc 0
    // gone it is the closing edge, the last in the list.
    const int edge = index == 0 ? static_cast<int>(mActivePointList.size()) - 1 : index - 1;
    StartShakePoint(edge);
}

// ---------------------------------------------------------------------------------------------------
// Scissors

void LineControlScript::WipeOut() {
    // A ring already collected or cut is left alone. Otherwise the rules drop the ring at once,
    // and isMoveing is set and not cleared again here, so pulls and outside wobbles are turned
    // away while the cut plays.
    if (isFinish) return;
    if (StageScript* stage = StageScript::Instance()) stage->CutRing(m_ringIndex);
    StopAllCoroutines();
    mShakleDic.clear();
    isMoveing = true;
    StartCoroutine(WipeOutSequence());
}

// Cuts the ring loose from its pins whatever lies on top. The discs move to a carrier, the band
// shrinks onto the first disc, and the ring is announced for collection just as after a normal
// pull.
Coroutine LineControlScript::WipeOutSequence() {
    co_await Wait::Frame();
    CameraHandler::InputStop = true;
    BoardSound::Play("jiandao");
    DestroyCollider();
    isFinish = true;
    mActiveDiscList.erase(std::remove_if(mActiveDiscList.begin(), mActiveDiscList.end(),
                                         [](const Ref<CableNode>& d) { return !d; }),
                          mActiveDiscList.end());
    const Vector3 at = mActiveDiscList.empty() ? transform().position() : mActiveDiscList[0]->transform().position();
    GameObject& carrier = MakeCarrier(at);
    // Goes from the last disc to the first so that erasing does not disturb the indices still to
    // come. Each disc leaves its pin, and discs are destroyed until two remain: of four, discs 3
    // and 2 go while 1 and 0 stay.
    for (int i = static_cast<int>(mActiveDiscList.size()) - 1; i >= 0; --i) {
        CableNode* disc = mActiveDiscList[static_cast<size_t>(i)].Get();
        if (PointControlScript* holder = PinOf(disc)) holder->RemoveLineControlDisc(*this);
        disc->transform().SetParent(&carrier.transform(), true);
        disc->transform().SetLocalRotation(glm::identity<Quaternion>());
        disc->radius = DiscRadius;
        if (mActiveDiscList.size() > 2) {
            Destroy(disc->gameObject());
            mActiveDiscList.erase(mActiveDiscList.begin() + i);
        }
    }
    co_await Generate(false);
    // Disc 1 closes in on disc 0 by half the distance each frame. Both are tested every round,
    // since either may be destroyed between frames.
    while (mActiveDiscList.size() >= 2 && mActiveDiscList[0] && mActiveDiscList[1] &&
           glm::length(mActiveDiscList[1]->transform().position() - mActiveDiscList[0]->transform().position()) >
               SettleDistance) {
        Transform& moving = mActiveDiscList[1]->transform();
        const Vector3 goal = mActiveDiscList[0]->transform().position();
        moving.SetPosition(moving.position() + (goal - moving.position()) * 0.5f);
        UpdateLength(false);
        co_await Wait::Frame();
    }
    if (GameObject* c = mRingObj.Get()) c->transform().SetLocalEulerAngles({0.f, 0.f, kCarrierTurn});
    EventBus::CollectRing.Invoke(this);
    CameraHandler::InputStop = false;
    // Called after the collection event and after input is open again, so the callback finds the
    // cut completed.
    if (StageScript::OnWipeOutFinished) StageScript::OnWipeOutFinished();
}

// ---------------------------------------------------------------------------------------------------
// Wobble and flash

void LineControlScript::ShakeClosestEdge(const Vector3& point) {
    // A ring in motion keeps replacing its middle points, so a wobble started now would soon lose
    // its point.
    if (isMoveing) return;
    int best = -1;
    float bestDistance = 0.f;
    for (size_t i = 0; i < mActivePointList.size(); ++i) {
        CableNode* p = mActivePointList[i].Get();
        if (!p) continue;
        const float d = glm::length(p->transform().position() - point);
        if (best < 0 || d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (best >= 0) StartShakePoint(best);
}

void LineControlScript::StartShakePoint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= mActivePointList.size()) return;
    // One wobble per point: an earlier one is stopped first, or both would write the same position
    // each frame.
    if (auto it = mShakleDic.find(index); it != mShakleDic.end()) StopCoroutine(it->second);
    mShakleDic[index] = StartCoroutine(ShakePoint(index));
}

Coroutine LineControlScript::ShakePoint(int index) {
    // Point and normal are taken out of the lists once, because a rebuild replaces the lists while
    // this is waiting.
    const Ref<CableNode> point = mActivePointList[static_cast<size_t>(index)];
    const Vector3 normal = mActivePointNormalList[static_cast<size_t>(index)];
    if (!point) co_return;
    const Vector3 base = point->transform().position();
    constexpr float kWavelength = 0.5f;
    constexpr float kSpeed = 20.f;
    constexpr float kFade = 0.97f;
    constexpr float kTwoPi = 6.28318530718f;
    float amplitude = 0.1f;
    float offset = 0.f;
    while (amplitude > 0.01f) {
        CableNode* p = point.Get();
        // A rebuild made new middle points: this wobble has nothing left to move.
        if (!p || p->IsDestroyPending()) break;
        offset += kSpeed * Time::deltaTime();
        p->transform().SetPosition(base + normal * amplitude * std::cos(kTwoPi / kWavelength * Time::time() + offset));
        UpdateLength(false);
        amplitude *= kFade;
        co_await Wait::Frame();
    }
    mShakleDic.erase(index);
}

// The flash component is added on first use, so a ring that is never tipped does not carry one.
void LineControlScript::SetColorTip() {
    BoardSound::Play("meiqiu_fenlie");
    auto* flash = GetComponent<ColorAnimationScript>();
    if (!flash) flash = &gameObject().AddComponent<ColorAnimationScript>();
    flash->Play(1.f);
}

// Darkens a ring that lies under others. For each pin it takes the layers between this ring and
// the top one there: two layers give a factor of 0.6. Each covered pin sets the colour anew, so
// the last one in disc order decides.
void LineControlScript::SetLayerColorMask() {
    if (!m_material) return;
    // Starting from the shared colour and not the current one keeps repeated calls from darkening
    // the ring further each time.
    const Color shared = m_sharedMaterial ? m_sharedMaterial->color() : Color::White();
    for (const auto& d : mActiveDiscList) {
        PointControlScript* pin = PinOf(d.Get());
        if (!pin) continue;
        LineControlScript* top = nullptr;
        CableNode* topDisc = nullptr;
        pin->GetTheHighestPut(top, topDisc);
        if (!top) continue;
        // In 64 bits: two layers of opposite extremes would overflow the difference.
        const int64_t depth = static_cast<int64_t>(top->mPinPutLevel) - mPinPutLevel;
        if (depth > 0) {
            const float k = 1.f - 0.2f * static_cast<float>(depth);
            m_material->SetColor("_Color", Color(shared.r * k, shared.g * k, shared.b * k, shared.a * k));
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Queries and binding

std::vector<PointControlScript*> LineControlScript::GetAllPointControl() const {
    // Lists the pins that still hold the ring, in band order; a disc without a live pin is
    // skipped.
    std::vector<PointControlScript*> out;
    for (const auto& d : mActiveDiscList) {
        if (PointControlScript* pin = PinOf(d.Get())) out.push_back(pin);
    }
    return out;
}

// Averages the middle points. Before they exist it averages the pins instead, and with neither it
// returns the origin, so the division is never by zero.
Vector3 LineControlScript::GetMiddlePos() const {
    Vector3 sum(0.f);
    int count = 0;
    for (const auto& p : mActivePointList) {
        if (CableNode* node = p.Get()) {
            sum += node->transform().position();
            ++count;
        }
    }
    if (count == 0) {
        for (const auto& p : mPinObjList) {
            if (PointControlScript* pin = p.Get()) {
                sum += pin->transform().position();
                ++count;
            }
        }
    }
    return count == 0 ? Vector3(0.f) : sum / static_cast<float>(count);
}

// Ties `obj` to the middle point nearest to its present position; Update then makes it follow.
// Without a live middle point the existing bindings stay as they are.
bool LineControlScript::BindTheActivePoint(GameObject& obj) {
    CableNode* nearest = nullptr;
    float best = 0.f;
    const Vector3 at = obj.transform().position();
    for (const auto& p : mActivePointList) {
        CableNode* node = p.Get();
        if (!node) continue;
        const float d = glm::length(node->transform().position() - at);
        if (!nearest || d < best) {
            nearest = node;
            best = d;
        }
    }
    if (!nearest) return false;
    // One object per middle point, and an object follows one point only.
    mBindActivePointDic.erase(std::remove_if(mBindActivePointDic.begin(), mBindActivePointDic.end(),
                                             [&](const auto& e) { return e.first.Get() == nearest || e.second.Get() == &obj; }),
                              mBindActivePointDic.end());
    mBindActivePointDic.emplace_back(Ref<CableNode>(nearest), Ref<GameObject>(obj));
    return false;
}

void LineControlScript::ReBindTheActivePoint() {
    std::vector<GameObject*> objects;
    for (const auto& [point, obj] : mBindActivePointDic) {
        if (GameObject* go = obj.Get()) objects.push_back(go);
    }
    mBindActivePointDic.clear();
    for (GameObject* go : objects) BindTheActivePoint(*go);
}

void LineControlScript::Update() {
    for (const auto& [point, obj] : mBindActivePointDic) {
        CableNode* p = point.Get();
        GameObject* go = obj.Get();
        if (!p || !go) continue;
        Transform& t = go->transform();
        // Bound objects trail their point, covering half of the remaining distance each frame and
        // turning towards its up direction in a similar way.
        t.SetPosition(t.position() + (p->transform().position() - t.position()) * 0.5f);
        const Vector3 up = t.up();
        const Vector3 goal = glm::normalize(up + (p->transform().up() - up) * 0.5f);
        // If the two up directions are opposite, the halfway blend is zero and normalizing it
        // gives no usable number; the turn is skipped for that frame.
        if (std::isfinite(goal.x) && glm::length(goal) > 0.5f) t.SetRotation(glm::rotation(up, goal) * t.rotation());
    }
}

// ---------------------------------------------------------------------------------------------------
// The level generator's blocking chain

std::vector<LineControlScript*> LineControlScript::CheckStep(std::vector<LineControlScript*>& remaining,
                                                             const std::vector<LineControlScript*>& source) {
    // CheckStep lists the rings that must leave before this one, deepest blockers first and this
    // ring last, by asking each direct blocker for its own list. The answer stays in mHinderList.
    // This helper returns it as plain pointers and leaves out rings destroyed since.
    auto chain = [this] {
        std::vector<LineControlScript*> out;
        for (const auto& r : mHinderList) {
            if (LineControlScript* l = r.Get()) out.push_back(l);
        }
        return out;
    };
    // The list ends with the ring itself once worked out, so a list with entries means the work is
    // done. It is returned as stored, and `remaining` is not touched.
    if (!mHinderList.empty()) return chain();
    if (m_checkingStep) {
        // A ring that (through others) waits for itself: the loop is cut here, so the recursion ends
        // and the chain keeps the rings found up to the loop.
        DebugLog::LogWarning("blocking cycle through " + gameObject().name(), "LineControlScript");
        return {};
    }
    m_checkingStep = true;
    DebugLog::Log("name:" + gameObject().name(), "LineControlScript");

    std::vector<LineControlScript*> direct;
    auto addDirect = [&](LineControlScript* l) {
        if (l && std::find(direct.begin(), direct.end(), l) == direct.end()) direct.push_back(l);
    };
    for (const auto& p : mPinObjList) {
        PointControlScript* pin = p.Get();
        if (!pin) continue;
        LineControlScript* higher = nullptr;
        pin->GetTheHigherPut(higher, this, source);
        addDirect(higher);
    }
    // Only a ring on exactly two pins has a straight way to sweep, from the first pin to the
    // second.
    if (mPinObjList.size() == 2 && mPinObjList[0] && mPinObjList[1]) {
        const Vector3 from = mPinObjList[0]->transform().position();
        const Vector3 to = mPinObjList[1]->transform().position();
        const Vector3 direction = NormalizedOrZero(to - from);
        const float reach = glm::length(to - from);
        const StageScript* stage = StageScript::Instance();
        if (direction != Vector3(0.f) && stage) {
            // The same thin box as a pull's, swept over the bands as the board's rules lay them.
            const board_rules::Board& rules = stage->Rules();
            std::vector<std::pair<float, LineControlScript*>> hits;
            for (LineControlScript* ring : source) {
                if (!ring || ring == this || ring->mPinTorsionalLevel >= mPinTorsionalLevel) continue;
                // A ring the rules do not know, or have taken off the board, has no band to hit.
                if (ring->m_ringIndex < 0 || ring->m_ringIndex >= rules.RingCount() || !rules.OnBoard(ring->m_ringIndex)) continue;
                if (auto hit = board_rules::SweepBox(rules.Ribbon(ring->m_ringIndex), from, direction)) {
                    const float along = glm::length(hit->point - from);
                    // Only hits short of the second pin count. They are sorted by distance below,
                    // so the nearest blocker is followed first.
                    if (along < reach) hits.emplace_back(hit->distance, ring);
                }
            }
            std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [distance, ring] : hits) addDirect(ring);
        }
    }
    for (LineControlScript* ring : direct) {
        for (LineControlScript* member : ring->CheckStep(remaining, source)) {
            bool known = std::any_of(mHinderList.begin(), mHinderList.end(),
                                     [&](const Ref<LineControlScript>& r) { return r.Get() == member; });
            // Two blockers may share a third, and a chain can lead back here; both cases are
            // filtered so that each ring appears once and this one only at the end.
            if (!known && member != this) mHinderList.emplace_back(*member);
        }
    }
    mHinderList.emplace_back(*this);
    // Takes this ring off the caller's list of rings still to be checked; the recursion has done
    // the same for blockers worked out on the way.
    remaining.erase(std::remove(remaining.begin(), remaining.end(), this), remaining.end());
    m_checkingStep = false;
    return chain();
}

// ---------------------------------------------------------------------------------------------------
// Editor preview

void LineControlScript::ShowDeflectionLineInEditor() {
    // Both materials are fetched again so that a colour changed in the editor shows. The band is
    // refreshed only if it already has links; this method does not build one.
    m_sharedMaterial = BoardMaterials::Load(BoardMaterials::CablePath(BottleType::ToInt(m_Color)));
    m_material = BoardMaterials::Instance(BoardMaterials::CablePath(BottleType::ToInt(m_Color)));
    if (CableRenderer* r = Renderer()) r->SetSharedMaterial(m_material);
    CableComponent* cable = m_Cable.Get();
    if (!cable || cable->LinkCount() < 2) return;
    // The edited ring is built as the game builds it (discs facing the camera, a middle point on every
    // edge, a twisted ring's discs already turned), so the designer sees the ring the player will.
    // Turning its discs over, as a bare model cable of discs alone would need, crosses the band at the
    // middle points.
    UpdateLength(false);
    StartCoroutine(RefreshColliderLater(0.1f));
}

// Waits before rebuilding the collider, so that it takes the band's shape as it is after the
// delay.
Coroutine LineControlScript::RefreshColliderLater(float seconds) {
    co_await Wait::Seconds(seconds);
    RefreshCollider();
}

// Destroys the middle point objects the ring made. The carrier is not in this list, so it outlives
// the ring.
void LineControlScript::OnDestroy() {
    for (auto& obj : mObjList) {
        if (GameObject* go = obj.Get()) Destroy(*go);
    }
    mObjList.clear();
}
