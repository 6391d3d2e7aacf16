/*
 * Places a key beside the ring nearest its saved position, and sends it to open a lock once that
 * ring is collected. SetDisplay starts AlignLater, which after a short delay runs AligningLine to
 * fill mLineControl and m_ringIndex. On_CollectRing compares the collected ring with mLineControl,
 * drops the tie and starts FlyToLock, which passes the remembered m_ringIndex to the chooser and
 * the stage's rules. The flight holds CameraHandler::InputStop, shared with the board, so its ways
 * out inside FlyToLock and OnDestroy both hand input back.
 */
#include "puzzle/board/KeyScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/LockScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <glm/geometric.hpp>

using namespace engine;

namespace {
constexpr const char* kKeyModule = "KeyScript";
constexpr const char* kKeyElementRoot = "/ElementRoot";
}  // namespace

void KeyScript::Awake() {
    // The flag pairs one Add with one Remove, so a repeated Awake does not subscribe the key
    // twice.
    if (m_listening) return;
    EventBus::CollectRing.Add(this, &KeyScript::On_CollectRing);
    m_listening = true;
}

void KeyScript::OnDestroy() {
    // Goes first because the ring may outlive the key and would otherwise keep an entry for it.
    Unbind();
    // A key destroyed mid-flight (the level rebuilt) must not leave the board deaf.
    if (m_flying) CameraHandler::InputStop = false;
    if (!m_listening) return;
    EventBus::CollectRing.Remove(this, &KeyScript::On_CollectRing);
    m_listening = false;
}

void KeyScript::SetDisplay(const ElementData& data, StageScript& stage) {
    (void)stage;
    const KeyData* key = data.Key();
    if (!key) return;
    // mRotationEuler carries a board position here, not angles; GetData writes it the same way, so
    // the two must change together.
    mSavePos = {key->mRotationEuler.mX, key->mRotationEuler.mY, key->mRotationEuler.mZ};
    transform().SetPosition(mSavePos);
    // Zero scale hides the key until AlignLater has moved it to its edge and grows it to full
    // size.
    transform().SetLocalScale(Vector3(0.f));
    m_aligning = true;
    StartCoroutine(AlignLater());
}

Coroutine KeyScript::AlignLater() {
    co_await Wait::Seconds(AlignDelay);
    // The rules learn of the key only when a ring was found, since m_ringIndex is set just before
    // AligningLine returns true.
    if (AligningLine()) {
        if (StageScript* stage = StageScript::Instance()) stage->ElementRules().AddKey(m_ringIndex);
    }
    // Cleared whether or not a ring was found, so code that polls IsAligning does not wait for
    // ever on a key without a ring.
    m_aligning = false;
    transform().DOScale(1.f, AppearDuration);
}

