/*
 * Runs the collect area as a queue feeding coroutines: FixedUpdate takes one ring at a time,
 * CollectRing sends it to a transporter or a box, and an upload that fills a transporter continues
 * into Transport. The model decides where a ring goes and when a transporter is full, while this
 * code moves the views to match. m_collectStep counts flights and holds back the queue;
 * m_isTransporting marks a departure, during which new rings go to boxes and CollectRing leaves
 * the loss check to Transport. Init has to come before NewGame, since it builds the model and
 * clears that state.
 */
#include "puzzle/collect_area/JamCollectArea.h"

#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/graphics/Renderer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardSound.h"
#include "puzzle/collect_area/JamCollectBoxItem.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/collect_area/PhotoScript.h"
#include "puzzle/collect_area/CollectAreaScene.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"

#include <cmath>
#include <string>
#include <utility>

using namespace engine;

namespace {

constexpr const char* kModule = "JamCollectArea";
constexpr float kReferenceAspect = 0.5625f;  // 9:16
// Belongs to kReferenceAspect: LeftEdgeFor scales this edge by the ratio of the real aspect to
// that one.
constexpr float kReferenceLeftEdge = -3.35f;
constexpr float kDriveOff = 7.f;  // a departing cart leaves the screen to the right by this much
// Only TransporterView understands this index; Holder returns null for it.
constexpr int kNextHolder = -1;

}  // namespace

float JamCollectArea::LeftEdgeFor(float screenWidth, float screenHeight) {
    // Written as negated comparisons so that NaN fails them too and gets the reference edge.
    if (!(screenWidth > 0.f) || !(screenHeight > 0.f) || !std::isfinite(screenWidth) || !std::isfinite(screenHeight)) {
        return kReferenceLeftEdge;
    }
    // The half width grows with the aspect because the view height is fixed. A 1080 x 2400 screen
    // gives 0.45 * -3.35 / 0.5625 = -2.68.
    return screenWidth / screenHeight * kReferenceLeftEdge / kReferenceAspect;
}

// ---------------------------------------------------------------------------------------------------
// Level start

void JamCollectArea::Init(const std::vector<int>& boxList) {
    fLeftPosX = LeftEdgeFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Coroutines of the previous level must stop before the counters are reset, or a late StepDone
    // would lower the new level's count.
    StopAllCoroutines();

    std::vector<int> boxes = boxList;
    if (boxes.size() > m_boxItemList.size()) {
        DebugLog::LogError("more boxes than box slots: " + std::to_string(boxes.size()) + " > " +
                               std::to_string(m_boxItemList.size()) + "; the rest are dropped",
                           kModule);
        // Model and slots have to agree on the indices, so the list is cut to the slots there are:
        // eight values for six slots keep the first six.
        boxes.resize(m_boxItemList.size());
    }
    m_collectModel = std::make_unique<JamCollectModel>(std::make_shared<std::vector<int>>(std::move(boxes)));
    m_collectList.clear();
    // A stopped flight never reaches its StepDone, so its step is dropped here; left over, it
    // would hold the queue shut for the whole level.
    m_collectStep = 0;
    m_isTransporting = false;
    m_isOver = false;

    // The last level's views go now, because later lookups take the first live child of a holder
    // and would find an old transporter.
    for (const auto& holder : m_currentTpParent) DestroyChildren(holder.Get());
    DestroyChildren(m_nextTpParent.Get());
    DestroyChildren(m_departParent.Get());

    const auto& values = *m_collectModel->BoxList();
    for (size_t i = 0; i < m_boxItemList.size(); ++i) {
        JamCollectBoxItem* item = m_boxItemList[i].Get();
        if (!item) continue;
        // Slots beyond the list are emptied and hidden. With five values slot 5 ends up inactive,
        // which is the state IsCanAddNewBox looks for.
        if (i < values.size()) {
            item->gameObject().SetActive(true);
            item->Init(values[i]);
        } else {
            item->Init(static_cast<int>(JamCollectBoxType::Empty));
            item->gameObject().SetActive(false);
        }
    }
    // Undoes the sideways shift that AddNewBox gives the row.
    if (Transform* row = m_collectBox.Get()) row->SetLocalPosition(RowPosition);
}

