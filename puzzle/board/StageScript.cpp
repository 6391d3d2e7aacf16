/*
 * Runs one level of a pin-and-ring board: it loads the level data, places pins and then rings
 * under fixed scene roots, and copies both into a rules board kept in m_rules. The order matters,
 * because rings find their pins by file index, the rules are read from the finished objects, and
 * extra elements follow from a delayed coroutine. After that, EventBus events drive the stage:
 * taps, released pins, collected rings and boosters. Pins and rings are held through Refs whose
 * Get may return null, so code that walks the lists has to allow for dead entries.
 */
#include "puzzle/board/StageScript.h"

#include "config/NumericManager.h"
#include "config/enLanguage.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "puzzle/board/KeyScript.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/Tween.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/BoardFraming.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/ICollectSink.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LevelLoader.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageTargets.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/enGameProps.h"
#include "shell/managers/AudioManager.h"

#include <algorithm>
#include <map>

using namespace engine;

namespace {

constexpr const char* kModule = "StageScript";
constexpr const char* kPinRoot = "/PinRoot";
constexpr const char* kCableRoot = "/CableRoot";
constexpr const char* kElementRoot = "/ElementRoot";
// The z plane on which two swapped pins cross before they drop back to PinZ. A swap has three
// phases of kShuffleStep, so it lasts 3 x 0.5 = 1.5.
constexpr float kShuffleHeight = -1.5f;
constexpr float kShuffleStep = 0.5f;

// A function-local static is built on first use, so the Ref does not depend on the initialisation
// order of other source files.
Ref<StageScript>& CurrentStage() {
    static Ref<StageScript> stage;
    return stage;
}

}  // namespace

// Falls back to a scene search while no stage has registered itself in Awake or the registered one
// is gone. The result of the search is not stored, so each call repeats it until an Awake runs.
// Returns null when no engine is current.
StageScript* StageScript::Instance() {
    if (StageScript* s = CurrentStage().Get()) return s;
    if (!Engine::TryCurrent()) return nullptr;
    return FindObjectOfType<StageScript>();
}

// The stage that wakes last becomes the current one. m_listening keeps a repeated Awake from
// subscribing again, which would leave each handler registered twice.
void StageScript::Awake() {
    CurrentStage() = Ref<StageScript>(*this);
    if (m_listening) return;
    EventBus::CameraClick.Add(this, &StageScript::On_CameraClick);
    EventBus::UnPin.Add(this, &StageScript::On_UnPin);
    EventBus::CollectRing.Add(this, &StageScript::On_CollectRing);
    EventBus::ActivateProp.Add(this, &StageScript::On_ActiveProp);
    m_listening = true;
}

// The handlers were registered with a bare this pointer, so they must be removed before the object
// goes, or the bus would call into a destroyed stage.
void StageScript::OnDestroy() {
    if (m_listening) {
        EventBus::CameraClick.Remove(this, &StageScript::On_CameraClick);
        EventBus::UnPin.Remove(this, &StageScript::On_UnPin);
        EventBus::CollectRing.Remove(this, &StageScript::On_CollectRing);
        EventBus::ActivateProp.Remove(this, &StageScript::On_ActiveProp);
        m_listening = false;
    }
    // Only the stage that is still registered clears the slot; if a newer stage has already woken,
    // its registration stays.
    if (CurrentStage().Get() == this) CurrentStage().Reset();
}

// Null means that no area is set or that nothing on its object takes rings; callers skip the
// collect step then.
ICollectSink* StageScript::CollectSink() const {
    Component* c = mJamCollectArea.Get();
    if (!c) return nullptr;
    if (auto* sink = dynamic_cast<ICollectSink*>(c)) return sink;
    // A reference by path lands on the object's first component: look for the collect area beside it.
    for (const auto& other : c->gameObject().components()) {
        if (auto* sink = dynamic_cast<ICollectSink*>(other.get())) return sink;
    }
    return nullptr;
}

CameraHandler* StageScript::RingCameraHandler() const {
    Camera* c = mRingCamera.Get();
    return c ? c->GetComponent<CameraHandler>() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Build

void StageScript::ClearChild(const std::string& rootPath) {
    GameObject* root = GameObject::Find(rootPath);
    if (!root) return;
    Transform& t = root->transform();
    // Counts down because an immediate destroy takes the child out of the list: counting up would
    // shift the next child into the current index and skip it.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        if (Transform* child = t.GetChild(i)) DestroyImmediate(child->gameObject());
    }
}

