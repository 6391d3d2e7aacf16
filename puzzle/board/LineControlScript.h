// A ring: one coloured elastic band stretched around two or more pins, on a layer. It owns the band's
// shape (a closed cable around one disc per pin still holding it, with a middle point on every edge),
// decides whether a tap on one of its pins may release it, plays the slide (or the spring back when
// a ring of lower twist lies across the way), leaves the board into a carrier for the collect area,
// wobbles when touched, carries bound objects and answers the level generator's blocking chain.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/graphics/Material.h"
#include "shell/EnBottleType.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CableComponent;
class CableNode;
class CableRenderer;
class PointControlScript;

class LineControlScript : public engine::Component {
public:
    static constexpr float DiscRadius = 0.192f;
    static constexpr float LayerDepth = 0.1f;       // a layer lifts its discs this much toward the viewer
    static constexpr float TwistDegrees = -25.f;    // per twist level
    static constexpr float TwistWidening = 0.1f;    // disc radius grows by this fraction per twist level
    static constexpr float SettleDistance = 0.01f;  // a sliding disc this close to its goal has arrived
    static constexpr float PinPullDepth = 1.f;      // a pulled pin comes this far toward the viewer
    static constexpr engine::Vector3 SweepHalfExtents{0.01f, 0.01f, 0.2f};
    static constexpr engine::Vector3 FarAway{10000.f, 0.f, 0.f};

    // ---- fields, in the order the ring documents them ----
    engine::Ref<CableComponent> m_Cable;
    EnBottleType m_Color = EnBottleType::red;
    std::vector<engine::Ref<PointControlScript>> mPinObjList;  // as the level lists them; fixed after the build
    int mPinPutLevel = 0;
    int mPinTorsionalLevel = 0;
    std::string mPointPrefab = "Prefab/cable_point";
    std::vector<engine::Ref<CableNode>> mActiveDiscList;
    std::vector<engine::Ref<CableNode>> mActivePointList;     // entry i on the edge from disc i to disc i+1
    std::vector<engine::Vector3> mActivePointNormalList;
    std::vector<std::pair<engine::Ref<CableNode>, engine::Ref<PointControlScript>>> mPointControlDic;
    float fRadius = DiscRadius;
    float fRotation = 0.f;
    engine::Vector3 vRotationDir{0.f};
    float fHight = 0.f;
    bool isFinish = false;
    std::vector<engine::Ref<engine::GameObject>> mObjList;    // middle points this ring made
    bool isMoveing = false;
    engine::Ref<engine::GameObject> mRingObj;                 // the carrier once the ring left the board
    std::map<int, engine::CoroutineHandle> mShakleDic;
    std::vector<engine::Ref<LineControlScript>> mHinderList;
    std::vector<std::pair<engine::Ref<CableNode>, engine::Ref<engine::GameObject>>> mBindActivePointDic;

    // The ring's index in the board's rules (its cable's place in the level); -1 when it has none.
    int m_ringIndex = -1;

    // ---- operations ----
    void SetDisplay();
    // Asked by `pin` (whose disc for this ring is `disc`) on a tap: the board's rules decide, the ring
    // plays their answer. True when the pin is let go.
    bool RemovePoint(CableNode* disc, PointControlScript* pin);
    void ShakeClosestEdge(const engine::Vector3& point);
    void WipeOut();
    void UpdateLength(bool isControlMiddlePointPos);
    std::vector<PointControlScript*> GetAllPointControl() const;
    const std::vector<engine::Ref<CableNode>>& GetActiveDiscList() const { return mActiveDiscList; }
    engine::Vector3 GetMiddlePos() const;
    bool BindTheActivePoint(engine::GameObject& obj);
    // The rings that must leave before this one can (this one last). `remaining` loses this ring.
    std::vector<LineControlScript*> CheckStep(std::vector<LineControlScript*>& remaining,
                                              const std::vector<LineControlScript*>& source);
    int GetNeedStep() const { return static_cast<int>(mHinderList.size()); }
    void ClearStep() { mHinderList.clear(); }
    void SetLayerColorMask();
    void HideMeshCollider();
    void ShowDeflectionLineInEditor();
    void SetColorTip();

    // The ring's own material (a copy, so flashes and shading stay on this ring).
    const std::shared_ptr<engine::Material>& RingMaterial() const { return m_material; }
    // Drawing order of the ring's band parts; the build gives layer L the orders from 4 L.
    void SetSortingOrder(int order);
    // One of the ring's pins holds a ring on a higher layer on top: a pull is refused (the rules say).
    bool IsCovered() const;
    // The blocking test as a physics sweep over the rings' colliders: where the slide of the disc at
    // `index` would go, and the ring of lower twist in the way if any. Play asks the rules instead;
    // this stays as the reference the rules are checked against.
    bool CheckMoveHinder(int index, engine::Vector3& target, LineControlScript*& blocker) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    const char* TypeName() const override { return "LineControlScript"; }

private:
    engine::Coroutine Generate(bool isGeneratePoint);
    engine::Coroutine MovePoint(int index, bool blocked, engine::Vector3 target, engine::Ref<LineControlScript> blocker,
                                engine::Ref<PointControlScript> pin);
    engine::Coroutine ShakePoint(int index);
    engine::Coroutine WipeOutSequence();
    engine::Coroutine RefreshColliderLater(float seconds);

    void StartShakePoint(int index);
    void PlacePoint(size_t index);
    engine::Vector3 TwistedNormal(const engine::Vector3& d) const;
    void RefreshCollider();
    void DestroyCollider();
    void DestroyMiddlePoints();
    void ReBindTheActivePoint();
    engine::GameObject& MakeCarrier(const engine::Vector3& at);
    PointControlScript* PinOf(const CableNode* disc) const;
    CableRenderer* Renderer() const;

    std::shared_ptr<engine::Material> m_material;
    std::shared_ptr<engine::Material> m_sharedMaterial;
    bool m_checkingStep = false;  // on the CheckStep recursion stack: a second visit is a cycle
};
