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
#include "puzzle/board/LevelTools.h"
#include "puzzle/board/StageData.h"
#include "puzzle/rules/BoardRules.h"
#include "shell/EnBottleType.h"
#include "shell/GameState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class CameraHandler;
class ElementScript;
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

    // The level tools' loader, run by NewGame instead of the build while editing (LoadEditLevel when
    // not set).
    std::function<void(StageScript&)> m_loadForEditing;

    // ---- the level tools' working state ----
    int mPutLevel = 0;                        // put level of new rings
    int mNLevel = 0;                          // twist level of new rings
    EnBottleType mCurrentPinColor = EnBottleType::red;
    EnBottleType mCurrentLineColor = EnBottleType::red;
    engine::Ref<LineControlScript> mCurrentLine;  // the ring being built pin by pin
    std::map<std::pair<int, int>, engine::Ref<PointControlScript>> mPointControlDic;  // generator cell -> pin
    int mPinColorUseCount = 3;                // new pins left in mCurrentPinColor
    // The ring models: "2Side_NZ_" + twist for a twisted two-pin ring, else pins + "Side_" + put.
    static inline std::string ModelFolder = "Model/";
    // The last thing the level tools refused or reported (shown on the developer row).
    std::string mToolMessage;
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

    // ---- colours and targets ----
    // Targets from the pins' colours; saved with the level and the collect area restarted with them.
    // Refused (nothing stored or saved, the reason in mToolMessage) when the rings cannot meet them.
    bool GenerateNewTarget();
    // New random targets for the ring count; the collect area restarts with five empty boxes.
    void OnCalculateTargetClick();
    // Editing only: links pins on one spot to each other's rings, then colours the edited rings to fit
    // the level's targets (LevelTools::ColorRun) and redraws them. False when the run found no ring.
    bool GenerateColor();
    // The two steps of GenerateColor on the edited board (rings by their place in the edited list).
    bool SelectCanAddColorLineByBottleCells(int32_t color, LevelTools::BottleCells& iBottleCells, bool isFinish);
    bool SelectCanAddColorLine(int32_t color, std::vector<int>& lineControlList, LevelTools::BottleCells& iBottleCells);
    template <class T>
    static std::vector<T> RandomList(std::vector<T>& inList) { return LevelTools::RandomList(inList, engine::Random::Source()); }
    static int GetBottleNullCell(const LevelTools::BottleCells& cells) { return LevelTools::GetBottleNullCell(cells); }
    static bool IsCanAddColorType(const std::vector<int32_t>& colorlist, int32_t iType) {
        return LevelTools::IsCanAddColorType(colorlist, iType);
    }
    static std::vector<int32_t> JamSetColor(int length) { return LevelTools::JamSetColor(length, engine::Random::Source()); }

    // ---- the level editor ----
    // Loads level mLevel (exactly that file, no wrap) as ring models (tagged "shape"), one per cable.
    void LoadEditLevel();
    // The edited board as a level record: the models' rings and pins (pins on one spot merged), rings
    // built under "/CableRoot", loose pins under "/PinRoot", the elements, the camera size, the targets
    // (generated when there are none).
    StageData EditedLevel();
    // Writes the edited board as level mLevel (editing only). False (the reason in mToolMessage) when
    // refused: the editor is off, the board is empty, or the check refuses it.
    bool SaveLevelDataInEditor();
    // Moves levels mLevel and up one number up (the highest first) and saves the board as mLevel
    // (editing only). A board the check refuses moves nothing; with no file at mLevel nothing moves.
    bool InsertLevel();
    // The level numbered `numberText` becomes the current level's file, the edited board is saved as
    // that number, and the game starts again a second later. Ignored unless a whole number of a level
    // that has a file, and outside editing.
    bool ExchangeLevel(const std::string& numberText);
    // A ring from the ring template under "/CableRoot" with the current put, twist and colour.
    void CreateNewCable();
    // The pin joins the current ring, which takes the current colour, put and twist and is redrawn.
    void RefreshCurrentLine(PointControlScript* pin);
    // Generator step: the pin at the point's cell (made under "/PinRoot" in mCurrentPinColor, every
    // third new pin moving the colour on, when there is none) joins the current ring.
    PointControlScript* AddPointAndRefreshLine(const engine::Vector3& point);
    static bool IsSharePoint(int& index, EnBottleType& pointColor, const engine::Vector3& pos, EnBottleType color,
                             LevelTools::PositionMap& allPointList);
    // A random board: laid out pin by pin, saved as level mLevel (with targets for its rings and ring
    // colours from GenerateColor), then loaded for editing (the editor turns on). Refused like a save
    // when it cannot be written.
    bool GenerateLevel3();
    // Makes the board GenerateLevel3 lays out: a level that the solver wins and that fits the screen
    // (the program installs it, from above this folder). Without it: LevelGenerator, targets and
    // colours, held only to the save check. An empty level with `reason` set when none was found.
    static inline std::function<StageData(engine::RandomSource& random, std::string* reason)> MakeLevel;

    // Plain editing operations for an editor panel (editing mode, on the models).
    // The pins of the edited board, one per spot (the first model pin standing there).
    std::vector<PointControlScript*> EditorPins() const;
    std::vector<LineControlScript*> EditorRings() const;
    // The edited pin within 0.2 of `world` (x, y), or null.
    PointControlScript* EditorPinAt(const engine::Vector3& world) const;
    // A loose pin (no ring yet) under "/PinRoot".
    PointControlScript* EditorAddPin(const engine::Vector3& world, EnBottleType type);
    // A ring model over the pins at these spots (two to six; a spot without a pin gets one).
    LineControlScript* EditorAddRing(const std::vector<engine::Vector3>& spots, EnBottleType color, int put, int twist);
    // Moves every pin object on the pin's spot (x, y); the rings over them follow.
    void EditorMovePin(PointControlScript* pin, const engine::Vector3& world);
    // Removes the pin's spot with its lock or box; rings that keep fewer than two pins go too.
    void EditorDeletePin(PointControlScript* pin);
    void EditorSetPinColor(PointControlScript* pin, EnBottleType type);
    void EditorDeleteRing(LineControlScript* ring);
    // Colour, put and twist of a ring; it is redrawn.
    void EditorSetRing(LineControlScript* ring, EnBottleType color, int put, int twist);
    // A lock or a box on the pin (on = true places it when there is none, false removes it).
    void EditorSetLock(PointControlScript* pin, bool on);
    void EditorSetBox(PointControlScript* pin, bool on);
    // A key at `world`; EditorRemoveKey takes the key nearest `world` (within 0.5) away.
    void EditorPlaceKey(const engine::Vector3& world);
    bool EditorRemoveKey(const engine::Vector3& world);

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

    engine::Coroutine NewGameLater(float seconds);
    StageData EditedLevel(std::vector<LineControlScript*>* rings);
    // Recounts the edited pins: one per spot, each pin object's mPointIndex its spot's.
    void RefreshEditedPins();
    std::vector<PointControlScript*> AllEditedPinObjects() const;
    // Every pin object on the pin's spot (the pin included).
    std::vector<PointControlScript*> PinsOnSpot(const PointControlScript& pin) const;
    // Runs `step` over the edited board's level and gives the rings the colours it chose.
    bool ColorStep(const std::function<bool(LevelTools::ColorRun&, StageData&)>& step);
    // Empties the lists and the three roots and destroys the models.
    void ClearBoard();
    // The model template for a ring (the folder's, or one built from the ring and pin templates).
    engine::GameObject* InstantiateModel(int pins, int put, int twist);
    void RedrawEdited(LineControlScript& ring);
    // The element on the pin (lock or box by id), or null.
    ElementScript* ElementOnPin(const PointControlScript& pin, int32_t elementId) const;
    void SetPinElement(PointControlScript* pin, int32_t elementId, bool on);
    void RestartCollectArea();
    bool WriteLevel(int number, const StageData& level);

    engine::CoroutineHandle m_pendingElements;
    bool m_listening = false;
    board_rules::Board m_rules;
    std::vector<engine::Ref<LineControlScript>> m_ringsByIndex;  // index = the rules' ring index
};