bool KeyScript::AligningLine() {
    LineControlScript* nearest = nullptr;
    float best = 0.f;
    // The search starts from mSavePos, while the edge further down is picked by the transform's
    // position; SetDisplay and GetData make the two equal before this runs. Finished rings are
    // passed over, and on equal distances the first ring met stays.
    for (Collider* c : Physics::OverlapSphere(mSavePos, SearchRadius)) {
        auto* ring = c ? c->GetComponent<LineControlScript>() : nullptr;
        if (!ring || ring->isFinish) continue;
        const float d = glm::length(ring->GetMiddlePos() - mSavePos);
        if (!nearest || d < best) {
            nearest = ring;
            best = d;
        }
    }
    if (!nearest) return false;
    // Must come before mLineControl is replaced, because Unbind reaches the old ring through it.
    // It also lets GetData align a second time without leaving an older entry behind.
    Unbind();
    mLineControl = Ref<LineControlScript>(*nearest);

    // The edges of the ring, pin to next pin; the key sits beside the middle of the nearest one.
    std::vector<std::pair<Vector3, Vector3>> edges;  // middle, edge vector
    const auto& pins = nearest->mPinObjList;
    for (size_t i = 0; i < pins.size(); ++i) {
        PointControlScript* a = pins[i].Get();
        // The modulo closes the ring: with three pins the edges are 0-1, 1-2 and 2-0.
        PointControlScript* b = pins[(i + 1) % pins.size()].Get();
        if (!a || !b) continue;
        const Vector3 pa = a->transform().position();
        const Vector3 pb = b->transform().position();
        const Vector3 middle = (pa + pb) * 0.5f;
        // A two-pin ring gives the same middle twice, with opposite edge vectors. Keeping the
        // first lets the pin order decide on which side the key sits.
        if (std::none_of(edges.begin(), edges.end(), [&](const auto& e) { return e.first == middle; })) {
            edges.emplace_back(middle, pa - pb);
        }
    }
    Transform& t = transform();
    const Vector3 at = t.position();
    const std::pair<Vector3, Vector3>* edge = nullptr;
    for (const auto& e : edges) {
        if (!edge || glm::length(e.first - at) < glm::length(edge->first - at)) edge = &e;
    }
    if (edge) {
        // The cross product with the z axis gives (y, -x, 0), a perpendicular in the board's
        // plane. For pins at (0, 0) and (2, 0) the edge vector is (-2, 0), the normal (0, 1), and
        // the key lands at (1, fRadius).
        Vector3 n = glm::cross(edge->second, Vector3(0.f, 0.f, 1.f));
        // Pins that coincide in the plane have no perpendicular; the zero vector avoids
        // normalizing a zero length and leaves the key on the middle itself.
        n = glm::length(n) > 1e-5f ? glm::normalize(n) : Vector3(0.f);
        const Vector3 place = edge->first + n * nearest->fRadius;
        t.SetPosition(place);
        std::ostringstream line;
        line << "Pos:(" << place.x << ", " << place.y << ", " << place.z << ")";
        DebugLog::Log(line.str(), kKeyModule);
        // The key is a flat picture: it lies along the edge in the board's plane.
        const float degrees = glm::degrees(std::atan2(edge->second.y, edge->second.x));
        t.SetEulerAngles({0.f, 0.f, degrees});
    }
    nearest->BindTheActivePoint(gameObject());
    m_ringIndex = nearest->m_ringIndex;
    return true;
}

void KeyScript::Unbind() {
    LineControlScript* ring = mLineControl.Get();
    if (!ring) return;
    GameObject* self = &gameObject();
    auto& bound = ring->mBindActivePointDic;
    bound.erase(std::remove_if(bound.begin(), bound.end(), [self](const auto& e) { return e.second.Get() == self; }),
                bound.end());
}

// Saving is not passive: it realigns the key from where it stands now, which can move it and bind
// it to another ring. The position is written after that move. With no ring in reach the record
// keeps KeyData's defaults.
ElementData KeyScript::GetData() {
    ElementData data;
    data.mElementID = ElementId::Key;
    mSavePos = transform().position();
    KeyData key;
    if (AligningLine()) {
        const Vector3 at = transform().position();
        key.mRotationEuler = {at.x, at.y, at.z};
    }
    data.mElementData = key;
    return data;
}

bool KeyScript::IsInLine(const LockScript& a, const LockScript& b) {
    PointControlScript* pa = a.Point();
    PointControlScript* pb = b.Point();
    if (!pa || !pb) return false;
    for (LineControlScript* ring : pa->GetLineControlList()) {
        if (pb->HoldsRing(*ring)) return true;
    }
    return false;
}

std::vector<LockScript*> KeyScript::CandidateLocks(const std::vector<LockScript*>& locks) {
    std::vector<LockScript*> candidates;
    for (LockScript* a : locks) {
        for (LockScript* b : locks) {
            // A lock is pushed once per partner, and that is what weights the draw. If A shares a
            // ring with B, and B another with C, the list is A, B, B, C and B is drawn half the
            // time.
            if (a != b && IsInLine(*a, *b)) candidates.push_back(a);
        }
    }
    return candidates;
}