// Returns the object even when the prefab carries no PointControlScript. Such an object is not
// entered in mPointControlList, so the caller has to check for the script itself.
GameObject* StageScript::CreatePoint(Transform* parent, const Vector3& position, EnBottleType type) {
    GameObject& go = Instantiate(Resources::Template(mPointControlPrefab), parent);
    go.transform().SetLocalRotation(glm::identity<Quaternion>());
    go.transform().SetLocalScale(Vector3(1.f));
    go.transform().SetPosition(position);
    go.SetActive(true);
    auto* pin = go.GetComponent<PointControlScript>();
    if (!pin) return &go;
    // The new object is already a child here, so its place is childCount - 1, which is 0 for the
    // first pin. This differs from the file index after a null entry: for pins A, null, B it gives
    // B 1, while the file index is 2, so NewGame overwrites it.
    pin->mPointIndex = parent ? parent->childCount() - 1 : 0;
    pin->mType = type;
    mPointControlList.emplace_back(*pin);
    return &go;
}

// Resolves and checks the whole pin list before anything is instantiated, so a refused cable
// leaves no object behind. A refusal is logged and returns null, and the other cables are still
// built.
LineControlScript* StageScript::CreateLine(Transform& parent, const CableData& cable, int cableIndex,
                                           const std::vector<PointControlScript*>& pinsByIndex) {
    const std::string name = "cable " + std::to_string(cableIndex);
    std::vector<PointControlScript*> pins;
    for (int32_t index : cable.mPins) {
        // The sign is tested before the cast, since a negative index would turn into a huge
        // size_t. A null slot means that the file entry was null or that no pin script could be
        // made for it.
        if (index < 0 || index >= static_cast<int32_t>(pinsByIndex.size()) || !pinsByIndex[static_cast<size_t>(index)]) {
            DebugLog::LogError(name + " names pin " + std::to_string(index) + ", which is not on the board; skipped",
                               kModule);
            return nullptr;
        }
        PointControlScript* pin = pinsByIndex[static_cast<size_t>(index)];
        // A ring may hold a pin only once: a cable listing 0, 2, 0 is refused at its third entry.
        if (std::find(pins.begin(), pins.end(), pin) != pins.end()) {
            DebugLog::LogError(name + " wraps pin " + std::to_string(index) + " twice; skipped", kModule);
            return nullptr;
        }
        pins.push_back(pin);
    }
    if (pins.size() < 2) {
        DebugLog::LogError(name + " wraps fewer than two pins; skipped", kModule);
        return nullptr;
    }
    GameObject& go = Instantiate(Resources::Template(mLineControlPrefab), &parent);
    go.SetName("ring" + std::to_string(cableIndex));
    go.transform().SetLocalRotation(glm::identity<Quaternion>());
    go.transform().SetLocalScale(Vector3(1.f));
    go.transform().SetPosition(Vector3(0.f));
    go.SetActive(true);
    // By now the object is already in the scene, so a prefab without the ring script has to be
    // destroyed again rather than just ignored.
    auto* line = go.GetComponent<LineControlScript>();
    if (!line) {
        DebugLog::LogError(mLineControlPrefab + " makes no ring; " + name + " skipped", kModule);
        DestroyImmediate(go);
        return nullptr;
    }
    // Drops whatever pins the prefab brought along, so the ring holds exactly the cable's pins in
    // file order.
    line->mPinObjList.clear();
    for (PointControlScript* pin : pins) line->mPinObjList.emplace_back(*pin);
    line->mPinPutLevel = cable.mPinPutLevel;
    line->mPinTorsionalLevel = cable.mPinTorsionalLevel;
    line->m_Color = cable.mColor;
    line->m_ringIndex = cableIndex;
    // Called after the pins, levels, colour and index are set, so that the display is made from
    // the finished values.
    line->SetDisplay();
    mLineControlList.emplace_back(*line);
    return line;
}

