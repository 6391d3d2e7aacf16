/*
 * Runs a pin from its first frame until it shrinks away. Awake builds its collider, head and
 * shadow, Start sets the head bobbing, and LateUpdate turns the head's depth into size and shadow.
 * The list of ring and disc pairs is the shared state: GetCableDisc and AddLineControl fill it,
 * and a tap goes through RemovePoint to the ring, then to RemoveLineControlDisc. When that leaves
 * the list empty, Release raises UnPin and plays the exit.
 */
#include "puzzle/board/PointControlScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardSound.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/StageScript.h"
#include "shell/EventBus.h"

#include <algorithm>

using namespace engine;

namespace {

constexpr int kPinSortingLayer = 1;
constexpr float kBobDepth = -0.1f;
constexpr float kBobDuration = 1.f;
const Vector2 kShadowOffset{0.045f, -0.07f};

}  // namespace

Transform* PointControlScript::PinNode() const { return transform().Find("Pin"); }

void PointControlScript::Awake() {
    // The template may carry the pieces already; what is missing is made here, so a bare object with
    // this component is still a working pin.
    if (!GetComponent<Collider>()) {
        auto& box = gameObject().AddComponent<BoxCollider>();
        // Tall toward the viewer, so a tap on a pin wins over a band lying on a high layer around it.
        box.SetSize({m_colliderSize, m_colliderSize, 2.f});
        // Centre -0.8 with depth 2 spans local z from -1.8 to 0.2, mostly on the viewer's side,
        // since smaller z is nearer.
        box.SetCenter({0.f, 0.f, -0.8f});
    }
    Transform* node = PinNode();
    if (!node) node = &GameObject::Create("Pin", &transform()).transform();
    if (!node->gameObject().GetComponent<SpriteRenderer>() && !m_pinSprite.empty()) {
        auto& head = node->gameObject().AddComponent<SpriteRenderer>();
        head.SetSprite(m_pinSprite);
        head.SetSize({m_pinSize, m_pinSize});
        head.SetSortingLayer(kPinSortingLayer);
        head.SetSortingOrder(0);
    }
    if (!transform().Find("shadow") && !m_shadowSprite.empty()) {
        auto& shadowGo = GameObject::Create("shadow", &transform());
        shadowGo.transform().SetLocalPosition({kShadowOffset.x, kShadowOffset.y, 0.f});
        auto& shadow = shadowGo.AddComponent<SpriteRenderer>();
        shadow.SetSprite(m_shadowSprite);
        shadow.SetSize({m_pinSize * 1.15f, m_pinSize * 1.15f});
        shadow.SetSortingLayer(kPinSortingLayer);
        // Same layer as the head, whose order is 0, so -1 puts the shadow behind it.
        shadow.SetSortingOrder(-1);
    }
}

void PointControlScript::Start() {
    // LateUpdate measures how far the head stands out from this depth, and m_restKnown makes it
    // wait until the value exists.
    m_restZ = transform().position().z;
    m_restKnown = true;
    // A pin can be released before its first frame; a bob started now would move a pin that is
    // leaving.
    if (m_released) return;
    if (Transform* node = PinNode()) {
        // Each pin breathes on its own beat.
        m_bob = node->DOLocalMoveZ(kBobDepth, kBobDuration)
                    .SetEase(Ease::InOutQuad)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetDelay(Random::Range(0.f, 1.f));
    }
}

void PointControlScript::LateUpdate() {
    // An orthographic view shows no depth: the head grows a little as it comes toward the viewer (the
    // idle bob breathes, a pulled pin pops out) and its shadow falls further away.
    Transform* node = PinNode();
    if (!node || !m_restKnown) return;
    // Out is 0 at rest or behind it. At the top of the bob it is 0.1: with the default sizes the
    // head grows to 0.5 * 1.035 = 0.5175, the shadow offset is multiplied by 1.15 and the shadow's
    // alpha falls to 0.95. The alpha stops at 0.3, reached when out is 1.4.
    const float out = std::max(0.f, m_restZ - node->position().z);
    if (auto* head = node->gameObject().GetComponent<SpriteRenderer>()) {
        const float s = m_pinSize * (1.f + m_depthZoom * out);
        head->SetSize({s, s});
    }
    if (Transform* shadow = transform().Find("shadow")) {
        const float k = 1.f + 1.5f * out;
        shadow->SetLocalPosition({kShadowOffset.x * k, kShadowOffset.y * k, 0.f});
        if (auto* sprite = shadow->gameObject().GetComponent<SpriteRenderer>()) {
            sprite->SetColor(Color(1.f, 1.f, 1.f, std::clamp(1.f - 0.5f * out, 0.3f, 1.f)));
        }
    }
}

