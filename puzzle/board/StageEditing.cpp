// The stage's level tools: the editor (a level loaded as ring models, edited and written back), the
// renumbering of level files, the random generator's layout, and the colours and targets of a level.
#include "puzzle/board/StageScript.h"

#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "persistence/DataManager.h"
#include "puzzle/board/BoardFraming.h"
#include "puzzle/board/BoxScript.h"
#include "puzzle/board/CableNode.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/EditModels.h"
#include "puzzle/board/ElementScript.h"
#include "puzzle/board/ICollectSink.h"
#include "puzzle/board/KeyScript.h"
#include "puzzle/board/LevelGenerator.h"
#include "puzzle/board/LevelStore.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/LockScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageTargets.h"
#include "shell/DebugLog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

using namespace engine;

namespace {

constexpr const char* kEditModule = "StageScript";
// Scene paths of the three containers. Code that creates under a root passes a null parent when
// the root is missing, and code that reads a root skips that part.
constexpr const char* kEditPinRoot = "/PinRoot";
constexpr const char* kEditCableRoot = "/CableRoot";
constexpr const char* kEditElementRoot = "/ElementRoot";
// Marks the top object of a ring model. Models are instantiated without a parent, so this tag is
// how the tools find them again.
constexpr const char* kShapeTag = "shape";
constexpr float kExchangeRestartDelay = 1.f;
constexpr float kKeyPickDistance = 0.5f;
constexpr int kGenerateAttempts = 50;

// Leaves z out, so things at different depths can still count as one spot: (0, 0, 0) and (0.3,
// 0.4, 5) are 0.5 apart here.
float PlaneDistance(const Vector3& a, const Vector3& b) { return glm::length(Vector2(a.x - b.x, a.y - b.y)); }

// The cable discs of a model in pin order, each with the pin it hangs under.
std::vector<std::pair<CableNode*, PointControlScript*>> ModelDiscs(const GameObject& shape) {
    std::vector<std::pair<CableNode*, PointControlScript*>> out;
    const Transform& t = shape.transform();
    // Looks at direct children only. Callers pair entry j with pin j of the cable, so the child
    // order in a model carries meaning.
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        auto* pin = child ? child->gameObject().GetComponent<PointControlScript>() : nullptr;
        if (!pin) continue;
        // A pin without a "disc" child holding a CableNode is passed over, so the result can be
        // shorter than the model's pin count. Callers bound their loops by both sizes for that
        // reason.
        Transform* discNode = child->Find("disc");
        auto* disc = discNode ? discNode->gameObject().GetComponent<CableNode>() : nullptr;
        if (disc) out.emplace_back(disc, pin);
    }
    return out;
}

// The "shape" model a ring belongs to, or null for a ring of its own.
GameObject* ShapeOf(const LineControlScript& ring) {
    // The walk starts at the parent, so the ring's own tag is not looked at, and the nearest
    // tagged ancestor wins.
    for (Transform* t = ring.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().tag() == kShapeTag) return &t->gameObject();
    }
    return nullptr;
}

