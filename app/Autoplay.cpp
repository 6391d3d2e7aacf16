#include "app/Autoplay.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "meta/hub/MainSliderPage.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/KeyScript.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/MergePropItem.h"
#include "puzzle/page/MergePropsScreenMask.h"
#include "ui/ElementInfoPage.h"
#include "ui/GuidePage.h"
#include "ui/UIPage.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/tools/LevelMaker.h"
#include "puzzle/tools/Solver.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"

#include <cstdio>

namespace app {

namespace {

constexpr const char* kModule = "Autoplay";
constexpr int kPointer = 0;

// The search a key's lock choice may spend, per candidate, while the key hovers.
constexpr std::size_t kLockChoiceStates = 100'000;
// A plan: far more than any shipped level needs (the largest takes some 11,000 states), far less than
// what a lost board could take to prove hopeless.
constexpr std::size_t kPlanStates = 1'000'000;

JamCollectArea* AreaOf(const StageScript& stage) { return dynamic_cast<JamCollectArea*>(stage.mJamCollectArea.Get()); }

std::string Pins(const std::vector<int>& order) {
    std::string out;
    for (int p : order) out += (out.empty() ? "" : " ") + std::to_string(p);
    return out;
}

}  // namespace

void InstallHint() {
    StageScript::HintSource = [](const StageScript& stage) {
        const JamCollectArea* area = AreaOf(stage);
        const JamCollectModel* model = area ? area->Model() : nullptr;
        if (!model) return -1;
        return NextHintPin(stage.Rules(), CollectStart::FromModel(*model));
    };
    // A key goes to a lock that keeps the level winnable, when one does: asked once the board and the
    // collect area are still, so the solver sees where every ring really is.
    KeyScript::LockChooser = [](const StageScript& stage, int keyRing, const std::vector<int>& pins) {
        const JamCollectArea* area = AreaOf(stage);
        const JamCollectModel* model = area ? area->Model() : nullptr;
        if (!model) return KeyScript::NoPreference;
        if (area->IsBusy() || area->HasQueuedRings()) return KeyScript::NotYet;
        for (LineControlScript* ring : stage.GetLineControlList()) {
            if (ring->isMoveing) return KeyScript::NotYet;
        }
        const CollectStart start = CollectStart::FromModel(*model);
        SolveOptions options;
        options.figures = false;
        options.maxStates = kLockChoiceStates;
        for (int pin : pins) {
            board_rules::Board board = stage.Rules();
            board.KeyOpened(keyRing, pin);
            if (Solve(board, start, options).Won()) return pin;
        }
        return KeyScript::NoPreference;
    };
    // The generator's boards, held to the solver and the screen.
    StageScript::MakeLevel = [](engine::RandomSource& random, std::string* reason) {
        return MakeVerifiedLevel(random, reason);
    };
}

void Autoplay::Tap(float x, float y) {
    engine::Input::FeedPointerDown(kPointer, {x, y});
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
    m_still = 0;
    ++m_taps;
}

bool Autoplay::Idle(StageScript& stage) const {
    if (CameraHandler::InputStop) return false;
    // Plan only once the rules know every element: a key still looking for its ring would be left out.
    if (stage.ElementsSettling()) return false;
    for (LineControlScript* ring : stage.GetLineControlList()) {
        if (ring->isMoveing) return false;
    }
    const JamCollectArea* area = AreaOf(stage);
    return !area || !area->IsBusy();
}

void Autoplay::PlayFromTheHub() {
    // Played from the hub, a won level comes back to it. A player first deals with what pops up there
    // (a chest to open, a find of the discovery book: a tap each) and then presses play; a popup that a
    // tap does not close is closed as the back key would.
    ++m_hubFrames;
    if (m_hubFrames % HubStepFrames != 0) return;
    GuidePage* guide = GuidePage::Instance();
    const bool blocked = guide && guide->gameObject().activeInHierarchy();
    if (blocked) {
        if (m_hubFrames >= HubStepFrames * HubTapsBeforeClose && UIPage::TopPage()) {
            DebugLog::Log("frame " + std::to_string(m_frame) + ": hub popup closed", kModule);
            UIPage::CloseTopPage();
            m_hubFrames = 0;
            return;
        }
        const engine::PixelSize screen{engine::Screen::width(), engine::Screen::height()};
        DebugLog::Log("frame " + std::to_string(m_frame) + ": hub popup tapped", kModule);
        Tap(0.5f * static_cast<float>(screen.width), 0.45f * static_cast<float>(screen.height));
        return;
    }
    DebugLog::Log("frame " + std::to_string(m_frame) + ": play from the hub", kModule);
    m_hubFrames = 0;
    EventBus::Navigate.Invoke(2, 0, 0);
}

void Autoplay::Plan(StageScript& stage, const char* why) {
    m_order.clear();
    m_next = 0;
    m_retries = 0;
    const JamCollectArea* area = AreaOf(stage);
    const JamCollectModel* model = area ? area->Model() : nullptr;
    if (!model) {
        DebugLog::LogWarning("level " + std::to_string(stage.mLevel) + ": no collect area to play into", kModule);
        return;
    }
    // Only the order: the difficulty figures cost several more searches, and a board that can no longer
    // be won must not run the search through millions of states (the level tools measure the figures).
    SolveOptions options;
    options.figures = false;
    options.maxStates = kPlanStates;
    const SolveReport report = Solve(stage.Rules(), CollectStart::FromModel(*model), options);
    if (!report.Won()) {
        DebugLog::Log("level " + std::to_string(stage.mLevel) + " cannot be won (" + report.reason + "); skipped", kModule);
        m_skipped = true;
        EventBus::NewGame.Invoke(0, stage.mLevel + 1);
        return;
    }
    m_order = report.order;
    DebugLog::Log("level " + std::to_string(stage.mLevel) + " " + why + ": " + std::to_string(m_order.size()) +
                      " pulls (" + Pins(m_order) + "), " + std::to_string(report.states) + " states searched",
                  kModule);
}

void Autoplay::Feed(long long frame) {
    if (!m_enabled) return;
    m_frame = frame;
    if (m_pressed) {
        engine::Input::FeedPointerUp(kPointer, {m_pressX, m_pressY});
        m_pressed = false;
        return;
    }

    // A won level: Next on the win dialog, once it takes presses.
    if (JamPage* page = engine::FindObjectOfType<JamPage>()) {
        if (DotWinDialog* dialog = page->OpenWinDialog()) {
            if (m_wonLevel != dialog->m_level) {
                m_wonLevel = dialog->m_level;
                ++m_wins;
                DebugLog::Log("frame " + std::to_string(m_frame) + ": level " + std::to_string(dialog->m_level) + " won (" + std::to_string(m_wins) +
                                  (m_wins == 1 ? " win" : " wins") + " so far)",
                              kModule);
            }
            engine::Button* next = dialog->m_nextBtn.Get();
            if (!next || dialog->NextPressed() || !next->interactable() || !next->gameObject().activeInHierarchy()) return;
            if (++m_still < SettleFrames) return;
            auto* rect = dynamic_cast<engine::RectTransform*>(&next->gameObject().transform());
            if (!rect) return;
            const engine::ScreenRect r = rect->GetScreenRect();
            DebugLog::Log("frame " + std::to_string(m_frame) + ": level " + std::to_string(dialog->m_level) + ": Next", kModule);
            Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            return;
        }
    }

    // A new element's card: any tap once it takes taps puts it away.
    if (JamPage* page = engine::FindObjectOfType<JamPage>()) {
        if (ElementInfoPage* info = page->OpenElementInfo(); info && info->gameObject().activeInHierarchy()) {
            if (!info->IsTouchable() || ++m_still < SettleFrames) return;
            m_still = 0;
            DebugLog::Log("frame " + std::to_string(m_frame) + ": element " + std::to_string(page->IntroducedElement()) + " read", kModule);
            Tap(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
            return;
        }
    }

    // On the hub (no board): its popups, then play.
    if (!StageScript::Instance() && MainSliderPage::Current()) {
        PlayFromTheHub();
        return;
    }
    m_hubFrames = 0;

    // A booster's introduction: the guide lifts the booster's button above the dark, and only that
    // copy takes a press, which arms the booster (its card then comes, and is declined below).
    if (GuidePage* guide = GuidePage::Instance(); guide && guide->gameObject().activeInHierarchy()) {
        engine::GameObject* copy = guide->InteractableObj();
        engine::Button* button = copy ? copy->GetComponentInChildren<engine::Button>() : nullptr;
        if (!button || !button->interactable()) return;
        if (++m_still < SettleFrames) return;
        auto* rect = dynamic_cast<engine::RectTransform*>(&copy->transform());
        if (!rect) return;
        const engine::ScreenRect r = rect->GetScreenRect();
        DebugLog::Log("frame " + std::to_string(m_frame) + ": guide pressed", kModule);
        m_still = 0;
        Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        return;
    }

    // A booster's card (a level's introduction, or a booster armed): the solver plays without boosters,
    // so the card is declined the way a player declines it, by tapping the armed booster again.
    if (MergePropsScreenMask* card = MergePropsScreenMask::Instance(); card && MergePropsScreenMask::IsShow()) {
        JamPage* page = engine::FindObjectOfType<JamPage>();
        MergePropItem* armed = page ? page->PropItem(page->m_currentPropId) : nullptr;
        if (!armed || !card->m_Content || !card->m_Content->activeInHierarchy()) return;
        if (++m_still < SettleFrames) return;
        auto* rect = dynamic_cast<engine::RectTransform*>(&armed->gameObject().transform());
        if (!rect) return;
        const engine::ScreenRect r = rect->GetScreenRect();
        DebugLog::Log("frame " + std::to_string(m_frame) + ": booster " + std::to_string(page->m_currentPropId) + " declined", kModule);
        m_still = 0;
        Tap(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        return;
    }

    StageScript* stage = StageScript::Instance();
    if (!stage || !stage->mStageData || !stage->mRingCamera) return;
    if (stage->State != GameState::PLAYING) {
        m_still = 0;
        return;
    }
    if (!Idle(*stage)) {
        m_still = 0;
        return;
    }
    if (++m_still < SettleFrames) return;

    const board_rules::Board& rules = stage->Rules();
    if (m_levelData != stage->mStageData.get() || m_level != stage->mLevel) {
        // A new board (a new level, or the same level built again).
        m_levelData = stage->mStageData.get();
        m_level = stage->mLevel;
        m_skipped = false;
        m_before.clear();
        Plan(*stage, "planned");
    }
    if (m_skipped) return;

    // The last tap did not take (it landed on something else, or input was held): tap again, and
    // after a few misses plan again from the board as it stands.
    if (!m_before.empty() && rules.ActiveMasks() == m_before) {
        if (++m_retries >= RetriesBeforeReplan) Plan(*stage, "planned again");
        else if (m_next > 0) --m_next;
    } else {
        m_retries = 0;
    }
    if (m_next >= m_order.size()) return;  // the plan is played out; the collect area finishes the level

    const int pin = m_order[m_next];
    PointControlScript* target = nullptr;
    for (PointControlScript* p : stage->GetPointControlList()) {
        if (p->mPointIndex == pin) target = p;
    }
    if (!target || rules.Decide({pin}).kind != board_rules::PullKind::Released) {
        // The board is not where the plan expected it: plan from here.
        Plan(*stage, "planned again");
        return;
    }
    const engine::Vector3 screen = stage->mRingCamera->WorldToScreenPoint(target->transform().position());
    ++m_next;
    m_before = rules.ActiveMasks();
    DebugLog::Log("frame " + std::to_string(m_frame) + ": level " + std::to_string(stage->mLevel) + ", pull " + std::to_string(m_next) + "/" +
                      std::to_string(m_order.size()) + ": pin " + std::to_string(pin),
                  kModule);
    Tap(screen.x, screen.y);
}

}  // namespace app