// In editing mode the hook, or LoadEditLevel without one, takes over and nothing below runs, not
// even ClearBoard. Otherwise the old board is cleared before loading, so a level that cannot be
// loaded leaves an empty board and not the previous one.
void StageScript::NewGame() {
    if (mIsInNewEditing) {
        if (m_loadForEditing) m_loadForEditing(*this);
        else LoadEditLevel();
        return;
    }
    ClearBoard();

    // A level whose file is missing plays the shipped files round again (with files 1 to 10 there,
    // level 11 plays file 1), so a player ahead of the shipped files still gets new boards; a file that
    // is there but refused plays the nearest good file below it. Only when no file at all loads does
    // the board stay empty (the level does not end by itself).
    std::string file = LevelFile::FileName(mLevel);
    std::string error;
    mStageData = LevelLoader::LoadLevelObject(file, &error);
    // The first file number to try if the requested file does not load. It is 0 for file 1, and
    // then the fallback loop has nothing to try.
    int below = LevelFile::FileNumber(mLevel) - 1;
    if (!mStageData && !engine::Resources::Exists(std::string(LevelFile::ResourceFolder) + file)) {
        // Counts the files present without a gap from number 1. With 1, 2 and 4 there, the count
        // is 2.
        int shipped = 0;
        while (shipped < LevelFile::FileCount &&
               engine::Resources::Exists(std::string(LevelFile::ResourceFolder) + LevelFile::FileNameForNumber(shipped + 1))) {
            ++shipped;
        }
        // Subtracting 1 before the remainder and adding it after keeps the result within 1 to
        // shipped. With 10 files, number 23 gives 22 % 10 + 1 = 3. The guard on shipped avoids a
        // division by zero.
        if (shipped > 0) below = std::min(below, (LevelFile::FileNumber(mLevel) - 1) % shipped + 1);
    }
    // Does not run at all if the first load succeeded. It only walks downwards, so from 3 it tries
    // 3, 2 and 1 and never goes back up. The log reports the error of the requested file, not
    // those of the fallbacks.
    for (int number = below; !mStageData && number >= 1; --number) {
        const std::string fallback = LevelFile::FileNameForNumber(number);
        std::string fallbackError;
        mStageData = LevelLoader::LoadLevelObject(fallback, &fallbackError);
        if (mStageData) {
            DebugLog::LogWarning("level " + std::to_string(mLevel) + ": " + error + "; playing " + fallback + " instead",
                                 kModule);
            // Later messages about null pins and cables must name the file that is really played.
            file = fallback;
        }
    }
    if (!mStageData) {
        DebugLog::LogError("level " + std::to_string(mLevel) + ": " + error + ", and no level file below it loads",
                           kModule);
        return;
    }

    const float cameraSize = mStageData->CameraSize();
    CameraHandler* handler = RingCameraHandler();
    if (handler) {
        handler->SetBoard(BoardFraming::BoardBounds(*mStageData, PinOffsetX));
        handler->ReSetCamera(cameraSize);
    }

    // One slot for each file entry, null until a pin is built, so the indexes in cables stay valid
    // across gaps. Without a pin root all slots stay null and CreateLine refuses the cables.
    std::vector<PointControlScript*> pinsByIndex(mStageData->pins.size(), nullptr);
    if (GameObject* pinRoot = GameObject::Find(kPinRoot)) {
        for (size_t i = 0; i < mStageData->pins.size(); ++i) {
            const auto& pin = mStageData->pins[i];
            if (!pin) {
                DebugLog::LogError(file + ": pin " + std::to_string(i) + " is null; its cables are skipped", kModule);
                continue;
            }
            // The file's x is shifted by PinOffsetX on the way into the scene; RebuildRules takes
            // the same offset off again when it has to work from scene positions.
            GameObject* go = CreatePoint(&pinRoot->transform(), {pin->fX + PinOffsetX, pin->fY, PinZ},
                                         static_cast<EnBottleType>(pin->iType));
            auto* script = go ? go->GetComponent<PointControlScript>() : nullptr;
            if (!script) continue;
            // Cables and elements name pins by their place in the file, also after a null entry.
            script->mPointIndex = static_cast<int>(i);
            pinsByIndex[i] = script;
        }
    }

    if (GameObject* cableRoot = GameObject::Find(kCableRoot)) {
        for (size_t c = 0; c < mStageData->cables.size(); ++c) {
            const auto& cable = mStageData->cables[c];
            if (!cable) {
                DebugLog::LogError(file + ": cable " + std::to_string(c) + " is null; skipped", kModule);
                continue;
            }
            CreateLine(cableRoot->transform(), *cable, static_cast<int>(c), pinsByIndex);
        }
    }

    // Must follow both loops, because it reads the final mPointIndex of the pins and the pin lists
    // of the rings.
    RebuildRules();
    // The handle is kept so that ElementsSettling can report the waiting time as unsettled.
    m_pendingElements = StartCoroutine(AddElementLater(ElementDelay));

    // These limits are static, so they are shared by all handlers and must be replaced for each
    // level. They are written before Init, and span from cameraSize - ZoomRange up to cameraSize.
    CameraHandler::mMaxCameraSize = cameraSize;
    CameraHandler::mMinCameraSize = cameraSize - ZoomRange;
    CameraHandler::InputStop = false;
    if (handler) handler->Init();

    // Comes after the rings are built, since the targets may be worked out from their number. If 2
    // of 12 cables were refused, the calculation gets 10.
    if (ICollectSink* sink = CollectSink()) {
        sink->StartLevel(std::vector<int>(WaitingBoxCount, emptyId), GetAllPinCount());
    }
}