void JamCollectArea::NewGame(const std::vector<std::vector<int>>& colorDataList) {
    if (!m_collectModel) {
        DebugLog::LogError("NewGame before Init; starting with five empty boxes", kModule);
        Init(std::vector<int>(5, static_cast<int>(JamCollectBoxType::Empty)));
    }
    m_ObjLineControlDic.clear();
    // The flag is static, so it outlives this component and has to be cleared for each new game;
    // TransporterCountInPlay reads it.
    _isDoubleTransporter = false;
    m_collectModel->NewGame(colorDataList);

    // Puts the places back where a single transporter expects them, after DoubleTransporter may
    // have spread them apart.
    for (const auto& holder : m_currentTpParent) {
        if (Transform* t = holder.Get()) t->SetLocalPosition({0.f, 0.f, 0.f});
    }
    if (Transform* next = m_nextTpParent.Get()) next->SetLocalPosition({fLeftPosX, 0.f, 0.f});

    // Both roll in from the left edge.
    if (GameObject* view = MakeView(m_collectModel->CurrentTpId(0), Holder(0))) {
        view->transform().DOLocalMoveX(0.f, 0.5f).SetEase(Ease::OutBack);
    }
    // The next holder itself stands at the left edge and its view starts one edge further out: at
    // 9:16 it rolls from -6.7 to -3.35.
    if (GameObject* view = MakeView(m_collectModel->NextTpId(), m_nextTpParent.Get())) {
        view->transform().DOLocalMoveX(0.f, 0.5f).SetEase(Ease::OutBack);
    }
}

// Copies each target into a plain vector for the model, then calls Init before NewGame, which
// needs the model Init creates.
void JamCollectArea::StartLevel(const std::vector<int>& boxes, const TargetList& targets) {
    std::vector<std::vector<int>> colorDataList;
    colorDataList.reserve(targets.size());
    for (const auto& target : targets) colorDataList.emplace_back(target.begin(), target.end());
    Init(boxes);
    NewGame(colorDataList);
}

// The template is chosen by mainType alone; typeList only decides what its PhotoScript displays. A
// template without a PhotoScript is still returned.
GameObject* JamCollectArea::GetTransporterGo(int mainType, const std::vector<int>& typeList, Transform* parent) {
    const Template t = Resources::Template(TransporterPrefix + std::to_string(mainType));
    if (!t) return nullptr;
    GameObject* go = TryInstantiate(t, parent);
    if (!go) return nullptr;
    if (auto* photo = go->GetComponent<PhotoScript>()) photo->SetDisplay(typeList);
    return go;
}

GameObject* JamCollectArea::MakeView(const std::vector<int>& target, Transform* holder) {
    // An empty target has no transporter to show (its template name would be "transporter_-1").
    if (target.empty() || !holder) return nullptr;
    // The first entry's base colour picks the template for the whole transporter.
    GameObject* view = GetTransporterGo(BottleType::BaseColour(target.front()), target, holder);
    if (view) view->transform().SetLocalPosition({fLeftPosX, 0.f, 0.f});
    return view;
}

// ---------------------------------------------------------------------------------------------------
// Collection

void JamCollectArea::Collect(LineControlScript& bottle) {
    // The carrier already stands in this area's view, still under the board's root, and the ring's
    // band (drawn from the ring's own object, round the carrier's discs) goes with it: from now on the
    // collect camera draws both, wherever the ring waits or flies.
    RenderLayer::Set(bottle.gameObject(), CollectRenderLayer);
    if (GameObject* carrier = bottle.mRingObj.Get()) RenderLayer::Set(*carrier, CollectRenderLayer);
    // Only queues the ring; FixedUpdate starts its flight. The queue keeps a Ref, so a ring
    // destroyed while waiting reads as null and is dropped there.
    m_collectList.emplace_back(bottle);
}

