// The stage: builds the board of the level being played from its level file (pins under "/PinRoot",
// rings under "/CableRoot", special elements under "/ElementRoot"), routes taps on the board (a pin
// gives up its top ring, a ring wobbles), keeps its lists of pins and rings current, and hands every
// ring that leaves the board to the collect area.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/board/StageData.h"
#include "puzzle/rules/BoardRules.h"
#include "shell/EnBottleType.h"
#include "shell/GameState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class CameraHandler;
class ICollectBoosters;
class ICollectSink;
class LineControlScript;
class PointControlScript;

class StageScript : public engine::Component {
public:
    static constexpr int emptyId = -1;
    static constexpr int lockId = -2;
    static constexpr int WaitingBoxCount = 5;
    static constexpr float PinOffsetX = -0.1274f;  // the level editor's board sits this far left of ours
    static constexpr float PinZ = -0.132f;
    static constexpr float RayLength = 200.f;
    static constexpr float ElementDelay = 0.1f;
    static constexpr float ZoomRange = 2.f;
    static constexpr float HintPulseScale = 1.35f;
    static constexpr float HintPulseDuration = 0.25f;

    // ---- scene-set ----
    engine::Ref<engine::Component> mJamCollectArea;  // a component that implements ICollectSink
    engine::Ref<engine::Camera> mRingCamera;
    engine::Ref<engine::Camera> mBoxCamera;
    // Top edge of the collect area's panel in the box camera's world: taps below it are the area's.
    std::optional<engine::Vector3> mBoxAreaTop;
    std::string mPointControlPrefab = "Prefab/pin";
    std::string mLineControlPrefab = "Prefab/ring";
    uint32_t m_boardLayerMask = 0xFFFFFFFFu;  // what a tap's ray may hit

    // ---- state ----
    std::vector<engine::Ref<PointControlScript>> mPointControlList;
    std::vector<engine::Ref<LineControlScript>> mLineControlList;
    GameState State = GameState::NONE;
    int mLevel = 1;
    std::shared_ptr<StageData> mStageData;
    bool mIsInNewEditing = false;

    // The level tools' loader, run by NewGame instead of the build while editing.
    std::function<void(StageScript&)> m_loadForEditing;
    // Template path for an element id; by default the element table's mPrefab under "Prefab/".
    // Empty: no such element (skipped).
    static inline std::function<std::string(int elementId)> ElementPrefab;
    // Called when a scissors cut has finished (the game page hides its booster mask).
    static inline std::function<void()> OnWipeOutFinished;
    // Shows a booster's refusal as a tip (the game page shows it; this folder has no tips of its own).
    static inline std::function<void(int textId)> ShowBoosterTip;
    // The booster card shown before a booster takes effect (the game page's; this folder has no pages).
    // Show: `done` hears true when the player confirms, false when the card is taken back. Hide takes
    // the live card back and says whether there was one; OnComplete replaces the live card's answer.
    // Without a card a booster takes effect at once.
    static inline std::function<void(int propId, bool isFirst, std::function<void(bool)> done)> ShowBoosterMask;
    static inline std::function<bool()> HideBoosterMask;
    static inline std::function<void(std::function<void(bool)> done)> OnBoosterMaskComplete;

    // The stage of the running scene, or null.
    static StageScript* Instance();

    void NewGame();
    void Revive() { NewGame(); }
    void AddElement();
    void AddElement(const ElementData& elementData);
    engine::GameObject* CreatePoint(engine::Transform* parent, const engine::Vector3& position, EnBottleType type);
    void ClearChild(const std::string& rootPath);
    // The level's targets, generated (and kept for this build only) when the file stores none.
    TargetList GetAllPinCount();
    void CalculateTarget();
    std::vector<PointControlScript*> GetPointControlList() const;
    std::vector<LineControlScript*> GetLineControlList() const;
    float GetDefalutCameraSize() const;

    // The pin-colour shuffle: pins that still hold rings of the same structure swap colours in pairs,
    // with a show of swapping places. Pins that hold no ring any more stay as they are.
    void ReSortAllPins();
    void SetLineOrder(int order);
    engine::Vector3 GetUIPosFromStage();
    void GameLose() {}

    // Event handlers.
    void On_CameraClick(const engine::Vector3& screenPosition);
    void On_UnPin(engine::Component* pin);
    void On_CollectRing(engine::Component* ring);
    // A booster armed (active) or disarmed on the game page. What took ends with SettleProp(true),
    // what was refused with SettleProp(false); the scissors on a board without the wanted colour
    // settle nothing and stay armed.
    void On_ActiveProp(int propId, bool active, bool isFirst);

    // The pull rules of the board as it stands: the pins and rings on screen ask them and play the
    // answers. Built with the board; a pull that lets go and a cut change them.
    const board_rules::Board& Rules() const { return m_rules; }
    // The elements tell the rules what they do to the board: locks, lids and keys.
    board_rules::Board& ElementRules() { return m_rules; }
    // Builds the rules from the pins and rings on the board now (NewGame does; the level tools after
    // they lay out a board of their own).
    void RebuildRules();
    // The elements are still coming: they are added a moment after the board, and a key finds its
    // ring a moment after that. Until then the rules do not know them yet.
    bool ElementsSettling() const;
    // The hint: the first pin of a winning order from the board and the collect area as they stand,
    // or -1 when none wins (or no solver is installed: the program installs it, from above this folder).
    static inline std::function<int(const StageScript&)> HintSource;
    int NextHintPin() const { return HintSource ? HintSource(*this) : -1; }
    // Pulses the hint pin's head twice; the pin's index, or -1 when there is no hint.
    int ShowHint();
    // The ring of a rules ring index, or null.
    LineControlScript* RingByIndex(int ring) const;
    // A pull the rules let go of: the board's rules move on.
    board_rules::PullOutcome ApplyPull(int pin);
    void CutRing(int ring);

    ICollectSink* CollectSink() const;
    ICollectBoosters* CollectBoosters() const;
    CameraHandler* RingCameraHandler() const;

    void Awake() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "StageScript"; }

private:
    engine::Coroutine AddElementLater(float seconds);
    LineControlScript* CreateLine(engine::Transform& parent, const CableData& cable, int cableIndex,
                                  const std::vector<PointControlScript*>& pinsByIndex);
    std::string ElementTemplate(int elementId) const;
    void ActivateCell(ICollectBoosters& area, bool isFirst);
    void ActivateDoubleTransporter(ICollectBoosters& area, bool isFirst);
    void ActivateScissors(bool isFirst);
    void CutWantedRing();
    // Shows the card for propId and runs `apply` with the answer (at once with true when no card).
    void AskBoosterCard(int propId, bool isFirst, std::function<void(StageScript&, bool)> apply);

    engine::CoroutineHandle m_pendingElements;
    bool m_listening = false;
    board_rules::Board m_rules;
    std::vector<engine::Ref<LineControlScript>> m_ringsByIndex;  // index = the rules' ring index
};
