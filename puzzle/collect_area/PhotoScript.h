// The view of one transporter: a little cart whose crate (the body, m_cell) holds one socket per colour
// of its target. Rings hop onto the body's "pos" node; each load makes the crate swell and bob, a full
// crate pulses, then bursts into the bottle explosion with ribbons in its colour and leaves the empty
// cart to drive off. The collect area decides everything; this only shows it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "shell/EnBottleType.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
}

class BubbleDeformer;

class PhotoScript : public engine::Component {
public:
    // Where the slots sit along the "pos" node's local z: slot i at i times this.
    static constexpr float SlotStep = 0.165f;
    // The bubble radius a load of slot `level` swells to: -7, -9, -11, ...
    static constexpr float BubbleRadiusForLevel(int level) { return -7.f - 2.f * static_cast<float>(level); }
    static constexpr float BubbleSpeed = 50.f;  // radius units per second
    static constexpr engine::Vector3 OutOfSight{100000.f, 0.f, 0.f};

    // ---- scene-set ----
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::GameObject> m_cell;        // the crate that swells; its child "pos" carries the rings
    engine::Ref<engine::GameObject> m_specialObj;  // decoration that HiddenSpecial hides
    engine::Ref<BubbleDeformer> m_bubble;
    std::string m_socketSprite = "Sprite/collect/socket";
    std::string m_socketBackSprite = "Sprite/collect/socket_back";  // untinted, so a socket stands out on any crate
    std::string m_specialSprite = "Sprite/collect/socket_special";
    engine::Vector2 m_socketSize{0.6f, 0.6f};
    int m_socketSortingLayer = -2;
    int m_socketSortingOrder = 5;
    std::string m_explosion = "Particle/bottleexplosion";
    float m_explosionScale = 0.5f;
    float m_explosionLife = 2.f;

    // ---- state ----
    int m_count = 0;
    engine::Vector3 mCellStartPosition{0.f};
    EnBottleType mColorID = EnBottleType::red;
    int mCurrentExtrusionLevle = 0;
    float fTargetBubbleRadius = 0.f;

    // Shows a target: remembers the body's place, the main colour and the slot count, and lays out one
    // socket per slot in the colour it asks for.
    void SetDisplay(const std::vector<int>& idList);
    // A ring has landed in slot iLevel: the crate swells and bobs, and every loaded ring settles.
    void SetExtrusionLevel(int iLevel);
    // The node loaded rings hang from ("Root/box/pos"), the same for every slot; null when the view
    // has none.
    engine::Transform* GetPosTra(int index) const;
    // Full: the bubble swells a tenth more and the crate pulses until it bursts.
    void superExtrusion();
    // Bursts: the explosion effect with ribbons in the main colour, the crate and its rings vanish.
    void Explode();
    void HiddenSpecial(int index);
    int CellCount() const { return m_count; }

    const std::vector<int>& DisplayIds() const { return m_ids; }
    // The ribbon colour of the explosion for a plain colour id; false for the special ids (and anything
    // else), which keep the effect's own colours.
    static bool RibbonColor(int id, engine::Color& out);
    // The art colour of a colour id (special ids show their base colour); grey for unknown ids.
    static engine::Color SlotColor(int id);

    void Awake() override;
    void Update() override;
    const char* TypeName() const override { return "PhotoScript"; }

private:
    void ClearSockets();

    std::vector<int> m_ids;
    std::vector<engine::Ref<engine::GameObject>> m_sockets;
};