void JamCollectArea::FixedUpdate() {
    if (!m_collectModel) return;
    while (!m_collectList.empty() && !m_collectList.front()) m_collectList.pop_front();  // gone with its level
    // A flight under way blocks the queue, but a departure alone does not: rings keep coming
    // during it and are sent to boxes.
    if (m_collectStep != 0) return;
    if (m_collectList.empty()) {
        // The lost-level test only makes sense with nothing queued, since a queued ring may still
        // fit a transporter.
        CheckOutOfMoves();
        return;
    }
    // One flight at a time, and only while a box is free: a ring waits in the queue until then.
    if (m_collectModel->CheckIsFull()) return;
    // The Ref is copied before the pop, and it is live because the loop above has just removed
    // dead entries from the front.
    Ref<LineControlScript> ring = m_collectList.front();
    m_collectList.pop_front();
    StartCoroutine(CollectRing(ring, static_cast<int>(ring->m_Color)));
}

// Needs a still area, an empty queue and a board known to be empty. With m_boardHasRings unset it
// returns without judging, and the function is called only after that test.
void JamCollectArea::CheckOutOfMoves() {
    if (m_isOver || IsBusy() || !m_collectList.empty() || !m_boardHasRings || m_boardHasRings()) return;
    bool waiting = false;
    for (int i = 0; i < TransporterCountInPlay(); ++i) {
        // A result of zero or more is the colour of an open slot, so zero counts as waiting; a
        // negative one means no slot is open.
        if (m_collectModel->GetCurrentTpNullID(i) >= 0) waiting = true;
    }
    // No transporter waits (no targets at all): nothing to lose by, and nothing to win by either.
    if (!waiting) return;
    // Every path that fills a box already offers its ring to the transporters, so this finds nothing;
    // but a box ring that fits must board rather than lose the level.
    if (UploadFromBoxesIntoAll()) return;
    DebugLog::Log("the board is empty and no box holds a colour a transporter waits for: the level is lost",
                  kModule);
    RaiseLose(OutOfMovesArgs);
}

// The id is the ring's colour. Transporters in play are tried in order, place 0 first, and a box
// is used only when none of them takes the ring.
Coroutine JamCollectArea::CollectRing(Ref<LineControlScript> ring, int id) {
    LineControlScript* line = ring.Get();
    if (!line) co_return;
    GameObject* carrier = line->mRingObj.Get();
    if (!carrier) {
        DebugLog::LogError("ring " + line->gameObject().name() + " left the board without a carrier; not collected",
                           kModule);
        co_return;
    }
    m_ObjLineControlDic[carrier->GetInstanceID().Packed()] = ring;
    const Ref<GameObject> carrierRef(carrier);

    // During a departure the views are changing places, so no transporter is tried. The ring goes
    // to a box and is offered again once the arrival or the last departure is done.
    if (!m_isTransporting) {
        for (int i = 0; i < TransporterCountInPlay(); ++i) {
            int slot = -1;
            if (m_collectModel->CheckIsUpload(id, i, slot)) {
                // Upload does its own step counting, so this path returns before the increment
                // below; counting here as well would need a second StepDone.
                co_await Upload(carrierRef, id, slot, i);
                co_return;
            }
        }
    }

    ++m_collectStep;
    // Returns the index of the box the ring was given, or the Error value, which has to be ruled
    // out before it is used as an index.
    const int box = m_collectModel->Collect(id);
    if (box == static_cast<int>(JamCollectResult::Error)) {
        DebugLog::Log("collect bottle error", kModule);
        // The ring stays in its carrier; the pump must not stall on a flight that never started.
        StepDone();
        co_return;
    }
    JamCollectBoxItem* item = BoxItem(box);
    Transform* holder = item ? item->BoxParent() : nullptr;
    if (!holder) {
        DebugLog::LogError("no box slot for box " + std::to_string(box), kModule);
        StepDone();
        co_return;
    }
    Transform& t = carrier->transform();
    // Reparented before the tween, so that the local targets are measured from the box: first one
    // unit above it, then its centre.
    t.SetParent(holder, true);
    BoardSound::Play("fei");
    BoardSound::Play("cha");
    Sequence().Append(t.DOLocalMove({0.f, 1.f, 0.f}, 0.2f)).Append(t.DOLocalMove({0.f, 0.f, 0.f}, 0.2f));
    // Covers only the first leg of the 0.4 second flight. The queue can start the next ring while
    // this one drops the last unit into its box.
    co_await Wait::Seconds(0.2f);
    StepDone();
    // While a transporter departs, full boxes are not yet a loss: the next one may take rings from
    // them, and Transport repeats this check after offering them.
    if (!m_isTransporting && m_collectModel->CheckIsFull()) RaiseLose();
}

