/*
 * Keeps one box's contents and its warning light in step with what the row reports. Init empties
 * the holder and resets the light, SetDanger stores the fill and occupancy, and Update advances
 * the pulse. All three end in ApplyGlow, which works out the sprite's colour from that stored
 * state alone. The holder is looked up afresh on each call, so no pointer to a ring is kept here.
 */
#include "puzzle/collect_area/JamCollectBoxItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "puzzle/collect_area/CollectSprite.h"
#include "puzzle/collect/JamCollectTypes.h"

#include <algorithm>
#include <cmath>

using namespace engine;

GameObject* JamCollectBoxItem::FirstLiveChild(const Transform& t) {
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.IsDestroyPending()) return &child;
    }
    return nullptr;
}

void JamCollectBoxItem::Init(int type) {
    m_type = type;
    const bool locked = type == static_cast<int>(JamCollectBoxType::Lock);
    if (GameObject* holder = m_boxObj.Get()) {
        holder->SetActive(!locked);
        Transform& t = holder->transform();
        // Counts down because taking a child off the holder shortens the list; counting up would
        // skip siblings.
        for (int i = t.childCount() - 1; i >= 0; --i) {
            GameObject& child = t.GetChild(i)->gameObject();
            // Off the holder at once, so nothing asking for this box's ring this frame finds it.
            child.transform().SetParent(nullptr, true);
            Destroy(child);
        }
    }
    if (GameObject* lock = m_lockObj.Get()) lock->SetActive(locked);
    m_occupied = false;
    m_danger = 0.f;
    ApplyGlow();
}

Transform* JamCollectBoxItem::BoxParent() const {
    GameObject* holder = m_boxObj.Get();
    return holder ? &holder->transform() : nullptr;
}

GameObject* JamCollectBoxItem::FirstRing() const {
    Transform* holder = BoxParent();
    return holder ? FirstLiveChild(*holder) : nullptr;
}

void JamCollectBoxItem::SetDanger(float rowFill, bool occupied) {
    // A NaN would pass through clamp unchanged, so a fill that is not finite counts as 0 first.
    rowFill = std::clamp(std::isfinite(rowFill) ? rowFill : 0.f, 0.f, 1.f);
    if (rowFill == m_danger && occupied == m_occupied) return;
    m_danger = rowFill;
    m_occupied = occupied;
    ApplyGlow();
}

void JamCollectBoxItem::Update() {
    // Below PulseFrom the colour depends only on the stored fill, so there is nothing to repaint
    // each frame.
    if (!Glowing() || m_danger < PulseFrom) return;
    m_pulse += Time::deltaTime();
    ApplyGlow();
}

void JamCollectBoxItem::ApplyGlow() {
    CollectSprite* glow = m_glow.Get();
    if (!glow) return;
    if (!Glowing()) {
        // Alpha 0 hides the glow while its object stays active.
        glow->SetColor(Color(1.f, 0.4f, 0.2f, 0.f));
        return;
    }
    // Amber while there is room, red as the row fills up.
    const Color amber(1.f, 0.72f, 0.18f, 1.f);
    const Color red(1.f, 0.12f, 0.1f, 1.f);
    Color c = Lerp(amber, red, m_danger);
    c.a = 0.25f + 0.75f * m_danger;
    // At fill 0.8 the alpha is 0.85 and the sine scales it by 0.5 to 1, so it swings between 0.425
    // and 0.85 about once every 0.9 seconds.
    if (m_danger >= PulseFrom) c.a *= 0.75f + 0.25f * std::sin(m_pulse * 7.f);
    glow->SetColor(c);
}