// Parses a typed level number: surrounding blanks and a leading plus are accepted, and the rest
// must be one int. " +12 " gives 12, while "", "12a" and "99999999999" give nullopt. The range of
// level numbers is left to the caller.
std::optional<int> WholeNumber(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    // from_chars takes a minus sign but not a plus, so the plus is stepped over here. A lone "+"
    // then leaves an empty range, which from_chars reports as an error.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The end pointer has to be checked too, because from_chars succeeds on "12a" after reading
    // just the 12.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Board

void StageScript::ClearBoard() {
    // Stopped before anything is emptied: LoadEditLevel adds the elements after a delay, and a
    // coroutine still waiting would otherwise put the old level's elements on the new board.
    if (m_pendingElements.IsValid()) StopCoroutine(m_pendingElements);
    m_pendingElements = {};
    mLineControlList.clear();
    m_rules = board_rules::Board();
    m_ringsByIndex.clear();
    ClearChild(kEditPinRoot);
    ClearChild(kEditCableRoot);
    ClearChild(kEditElementRoot);
    mPointControlList.clear();
    mCurrentLine.Reset();
    // Ring models hang under none of the three roots, so clearing the roots does not reach them
    // and they are destroyed by tag.
    for (GameObject* shape : GameObject::FindGameObjectsWithTag(kShapeTag)) DestroyImmediate(*shape);
}

// Gives an active, unparented model for this pin count, put level and twist. The result is null
// when neither the named model nor the ring and pin templates can be had, or when instantiating
// fails, so callers test it.
GameObject* StageScript::InstantiateModel(int pins, int put, int twist) {
    const std::string path = ModelFolder + EditModels::ModelName(pins, put, twist);
    engine::Template model;
    if (Resources::Exists(path)) model = Resources::Template(path);
    // Reached both when the path does not exist and when it exists but yields an empty template.
    if (!model) {
        // A shape the shipped models do not cover: the same model, made from the ring and pin templates.
        const engine::Template ring = Resources::Template(mLineControlPrefab);
        const engine::Template pin = Resources::Template(mPointControlPrefab);
        if (!ring || !pin) return nullptr;
        DebugLog::LogWarning("no model " + path + "; built one from the ring and pin templates", kEditModule);
        model = engine::Template::FromJson(EditModels::BuildModel(ring.Root(), pin.Root(), {pins, put, twist}), path);
    }
    GameObject* go = TryInstantiate(model, nullptr);
    if (go) go->SetActive(true);
    return go;
}

// Run after a ring's pins, colour or levels change. The deflection line is drawn just for rings
// inside a "shape" model; a loose ring made by CreateNewCable gets SetDisplay alone.
void StageScript::RedrawEdited(LineControlScript& ring) {
    ring.SetDisplay();
    if (ShapeOf(ring)) ring.ShowDeflectionLineInEditor();
}

// Started as a coroutine, so the caller finishes and returns its result before the board is
// replaced.
Coroutine StageScript::NewGameLater(float seconds) {
    co_await Wait::Seconds(seconds);
    NewGame();
}

// Starts the collect area over with WaitingBoxCount empty slots and the targets held in mStageData
// at this moment, so new targets must be stored there first. A level without targets passes an
// empty list; without a sink nothing happens.
void StageScript::RestartCollectArea() {
    if (ICollectSink* sink = CollectSink()) {
        sink->StartLevel(std::vector<int>(WaitingBoxCount, emptyId),
                         mStageData && mStageData->targetList ? *mStageData->targetList : TargetList{});
    }
}

// Saves under the given number and leaves the outcome in mToolMessage either way. A caller with a
// more specific message has to set it after this call, or it is overwritten.
bool StageScript::WriteLevel(int number, const StageData& level) {
    std::string error;
    if (!LevelStore::Save(DataManager::Instance(), number, level, &error)) {
        mToolMessage = error;
        return false;
    }
    mToolMessage = "saved level " + std::to_string(number);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The editor

void StageScript::LoadEditLevel() {
    // Cleared before the load, so a level that cannot be read leaves an empty board and a null
    // mStageData, not the previous level.
    ClearBoard();
    std::string error;
    mStageData = LevelStore::Load(DataManager::Instance(), mLevel, &error);
    if (!mStageData) {
        DebugLog::Log("StageData is null", kEditModule);
        mToolMessage = "level " + std::to_string(mLevel) + ": " + error;
        return;
    }
    // The bounds come from the level record and not from scene objects, so the view can be framed
    // before a single model exists.
    if (CameraHandler* handler = RingCameraHandler()) {
        handler->SetBoard(BoardFraming::BoardBounds(*mStageData, 0.f));
        handler->ReSetCamera(mStageData->CameraSize());
    }

    // Builds one model per usable cable and lays the record over it. The ring keeps the cable's
    // place in the file as its index, so skipped cables leave gaps: with cable 1 null, the rings
    // are 0 and 2.
    for (size_t c = 0; c < mStageData->cables.size(); ++c) {
        const auto& cable = mStageData->cables[c];
        if (!cable) continue;
        const int pins = static_cast<int>(cable->mPins.size());
        // Holds only if the cable has two pins or more and each index is in range and names a pin
        // that is not null. The unchecked dereference of the pin records further down relies on
        // this.
        bool known = pins >= 2;
        for (int32_t index : cable->mPins) {
            known = known && index >= 0 && index < static_cast<int32_t>(mStageData->pins.size()) &&
                    mStageData->pins[static_cast<size_t>(index)];
        }
        if (!known) {
            DebugLog::LogError("cable " + std::to_string(c) + " names a pin that is not there; not loaded", kEditModule);
            continue;
        }
        GameObject* model = InstantiateModel(pins, cable->mPinPutLevel, cable->mPinTorsionalLevel);
        auto* ring = model ? model->GetComponentInChildren<LineControlScript>(true) : nullptr;
        if (!ring) {
            // A model without a ring is of no use to the editor, and left in place its tagged
            // object would turn up in later searches by tag.
            if (model) DestroyImmediate(*model);
            continue;
        }
        ring->mPinPutLevel = cable->mPinPutLevel;
        ring->mPinTorsionalLevel = cable->mPinTorsionalLevel;
        ring->m_Color = cable->mColor;
        ring->m_ringIndex = static_cast<int>(c);
        // Emptied so that the list holds exactly the pins placed below, in cable order, whatever
        // the template brought along.
        ring->mPinObjList.clear();
        const auto discs = ModelDiscs(*model);
        for (size_t j = 0; j < discs.size() && j < cable->mPins.size(); ++j) {
            const PinData& record = *mStageData->pins[static_cast<size_t>(cable->mPins[j])];
            auto [disc, pin] = discs[j];
            // The edited board lies flat at z 0; the record's fZ is not used.
            pin->transform().SetPosition({record.fX, record.fY, 0.f});
            pin->mType = static_cast<EnBottleType>(record.iType);
            // Tells the pin which of the discs belongs to which ring. The ring's own list is
            // filled alongside, so the link can be followed both ways.
            pin->mLineControlDiscDic.emplace_back(Ref<LineControlScript>(*ring), Ref<CableNode>(*disc));
            ring->mPinObjList.emplace_back(*pin);
        }
        // Drawn once the pins stand in place and the ring's list is full.
        RedrawEdited(*ring);
        mLineControlList.emplace_back(*ring);
    }

    // The order matters: pins get their indices, then the rules are rebuilt, then the elements
    // follow after ElementDelay, since they look up their pins by index. The coroutine's handle is
    // kept so that ClearBoard can stop it.
    RefreshEditedPins();
    RebuildRules();
    m_pendingElements = StartCoroutine(AddElementLater(ElementDelay));
}

// Collects pins from the models, the listed rings and the pin root, each object once and in the
// order first met. Two pins of different models on one spot are both returned. The order counts,
// because RefreshEditedPins lists the first pin it meets on a spot.
std::vector<PointControlScript*> StageScript::AllEditedPinObjects() const {
    std::vector<PointControlScript*> out;
    auto add = [&](PointControlScript* pin) {
        if (pin && std::find(out.begin(), out.end(), pin) == out.end()) out.push_back(pin);
    };
    for (GameObject* shape : GameObject::FindGameObjectsWithTag(kShapeTag)) {
        for (auto [disc, pin] : ModelDiscs(*shape)) add(pin);
    }
    for (LineControlScript* ring : GetLineControlList()) {
        for (const auto& p : ring->mPinObjList) add(p.Get());
    }
    if (GameObject* root = GameObject::Find(kEditPinRoot)) {
        for (PointControlScript* pin : root->GetComponentsInChildren<PointControlScript>(true)) add(pin);
    }
    return out;
}

// Renumbers the pins so that pins on one spot share an index, and lists one pin per spot. With A
// and C at (0, 0) and B at (2, 0), A and C get the same index and the list holds A and B. Needed
// after pins are added, moved or removed.
void StageScript::RefreshEditedPins() {
    LevelTools::PositionMap map;
    std::vector<Ref<PointControlScript>> listed;
    for (PointControlScript* pin : AllEditedPinObjects()) {
        int index = 0;
        // Receives the colour found for the spot but is dropped afterwards; the pin's own mType
        // stays as it is.
        EnBottleType colour = pin->mType;
        if (!IsSharePoint(index, colour, pin->transform().position(), pin->mType, map)) listed.emplace_back(*pin);
        pin->mPointIndex = index;
    }
    mPointControlList = std::move(listed);
}

// The pin itself is matched by identity, others by a plane distance strictly below
// SharePointDistance. Moving, recolouring and deleting go through this, so that pins stacked on
// one spot are treated as one.
std::vector<PointControlScript*> StageScript::PinsOnSpot(const PointControlScript& pin) const {
    std::vector<PointControlScript*> out;
    const Vector3 at = pin.transform().position();
    for (PointControlScript* other : AllEditedPinObjects()) {
        if (other == &pin || PlaneDistance(other->transform().position(), at) < LevelTools::SharePointDistance) {
            out.push_back(other);
        }
    }
    return out;
}

// Converts the colour to and from the integer form LevelTools works with. Both index and
// pointColor are outputs, and the map carries the spots seen so far from one call to the next.
bool StageScript::IsSharePoint(int& index, EnBottleType& pointColor, const Vector3& pos, EnBottleType color,
                               LevelTools::PositionMap& allPointList) {
    int32_t found = BottleType::ToInt(color);
    const bool shared = LevelTools::IsSharePoint(index, found, pos, BottleType::ToInt(color), allPointList);
    pointColor = static_cast<EnBottleType>(found);
    return shared;
}

StageData StageScript::EditedLevel() { return EditedLevel(nullptr); }

// Reads the scene back into a level record. It is no pure read: it renumbers the pins and rebuilds
// mPointControlList. Targets are carried over from mStageData, because the scene does not hold
// them. If rings is given, it receives the ring behind each cable, at the same position.
StageData StageScript::EditedLevel(std::vector<LineControlScript*>* rings) {
    StageData level;
    if (mStageData) level.targetList = mStageData->targetList;
    LevelTools::PositionMap map;
    std::vector<PointControlScript*> firstPin;
    // Gives the pin its index, shared with earlier pins on the spot, and remembers the first pin
    // met on each spot for the list the elements use.
    auto spot = [&](PointControlScript& pin) {
        int index = 0;
        EnBottleType colour = pin.mType;
        if (!IsSharePoint(index, colour, pin.transform().position(), pin.mType, map)) firstPin.push_back(&pin);
        pin.mPointIndex = index;
        return index;
    };
    // A ring with fewer than two live pins yields no cable, but its pins have been through spot by
    // then and still reach the level as pins.
    auto addRing = [&](LineControlScript& ring) {
        auto cable = std::make_shared<CableData>();
        cable->mPinPutLevel = ring.mPinPutLevel;
        cable->mPinTorsionalLevel = ring.mPinTorsionalLevel;
        cable->mColor = ring.m_Color;
        for (const auto& p : ring.mPinObjList) {
            if (PointControlScript* pin = p.Get()) cable->mPins.push_back(spot(*pin));
        }
        if (cable->mPins.size() < 2) return;
        // Both lists grow in the same step, which keeps rings[i] the source of cables[i].
        // ColorStep depends on that to hand colours back.
        level.cables.push_back(cable);
        if (rings) rings->push_back(&ring);
    };
    // Models come first, then loose rings, then loose pins. This order sets the cable and pin
    // numbers of the saved level; a ring's m_ringIndex plays no part.
    for (GameObject* shape : GameObject::FindGameObjectsWithTag(kShapeTag)) {
        if (auto* ring = shape->GetComponentInChildren<LineControlScript>(true)) addRing(*ring);
    }
    if (GameObject* root = GameObject::Find(kEditCableRoot)) {
        for (LineControlScript* ring : root->GetComponentsInChildren<LineControlScript>(true)) addRing(*ring);
    }
    // Picks up pins that no ring holds. Pins met before simply get the same index again.
    if (GameObject* root = GameObject::Find(kEditPinRoot)) {
        for (PointControlScript* pin : root->GetComponentsInChildren<PointControlScript>(true)) spot(*pin);
    }
    // One record per spot, in the map's order. The indices stored in the cables refer to positions
    // in this order, so the records must not be sorted or filtered here.
    for (const auto& [position, colour] : map) {
        auto pin = std::make_shared<PinData>();
        pin->fX = position.x;
        pin->fY = position.y;
        pin->fZ = LevelTools::SavedPinZ;
        pin->iType = colour;
        level.pins.push_back(pin);
    }
    // The elements find their pins by index among the listed pins.
    mPointControlList.clear();
    // Has to be in place before GetData is called on the elements below.
    for (PointControlScript* pin : firstPin) mPointControlList.emplace_back(*pin);
    if (GameObject* root = GameObject::Find(kEditElementRoot)) {
        std::vector<std::shared_ptr<ElementData>> elements;
        const Transform& t = root->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            Transform* child = t.GetChild(i);
            auto* element = child ? child->gameObject().GetComponent<ElementScript>() : nullptr;
            // An element that is already marked for destruction must not be written, or a lock
            // just removed would come back with the saved level.
            if (element && !child->gameObject().IsDestroyPending()) {
                elements.push_back(std::make_shared<ElementData>(element->GetData()));
            }
        }
        level.mElements = std::move(elements);
    }
    Camera* camera = mRingCamera.Get();
    // Camera::main is asked only if an engine is running, so this can be called without one.
    if (!camera && Engine::TryCurrent()) camera = Camera::main();
    // In the level's own units: the view as a 9:16 screen shows it, whatever screen frames it now.
    const float fit = CameraHandler::ScreenFit();
    // Divides the screen's share out again and rounds to three decimals: a size of 10 at a fit of
    // 1.25 is stored as 8, and 9.12345 at a fit of 1 as 9.123. Without a camera or a positive fit
    // the loaded level's size is kept, or 0 if there is none.
    level.fCameraSize = camera && fit > 0.f ? std::round(camera->orthographicSize() / fit * 1000.f) / 1000.f
                                            : (mStageData ? mStageData->fCameraSize : 0.f);
    return level;
}

// Writes the edited board to the current level's file. mStageData is replaced only after the write
// has succeeded, so on failure it still holds the level it had. Each refusal leaves its reason in
// mToolMessage.
bool StageScript::SaveLevelDataInEditor() {
    if (!mIsInNewEditing) {
        mToolMessage = "the editor is off";
        return false;
    }
    if (GameObject::FindGameObjectsWithTag(kShapeTag).empty() && GetLineControlList().empty()) {
        mToolMessage = "nothing to save";
        return false;
    }
    StageData level = EditedLevel();
    // Targets are drawn only when the level has none, so targets set earlier survive a save.
    if (!level.targetList || level.targetList->empty()) {
        level.targetList = StageTargets::Calculate(static_cast<int>(level.cables.size()), Random::Source());
    }
    if (!WriteLevel(mLevel, level)) return false;
    mStageData = std::make_shared<StageData>(std::move(level));
    return true;
}

bool StageScript::InsertLevel() {
    if (!mIsInNewEditing) {
        mToolMessage = "the editor is off";
        return false;
    }
    // Checked before anything moves: a refused board must not leave a gap where it was to go.
    StageData level = EditedLevel();
    if (!level.targetList || level.targetList->empty()) {
        level.targetList = StageTargets::Calculate(static_cast<int>(level.cables.size()), Random::Source());
    }
    // Several reasons may come back; the first one is shown.
    if (const auto reasons = LevelTools::RefuseReasons(level); !reasons.empty()) {
        mToolMessage = "level " + std::to_string(mLevel) + " not inserted: " + reasons.front();
        DebugLog::LogError(mToolMessage, kEditModule);
        return false;
    }
    DataManager& store = DataManager::Instance();
    // With no file at the current number there is nothing to move out of the way.
    if (LevelStore::Exists(store, mLevel) && !LevelStore::ShiftUp(store, mLevel)) {
        mToolMessage = "level " + std::to_string(mLevel) + " not inserted: the files above it could not be moved";
        return false;
    }
    // The file that held this number has been moved up by now, so the board takes the freed
    // number.
    if (!WriteLevel(mLevel, level)) return false;
    mStageData = std::make_shared<StageData>(std::move(level));
    // Replaces the "saved level" message that WriteLevel has just left.
    mToolMessage = "inserted level " + std::to_string(mLevel);
    return true;
}

// Swaps the board being edited with another level's file. Editing level 4 and typing "9" renames
// file 9 to 4 and saves the board as 9. Text that is no number, or one outside MinNumber to
// MaxNumber, returns false without a message.
bool StageScript::ExchangeLevel(const std::string& numberText) {
    if (!mIsInNewEditing) return false;
    const std::optional<int> number = WholeNumber(numberText);
    if (!number || *number < LevelStore::MinNumber || *number > LevelStore::MaxNumber) return false;
    DataManager& store = DataManager::Instance();
    StageData level = EditedLevel();
    if (!level.targetList || level.targetList->empty()) {
        level.targetList = StageTargets::Calculate(static_cast<int>(level.cables.size()), Random::Source());
    }
    // Tested before the rename, so a board that is refused leaves both files as they were.
    if (const auto reasons = LevelTools::RefuseReasons(level); !reasons.empty()) {
        mToolMessage = "not exchanged: " + reasons.front();
        DebugLog::LogError(mToolMessage, kEditModule);
        return false;
    }
    if (!LevelStore::Exists(store, *number)) {
        mToolMessage = "not exchanged: level " + std::to_string(*number) + " has no file";
        return false;
    }
    // The edited board was already copied into level above, so it does not depend on the file
    // whose number is taken here.
    if (!LevelStore::Rename(store, *number, mLevel)) {
        mToolMessage = "not exchanged: level " + std::to_string(*number) + " could not be renamed";
        return false;
    }
    // mLevel is changed only for the write and put back whether or not that succeeds, so the stage
    // stays on its number, where the other level now lies.
    const int current = mLevel;
    mLevel = *number;
    const bool saved = WriteLevel(mLevel, level);
    mLevel = current;
    if (!saved) return false;
    mToolMessage = "exchanged levels " + std::to_string(current) + " and " + std::to_string(*number);
    StartCoroutine(NewGameLater(kExchangeRestartDelay));
    return true;
}

// Makes a loose ring without pins from the ring template, using the current put level, twist and
// colour. It becomes mCurrentLine, which RefreshCurrentLine then extends pin by pin.
void StageScript::CreateNewCable() {
    GameObject* root = GameObject::Find(kEditCableRoot);
    GameObject& go = Instantiate(Resources::Template(mLineControlPrefab), root ? &root->transform() : nullptr);
    // Set after parenting: rotation and scale are reset relative to the cable root, while the
    // position is the world's origin.
    go.transform().SetLocalRotation(glm::identity<Quaternion>());
    go.transform().SetLocalScale(Vector3(1.f));
    go.transform().SetPosition(Vector3(0.f));
    go.SetActive(true);
    auto* line = go.GetComponent<LineControlScript>();
    if (!line) {
        DebugLog::LogError(mLineControlPrefab + " makes no ring", kEditModule);
        DestroyImmediate(go);
        // Without the reset, the pins that follow would be added to the previous ring.
        mCurrentLine.Reset();
        return;
    }
    line->mPinObjList.clear();
    line->mPinPutLevel = mPutLevel;
    line->mPinTorsionalLevel = mNLevel;
    line->m_Color = mCurrentLineColor;
    // Taken before the ring joins the list, so the first ring gets 0.
    line->m_ringIndex = static_cast<int>(GetLineControlList().size());
    line->SetDisplay();
    mCurrentLine = Ref<LineControlScript>(*line);
    mLineControlList.emplace_back(*line);
}

// Appends the pin to the current ring and redraws it. The current colour and levels are applied
// again each time, so a change made between two pins affects the whole ring. Without a pin or a
// current ring nothing happens.
void StageScript::RefreshCurrentLine(PointControlScript* pin) {
    LineControlScript* line = mCurrentLine.Get();
    if (!pin || !line) return;
    line->mPinObjList.emplace_back(*pin);
    line->m_Color = mCurrentLineColor;
    line->mPinPutLevel = mPutLevel;
    line->mPinTorsionalLevel = mNLevel;
    line->SetDisplay();
}

// Adds the pin at this point to the current ring, creating it only if its table cell has none.
// Rings that pass through one cell therefore share one pin object. The pin is returned, or null if
// it could not be created.
PointControlScript* StageScript::AddPointAndRefreshLine(const Vector3& point) {
    const auto cell = LevelGenerator::getTabelPos(point);
    PointControlScript* pin = nullptr;
    // An entry can outlive its pin; Get then gives null and the cell is filled with a new pin
    // below.
    if (auto it = mPointControlDic.find(cell); it != mPointControlDic.end()) pin = it->second.Get();
    if (!pin) {
        GameObject* root = GameObject::Find(kEditPinRoot);
        GameObject* go = CreatePoint(root ? &root->transform() : nullptr, point, mCurrentPinColor);
        pin = go ? go->GetComponent<PointControlScript>() : nullptr;
        if (!pin) return nullptr;
        mPointControlDic[cell] = Ref<PointControlScript>(*pin);
        // Counts new pins only, not reused ones. Were PinsPerColour 3, the third new pin would
        // bring the count to 0 and the fourth would get the next colour. The modulo returns to the
        // first colour after the last.
        if (--mPinColorUseCount <= 0) {
            mCurrentPinColor = static_cast<EnBottleType>((BottleType::ToInt(mCurrentPinColor) + 1) % LevelGenerator::ColourCount);
            mPinColorUseCount = LevelGenerator::PinsPerColour;
        }
    }
    RefreshCurrentLine(pin);
    return pin;
}

// Lays a random board out as loose rings and pins, reads it back, saves it as the current level
// and loads that file again as models. An existing file under mLevel is thereby replaced. It
// returns false if no board was found or the write failed.
bool StageScript::GenerateLevel3() {
    // The board is shown for editing, as the editor shows a level.
    mIsInNewEditing = true;
    std::string reason;
    StageData plan;
    // When set, MakeLevel supplies the plan in place of the built-in generator, and it is called
    // once, without retries.
    if (MakeLevel) {
        plan = MakeLevel(Random::Source(), &reason);
    } else {
        // Boards are drawn again until the colouring finds a ring for every slot.
        for (int attempt = 0; attempt < kGenerateAttempts; ++attempt) {
            LevelGenerator generator(Random::Source());
            plan = generator.GenerateLevel3();
            // The targets must be in the plan before the colouring runs, because it looks for
            // rings to fill their slots.
            plan.targetList = StageTargets::Calculate(static_cast<int>(plan.cables.size()), Random::Source());
            // Cleared each round, so a failure reports the last attempt and not an earlier one.
            reason.clear();
            if (LevelTools::ColorRun(plan, Random::Source()).GenerateColor(&reason) && LevelTools::RefuseReasons(plan).empty()) break;
            // An emptied plan marks the attempt as failed; after the last attempt the check for
            // cables below turns it into an error.
            plan = {};
        }
    }
    if (plan.cables.empty()) {
        mToolMessage = "no board generated" + (reason.empty() ? std::string() : ": " + reason);
        DebugLog::LogError(mToolMessage, kEditModule);
        return false;
    }

    // Laid out pin by pin as the generator drew it.
    ClearBoard();
    // The cells still refer to pins of the board just cleared; a new layout starts with an empty
    // table and the first colour.
    mPointControlDic.clear();
    mCurrentPinColor = EnBottleType::red;
    mPinColorUseCount = LevelGenerator::PinsPerColour;
    for (const auto& cable : plan.cables) {
        // CreateNewCable and RefreshCurrentLine take their settings from these members, so they
        // are set before the ring is made.
        mPutLevel = cable->mPinPutLevel;
        mNLevel = cable->mPinTorsionalLevel;
        mCurrentLineColor = cable->mColor;
        CreateNewCable();
        for (int32_t index : cable->mPins) {
            // No test is made here: a plan, from MakeLevel too, must have no null cables and only
            // indices of pins that are present.
            const PinData& pin = *plan.pins[static_cast<size_t>(index)];
            AddPointAndRefreshLine({pin.fX, pin.fY, pin.fZ});
        }
    }
    // Put back to 0, so the last cable's levels do not carry over to rings made later.
    mPutLevel = 0;
    mNLevel = 0;

    // The level as it stands in the scene.
    StageData level;
    std::vector<PointControlScript*> pins;
    // The cables below store each pin's mPointIndex, so the order in which the pins are read here
    // has to agree with those indices.
    if (GameObject* root = GameObject::Find(kEditPinRoot)) pins = root->GetComponentsInChildren<PointControlScript>(true);
    for (PointControlScript* pin : pins) {
        const Vector3 at = pin->transform().position();
        level.pins.push_back(std::make_shared<PinData>(PinData{at.x, at.y, at.z, BottleType::ToInt(pin->mType)}));
    }
    for (LineControlScript* ring : GetLineControlList()) {
        auto cable = std::make_shared<CableData>();
        cable->mPinPutLevel = ring->mPinPutLevel;
        cable->mPinTorsionalLevel = ring->mPinTorsionalLevel;
        cable->mColor = ring->m_Color;
        for (const auto& p : ring->mPinObjList) {
            if (p) cable->mPins.push_back(p->mPointIndex);
        }
        level.cables.push_back(cable);
    }
    level.targetList = plan.targetList;
    level.fCameraSize = plan.fCameraSize;

    // Kept by saving it as the current level; the editor then shows that file.
    if (!WriteLevel(mLevel, level)) {
        // A layout that could not be saved is not left on the board.
        ClearBoard();
        return false;
    }
    LoadEditLevel();
    mToolMessage = "generated level " + std::to_string(mLevel) + ": " + std::to_string(level.cables.size()) + " rings";
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Colours and targets

bool StageScript::GenerateNewTarget() {
    // Derives new targets from the pins' colours and keeps them only if they fit the level. It
    // works in play as well as in the editor, but only while editing are they saved to the file.
    if (!mStageData) return false;
    std::vector<int32_t> colours;
    // The list has one pin per spot, so a spot shared by several rings counts once.
    for (PointControlScript* pin : GetPointControlList()) colours.push_back(BottleType::ToInt(pin->mType));
    TargetList targets = LevelTools::GenerateNewTarget(colours, Random::Source());
    // The new targets are tried on a copy, so a mismatch leaves mStageData and the file untouched.
    StageData level = mIsInNewEditing ? EditedLevel() : *mStageData;
    level.targetList = targets;
    if (const std::string mismatch = LevelTools::TargetMismatch(level); !mismatch.empty()) {
        mToolMessage = "targets from the pins not used: " + mismatch;
        DebugLog::LogError(mToolMessage, kEditModule);
        return false;
    }
    // Must come before the save, because EditedLevel takes its targets from mStageData.
    mStageData->targetList = std::move(targets);
    if (mIsInNewEditing && !SaveLevelDataInEditor()) return false;
    RestartCollectArea();
    return true;
}

void StageScript::OnCalculateTargetClick() {
    CalculateTarget();
    // Comes second because it reads the targets from mStageData.
    RestartCollectArea();
}

// Runs one colouring step on a record of the scene and hands the colours back to the rings by
// position. Colours are handed back even if the step fails, so what it had already changed shows
// on the board.
bool StageScript::ColorStep(const std::function<bool(LevelTools::ColorRun&, StageData&)>& step) {
    std::vector<LineControlScript*> rings;
    StageData level = EditedLevel(&rings);
    LevelTools::ColorRun run(level, Random::Source());
    const bool ok = step(run, level);
    for (size_t i = 0; i < rings.size() && i < level.cables.size(); ++i) {
        // Only rings whose colour changed are redrawn.
        if (rings[i]->m_Color != level.cables[i]->mColor) {
            rings[i]->m_Color = level.cables[i]->mColor;
            RedrawEdited(*rings[i]);
        }
    }
    return ok;
}

// First brings the pins' ring lists up to date, then colours the rings to suit the targets.
// Without a loaded level only the first part happens, and the result is true.
bool StageScript::GenerateColor() {
    if (!mIsInNewEditing) return false;
    // Pins on one spot learn each other's rings.
    std::vector<PointControlScript*> pins;
    for (LineControlScript* ring : GetLineControlList()) {
        for (const auto& p : ring->mPinObjList) {
            if (p && std::find(pins.begin(), pins.end(), p.Get()) == pins.end()) pins.push_back(p.Get());
        }
    }
    for (LineControlScript* ring : GetLineControlList()) {
        for (const auto& p : ring->mPinObjList) {
            if (!p) continue;
            for (PointControlScript* other : pins) {
                // A pin is also compared with itself at distance 0, so it learns its own ring in
                // the same pass.
                if (glm::distance(other->transform().position(), p->transform().position()) < LevelTools::SharePointDistance) {
                    other->AddLineControl(*ring);
                }
            }
        }
    }
    if (!mStageData) return true;
    std::string error;
    const bool ok = ColorStep([&](LevelTools::ColorRun& run, StageData&) { return run.GenerateColor(&error); });
    if (!ok) {
        DebugLog::LogError(error, kEditModule);
        mToolMessage = "colours: no free ring for a target slot (" + error + ")";
    }
    // Runs after a failed colouring too, and covers rings whose colour stayed the same, which
    // ColorStep does not redraw.
    for (LineControlScript* ring : GetLineControlList()) {
        if (ShapeOf(*ring)) ring->ShowDeflectionLineInEditor();
    }
    return ok;
}

// Each call starts a fresh ColorRun from the scene, so between calls only the rings' colours and
// the caller's iBottleCells carry the progress.
bool StageScript::SelectCanAddColorLineByBottleCells(int32_t color, LevelTools::BottleCells& iBottleCells, bool isFinish) {
    return ColorStep([&](LevelTools::ColorRun& run, StageData&) {
        return run.SelectCanAddColorLineByBottleCells(color, iBottleCells, isFinish);
    });
}

// Like the call above, but the caller's list of rings is passed by reference as well and may be
// altered by the run.
bool StageScript::SelectCanAddColorLine(int32_t color, std::vector<int>& lineControlList, LevelTools::BottleCells& iBottleCells) {
    return ColorStep([&](LevelTools::ColorRun& run, StageData&) {
        return run.SelectCanAddColorLine(color, lineControlList, iBottleCells);
    });
}

// ---------------------------------------------------------------------------------------------------
// Editing operations

std::vector<PointControlScript*> StageScript::EditorPins() const { return GetPointControlList(); }

std::vector<LineControlScript*> StageScript::EditorRings() const { return GetLineControlList(); }

// Returns the first pin within sharing distance in the order of AllEditedPinObjects, not the
// nearest one, or null on a bare spot.
PointControlScript* StageScript::EditorPinAt(const Vector3& world) const {
    for (PointControlScript* pin : AllEditedPinObjects()) {
        if (PlaneDistance(pin->transform().position(), world) < LevelTools::SharePointDistance) return pin;
    }
    return nullptr;
}

// Does not look for a pin already there: a second pin on an occupied spot becomes an object of its
// own, with the same index after the refresh.
PointControlScript* StageScript::EditorAddPin(const Vector3& world, EnBottleType type) {
    GameObject* root = GameObject::Find(kEditPinRoot);
    GameObject* go = CreatePoint(root ? &root->transform() : nullptr, {world.x, world.y, 0.f}, type);
    auto* pin = go ? go->GetComponent<PointControlScript>() : nullptr;
    RefreshEditedPins();
    return pin;
}

// Places a ring model with its pins on the given spots, in order. Spot counts outside MinPins to
// MaxPins, and models that cannot be made, give null and leave no object behind.
LineControlScript* StageScript::EditorAddRing(const std::vector<Vector3>& spots, EnBottleType color, int put, int twist) {
    const int n = static_cast<int>(spots.size());
    if (n < EditModels::MinPins || n > EditModels::MaxPins) return nullptr;
    GameObject* model = InstantiateModel(n, put, twist);
    auto* ring = model ? model->GetComponentInChildren<LineControlScript>(true) : nullptr;
    if (!ring) {
        if (model) DestroyImmediate(*model);
        return nullptr;
    }
    ring->mPinPutLevel = put;
    ring->mPinTorsionalLevel = twist;
    ring->m_Color = color;
    ring->m_ringIndex = static_cast<int>(GetLineControlList().size());
    ring->mPinObjList.clear();
    const auto discs = ModelDiscs(*model);
    for (size_t j = 0; j < discs.size() && j < spots.size(); ++j) {
        auto [disc, pin] = discs[j];
        const PointControlScript* there = EditorPinAt(spots[j]);
        // A pin placed on an occupied spot takes the colour found there, so the spot keeps one
        // colour. The test against pin itself is needed because the new model's pins are already
        // in the scene and can be what the search finds.
        pin->mType = there && there != pin ? there->mType : mCurrentPinColor;
        // Moved only after the lookup, since the pin would otherwise stand on the spot being
        // searched.
        pin->transform().SetPosition({spots[j].x, spots[j].y, 0.f});
        pin->mLineControlDiscDic.emplace_back(Ref<LineControlScript>(*ring), Ref<CableNode>(*disc));
        ring->mPinObjList.emplace_back(*pin);
    }
    RedrawEdited(*ring);
    mLineControlList.emplace_back(*ring);
    RefreshEditedPins();
    return ring;
}

// Moves all pins of the spot together, each keeping its own z, then the lock or box on it and the
// rings through it. Dropped onto another spot, the pins share that spot's index after the refresh.
void StageScript::EditorMovePin(PointControlScript* pin, const Vector3& world) {
    if (!pin) return;
    // Collected before the first move; afterwards the distances would no longer tell which pins
    // belonged together.
    const std::vector<PointControlScript*> spot = PinsOnSpot(*pin);
    for (PointControlScript* p : spot) {
        const Vector3 at = p->transform().position();
        p->transform().SetPosition({world.x, world.y, at.z});
    }
    if (GameObject* root = GameObject::Find(kEditElementRoot)) {
        for (ElementScript* element : root->GetComponentsInChildren<ElementScript>(true)) {
            // Stays null for elements that are neither lock nor box, such as keys, so these keep
            // their place.
            PointControlScript* on = nullptr;
            if (auto* lock = dynamic_cast<LockScript*>(element)) on = lock->Point();
            else if (auto* box = dynamic_cast<BoxScript*>(element)) on = box->mPoint.Get();
            if (on && std::find(spot.begin(), spot.end(), on) != spot.end()) {
                const Vector3 at = element->transform().position();
                element->transform().SetPosition({world.x, world.y, at.z});
            }
        }
    }
    for (LineControlScript* ring : GetLineControlList()) {
        const bool holds = std::any_of(ring->mPinObjList.begin(), ring->mPinObjList.end(), [&](const auto& p) {
            return std::find(spot.begin(), spot.end(), p.Get()) != spot.end();
        });
        if (holds) RedrawEdited(*ring);
    }
    RefreshEditedPins();
}

// Deletes the whole spot: its lock and box, its place in the rings, and its pin objects. Rings
// left with fewer than two pins go as well.
void StageScript::EditorDeletePin(PointControlScript* pin) {
    if (!pin) return;
    const std::vector<PointControlScript*> spot = PinsOnSpot(*pin);
    auto onSpot = [&](const PointControlScript* p) { return std::find(spot.begin(), spot.end(), p) != spot.end(); };
    // Done while the pin still exists, because the element is found through the pin's spot.
    SetPinElement(pin, ElementId::Lock, false);
    SetPinElement(pin, ElementId::Box, false);
    // Held as Refs because deleting a ring in the loop below can take its model's pins along; a
    // raw pointer could not tell that they are gone.
    std::vector<Ref<PointControlScript>> doomed;
    for (PointControlScript* p : spot) doomed.emplace_back(*p);
    std::vector<Ref<LineControlScript>> redraw;
    for (LineControlScript* ring : GetLineControlList()) {
        const size_t before = ring->mPinObjList.size();
        std::erase_if(ring->mPinObjList, [&](const Ref<PointControlScript>& p) { return !p || onSpot(p.Get()); });
        if (ring->mPinObjList.size() == before) continue;
        // Two pins are the least a ring can have: one that drops from 3 to 2 is redrawn, one that
        // drops from 2 to 1 is deleted.
        if (ring->mPinObjList.size() < 2) EditorDeleteRing(ring);  // its model takes its own pins along
        else redraw.emplace_back(*ring);
    }
    for (const auto& p : doomed) {
        if (PointControlScript* still = p.Get()) DestroyImmediate(still->gameObject());
    }
    for (const auto& r : redraw) {
        if (LineControlScript* ring = r.Get()) RedrawEdited(*ring);
    }
    RefreshEditedPins();
}

// Recolours all pins on the spot. Only one of them ends up in the saved level, so they must agree.
void StageScript::EditorSetPinColor(PointControlScript* pin, EnBottleType type) {
    if (!pin) return;
    for (PointControlScript* p : PinsOnSpot(*pin)) p->mType = type;
}

// Removes the ring from the list and from mCurrentLine before its object is destroyed. A model
// goes as a whole, pins included; a loose ring leaves behind the pins that stand under the pin
// root.
void StageScript::EditorDeleteRing(LineControlScript* ring) {
    if (!ring) return;
    std::erase_if(mLineControlList, [&](const Ref<LineControlScript>& r) { return !r || r.Get() == ring; });
    if (mCurrentLine.Get() == ring) mCurrentLine.Reset();
    if (GameObject* shape = ShapeOf(*ring)) DestroyImmediate(*shape);
    else DestroyImmediate(ring->gameObject());
    RefreshEditedPins();
}

// Levels out of range are pulled to the nearest limit, so a put of -1 becomes 0. The ring keeps
// the model it was built with and is only redrawn.
void StageScript::EditorSetRing(LineControlScript* ring, EnBottleType color, int put, int twist) {
    if (!ring) return;
    ring->m_Color = color;
    ring->mPinPutLevel = std::clamp(put, 0, LevelLimits::MaxPutLevel);
    ring->mPinTorsionalLevel = std::clamp(twist, 0, LevelLimits::MaxTwist);
    RedrawEdited(*ring);
}

// Finds the lock or box on the pin's spot. Comparing with the whole spot matters, because the
// element may refer to another pin object stacked there. Other ids match nothing and give null.
ElementScript* StageScript::ElementOnPin(const PointControlScript& pin, int32_t elementId) const {
    GameObject* root = GameObject::Find(kEditElementRoot);
    if (!root) return nullptr;
    const std::vector<PointControlScript*> spot = PinsOnSpot(pin);
    for (ElementScript* element : root->GetComponentsInChildren<ElementScript>(true)) {
        if (element->gameObject().IsDestroyPending()) continue;
        PointControlScript* on = nullptr;
        if (auto* lock = dynamic_cast<LockScript*>(element); lock && elementId == ElementId::Lock) on = lock->Point();
        if (auto* box = dynamic_cast<BoxScript*>(element); box && elementId == ElementId::Box) on = box->mPoint.Get();
        if (on && std::find(spot.begin(), spot.end(), on) != spot.end()) return element;
    }
    return nullptr;
}

// Setting a state the pin already has changes nothing, so there is at most one element of a kind
// added this way per spot.
void StageScript::SetPinElement(PointControlScript* pin, int32_t elementId, bool on) {
    if (!pin) return;
    ElementScript* existing = ElementOnPin(*pin, elementId);
    if (!on) {
        if (!existing) return;
        DestroyImmediate(existing->gameObject());
        // With the element gone, the pin must accept taps again.
        ElementScript::SetPinTappable(pin, true);
        return;
    }
    if (existing) return;
    // The new element names its pin by mPointIndex, so indices and rules have to match the current
    // scene before the record is made.
    RefreshEditedPins();
    RebuildRules();
    ElementData data;
    data.mElementID = elementId;
    data.mElementData = static_cast<int32_t>(pin->mPointIndex);
    AddElement(data);
}

void StageScript::EditorSetLock(PointControlScript* pin, bool on) { SetPinElement(pin, ElementId::Lock, on); }

void StageScript::EditorSetBox(PointControlScript* pin, bool on) { SetPinElement(pin, ElementId::Box, on); }

void StageScript::EditorPlaceKey(const Vector3& world) {
    ElementData data;
    data.mElementID = ElementId::Key;
    KeyData key;
    // Despite its name, this member carries the key's position on the board.
    key.mRotationEuler = {world.x, world.y, world.z};
    data.mElementData = key;
    AddElement(data);
}

// Removes the nearest key within kKeyPickDistance, the limit included, and returns false if there
// is none. With keys at 0.4 and 0.2, best goes from 0.5 to 0.4 to 0.2 and the second key is
// removed.
bool StageScript::EditorRemoveKey(const Vector3& world) {
    GameObject* root = GameObject::Find(kEditElementRoot);
    if (!root) return false;
    KeyScript* nearest = nullptr;
    float best = kKeyPickDistance;
    for (KeyScript* key : root->GetComponentsInChildren<KeyScript>(true)) {
        // A key already on its way out must not be picked in place of one that is still there.
        if (key->gameObject().IsDestroyPending()) continue;
        const float d = PlaneDistance(key->transform().position(), world);
        if (d <= best) {
            best = d;
            nearest = key;
        }
    }
    if (!nearest) return false;
    DestroyImmediate(nearest->gameObject());
    return true;
}
