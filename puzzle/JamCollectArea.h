// The strip at the bottom of the play screen where collected rings end up: a row of waiting boxes and
// a conveyor of transporters (the current one, two after the double-transporter booster, and the next
// one waiting at the left edge). Rings that leave the board are queued here and taken one at a time:
// the collect model decides whether a ring hops straight into a transporter or waits in a box; this
// plays the flights, lets full transporters depart, brings the next one in, moves box rings into it,
// and raises GameState with a win when the last transporter has gone and a loss when the boxes are full.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/ICollectSink.h"
#include "puzzle/JamCollectModel.h"
#include "shell/EnBottleType.h"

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
    // GameState arguments: (state, param, steps).
    static constexpr int WinArgs[3] = {3, 20, 0};
    static constexpr int LoseArgs[3] = {4, 0, 0};

    // ---- scene-set ----
    std::vector<engine::Ref<engine::Transform>> m_currentTpParent;  // two holders: 0 the start, 1 the right
    engine::Ref<engine::Transform> m_nextTpParent;                  // the waiting transporter, left edge
    engine::Ref<engine::Transform> m_departParent;                  // departing views while they drive off
    std::vector<engine::Ref<JamCollectBoxItem>> m_boxItemList;      // at least six; item 5 is the extra box
    engine::Ref<engine::Transform> m_collectBox;                    // the row of boxes

    // ---- state ----
    std::unique_ptr<JamCollectModel> m_collectModel;
    std::deque<engine::Ref<LineControlScript>> m_collectList;
    std::unordered_map<uint64_t, engine::Ref<LineControlScript>> m_ObjLineControlDic;  // carrier id -> ring
    int m_collectStep = 0;
    bool m_isTransporting = false;
    static inline bool _isDoubleTransporter = false;
    float fLeftPosX = -3.f;

    // A level starts: the stage passes its waiting boxes (five -1) and the transporter targets.
    void Init(const std::vector<int>& boxList);
    void NewGame(const std::vector<std::vector<int>>& colorDataList);
    // Queues a ring that left the board (its carrier already stands in this area's view).
    void Collect(LineControlScript& bottle) override;
    void StartLevel(const std::vector<int>& boxes, const TargetList& targets) override;

    bool IsCanAddNewBox() const;
    bool AddNewBox();
    bool isCanDoubleTransporter() const { return !_isDoubleTransporter; }
    bool DoubleTransporter();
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
    void RaiseLose();
    void RaiseWin();
    int TransporterCountInPlay() const { return _isDoubleTransporter ? 2 : 1; }
};