// Builds the rules from the pins and rings alive now, not straight from the file. Slots follow
// mPointIndex and m_ringIndex, so the indexes the rules give back can be used to find the scene
// objects.
void StageScript::RebuildRules() {
    std::vector<board_rules::PinSpec> pins;
    for (PointControlScript* pin : GetPointControlList()) {
        if (pin->mPointIndex < 0) continue;
        const std::size_t i = static_cast<std::size_t>(pin->mPointIndex);
        // Gaps are filled with specs whose last field is false. If only pins 0 and 3 are left, the
        // table has four slots and 1 and 2 are marked that way.
        if (i >= pins.size()) pins.resize(i + 1, board_rules::PinSpec{0.f, 0.f, 0, false});
        // The level's own numbers where there are some, so the rules see the board the level tools see.
        const PinData* record = mStageData && i < mStageData->pins.size() ? mStageData->pins[i].get() : nullptr;
        const Vector3 at = pin->transform().position();
        // The type is read from the pin in both cases, because ReSortAllPins swaps mType between
        // pins while the level record keeps its old value.
        pins[i] = record ? board_rules::PinSpec{record->fX, record->fY, static_cast<int>(pin->mType), true}
                         : board_rules::PinSpec{at.x - PinOffsetX, at.y, static_cast<int>(pin->mType), true};
    }
    std::vector<board_rules::RingSpec> rings;
    m_ringsByIndex.clear();
    for (LineControlScript* line : GetLineControlList()) {
        // A ring without an index takes the slot at the current end of the table, and the number
        // is written back to it. With slots 0 and 1 in use it becomes ring 2.
        if (line->m_ringIndex < 0) line->m_ringIndex = static_cast<int>(rings.size());
        const std::size_t r = static_cast<std::size_t>(line->m_ringIndex);
        if (r >= rings.size()) {
            rings.resize(r + 1);
            m_ringsByIndex.resize(r + 1);
        }
        board_rules::RingSpec& spec = rings[r];
        // A dead pin is entered as -1 rather than left out, so the ring keeps its pin count and
        // order.
        for (const auto& p : line->mPinObjList) spec.pins.push_back(p ? p->mPointIndex : -1);
        spec.twist = line->mPinTorsionalLevel;
        spec.put = line->mPinPutLevel;
        spec.colour = static_cast<int>(line->m_Color);
        m_ringsByIndex[r] = Ref<LineControlScript>(*line);
    }
    // Replaces the whole rules board, so pulls and cuts applied to the old one survive only as far
    // as the scene objects show them.
    m_rules = board_rules::Board(std::move(pins), std::move(rings));
}

// Returns null for an index out of range, for a gap in the numbering and for a ring destroyed
// since. The table is filled by RebuildRules, and collecting a ring does not take it out.
LineControlScript* StageScript::RingByIndex(int ring) const {
    if (ring < 0 || ring >= static_cast<int>(m_ringsByIndex.size())) return nullptr;
    return m_ringsByIndex[static_cast<std::size_t>(ring)].Get();
}

// Maps the index from the rules back to a live pin and pulses it. Returns that index, or -1 if
// there is no hint or its pin is no longer in the list.
int StageScript::ShowHint() {
    const int hint = NextHintPin();
    if (hint < 0) return -1;
    for (PointControlScript* pin : GetPointControlList()) {
        if (pin->mPointIndex != hint) continue;
        Transform* head = pin->PinNode();
        if (!head) head = &pin->transform();
        // Starts from normal size, so a hint asked for again in mid-pulse does not begin from a
        // half-grown pin.
        head->SetLocalScale(Vector3(1.f));
        // One loop grows and shrinks the pin, and there are two loops, so the pulse lasts 4 x
        // HintPulseDuration and ends at scale 1.
        Sequence().Append(head->DOScale(HintPulseScale, HintPulseDuration)).Append(head->DOScale(1.f, HintPulseDuration))
            .SetLoops(2, LoopType::Restart);
        DebugLog::Log("hint: pin " + std::to_string(hint), kModule);
        return hint;
    }
    return -1;
}

board_rules::PullOutcome StageScript::ApplyPull(int pin) { return m_rules.Apply({pin}); }

// Changes the rules board only; the ring object in the scene is not touched here.
void StageScript::CutRing(int ring) { m_rules.Cut(ring); }

// True from the moment the delayed coroutine is started, before there is any element to look at,
// and afterwards while a key directly under the element root is still aligning. Keys nested deeper
// are not seen.
bool StageScript::ElementsSettling() const {
    if (m_pendingElements.IsRunning()) return true;
    GameObject* root = GameObject::Find("/ElementRoot");
    if (!root) return false;
    for (int i = 0; i < root->transform().childCount(); ++i) {
        Transform* child = root->transform().GetChild(i);
        const auto* key = child ? child->gameObject().GetComponent<KeyScript>() : nullptr;
        if (key && key->IsAligning()) return true;
    }
    return false;
}

