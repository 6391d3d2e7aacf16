/*
 * Draws a transporter's state from a short series of calls. SetDisplay comes first, since it
 * records the crate's resting place and builds the sockets; SetExtrusionLevel follows for each
 * load, then superExtrusion and Explode. The bubble is driven through one shared value,
 * fTargetBubbleRadius, which those calls change and Update chases frame by frame. Scale and
 * bobbing run as tweens on the crate instead. Missing scene references are skipped, so a view
 * without a bubble or crate still works in part.
 */
#include "puzzle/collect_area/PhotoScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/collect_area/BubbleDeformer.h"
#include "shell/DebugLog.h"

#include <array>

using namespace engine;

namespace {

constexpr const char* kPhotoModule = "PhotoScript";
constexpr const char* kPosPath = "Root/box/pos";

// The explosion's ribbons per plain colour id.
constexpr std::array<Color, 6> kRibbonColors = {
    Color(1.f, 0.16470589f, 0.16470589f, 1.f),   // red
    Color(0.f, 0.7032258f, 1.f, 1.f),            // blue
    Color(1.f, 0.84705883f, 0.f, 1.f),           // yellow
    Color(1.f, 0.40784314f, 0.f, 1.f),           // orange
    Color(0.12941177f, 0.7058824f, 0.12941177f, 1.f),  // green
    Color(0.5294118f, 0.011764706f, 0.7921569f, 1.f),  // purple
};

// The rings' band colours, so a socket shows exactly the ring it waits for.
constexpr std::array<Color, 6> kSlotColors = {
    Color(0.949f, 0.282f, 0.294f, 1.f),  // #F2484B
    Color(0.239f, 0.545f, 0.941f, 1.f),  // #3D8BF0
    Color(1.f, 0.820f, 0.231f, 1.f),     // #FFD13B
    Color(1.f, 0.549f, 0.180f, 1.f),     // #FF8C2E
    Color(0.278f, 0.788f, 0.353f, 1.f),  // #47C95A
    Color(0.647f, 0.357f, 0.902f, 1.f),  // #A55BE6
};

}  // namespace

// On false, out is left as it was, so the caller has to check the result before using the colour.
bool PhotoScript::RibbonColor(int id, Color& out) {
    if (id < 0 || id >= static_cast<int>(kRibbonColors.size())) return false;
    out = kRibbonColors[static_cast<size_t>(id)];
    return true;
}

Color PhotoScript::SlotColor(int id) {
    if (!BottleType::IsValid(id)) return Color(0.6f, 0.6f, 0.6f, 1.f);
    // The table has six entries, so BaseColour must map each valid id, special ones included, to 0
    // to 5.
    return kSlotColors[static_cast<size_t>(BottleType::BaseColour(id))];
}

void PhotoScript::Awake() {
    // Starting the target at the bubble's own radius keeps Update from moving it before the first
    // load.
    if (BubbleDeformer* bubble = m_bubble.Get()) fTargetBubbleRadius = bubble->radius;
}

void PhotoScript::SetDisplay(const std::vector<int>& idList) {
    // SetExtrusionLevel returns the crate here before each bob, so this has to be read while the
    // crate is at rest; read in mid-bob, the shifted place would become the new rest.
    if (GameObject* cell = m_cell.Get()) mCellStartPosition = cell->transform().localPosition();
    // An empty list keeps the previous main colour, although the count drops to 0.
    if (!idList.empty()) mColorID = static_cast<EnBottleType>(idList.front());
    m_count = static_cast<int>(idList.size());
    m_ids = idList;

    // Comes before the early return, so the old target's sockets go even when new ones cannot be
    // placed.
    ClearSockets();
    Transform* pos = GetPosTra(0);
    // Sockets hang from the bubble when there is one, so hiding it in Explode hides them too. They
    // are kept off the "pos" node because SetExtrusionLevel treats each child of that node as a
    // ring carrier.
    GameObject* holder = m_bubble ? &m_bubble->gameObject() : m_cell.Get();
    if (!pos || !holder) return;
    for (int i = 0; i < m_count; ++i) {
        const int id = idList[static_cast<size_t>(i)];
        auto& socket = GameObject::Create("socket_" + std::to_string(i), &holder->transform());
        socket.SetLayer(holder->layer());
        // The slot is measured in the "pos" node's space but the socket has another parent, hence
        // the world position. Slot 2 lies at local z 0.33.
        socket.transform().SetPosition(pos->TransformPoint({0.f, 0.f, static_cast<float>(i) * SlotStep}));
        auto& sprite = socket.AddComponent<SpriteRenderer>();
        sprite.SetSprite(m_socketSprite);
        sprite.SetSize(m_socketSize);
        sprite.SetColor(SlotColor(id));
        sprite.SetSortingLayer(m_socketSortingLayer);
        sprite.SetSortingOrder(m_socketSortingOrder);
        if (!m_socketBackSprite.empty()) {
            auto& back = GameObject::Create("back", &socket.transform());
            back.SetLayer(holder->layer());
            auto& rim = back.AddComponent<SpriteRenderer>();
            rim.SetSprite(m_socketBackSprite);
            // Slightly larger and one order lower than the socket, so it shows as a rim: 0.6
            // becomes 0.672.
            rim.SetSize(m_socketSize * 1.12f);
            rim.SetSortingLayer(m_socketSortingLayer);
            rim.SetSortingOrder(m_socketSortingOrder - 1);
        }
        if (BottleType::IsSpecial(id) && !m_specialSprite.empty()) {
            // Special rings fit only their own slot: the slot says so with a star.
            auto& star = GameObject::Create("special", &socket.transform());
            star.SetLayer(holder->layer());
            auto& mark = star.AddComponent<SpriteRenderer>();
            mark.SetSprite(m_specialSprite);
            mark.SetSize(m_socketSize * 0.55f);
            mark.SetSortingLayer(m_socketSortingLayer);
            mark.SetSortingOrder(m_socketSortingOrder + 1);
        }
        m_sockets.emplace_back(socket);
    }
}