CableNode& PointControlScript::GetCableDisc(LineControlScript& ring) {
    for (auto& [line, disc] : mLineControlDiscDic) {
        // An entry whose disc is empty or has died falls through, and the loop below gives it a
        // new one.
        if (line.Get() == &ring && disc) return *disc;
    }
    // Discs live beside the rings, not under the pin: a pin's children are its own art.
    Transform* parent = nullptr;
    if (GameObject* root = GameObject::Find("/CableRoot")) parent = &root->transform();
    auto& go = GameObject::Create("disc", parent);
    go.transform().SetPosition(transform().position());
    auto& disc = go.AddComponent<CableNode>();
    disc.radius = DiscRadius;
    // The pin's own destruction would not take these discs along, as they are not its children;
    // OnDestroy works through this list instead.
    mObjList.emplace_back(go);
    // A ring registered by the generator without a disc gets its disc now, in the same place.
    for (auto& [line, d] : mLineControlDiscDic) {
        if (line.Get() == &ring) {
            // Filling the existing entry keeps the ring's position in the list, which decides ties
            // between rings on one layer.
            d = Ref<CableNode>(disc);
            return disc;
        }
    }
    mLineControlDiscDic.emplace_back(Ref<LineControlScript>(ring), Ref<CableNode>(disc));
    return disc;
}

void PointControlScript::GetTheHighestPut(LineControlScript*& ring, CableNode*& disc) const {
    LineControlScript* best = nullptr;
    CableNode* bestDisc = nullptr;
    for (const auto& [line, d] : mLineControlDiscDic) {
        LineControlScript* l = line.Get();
        if (!l) continue;
        // The strict comparison lets the earlier entry win a tie: with levels 2, 3, 3 the second
        // ring is chosen. Its disc may still be null if the ring came through AddLineControl.
        if (!best || l->mPinPutLevel > best->mPinPutLevel) {
            best = l;
            bestDisc = d.Get();
        }
    }
    if (best) {
        ring = best;
        disc = bestDisc;
    }
}

void PointControlScript::GetTheHigherPut(LineControlScript*& ring, const LineControlScript* currentLine,
                                         const std::vector<LineControlScript*>& source) const {
    // Takes the first match in insertion order, not the highest: above a ring of level 1, held
    // levels 2 then 4 give the 2. A null currentLine skips the level test.
    for (const auto& entry : mLineControlDiscDic) {
        LineControlScript* l = entry.first.Get();
        if (!l || l == currentLine) continue;
        if (std::find(source.begin(), source.end(), l) == source.end()) continue;
        if (currentLine && l->mPinPutLevel <= currentLine->mPinPutLevel) continue;
        ring = l;
        return;
    }
}

void PointControlScript::RemovePoint() {
    if (mLineControlDiscDic.empty()) return;
    // The board's rules know which ring is on top here; that ring plays the pull.
    const StageScript* stage = StageScript::Instance();
    LineControlScript* ring = stage ? stage->RingByIndex(stage->Rules().TopRing(mPointIndex)) : nullptr;
    if (!ring) return;
    CableNode* disc = nullptr;
    for (const auto& [line, d] : mLineControlDiscDic) {
        if (line.Get() == ring) disc = d.Get();
    }
    if (!disc) return;
    // The entry goes only if the ring agrees to let go; on false the pin still holds it.
    if (ring->RemovePoint(disc, this)) RemoveLineControlDisc(*ring);
}

bool PointControlScript::HoldsRing(const LineControlScript& ring) const {
    return std::any_of(mLineControlDiscDic.begin(), mLineControlDiscDic.end(),
                       [&](const auto& e) { return e.first.Get() == &ring; });
}