Coroutine StageScript::AddElementLater(float seconds) {
    co_await Wait::Seconds(seconds);
    // Cleared before the elements are added, because an element may rebuild the level from its
    // SetDisplay. That stores a new handle here, and clearing afterwards would wipe it.
    m_pendingElements = {};
    AddElement();
}

// The ElementPrefab hook wins over the table when it is set. An empty result means there is
// nothing to build, and AddElement then leaves the element out.
std::string StageScript::ElementTemplate(int elementId) const {
    if (ElementPrefab) return ElementPrefab(elementId);
    auto row = NumericManager::Instance().GetElementItem(elementId);
    if (!row || row->mPrefab.empty()) return {};
    return "Prefab/" + row->mPrefab;
}

void StageScript::AddElement() {
    if (!mStageData || !mStageData->mElements) return;
    // A copy: an element may rebuild the level from its SetDisplay.
    const auto elements = *mStageData->mElements;
    for (const auto& element : elements) {
        if (element) AddElement(*element);
    }
}

// Each failed step drops this one element without a log, and the loop goes on with the next.
void StageScript::AddElement(const ElementData& elementData) {
    GameObject* root = GameObject::Find(kElementRoot);
    if (!root) return;
    const std::string path = ElementTemplate(elementData.mElementID);
    if (path.empty()) return;
    engine::Template t = Resources::Template(path);
    if (!t) return;
    GameObject* go = TryInstantiate(t, &root->transform());
    if (!go) return;
    go->SetActive(true);
    if (auto* element = go->GetComponent<ElementScript>()) element->SetDisplay(elementData, *this);
}

// A list that comes with the level is used as it is. Otherwise the calculated one is stored in
// mStageData, so later calls return the same targets instead of drawing new random ones, as long
// as the list is not empty.
TargetList StageScript::GetAllPinCount() {
    if (!mStageData) return {};
    if (mStageData->targetList && !mStageData->targetList->empty()) return *mStageData->targetList;
    CalculateTarget();
    return mStageData->targetList ? *mStageData->targetList : TargetList{};
}

// Counts the ring list as it stands, so it belongs right after the build: once 3 of 10 rings are
// collected, it would work with 7.
void StageScript::CalculateTarget() {
    if (!mStageData) return;
    mStageData->targetList = StageTargets::Calculate(static_cast<int>(mLineControlList.size()), Random::Source());
}

// Returns a snapshot of the live pins. The caller may loop over it while On_UnPin edits the real
// list, but the bare pointers must not be kept beyond the pins' lifetime.
std::vector<PointControlScript*> StageScript::GetPointControlList() const {
    std::vector<PointControlScript*> out;
    for (const auto& p : mPointControlList) {
        if (PointControlScript* pin = p.Get()) out.push_back(pin);
    }
    return out;
}

std::vector<LineControlScript*> StageScript::GetLineControlList() const {
    std::vector<LineControlScript*> out;
    for (const auto& r : mLineControlList) {
        if (LineControlScript* ring = r.Get()) out.push_back(ring);
    }
    return out;
}

float StageScript::GetDefalutCameraSize() const {
    return mStageData ? mStageData->CameraSize() : StageData::DefaultCameraSize;
}