// Flies one ring straight into a transporter: iTpIndex is the slot within it, index the place it
// stands in. The carrier is passed as a Ref because it may be destroyed during the wait.
Coroutine JamCollectArea::Upload(Ref<GameObject> carrierRef, int id, int iTpIndex, int index) {
    (void)id;
    ++m_collectStep;
    BoardSound::Play("fei");
    BoardSound::Play("cha");
    Transform* holder = Holder(index);
    GameObject* view = holder ? JamCollectBoxItem::FirstLiveChild(*holder) : nullptr;
    if (GameObject* carrier = carrierRef.Get()) {
        if (view) {
            carrier->transform().SetParent(SlotNode(*view), true);
            carrier->transform().SetLocalScale(Vector3(1.f));
            const Ref<PhotoScript> photo(view->GetComponent<PhotoScript>());
            // The callback holds a Ref, since the view can be gone by the time the hop ends.
            Jump(carrier->transform(), iTpIndex, 0, [photo, iTpIndex] {
                if (PhotoScript* p = photo.Get()) p->SetExtrusionLevel(iTpIndex);
            });
        } else {
            DebugLog::LogError("transporter " + std::to_string(index) + " has no view; its ring is hidden", kModule);
            carrier->SetActive(false);
        }
    }
    // Longer than the 0.2 second hop, so the ring has landed and the extrusion level is set before
    // a full transporter begins to depart.
    co_await Wait::Seconds(0.3f);
    StepDone();
    if (m_collectModel->TryTransport(index)) co_await Transport(index);
}

// Flies several box rings at once as a single step. The lists are taken by value because the
// coroutine outlives the caller's local vectors.
Coroutine JamCollectArea::Upload(std::vector<int> boxIdList, std::vector<int> indexList, int index) {
    Transform* holder = Holder(index);
    GameObject* view = holder ? JamCollectBoxItem::FirstLiveChild(*holder) : nullptr;
    if (!view) co_return;
    // Counted after the view check, so the early return above leaves the counter balanced.
    ++m_collectStep;
    Transform* slotNode = SlotNode(*view);
    const Ref<PhotoScript> photo(view->GetComponent<PhotoScript>());
    const int count = static_cast<int>(boxIdList.size());
    // The lists are read in pairs: boxes {1, 3} with slots {0, 2} send the ring of box 1 to slot 0
    // and that of box 3 to slot 2.
    for (int k = 0; k < count && k < static_cast<int>(indexList.size()); ++k) {
        JamCollectBoxItem* item = BoxItem(boxIdList[static_cast<size_t>(k)]);
        GameObject* carrier = item ? item->FirstRing() : nullptr;
        if (!carrier) {
            DebugLog::LogError("don't match the model and the area: " + std::to_string(k), kModule);
            continue;
        }
        const int slot = indexList[static_cast<size_t>(k)];
        carrier->transform().SetParent(slotNode, true);
        carrier->transform().SetLocalScale(Vector3(1.f));
        Jump(carrier->transform(), slot, count, [photo, slot] {
            if (PhotoScript* p = photo.Get()) p->SetExtrusionLevel(slot);
        });
    }
    co_await Wait::Seconds(0.3f);
    StepDone();
    if (m_collectModel->TryTransport(index)) co_await Transport(index);
}

void JamCollectArea::Jump(Transform& carrier, int iTpIndex, int /*iBoxCount*/, std::function<void()> action) {
    carrier.SetLocalEulerAngles({-180.f, 0.f, 90.f});
    BoardSound::Play("Block_Smash");
    Sequence hop;
    // Slots lie along the local z axis of the shared slot node: slot 0 at its origin, slot 2 at
    // twice SlotStep.
    hop.Append(carrier.DOLocalMove({0.f, 0.f, static_cast<float>(iTpIndex) * PhotoScript::SlotStep}, 0.2f));
    // Only the first two children are treated as discs, ending 0.05 to either side of the centre.
    // Join runs their moves alongside the hop, so everything lands together.
    for (int d = 0; d < 2 && d < carrier.childCount(); ++d) {
        Transform* disc = carrier.GetChild(d);
        hop.Join(disc->DOLocalMove({0.f, d == 0 ? 0.05f : -0.05f, 0.f}, 0.2f).SetEase(Ease::OutCubic));
        hop.Join(disc->DOScale(3.f, 0.2f).SetEase(Ease::InExpo));
    }
    if (action) hop.OnComplete(std::move(action));
}

