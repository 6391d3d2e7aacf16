// The strip at the bottom of the play screen where collected rings end up: a row of waiting boxes and
// a conveyor of transporters (the current one, two after the double-transporter booster, and the next
// one waiting at the left edge). Rings that leave the board are queued here and taken one at a time:
// the collect model decides whether a ring hops straight into a transporter or waits in a box; this
// plays the flights, lets full transporters depart, brings the next one in, moves box rings into it,
// and raises GameState with a win when the last transporter has gone, and with a loss when the boxes
// are full or when the board is empty and nothing left can bring a colour a transporter waits for.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/board/ICollectSink.h"
#include "puzzle/collect/JamCollectModel.h"
#include "shell/EnBottleType.h"
#include "shell/GameState.h"

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class JamCollectBoxItem;
class LineControlScript;

class JamCollectArea : public engine::Component, public ICollectSink {
public:
    static constexpr int ExtraBoxIndex = 5;             // the box slot the extra-box booster opens
    static constexpr float BoxShiftPerBox = 0.4f;       // the row moves left this much per box over five
    static constexpr engine::Vector3 RowPosition{0.f, 5.f, 0.f};
    static constexpr engine::Vector3 ExtraBoxPosition{2.1f, 0.f, 0.f};
    static constexpr engine::Vector3 DoubleLeftPosition{-0.7f, 0.f, 0.f};
    static constexpr engine::Vector3 DoubleRightPosition{1.3f, 0.f, 0.f};
    static constexpr const char* TransporterPrefix = "Prefab/transporter_";
    // GameState arguments: (state, param, steps). A loss carries its fail reason as the param: the game
    // page shows KEY_FAIL_FILL for 0 and KEY_FAIL_ENTANGLE for any other reason.
    static constexpr int WinArgs[3] = {static_cast<int>(GameState::WIN), 20, 0};
    // The waiting boxes are full and nothing can move on.
    static constexpr int LoseArgs[3] = {static_cast<int>(GameState::LOSE), static_cast<int>(GameFailReason::Dead), 0};
    // The board is empty and a transporter still waits for a colour no box holds: nothing can ever
    // fill it, so the level can no longer end by itself.
    static constexpr int OutOfMovesArgs[3] = {static_cast<int>(GameState::LOSE),
                                              static_cast<int>(GameFailReason::OutOfMoves), 0};

    // ---- scene-set ----
    std::vector<engine::Ref<engine::Transform>> m_currentTpParent;  // two holders: 0 the start, 1 the right
    engine::Ref<engine::Transform> m_nextTpParent;                  // the waiting transporter, left edge
    engine::Ref<engine::Transform> m_departParent;                  // departing views while they drive off
    std::vector<engine::Ref<JamCollectBoxItem>> m_boxItemList;      // at least six; item 5 is the extra box
    engine::Ref<engine::Transform> m_collectBox;                    // the row of boxes
    // Whether the board that feeds this area still holds a ring. Unset, the area cannot tell whether
    // more rings will come, and never calls a level that has gone still a loss.
    std::function<bool()> m_boardHasRings;

    // ---- state ----
    std::unique_ptr<JamCollectModel> m_collectModel;
    std::deque<engine::Ref<LineControlScript>> m_collectList;
    std::unordered_map<uint64_t, engine::Ref<LineControlScript>> m_ObjLineControlDic;  // carrier id -> ring
    int m_collectStep = 0;
    bool m_isTransporting = false;
    static inline bool _isDoubleTransporter = false;
    bool m_isOver = false;  // this level's win or loss has been raised; nothing is raised after it
    float fLeftPosX = -3.f;

    // A level starts: the stage passes its waiting boxes (five -1) and the transporter targets.
    void Init(const std::vector<int>& boxList);
    void NewGame(const std::vector<std::vector<int>>& colorDataList);
    // Queues a ring that left the board (its carrier already stands in this area's view).
    void Collect(LineControlScript& bottle) override;
    void StartLevel(const std::vector<int>& boxes, const TargetList& targets) override;

    bool IsCanAddNewBox() const;
    // False when the box was already added, or once the level has ended (a box then would set rings
    // moving again behind the end).
    bool AddNewBox();
    // Whether the booster is still to be had in this level; DoubleTransporter may still refuse it for
    // the moment (below).
    bool isCanDoubleTransporter() const { return !_isDoubleTransporter; }
    // Opens the second transporter. Refused (false, and the caller keeps the booster) while the area
    // IsBusy or once the level has ended: a departure, an arrival or a flight holds on to the places
    // and loads it started with, and opening moves both.
    bool DoubleTransporter();
    // A departure or an arrival plays, or a ring is on its way into a transporter or a box.
    bool IsBusy() const { return m_isTransporting || m_collectStep != 0; }
    // Rings handed over that wait for their flight down (they are not in the model yet).
    bool HasQueuedRings() const { return !m_collectList.empty(); }
    // The colour the scissors cut: transporter 0's first open slot, else transporter 1's; -1 for none.
    EnBottleType GetCurrentNeedType() const;
    // A transporter view from "Prefab/transporter_<mainType>" under `parent`, showing typeList; null
    // when there is no such template.
    engine::GameObject* GetTransporterGo(int mainType, const std::vector<int>& typeList, engine::Transform* parent);

    // ---- for the game page, the boosters and tests ----
    const JamCollectModel* Model() const { return m_collectModel.get(); }
    // The view under current holder `index` (0 or 1), or under the next holder for -1; null for none.
    engine::GameObject* TransporterView(int index) const;
    static bool IsDoubleTransporter() { return _isDoubleTransporter; }

    // The screen aspect's left edge of the conveyor: -3.35 on a 9:16 screen, nearer on narrower ones.
    static float LeftEdgeFor(float screenWidth, float screenHeight);

    void FixedUpdate() override;
    void LateUpdate() override;
    const char* TypeName() const override { return "JamCollectArea"; }

private:
    engine::Coroutine CollectRing(engine::Ref<LineControlScript> ring, int id);
    engine::Coroutine Upload(engine::Ref<engine::GameObject> carrier, int id, int iTpIndex, int index);
    engine::Coroutine Upload(std::vector<int> boxIdList, std::vector<int> indexList, int index);
    engine::Coroutine Transport(int index);
    void Jump(engine::Transform& carrier, int iTpIndex, int iBoxCount, std::function<void()> action);
    // Offers the boxes to transporter `index` and starts the upload when anything moved.
    bool TryUploadFromBoxes(int index);

    engine::Transform* Holder(int index) const;
    engine::Transform* SlotNode(engine::GameObject& view) const;
    JamCollectBoxItem* BoxItem(int index) const;
    // Makes the view of `target` under `holder` at local (fLeftPosX, 0, 0), or nothing for an empty
    // target or a missing template.
    engine::GameObject* MakeView(const std::vector<int>& target, engine::Transform* holder);
    void MoveView(engine::Transform* from, engine::Transform* to);
    void SlideViewsIn();
    void DestroyChildren(engine::Transform* t);
    void StepDone();
    // With the board empty and the area still, no ring will come any more: a transporter that waits
    // for a colour no box holds can never leave, and the level is lost.
    void CheckOutOfMoves();
    // Every current transporter in play that has an open slot takes what the boxes offer; true when any
    // took something.
    bool UploadFromBoxesIntoAll();
    void RaiseLose(const int (&args)[3] = LoseArgs);
    void RaiseWin();
    int TransporterCountInPlay() const { return _isDoubleTransporter ? 2 : 1; }
};