void PointControlScript::RemoveLineControlDisc(LineControlScript& ring) {
    auto it = std::find_if(mLineControlDiscDic.begin(), mLineControlDiscDic.end(),
                           [&](const auto& e) { return e.first.Get() == &ring; });
    // A ring that is not held ends here, without a sound and without a release.
    if (it == mLineControlDiscDic.end()) return;
    mLineControlDiscDic.erase(it);
    BoardSound::Play("ba");
    // Rings that died with a rebuild do not count as held.
    mLineControlDiscDic.erase(std::remove_if(mLineControlDiscDic.begin(), mLineControlDiscDic.end(),
                                             [](const auto& e) { return !e.first; }),
                              mLineControlDiscDic.end());
    // Tested after the dead entries are gone, since one of them left in the list would keep the
    // pin on the board.
    if (!mLineControlDiscDic.empty()) return;
    Release();
}

void PointControlScript::Release() {
    if (m_released) return;
    // Set before UnPin is raised, so a listener that leads back here cannot release the pin twice.
    m_released = true;
    if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
    if (Transform* node = PinNode()) {
        // The bob loops without end, so it is killed before the head is put back to its rest
        // depth; otherwise it would go on moving the head.
        DOTween::Kill(*node);
        Vector3 p = node->localPosition();
        p.z = 0.f;
        node->SetLocalPosition(p);
    }
    m_bob = Tween();
    EventBus::UnPin.Invoke(this);
    Transform& t = transform();
    // Waits 0.5 s, shrinks for 0.2 s, then switches the object off, 0.7 s after the release. The
    // callback holds a Ref because the pin may be destroyed in the meantime. The fireworks below
    // do not wait for any of this.
    engine::Sequence()
        .AppendInterval(ReleaseHideDelay)
        .Append(t.DOScale(0.f, HideDuration).SetEase(Ease::InBack))
        .AppendCallback([ref = Ref<GameObject>(gameObject())] {
            if (GameObject* go = ref.Get()) go->SetActive(false);
        })
        .SetTarget(t);
    SpawnFireworks();
}

void PointControlScript::SpawnFireworks() {
    if (m_fireworks.empty()) return;
    engine::Template effect = Resources::Template(m_fireworks);
    if (!effect) return;
    // Made without a parent: under the pin it would shrink with it and go dark after 0.7 s, short
    // of its default 2 s life.
    GameObject* go = TryInstantiate(effect, nullptr);
    if (!go) return;
    go->transform().SetPosition(transform().position());
    go->transform().SetLocalScale(Vector3(m_fireworksScale));
    Destroy(*go, m_fireworksLife);
}

void PointControlScript::PullUpAnimationCheckLine(float z) {
    // A pin that still has a ring entry stays where it is.
    if (!mLineControlDiscDic.empty()) return;
    PullUpAnimation(z);
}

// Moves the pin itself, while the bob moves its child, so the two add up.
void PointControlScript::PullUpAnimation(float z) { transform().DOLocalMoveZ(z, PullUpDuration); }

std::vector<LineControlScript*> PointControlScript::GetLineControlList() const {
    std::vector<LineControlScript*> out;
    for (const auto& e : mLineControlDiscDic) {
        if (LineControlScript* l = e.first.Get()) out.push_back(l);
    }
    return out;
}

int PointControlScript::iDifficulty() const {
    int sum = 0;
    for (LineControlScript* l : GetLineControlList()) sum += l->mPinTorsionalLevel;
    return sum;
}

void PointControlScript::AddLineControl(LineControlScript& ring) {
    if (HoldsRing(ring)) return;
    // The empty disc is filled in by GetCableDisc when one is first asked for.
    mLineControlDiscDic.emplace_back(Ref<LineControlScript>(ring), Ref<CableNode>());
}

// Plain bookkeeping: no sound, no UnPin and no release, and the discs in mObjList stay.
void PointControlScript::ClearLineControl() { mLineControlDiscDic.clear(); }

void PointControlScript::SetDisplay(EnBottleType type, int index) {
    mType = type;
    mPointIndex = index;
}

void PointControlScript::OnDestroy() {
    for (auto& obj : mObjList) {
        if (GameObject* go = obj.Get()) Destroy(*go);
    }
    mObjList.clear();
}
