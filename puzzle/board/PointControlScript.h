// A pin: a peg on the board that rings are stretched around. It keeps, in the order they came, the
// rings it holds and the disc each of them wraps around here; a tap asks its topmost ring to let go of
// it; once it holds no ring it leaves the board (taps pass through, EventBus.UnPin, a little firework,
// shrinks away).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "shell/EnBottleType.h"

#include <string>
#include <utility>
#include <vector>

class CableNode;
class LineControlScript;

class PointControlScript : public engine::Component {
public:
    static constexpr float DiscRadius = 0.192f;
    static constexpr float ReleaseHideDelay = 0.5f;
    static constexpr float HideDuration = 0.2f;
    static constexpr float PullUpDuration = 0.2f;

    int mPointIndex = 0;
    EnBottleType mType = EnBottleType::red;
    // Insertion order matters: among rings on the same layer the first one entered is on top.
    std::vector<std::pair<engine::Ref<LineControlScript>, engine::Ref<CableNode>>> mLineControlDiscDic;
    std::vector<engine::Ref<engine::GameObject>> mObjList;  // the discs this pin made

    // Look and feel, set on the pin template.
    std::string m_pinSprite = "Sprite/board_pin";
    std::string m_shadowSprite = "Sprite/board_pin_shadow";
    float m_pinSize = 0.5f;
    float m_colliderSize = 0.56f;  // a square pad, a little wider than the head
    std::string m_fireworks = "Particle/balloonFireworks";
    float m_fireworksScale = 0.25f;
    float m_fireworksLife = 2.f;
    // How much bigger the head looks per world unit it stands out toward the viewer: a pulled pin pops.
    float m_depthZoom = 0.35f;

    // This pin's disc for `ring`, made on first request at the pin's position.
    CableNode& GetCableDisc(LineControlScript& ring);
    // A tap on the pin.
    void RemovePoint();
    // The topmost ring held and its disc; both left as they were when the pin holds none.
    void GetTheHighestPut(LineControlScript*& ring, CableNode*& disc) const;
    // The first ring of `source` held here that lies above `currentLine`; left as it was when none.
    void GetTheHigherPut(LineControlScript*& ring, const LineControlScript* currentLine,
                         const std::vector<LineControlScript*>& source) const;
    // The pin stops holding `ring`; the last one going takes the pin off the board.
    void RemoveLineControlDisc(LineControlScript& ring);
    void PullUpAnimationCheckLine(float z);
    void PullUpAnimation(float z);
    std::vector<LineControlScript*> GetLineControlList() const;
    int iDifficulty() const;
    // The level generator's bookkeeping: a ring with no disc.
    void AddLineControl(LineControlScript& ring);
    void ClearLineControl();
    void SetDisplay(EnBottleType type, int index);
    void SetPinColor() {}

    bool HoldsRing(const LineControlScript& ring) const;
    bool IsReleased() const { return m_released; }
    // The bobbing child "Pin" that carries the head.
    engine::Transform* PinNode() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "PointControlScript"; }

private:
    void Release();
    void SpawnFireworks();

    engine::Tween m_bob;
    float m_restZ = 0.f;
    bool m_restKnown = false;
    bool m_released = false;
};