// Searches the same object as CollectSink but for another interface, so the two may be found on
// different components.
ICollectBoosters* StageScript::CollectBoosters() const {
    Component* c = mJamCollectArea.Get();
    if (!c) return nullptr;
    if (auto* b = dynamic_cast<ICollectBoosters*>(c)) return b;
    for (const auto& other : c->gameObject().components()) {
        if (auto* b = dynamic_cast<ICollectBoosters*>(other.get())) return b;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Boosters

namespace {
constexpr float kBoosterSoundVolume = 0.7f;

void BoosterTip(enLanguage text) {
    if (StageScript::ShowBoosterTip) StageScript::ShowBoosterTip(static_cast<int>(text));
}
}  // namespace

// SettleProp carries the outcome of a booster: true when it was used, false when it was not. An
// arming request either ends in that event, now or from the card's answer, or leaves the booster
// armed.
void StageScript::On_ActiveProp(int propId, bool active, bool isFirst) {
    if (!active) {
        // Disarmed while its card is up: the card goes. The extra box and the second transporter hear
        // "no" through their card's answer; the scissors' answer is replaced, so taking the card back
        // never cuts.
        const bool hadCard = HideBoosterMask && HideBoosterMask();
        if (hadCard && propId == static_cast<int>(enGameProps::JIANDAO) && OnBoosterMaskComplete) {
            OnBoosterMaskComplete([](bool) { EventBus::SettleProp.Invoke(false); });
        }
        return;
    }
    ICollectBoosters* area = CollectBoosters();
    if (!area) {
        DebugLog::LogWarning("no collect area for booster " + std::to_string(propId), kModule);
        EventBus::SettleProp.Invoke(false);
        return;
    }
    switch (static_cast<enGameProps>(propId)) {
        case enGameProps::CELL: ActivateCell(*area, isFirst); break;
        case enGameProps::DOUBLEBO: ActivateDoubleTransporter(*area, isFirst); break;
        case enGameProps::JIANDAO: ActivateScissors(isFirst); break;
        // Other props are not handled by the stage, so it sends no answer for them.
        default: break;
    }
}

// Puts a confirmation card between arming and using a booster. Without the ShowBoosterMask hook
// the booster counts as confirmed and apply runs before this call returns.
void StageScript::AskBoosterCard(int propId, bool isFirst, std::function<void(StageScript&, bool)> apply) {
    if (!ShowBoosterMask) {
        apply(*this, true);
        return;
    }
    // The answer may come after the stage is destroyed, so the callback holds a Ref and drops the
    // answer if the stage is gone. The stage is passed to apply as an argument, so the booster
    // lambdas need to capture nothing.
    Ref<StageScript> self(*this);
    ShowBoosterMask(propId, isFirst, [self, apply](bool confirmed) {
        if (StageScript* stage = self.Get()) apply(*stage, confirmed);
    });
}

// Asks whether a box fits before showing the card, so the player is not asked to confirm something
// that cannot work. The area is fetched again on confirmation, because the one passed in may be
// gone by then.
void StageScript::ActivateCell(ICollectBoosters& area, bool isFirst) {
    if (!area.BoosterCanAddBox()) {
        BoosterTip(enLanguage::KEY_DRAW_REDLINE);
        EventBus::SettleProp.Invoke(false);
        return;
    }
    AskBoosterCard(static_cast<int>(enGameProps::CELL), isFirst, [](StageScript& stage, bool confirmed) {
        // Refused once the level has ended: the player keeps the booster.
        ICollectBoosters* a = stage.CollectBoosters();
        // The order of the tests matters: BoosterAddBox acts on the board, so it must not be
        // reached without a confirmation. Sound and outcome both follow its result.
        const bool took = confirmed && a && a->BoosterAddBox();
        if (took) AudioManager::PlaySfx("zengjia", kBoosterSoundVolume);
        EventBus::SettleProp.Invoke(took);
    });
}

void StageScript::ActivateDoubleTransporter(ICollectBoosters& area, bool isFirst) {
    if (!area.BoosterCanDoubleTransporter()) {
        BoosterTip(enLanguage::KEY_NEWSTONE_HIGHLIGHT);
        EventBus::SettleProp.Invoke(false);
        return;
    }
    AskBoosterCard(static_cast<int>(enGameProps::DOUBLEBO), isFirst, [](StageScript& stage, bool confirmed) {
        // Refused while a ring or a transporter moves: the booster stays in stock for a moment later.
        ICollectBoosters* a = stage.CollectBoosters();
        const bool took = confirmed && a && a->BoosterDoubleTransporter();
        if (took) AudioManager::PlaySfx("zhaopian", kBoosterSoundVolume);
        EventBus::SettleProp.Invoke(took);
    });
}

void StageScript::ActivateScissors(bool isFirst) {
    AskBoosterCard(static_cast<int>(enGameProps::JIANDAO), isFirst, [](StageScript& stage, bool confirmed) {
        // A card taken back by anything but the player's disarm (the level ended under it) cuts nothing.
        if (!confirmed) {
            EventBus::SettleProp.Invoke(false);
            return;
        }
        stage.CutWantedRing();
    });
}

// Cuts the first unfinished ring, in build order, whose colour the collect area needs. A negative
// type, also used when there is no area, means nothing is wanted, and then no SettleProp is sent.
void StageScript::CutWantedRing() {
    ICollectBoosters* area = CollectBoosters();
    const EnBottleType need = area ? area->BoosterNeedType() : static_cast<EnBottleType>(-1);
    if (static_cast<int>(need) < 0) return;
    for (const Ref<LineControlScript>& r : mLineControlList) {
        LineControlScript* ring = r.Get();
        if (!ring || ring->isFinish || ring->m_Color != need) continue;
        // The loop is left straight after the cut: one use takes one ring, and the iterator would
        // be invalid if the wipe led to On_CollectRing, which erases from this list.
        ring->WipeOut();
        EventBus::SettleProp.Invoke(true);
        return;
    }
    // No ring of that colour is left on the board: nothing to cut, and the booster stays armed
    // until the player takes it back.
}

// ---------------------------------------------------------------------------------------------------
// Play

void StageScript::On_CameraClick(const Vector3& screenPosition) {
    // The board camera is the scene's main camera; the scene-set one wins if both are there.
    Camera* camera = mRingCamera.Get();
    if (!camera) camera = Camera::main();
    if (!camera) return;
    // The collect area draws over the bottom of the board: a tap there is not meant for a pin under it.
    if (Camera* box = mBoxCamera.Get()) {
        // The collect camera blocks a tap only if it is active, draws later than the board camera
        // and covers the point. With mBoxAreaTop set, only the part below it blocks: if it
        // projects to y = 400, a tap at 390 stops here and one at 410 goes on to the board.
        // Without it, the camera's whole area blocks.
        if (box->isActiveAndEnabled() && box->depth() > camera->depth() &&
            box->ContainsScreenPoint({screenPosition.x, screenPosition.y})) {
            // A collect camera over the whole screen only covers the board below its panel.
            if (!mBoxAreaTop || screenPosition.y < box->WorldToScreenPoint(*mBoxAreaTop).y) return;
        }
    }
    const Ray ray = camera->ScreenPointToRay({screenPosition.x, screenPosition.y});
    auto hit = Physics::Raycast(ray, RayLength, m_boardLayerMask);
    if (!hit || !hit->collider) return;
    GameObject& obj = hit->collider->gameObject();
    // Sent before the editing check, so a designer's pick is still announced, and before the pull,
    // so listeners get the object while it is untouched.
    EventBus::ClickStageObj.Invoke(&obj.transform());
    // The edited board is made of ring models: a designer's tap picks, it never pulls or shakes.
    if (mIsInNewEditing) return;
    if (auto* pin = obj.GetComponent<PointControlScript>()) {
        pin->RemovePoint();
        return;
    }
    if (auto* ring = obj.GetComponent<LineControlScript>()) {
        // A finished ring swallows the tap without a reaction. The hit point, not the ring's
        // centre, decides which edge shakes.
        if (!ring->isFinish) ring->ShakeClosestEdge(hit->point);
    }
}

// Takes the pin out of the stage's list only; the rules board is not updated here. The pin is
// matched by identity, so events from other components change nothing.
void StageScript::On_UnPin(Component* c) {
    auto* pin = dynamic_cast<PointControlScript*>(c);
    if (!pin) return;
    mPointControlList.erase(std::remove_if(mPointControlList.begin(), mPointControlList.end(),
                                           [&](const Ref<PointControlScript>& p) { return p.Get() == pin; }),
                            mPointControlList.end());
}

void StageScript::On_CollectRing(Component* c) {
    auto* ring = dynamic_cast<LineControlScript*>(c);
    if (!ring) return;
    // The part that is moved is mRingObj if there is one, otherwise the ring's own object.
    GameObject* carrier = ring->mRingObj.Get();
    if (!carrier) carrier = &ring->gameObject();
    Camera* from = mRingCamera.Get();
    Camera* to = mBoxCamera.Get();
    if (from && to) {
        // Seen at the same spot of the screen, now in the collect area's view.
        const Vector3 screen = from->WorldToScreenPoint(carrier->transform().position());
        carrier->transform().SetPosition(to->ScreenToWorldPoint(screen));
    }
    if (ICollectSink* sink = CollectSink()) sink->Collect(*ring);
    // Runs even without a sink, so a collected ring can no longer be picked by CutWantedRing. Dead
    // references are dropped in the same pass.
    mLineControlList.erase(std::remove_if(mLineControlList.begin(), mLineControlList.end(),
                                          [&](const Ref<LineControlScript>& r) { return r.Get() == ring || !r; }),
                           mLineControlList.end());
}

// ---------------------------------------------------------------------------------------------------
// Helpers for buttons and tutorials

void StageScript::SetLineOrder(int order) {
    GameObject* root = GameObject::Find(kCableRoot);
    if (!root) return;
    // Goes through the scene tree and not mLineControlList, so a collected ring that is still
    // under the cable root gets the order too.
    for (LineControlScript* ring : root->GetComponentsInChildren<LineControlScript>(true)) ring->SetSortingOrder(order);
}

// Not a plain query: it also gives the first live pin another material and draws it on top, and
// nothing here undoes that. A type whose number is 3 loads Material/3_s. The result is the pin's
// world position, or zero when no pin is left.
Vector3 StageScript::GetUIPosFromStage() {
    for (const auto& p : mPointControlList) {
        PointControlScript* pin = p.Get();
        if (!pin) continue;
        if (auto* renderer = pin->gameObject().GetComponentInChildren<engine::Renderer>()) {
            renderer->SetSharedMaterial(BoardMaterials::Load("Material/" + std::to_string(BottleType::ToInt(pin->mType)) + "_s"));
            // Above the other pins (pins draw on their own layer, over every ring).
            renderer->SetSortingOrder(2);
        }
        return pin->transform().position();
    }
    return Vector3(0.f);
}

// Shuffles the colours by swapping pins in random pairs, but only between pins whose rings add up
// to the same twist and layer sums.
void StageScript::ReSortAllPins() {
    std::vector<PointControlScript*> pins;
    if (mIsInNewEditing) {
        pins = GetPointControlList();
    } else if (GameObject* root = GameObject::Find(kPinRoot)) {
        pins = root->GetComponentsInChildren<PointControlScript>(true);
    }
    // Only pins that still hold a ring take part. A released pin holds none, so its sums are those of a
    // pin with one flat ring: it would pair with live pins, and a visible pin would fly to the place of
    // a hidden one (and give it its colour).
    std::erase_if(pins, [](const PointControlScript* pin) {
        return pin->IsReleased() || pin->GetLineControlList().empty();
    });
    // Pins with the same ring structure (sum of twists, sum of layers), groups in the order first met.
    std::vector<std::pair<std::pair<int, int>, std::vector<PointControlScript*>>> groups;
    for (PointControlScript* pin : pins) {
        int twist = 0, put = 0;
        for (LineControlScript* ring : pin->GetLineControlList()) {
            twist += ring->mPinTorsionalLevel;
            put += ring->mPinPutLevel;
        }
        // Only the sums count, not the single rings: twists 1 and 0 with layers 2 and 1 give the
        // key (1, 3), the same as one ring with twist 1 and layer 3.
        const std::pair<int, int> key{twist, put};
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (it == groups.end()) groups.push_back({key, {pin}});
        else it->second.push_back(pin);
    }

    // Counts the swaps still running. It is shared by all the callbacks, because this function
    // returns long before the tweens end.
    auto pending = std::make_shared<int>(0);
    for (auto& [key, group] : groups) {
        // Draws pairs without putting them back, so a pin takes part in one swap at most. A group
        // of 5 gives two pairs and the last pin stays where it is.
        while (group.size() > 1) {
            const int i = Random::Range(0, static_cast<int>(group.size()));
            PointControlScript* a = group[static_cast<size_t>(i)];
            // Removed before the second draw, so a pin cannot be paired with itself; j is then an
            // index into the shortened group.
            group.erase(group.begin() + i);
            const int j = Random::Range(0, static_cast<int>(group.size()));
            PointControlScript* b = group[static_cast<size_t>(j)];
            group.erase(group.begin() + j);

            Transform& ta = a->transform();
            Transform& tb = b->transform();
            const Vector3 startA = ta.position();
            const Vector3 startB = tb.position();
            ++*pending;
            // Both pins lift to the crossing plane, trade x and y there, then drop to PinZ. Each
            // Join runs alongside the Append before it, which keeps the two in step.
            engine::Sequence()
                .Append(ta.DOMoveZ(kShuffleHeight, kShuffleStep))
                .Join(tb.DOMoveZ(kShuffleHeight, kShuffleStep))
                .Append(ta.DOMove({startB.x, startB.y, kShuffleHeight}, kShuffleStep))
                .Join(tb.DOMove({startA.x, startA.y, kShuffleHeight}, kShuffleStep))
                .Append(ta.DOMoveZ(PinZ, kShuffleStep))
                .Join(tb.DOMoveZ(PinZ, kShuffleStep))
                .AppendCallback([ra = Ref<PointControlScript>(a), rb = Ref<PointControlScript>(b), startA, startB,
                                 pending] {
                    // Either pin may be destroyed while the tweens run, so both are looked up
                    // again, and the swap is dropped unless both are there.
                    PointControlScript* pa = ra.Get();
                    PointControlScript* pb = rb.Get();
                    if (pa && pb) {
                        // The flight is only for show. Each pin goes back to its own start and the
                        // two trade mType instead, so the pin index and the rings around it stay
                        // bound to the same place on the board.
                        pa->transform().SetPosition(startA);
                        pb->transform().SetPosition(startB);
                        std::swap(pa->mType, pb->mType);
                    }
                    // Counted down even when a pin is gone; otherwise the count would never reach
                    // zero and input would not be released from here.
                    if (--*pending == 0) CameraHandler::InputStop = false;
                });
        }
    }
}