bool JamCollectArea::TryUploadFromBoxes(int index) {
    std::vector<int> boxes;
    std::vector<int> slots;
    if (!m_collectModel->TryUpload(boxes, slots, index)) return false;
    StartCoroutine(Upload(std::move(boxes), std::move(slots), index));
    return true;
}

bool JamCollectArea::UploadFromBoxesIntoAll() {
    bool moved = false;
    for (int i = 0; i < TransporterCountInPlay(); ++i) {
        // No early exit: the second transporter is offered the boxes even when the first has taken
        // some.
        if (TryUploadFromBoxes(i)) moved = true;
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------------
// Departure

Coroutine JamCollectArea::Transport(int index) {
    // Set before the first wait, so that from here on DoubleTransporter is refused and new rings
    // go to boxes.
    m_isTransporting = true;
    BoardSound::Play("explode");
    Transform* holder = Holder(index);
    const Ref<GameObject> departing(holder ? JamCollectBoxItem::FirstLiveChild(*holder) : nullptr);

    if (GameObject* view = departing.Get()) {
        if (PhotoScript* photo = view->GetComponent<PhotoScript>()) {
            const Ref<PhotoScript> p(photo);
            photo->superExtrusion();
            co_await Wait::Seconds(0.8f);
            // The view may be destroyed during the wait, so the Ref is read again instead of using
            // the earlier pointer.
            if (PhotoScript* still = p.Get()) still->Explode();
        }
    }
    if (GameObject* view = departing.Get()) {
        Transform& t = view->transform();
        // Leaves the holder at once, so that a first-live-child lookup there finds the arriving
        // view and not the departing one.
        t.SetParent(m_departParent.Get(), true);
        // The emptied cart drives off while the next one rolls in.
        t.DOMoveX(t.position().x + kDriveOff, 0.5f).SetEase(Ease::InQuad);
    }

    Transform* next = m_nextTpParent.Get();
    if (next && JamCollectBoxItem::FirstLiveChild(*next)) {
        // When the right place empties, the left view moves over first and the next one then takes
        // the left. The other order would put two views under the left holder. When the left place
        // empties, the right view stays.
        if (index == 1) MoveView(Holder(0), Holder(1));
        MoveView(next, Holder(0));
        // Made after the waiting view has left this holder, and before SlideViewsIn so that it
        // slides along with the others.
        MakeView(m_collectModel->NextTpId(), next);
        SlideViewsIn();
        // Matches the half second of the slide and of the drive-off, so the old view is destroyed
        // when both have played.
        co_await Wait::Seconds(0.5f);

        // Arrival.
        if (GameObject* view = departing.Get()) Destroy(*view);
        // The model's place is reset before the boxes are offered, so the offer is made to the new
        // arrival.
        m_collectModel->ResetTransporter(index, false);
        const bool moved = UploadFromBoxesIntoAll();
        // Full boxes lose only when nothing moved, since rings that are moving free their boxes.
        if (!moved && m_collectModel->CheckIsFull()) RaiseLose();
        m_isTransporting = false;
        co_return;
    }

    co_await Wait::Seconds(0.5f);
    if (GameObject* view = departing.Get()) Destroy(*view);
    // Turns 0 into 1 and 1 into 0. If the other place still has a load the level goes on;
    // otherwise the last transporter has gone and the level is won.
    const int other = 1 - index;
    if (!m_collectModel->IsTpEmpty(other)) {
        // The last of a pair: the one left takes what it can from the boxes. Full boxes it can take
        // nothing from block every ring still to come, as after an arrival.
        m_collectModel->ResetTransporter(index, true);
        const bool moved = TryUploadFromBoxes(other);
        m_collectModel->Clear(index);
        m_isTransporting = false;
        if (!moved && m_collectModel->CheckIsFull()) RaiseLose();
        co_return;
    }
    // m_isTransporting stays set after the win, so the area reads as busy until the next Init.
    RaiseWin();
}

void JamCollectArea::MoveView(Transform* from, Transform* to) {
    if (!from || !to) return;
    // The view is reparented without a jump, and the distance it still has to travel becomes its
    // local x, which SlideViewsIn brings to zero.
    if (GameObject* view = JamCollectBoxItem::FirstLiveChild(*from)) view->transform().SetParent(to, true);
}

// Has to follow the reparenting. A view taken from the next place at -3.35 to a place at 0 starts
// at local x -3.35 and slides to 0.
void JamCollectArea::SlideViewsIn() {
    for (int h : {0, 1, kNextHolder}) {
        if (GameObject* view = TransporterView(h)) view->transform().DOLocalMoveX(0.f, 0.5f).SetEase(Ease::Linear);
    }
}

// ---------------------------------------------------------------------------------------------------
// Boosters

bool JamCollectArea::IsCanAddNewBox() const {
    JamCollectBoxItem* item = BoxItem(ExtraBoxIndex);
    // The slot's own active flag is the record of whether the extra box is open, so a level that
    // starts with six boxes cannot add one.
    return item && !item->gameObject().activeSelf();
}

bool JamCollectArea::AddNewBox() {
    if (!IsCanAddNewBox() || !m_collectModel || m_isOver) return false;
    if (m_collectModel->GetBoxNum() != ExtraBoxIndex) {
        // The new box must be box 5 of the model too, or rings would land in a slot nobody sees.
        DebugLog::LogWarning("the extra box needs a row of five; this row has " +
                                 std::to_string(m_collectModel->GetBoxNum()),
                             kModule);
        return false;
    }
    JamCollectBoxItem* item = BoxItem(ExtraBoxIndex);
    item->gameObject().SetActive(true);
    Transform& t = item->transform();
    // Starts one unit above its place and drops into the row.
    t.SetLocalPosition(ExtraBoxPosition + Vector3(0.f, 1.f, 0.f));
    t.DOLocalMove(ExtraBoxPosition, 0.5f).SetEase(Ease::InOutQuad);
    item->Init(static_cast<int>(JamCollectBoxType::Empty));
    // The model grows before the row is placed, because the shift uses its count: six boxes give
    // (5 - 6) * 0.4 = -0.4.
    m_collectModel->AddNewBox();
    if (Transform* row = m_collectBox.Get()) {
        row->SetLocalPosition(
            {static_cast<float>(5 - m_collectModel->GetBoxNum()) * BoxShiftPerBox, RowPosition.y, RowPosition.z});
    }
    return true;
}

bool JamCollectArea::DoubleTransporter() {
    if (_isDoubleTransporter || !m_collectModel || m_isOver) return false;
    // Opening moves the views and the loads between the places. A departure or an arrival holds on to
    // the view it started with and to the place of its load, and an upload in flight departs the place
    // it started from, so either would end with a ring under no view or a full transporter that never
    // leaves. Refused until the area is still: the caller shows its tip and keeps the booster.
    if (IsBusy()) return false;
    Transform* left = Holder(0);
    Transform* right = Holder(1);
    Transform* next = m_nextTpParent.Get();
    if (!left || !right) {
        DebugLog::LogError("the double transporter needs two transporter places", kModule);
        return false;
    }
    left->SetLocalPosition(DoubleLeftPosition);
    right->SetLocalPosition(DoubleRightPosition);
    if (next) next->SetLocalPosition({fLeftPosX, 0.f, 0.f});

    // The right place takes the current view before the left one receives the waiting view, so no
    // holder ever has two.
    MoveView(left, right);
    if (next && JamCollectBoxItem::FirstLiveChild(*next)) MoveView(next, left);
    m_collectModel->SetDoubleTransporter();
    // Asked after the model has opened the second place, so the view made is for the transporter
    // that now waits.
    MakeView(m_collectModel->NextTpId(), next);
    _isDoubleTransporter = true;
    SlideViewsIn();
    // Only the left place is offered the boxes: its transporter was waiting at the edge until now,
    // and waiting transporters are not offered any.
    TryUploadFromBoxes(0);
    return true;
}

EnBottleType JamCollectArea::GetCurrentNeedType() const {
    if (!m_collectModel) return static_cast<EnBottleType>(-1);
    int id = m_collectModel->GetCurrentTpNullID(0);
    // Place 1 is asked only when place 0 has no open slot.
    if (id < 0) id = m_collectModel->GetCurrentTpNullID(1);
    return static_cast<EnBottleType>(id);
}

// ---------------------------------------------------------------------------------------------------
// Look and helpers

void JamCollectArea::LateUpdate() {
    // The row reads as danger: every occupied box glows redder the fuller the row is.
    int total = 0;
    int occupied = 0;
    for (const auto& ref : m_boxItemList) {
        JamCollectBoxItem* item = ref.Get();
        // Hidden slots do not count. Three occupied of five is 0.6, and opening the sixth box
        // lowers it to 0.5.
        if (!item || !item->gameObject().activeInHierarchy()) continue;
        ++total;
        // A locked box counts as occupied even without a ring, as it cannot take one; the second
        // pass still reports it as holding none.
        if (item->m_type == static_cast<int>(JamCollectBoxType::Lock) || item->FirstRing()) ++occupied;
    }
    const float fill = total > 0 ? static_cast<float>(occupied) / static_cast<float>(total) : 0.f;
    for (const auto& ref : m_boxItemList) {
        JamCollectBoxItem* item = ref.Get();
        if (item && item->gameObject().activeInHierarchy()) item->SetDanger(fill, item->FirstRing() != nullptr);
    }
}

GameObject* JamCollectArea::TransporterView(int index) const {
    Transform* holder = index == kNextHolder ? m_nextTpParent.Get() : Holder(index);
    return holder ? JamCollectBoxItem::FirstLiveChild(*holder) : nullptr;
}

Transform* JamCollectArea::Holder(int index) const {
    // Out-of-range indices give null rather than an error, and callers test for that.
    if (index < 0 || index >= static_cast<int>(m_currentTpParent.size())) return nullptr;
    return m_currentTpParent[static_cast<size_t>(index)].Get();
}

// Every slot shares position node 0, since Jump adds the slot's offset. A view without that node
// takes the rings directly.
Transform* JamCollectArea::SlotNode(GameObject& view) const {
    if (auto* photo = view.GetComponent<PhotoScript>()) {
        if (Transform* pos = photo->GetPosTra(0)) return pos;
    }
    return &view.transform();
}

JamCollectBoxItem* JamCollectArea::BoxItem(int index) const {
    if (index < 0 || index >= static_cast<int>(m_boxItemList.size())) return nullptr;
    return m_boxItemList[static_cast<size_t>(index)].Get();
}

void JamCollectArea::DestroyChildren(Transform* t) {
    if (!t) return;
    // Runs backwards because detaching shortens the child list. Detaching before Destroy also
    // empties the holder at once, so a view made right after is its first child.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        GameObject& child = t->GetChild(i)->gameObject();
        child.transform().SetParent(nullptr, true);
        Destroy(child);
    }
}

void JamCollectArea::StepDone() {
    --m_collectStep;
    if (m_collectStep < 0) {
        DebugLog::LogError("exceed the step", kModule);
        // FixedUpdate waits for exactly zero, so a negative count would stop the queue for good.
        m_collectStep = 0;
    }
}

// A level ends once: whatever is still playing out after its win or loss raises nothing more.
void JamCollectArea::RaiseLose(const int (&args)[3]) {
    if (m_isOver) return;
    // Set before the event goes out, so a handler that leads back here cannot raise a second end,
    // and one that starts a new level keeps the flag Init has cleared.
    m_isOver = true;
    EventBus::GameState.Invoke(args[0], args[1], args[2]);
}

void JamCollectArea::RaiseWin() {
    if (m_isOver) return;
    // Shares the flag with RaiseLose, so whichever end comes first stands.
    m_isOver = true;
    EventBus::GameState.Invoke(WinArgs[0], WinArgs[1], WinArgs[2]);
}