void PhotoScript::ClearSockets() {
    for (auto& s : m_sockets) {
        // A socket may already be gone along with its parent, so each reference is checked.
        if (GameObject* go = s.Get()) Destroy(*go);
    }
    m_sockets.clear();
}

void PhotoScript::Update() {
    BubbleDeformer* bubble = m_bubble.Get();
    if (!bubble || bubble->radius == fTargetBubbleRadius) return;
    // A fixed speed toward the target without landing on it: a full bubble keeps a faint quiver.
    const float step = BubbleSpeed * Time::deltaTime();
    // At 60 frames a second a step is about 0.83: from -7 toward -9 the radius reaches about -9.5
    // in three frames, then swings between that and -8.67.
    bubble->radius += bubble->radius < fTargetBubbleRadius ? step : -step;
}

void PhotoScript::SetExtrusionLevel(int iLevel) {
    mCurrentExtrusionLevle = iLevel;
    fTargetBubbleRadius = BubbleRadiusForLevel(iLevel);
    if (GameObject* cell = m_cell.Get()) {
        Transform& body = cell->transform();
        // The bob loops without end, so the last load's tweens must stop before new ones start on
        // the same crate.
        DOTween::Kill(body);
        // Grows from the current scale, so loads add up: three finished swells give 1.1 * 1.1 *
        // 1.1, about 1.33 times the first size.
        body.DOScale(body.localScale() * 1.1f, 0.2f);
        // The stopped bob may have left the crate off its place; without this the new bob would
        // start from there.
        body.SetLocalPosition(mCellStartPosition);
        body.DOLocalMove(mCellStartPosition + body.up() * 0.1f, 0.1f)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    Transform* pos = GetPosTra(iLevel);
    if (!pos) return;
    // Discs are set smaller for later slots: 2.5 at level 0, 2.1 at level 2. The size is applied
    // to all loaded carriers, not just the newest.
    const float discScale = 2.5f - 0.2f * static_cast<float>(mCurrentExtrusionLevle);
    for (int c = 0; c < pos->childCount(); ++c) {
        Transform* carrier = pos->GetChild(c);
        // At most the first two children of a carrier are centred and resized; further ones are
        // left alone.
        for (int d = 0; d < 2 && d < carrier->childCount(); ++d) {
            Transform* disc = carrier->GetChild(d);
            disc->SetLocalPosition({0.f, 0.f, 0.f});
            disc->SetLocalScale(Vector3(discScale));
        }
    }
}

Transform* PhotoScript::GetPosTra(int /*index*/) const {
    // Every slot hangs from the same node; the hop spreads them along its z.
    return transform().Find(kPosPath);
}

void PhotoScript::superExtrusion() {
    // Scales the target, not the current radius: after level 2 it goes from -11 to -12.1. A later
    // SetExtrusionLevel would overwrite it, so this call belongs after the last load.
    fTargetBubbleRadius *= 1.1f;
    if (GameObject* cell = m_cell.Get()) {
        Transform& body = cell->transform();
        body.DOScale(body.localScale() * 1.1f, 0.2f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Restart);
    }
}

void PhotoScript::Explode() {
    GameObject* cell = m_cell.Get();
    const Vector3 at = cell ? cell->transform().position() : transform().position();
    if (!m_explosion.empty()) {
        // Created without a parent, so the burst does not move with the cart.
        if (GameObject* fx = TryInstantiate(Resources::Template(m_explosion), nullptr)) {
            fx->transform().SetPosition(at);
            fx->transform().SetLocalScale(Vector3(m_explosionScale));
            Color ribbon;
            // A ParticleBurstScript plays its system only in Start, so ribbon colours set right
            // after creation are in place before the burst.
            if (Transform* piaodai = fx->transform().Find("piaodai"); piaodai && RibbonColor(static_cast<int>(mColorID), ribbon)) {
                for (ParticleSystem* ps : piaodai->gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
                    ps->startColors = {ribbon};
                }
            }
            Destroy(*fx, m_explosionLife);
        } else {
            DebugLog::LogWarning("no effect " + m_explosion + "; the transporter bursts without it", kPhotoModule);
        }
    }
    if (BubbleDeformer* bubble = m_bubble.Get()) bubble->gameObject().SetActive(false);
    // The rings are moved away, not destroyed, so they still hang from the node after the burst.
    if (Transform* pos = GetPosTra(0)) pos->SetPosition(OutOfSight);
}

void PhotoScript::HiddenSpecial(int /*index*/) {
    if (GameObject* special = m_specialObj.Get()) special->SetActive(false);
}