LockScript* KeyScript::SelectLock(const std::vector<LockScript*>& locks) {
    const std::vector<LockScript*> candidates = CandidateLocks(locks);
    if (candidates.empty()) return nullptr;
    // The upper bound of Range is exclusive, so the draw stays a valid index; the empty list has
    // to be ruled out before it.
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

void KeyScript::On_CollectRing(Component* ring) {
    if (!ring || !mLineControl || ring != mLineControl.Get() || m_flying) return;
    // Unbind needs mLineControl, so the reset follows it. Once reset, a further event for the same
    // ring no longer matches.
    Unbind();
    mLineControl.Reset();
    StartCoroutine(FlyToLock());
}

Coroutine KeyScript::FlyToLock() {
    m_flying = true;
    CameraHandler::InputStop = true;
    Transform& t = transform();
    // The ring may go while the key is still growing in; the running tween is stopped and full
    // size set by hand, or the key would fly half grown.
    DOTween::Kill(t);
    t.SetLocalScale(Vector3(1.f));
    co_await t.DOLocalMoveZ(LiftedZ, StepDuration);

    std::vector<LockScript*> locks;
    if (GameObject* root = GameObject::Find(kKeyElementRoot)) locks = root->GetComponentsInChildren<LockScript>(true);
    // Drawn even when a chooser is installed: this is the fallback if the chooser has no
    // preference or runs out of time, and a null here means there is nothing to choose from.
    LockScript* lock = SelectLock(locks);
    if (LockChooser && lock) {
        // A random draw must not leave the level without a win: while some candidate keeps one, the
        // key goes there. The answer needs the board and the collect area at rest (the key's own ring
        // is still on its way down), so the lifted key waits for that; taps are held meanwhile.
        std::vector<int> pins;
        for (LockScript* l : CandidateLocks(locks)) {
            PointControlScript* p = l->Point();
            // CandidateLocks repeats locks for the weighting; the chooser gets each pin once.
            if (p && std::find(pins.begin(), pins.end(), p->mPointIndex) == pins.end()) pins.push_back(p->mPointIndex);
        }
        int chosen = NotYet;
        for (float waited = 0.f; waited <= ChooserPatience; waited += Time::deltaTime()) {
            StageScript* stage = StageScript::Instance();
            if (!stage) break;
            chosen = LockChooser(*stage, m_ringIndex, pins);
            if (chosen != NotYet) break;
            co_await Wait::Frame();
        }
        // The frames waited may have changed the board: look the locks up again.
        locks.clear();
        if (GameObject* root = GameObject::Find(kKeyElementRoot)) locks = root->GetComponentsInChildren<LockScript>(true);
        // The old pointer is only compared with the fresh list, not dereferenced, as the lock may
        // have been destroyed during the wait. If it is gone, a new draw replaces it.
        if (std::find(locks.begin(), locks.end(), lock) == locks.end()) lock = SelectLock(locks);
        for (LockScript* l : locks) {
            // NoPreference and NotYet are negative and name no board pin, so with either of them
            // the drawn lock stands.
            if (PointControlScript* p = l->Point(); p && p->mPointIndex == chosen) lock = l;
        }
    }
    PointControlScript* pin = lock ? lock->Point() : nullptr;
    if (!pin) {
        m_flying = false;
        CameraHandler::InputStop = false;
        co_return;  // stays lifted where it was
    }
    // The lock can disappear during the awaits below; the Ref is asked again before opening it,
    // where a raw pointer could dangle.
    Ref<LockScript> target(*lock);
    // The rules hear of the opening before the hop, while the lock itself opens after the turn.
    if (StageScript* stage = StageScript::Instance()) stage->ElementRules().KeyOpened(m_ringIndex, pin->mPointIndex);
    const Vector3 from = t.position();
    const Vector3 pinAt = pin->transform().position();
    const Vector3 to(pinAt.x, pinAt.y - BelowLock, from.z);
    // A short hop over the board to the lock.
    for (float elapsed = 0.f; elapsed < StepDuration;) {
        co_await Wait::Frame();
        elapsed += Time::deltaTime();
        const float k = std::min(elapsed / StepDuration, 1.f);
        Vector3 p = from + (to - from) * k;
        // A parabola that is zero at both ends and peaks at ArcHeight halfway: k = 0.25 adds 0.6,
        // k = 0.5 adds 0.8.
        p.y += ArcHeight * 4.f * k * (1.f - k);
        t.SetPosition(p);
    }
    t.SetPosition(to);
    // Upright into the keyhole, in, and a turn.
    co_await t.DOLocalRotate({0.f, 0.f, 90.f}, StepDuration);
    co_await t.DOLocalMoveZ(InsertZ, StepDuration);
    co_await t.DOScaleY(0.35f, StepDuration);

    // Cleared before Destroy, so OnDestroy does not take this for an interrupted flight.
    m_flying = false;
    CameraHandler::InputStop = false;
    if (LockScript* l = target.Get()) {
        if (PointControlScript* p = l->Point()) DebugLog::Log("opened the lock on pin " + std::to_string(p->mPointIndex), kKeyModule);
        l->OpenByKey();
    }
    Destroy(gameObject());
}
