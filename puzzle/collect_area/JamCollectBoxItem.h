// One waiting box of the collect area's row. A ring that no transporter wants yet lies in it as a child
// of the box's holder. The box shows the row's danger: the fuller the row, the redder its occupied
// boxes glow, pulsing when only one box (or none) is left.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CollectSprite;

class JamCollectBoxItem : public engine::Component {
public:
    // From this fill of the row on, the glow pulses.
    static constexpr float PulseFrom = 0.8f;

    // ---- scene-set ----
    engine::Ref<engine::GameObject> m_boxObj;  // the holder; a ring lying here is its child
    engine::Ref<CollectSprite> m_glow;         // tinted by the row's danger
    engine::Ref<engine::GameObject> m_lockObj; // shown on a locked box

    // ---- state ----
    int m_type = -1;  // as passed to Init: Empty -1, Lock -2, or a colour id

    // Empties the box: every child of the holder goes; a locked box (-2) hides its holder and shows
    // its lock.
    void Init(int type);
    engine::Transform* BoxParent() const;
    void On_ClickItem() {}

    // The first child of the holder that is not on its way out (a ring lying here), or null.
    engine::GameObject* FirstRing() const;
    // The row's fill, 0 to 1; an occupied box glows with it.
    void SetDanger(float rowFill, bool occupied);
    float Danger() const { return m_danger; }
    bool Glowing() const { return m_occupied && m_danger > 0.f; }

    void Update() override;
    const char* TypeName() const override { return "JamCollectBoxItem"; }

    // The first child of `t` that is not pending destruction (a destroyed child stays until the end of
    // the frame, and must not count as the view or the ring that is there).
    static engine::GameObject* FirstLiveChild(const engine::Transform& t);

private:
    void ApplyGlow();

    float m_danger = 0.f;
    bool m_occupied = false;
    float m_pulse = 0.f;
};
