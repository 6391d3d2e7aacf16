// The plain level dialogs from their shipped templates, with the real texts, tables and sounds, pressed
// through the real input path: the win and lose dialogs and the level each starts, the paid skip and
// the coins it takes, the quit confirmation's two steps, and the level start dialog's views.
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/ConfirmQuitDialog.h"
#include "puzzle/page/LoseDialog.h"
#include "puzzle/page/NewGameDialog.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "puzzle/page/WinDialog.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/enGameProps.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace engine;

// Opens dialogs from their prefabs on a small scene built in code, ticks the engine at a fixed
// step and checks what the dialogs show, count and announce. The fixture points the shared
// managers at temporary folders and gathers event bus calls, scene loads and sounds in its own
// fields. A test opens a dialog, gives it its level or callback, calls Popup and lets time run
// before it presses anything. Presses go in as pointer events at a control's screen position, and
// their results are read back from those fields, the profile or the dialog itself. Much of this
// state is process-wide, so SetUp and TearDown have to mirror each other.
constexpr float kDt = 1.f / 60.f;

class LevelDialogsTest : public ::testing::Test {
protected:
    // Settings, texts and component registrations are in place before the first object is made,
    // since the dialogs are built from prefabs that use them. The scene comes last and runs one
    // frame before the test body starts.
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        // Kept so that TearDown can hand the shared manager back with the folder it had before
        // this test.
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_data.Path());
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_settings.Path()));
        LocManager::Instance().Initlize();
        NumericManager::Instance().Load();
        RegisterPuzzlePageComponents();
        UIPage::ResetPageStack();
        // A static handle: a tip left by an earlier test would otherwise satisfy the check in the
        // too-few-coins test.
        MessageTips::m_currentTips.Reset();
        Audio::SetDevice(&m_audio);
        // Stands in for the real main scene: the builder makes nothing and only counts, so a test
        // can tell that a dialog asked for the scene without loading it.
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
        // The ids are stored in the order NewGame, NextGame, ProfileChange, and TearDown removes
        // them by index, so a new listener needs its own matching line there.
        m_listeners = {EventBus::NewGame.Add([this](int a, int l) { newGames.emplace_back(a, l); }),
                       EventBus::NextGame.Add([this](int a, int l) { nextGames.emplace_back(a, l); }),
                       EventBus::ProfileChange.Add([this] { ++profileChanges; })};
        engine.System<Input>();

        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag(Camera::kMainCameraTag);
        cam.AddComponent<Camera>();
        Canvas& canvas = MakePageCanvas("Canvas");
        // The scene's own base page, so closing a dialog stays in the scene.
        GameObject& base = GameObject::Create("Base", &canvas.transform());
        base.AddComponent<RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        GameObject& pages = GameObject::Create("UIPages", &canvas.transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        MakePageCanvasRoots();
        Frames(1);
    }

    void TearDown() override {
        // The listeners capture this fixture, and the buses outlive it. Left in place, they would
        // write into a destroyed object when a later test raises an event.
        EventBus::NewGame.Remove(m_listeners[0]);
        EventBus::NextGame.Remove(m_listeners[1]);
        EventBus::ProfileChange.Remove(m_listeners[2]);
        // The scene objects go while the audio device, the profile and the settings are still in
        // place, in case a component uses them as it is destroyed.
        engine.Clear();
        UIPage::ResetPageStack();
        // The device is a member of the fixture, so the audio system must let go of the pointer
        // before the fixture is destroyed.
        Audio::SetDevice(nullptr);
        // Done while the temporary folder is still set, so the coins a test spent or gave are gone
        // before the earlier folder comes back.
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        DebugLog::SetEchoToStderr(true);
        Screen::Reset();
    }

    // A handle: a closed dialog is destroyed 0.1 s later.
    template <class T>
    Ref<T> Open(std::string_view name) {
        // A missing prefab and a prefab without the component both end as a failed expectation and
        // an empty handle. ASSERT cannot be used in a function that returns a value, so callers
        // check the handle themselves before using it.
        GameObject* go = UIPage::CreateFromPrefab(name, true);
        T* dialog = go ? go->GetComponent<T>() : nullptr;
        EXPECT_NE(dialog, nullptr) << name;
        return Ref<T>(dialog);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }
    // Rounds to whole frames: 0.5 s is 30 ticks and 0.2 s is 12. Without the added half, a
    // quotient that lands just under a whole number would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }

    // A finger on the middle of the control, as a player presses it.
    void Tap(const Component* control) {
        // A failed ASSERT leaves only this helper, not the calling test, which goes on with no
        // press made.
        ASSERT_NE(control, nullptr);
        auto* rt = dynamic_cast<RectTransform*>(&control->transform());
        ASSERT_NE(rt, nullptr);
        const ScreenRect r = rt->GetScreenRect();
        const Vector2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        // Press and release each get their own tick, so the input system sees them in separate
        // frames. One tap therefore moves time on by two frames, about 0.033 s, which counts
        // against any delay a test is measuring.
        Input::FeedPointerDown(0, at);
        engine.Tick(kDt);
        Input::FeedPointerUp(0, at);
        engine.Tick(kDt);
    }

    // Counts since the start of the test, never reset. A test that loops over cases has to compare
    // with a count taken beforehand.
    int Heard(const std::string& sound) const {
        return static_cast<int>(std::count_if(m_audio.effects.begin(), m_audio.effects.end(),
                                              [&](const auto& e) { return e.path == "Audio/" + sound; }));
    }
    template <class T>
    static bool IsUp(const Ref<T>& page) {
        // The handle is tested first, because the page may already have been destroyed; the rest
        // is then not evaluated. A page that is still active but has left the stack counts as
        // closed.
        return page && page->gameObject().activeInHierarchy() && page->IsOnStack();
    }
    PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }

    Engine engine;
    // Area first, then level, as the two events pass them.
    std::vector<std::pair<int, int>> newGames, nextGames;
    int profileChanges = 0;
    int mainSceneLoads = 0;
    shelltest::RecordingAudioDevice m_audio;

private:
    shelltest::TempFolder m_data, m_settings;
    std::filesystem::path m_previousData;
    std::vector<int> m_listeners;
};

TEST_F(LevelDialogsTest, WinDialogStartsTheNextLevelOfItsArea) {
    auto dlg = Open<WinDialog>(UIConst::LevelWinDialog);
    ASSERT_TRUE(dlg);
    dlg->SetLevel(2, 7);
    dlg->Popup();
    Seconds(0.5f);
    EXPECT_EQ(dlg->m_titlebar->m_title->text(), "LEVEL 7");
    EXPECT_EQ(dlg->m_nextText->text(), "CONTINUE");

    Tap(dlg->m_nextBtn.Get());
    // The dialog is given the level just won and adds one itself: area 2, level 7 asks for area 2,
    // level 8.
    EXPECT_EQ(newGames, (std::vector<std::pair<int, int>>{{2, 8}}));
    EXPECT_EQ(Heard("ui_click"), 1);
    EXPECT_FALSE(IsUp(dlg));
}

TEST_F(LevelDialogsTest, LoseDialogRetryPlaysTheSameLevelAgain) {
    auto dlg = Open<LoseDialog>(UIConst::LevelLoseDialog);
    ASSERT_TRUE(dlg);
    dlg->SetLevel(2, 7);
    dlg->SetNextLevelCost(300);
    dlg->Popup();
    Seconds(0.5f);
    EXPECT_EQ(dlg->m_costText->text(), "300");

    Tap(dlg->m_retryBtn.Get());
    // Retry keeps the level but sends area 0, although the dialog was given area 2.
    EXPECT_EQ(newGames, (std::vector<std::pair<int, int>>{{0, 7}}));
    EXPECT_TRUE(nextGames.empty());
    EXPECT_FALSE(IsUp(dlg));
    // Longer than the 0.2 s the paid skip waits, so a late charge would show up here too.
    Seconds(0.5f);
    EXPECT_EQ(Profile().coins, PlayerProfile{}.coins);
}

// Skip pays at once and keeps what it paid on disk; the next level comes 0.2 s later. A second press
// in between pays nothing more.
TEST_F(LevelDialogsTest, PaidSkipTakesTheCoinsOnceSavesThemAndMovesOn) {
    Profile().coins = 500;
    auto dlg = Open<LoseDialog>(UIConst::LevelLoseDialog);
    ASSERT_TRUE(dlg);
    dlg->SetLevel(2, 7);
    dlg->SetNextLevelCost(300);
    dlg->Popup();
    Seconds(0.5f);

    // This tap and the one below take four frames together, about 0.067 s, so both fall well
    // inside the 0.2 s wait.
    Tap(dlg->m_nextWithCostBtn.Get());
    EXPECT_EQ(Profile().coins, 200);
    EXPECT_EQ(profileChanges, 1);
    EXPECT_TRUE(nextGames.empty()) << "before the 0.2 s are up";
    EXPECT_EQ(Heard("ui_coin"), 1);
    Tap(dlg->m_nextWithCostBtn.Get());
    EXPECT_EQ(Profile().coins, 200);

    Seconds(0.3f);
    // NextGame carries the level that was skipped, 7, unlike the win dialog's NewGame, which
    // carries the one to start. A listener has to do the step to level 8 itself.
    EXPECT_EQ(nextGames, (std::vector<std::pair<int, int>>{{2, 7}}));
    EXPECT_TRUE(newGames.empty());
    EXPECT_FALSE(IsUp(dlg));

    // A second manager on the same folder has to load the profile from disk, so 200 here proves
    // that the payment was written and not just held in memory.
    ASSERT_TRUE(DataManager::Instance().FlushAll());
    DataManager reread(DataManager::Instance().DataFolder());
    EXPECT_EQ(reread.GetProfile().coins, 200);
}

TEST_F(LevelDialogsTest, PaidSkipWithTooFewCoinsSaysSoAndTakesNothing) {
    Profile().coins = 100;
    auto dlg = Open<LoseDialog>(UIConst::LevelLoseDialog);
    ASSERT_TRUE(dlg);
    dlg->SetLevel(0, 7);
    dlg->SetNextLevelCost(300);
    dlg->Popup();
    Seconds(0.5f);

    Tap(dlg->m_nextWithCostBtn.Get());
    // Waits past the 0.2 s after which a paid skip would move on, so the empty list below means
    // that none is pending.
    Seconds(0.5f);
    EXPECT_EQ(Profile().coins, 100);
    EXPECT_EQ(profileChanges, 0);
    EXPECT_TRUE(nextGames.empty());
    EXPECT_TRUE(MessageTips::m_currentTips) << "the no-coins tip";
    EXPECT_TRUE(IsUp(dlg));
}

TEST_F(LevelDialogsTest, QuitWithNothingElseToLoseRunsTheCallbackOnTheFirstPress) {
    auto dlg = Open<ConfirmQuitDialog>(UIConst::ConfirmQuitDialog);
    ASSERT_TRUE(dlg);
    int quits = 0;
    dlg->SetCallback([&] { ++quits; });
    dlg->Popup();
    Seconds(0.5f);
    EXPECT_TRUE(dlg->m_brokenHeart->activeInHierarchy());
    EXPECT_FALSE(dlg->m_listParent->activeInHierarchy());

    Tap(dlg->m_quitBtn.Get());
    EXPECT_EQ(quits, 1);
    // With no lose list set, the dialog stays at step 0 and goes straight to the callback.
    EXPECT_EQ(dlg->m_step, 0);
    EXPECT_EQ(Heard("ui_swoosh"), 0);
}

// The first press shows what else goes, as many items as there are slots; only the second quits.
TEST_F(LevelDialogsTest, QuitWithItemsToLoseShowsThemFirst) {
    const ItemCount life{enGameProps::LIFE, 1}, scissors{enGameProps::JIANDAO, 2}, cell{enGameProps::CELL, 1},
        coins{enGameProps::COIN, 40}, gem{enGameProps::GEM, 3};
    // Two items leave slots empty, six overflow the four slots so the last two are not shown, and
    // one item is the gem, which has no picture.
    const struct {
        std::vector<ItemCount> list;
    } cases[] = {{{scissors, life}}, {{life, scissors, cell, coins, gem, life}}, {{gem}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.size());
        auto dlg = Open<ConfirmQuitDialog>(UIConst::ConfirmQuitDialog);
        ASSERT_TRUE(dlg);
        int quits = 0;
        dlg->SetCallback([&] { ++quits; });
        dlg->SetWarningLoseList(c.list);
        dlg->Popup();
        Seconds(0.5f);
        // Sounds add up over the cases, so the first press is measured against the count at this
        // point.
        const int swooshes = Heard("ui_swoosh");

        Tap(dlg->m_quitBtn.Get());
        EXPECT_EQ(quits, 0);
        EXPECT_EQ(dlg->m_step, 1);
        EXPECT_EQ(Heard("ui_swoosh"), swooshes + 1);
        EXPECT_FALSE(dlg->m_brokenHeart->activeInHierarchy());
        EXPECT_TRUE(dlg->m_listParent->activeInHierarchy());
        // Gives the items time to finish popping in; the scale check below expects them at full
        // size.
        Seconds(0.5f);
        // For the list of six this is 4, so slots 0 to 3 show the first four items in list order.
        // For a list of one it is 1, and slots 1 to 3 must be hidden.
        const size_t shown = std::min(c.list.size(), dlg->m_uiItems.size());
        ASSERT_EQ(dlg->m_uiItems.size(), 4u);
        for (size_t i = 0; i < dlg->m_uiItems.size(); ++i) {
            UIItemCount* slot = dlg->m_uiItems[i].Get();
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(slot->gameObject().activeInHierarchy(), i < shown) << "slot " << i;
            if (i >= shown) continue;
            const ItemCount& item = c.list[i];
            EXPECT_EQ(slot->Count(), item.count);
            EXPECT_EQ(slot->m_countText->text(), "\xC3\x97" + std::to_string(item.count));
            EXPECT_NEAR(slot->transform().localScale().x, 1.f, 1e-3f) << "popped in";
            // The booster table's picture; the gem (id 0) has none.
            if (item.id == 0) {
                EXPECT_FALSE(slot->m_icon->gameObject().activeSelf());
            } else {
                EXPECT_TRUE(slot->m_icon->gameObject().activeSelf());
                EXPECT_EQ(slot->m_icon->sprite(), "Sprite/" + NumericManager::Instance().GetGamePropsItem(item.id)->mSprite);
            }
        }

        Tap(dlg->m_quitBtn.Get());
        EXPECT_EQ(quits, 1);
        Tap(dlg->m_quitBtn.Get());
        EXPECT_EQ(quits, 2) << "every later press quits";
        dlg->Close();
        // Longer than the 0.1 s after which a closed dialog is destroyed, so the next case starts
        // without the old one.
        Seconds(0.2f);
    }
}

// Up to level 13 the target; above it the streak of "GameWinCount" wins, three at most.
TEST_F(LevelDialogsTest, LevelStartShowsTheTargetOrTheWinStreak) {
    // Levels 13 and 14 sit on either side of the switch. The partial bar grows by 212 for each
    // win, so two wins give 424; at three it is hidden and the full bar takes its place. Eight
    // wins show the same as three.
    const struct {
        int level, wins;
        bool streak;
        int shown;
        float bar;  // width of the partial bar, 0 when hidden
        bool full;
    } cases[] = {
        {13, 2, false, 0, 0.f, false}, {14, 0, true, 0, 0.f, false}, {14, 1, true, 1, 212.f, false},
        {20, 2, true, 2, 424.f, false}, {14, 3, true, 3, 0.f, true},   {99, 8, true, 3, 0.f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", " << c.wins << " wins");
        // SetLevel is not given the wins; the dialog takes them from the settings, so they are
        // stored before it opens.
        LocalSettings::SetGameWinCount(c.wins);
        auto dlg = Open<NewGameDialog>(UIConst::NewGameDialog);
        ASSERT_TRUE(dlg);
        // The second argument is compared with the active scene's name when the dialog is closed.
        // A name that does not match keeps the main scene from being loaded.
        dlg->SetLevel(c.level, "Elsewhere");
        dlg->Popup();
        Seconds(0.4f);
        EXPECT_EQ(dlg->m_titlebar->m_title->text(), "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(dlg->m_target->activeSelf(), !c.streak);
        EXPECT_EQ(dlg->m_sendGift->activeSelf(), c.streak);
        if (c.streak) {
            EXPECT_EQ(dlg->ShownWins(), c.shown);
            EXPECT_EQ(dlg->m_winCountText->text(), std::to_string(c.shown) + " / 3");
            EXPECT_EQ(dlg->m_potImg->sprite(), "Sprite/ui2/pot" + std::to_string(c.shown));
            EXPECT_EQ(dlg->m_progress->gameObject().activeSelf(), c.bar > 0.f);
            if (c.bar > 0.f) {
                EXPECT_FLOAT_EQ(dlg->m_progress->sizeDelta().x, c.bar);
            }
            EXPECT_EQ(dlg->m_progressFull->activeSelf(), c.full);
        }
        dlg->Close();
        Seconds(0.2f);
    }
}

TEST_F(LevelDialogsTest, LevelStartButtons) {
    LocalSettings::SetGameWinCount(1);
    auto dlg = Open<NewGameDialog>(UIConst::NewGameDialog);
    ASSERT_TRUE(dlg);
    int plays = 0;
    dlg->m_playAction = [&] { ++plays; };
    dlg->SetLevel(20, "Elsewhere");
    dlg->Popup();
    Seconds(0.5f);

    Tap(dlg->m_playBtn.Get());
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(Heard("ui_click"), 1);
    EXPECT_TRUE(IsUp(dlg)) << "playing is the action's business";

    // The tip: a message box about the streak over the dialog.
    Tap(dlg->m_tipBtn.Get());
    EXPECT_EQ(Heard("ui_click"), 2);
    Seconds(0.4f);
    auto* box = dynamic_cast<MessageBox*>(UIPage::TopPage());
    ASSERT_NE(box, nullptr);
    // A search from position 0 that returns 0 means the name starts with this text, so anything
    // appended to the name of the created object does not matter.
    EXPECT_EQ(box->gameObject().name().rfind("NewGameTipsDialog", 0), 0u) << box->gameObject().name();
    EXPECT_EQ(box->m_text->text(), LocManager::t(enLanguage::KEY_WIN_STREAK_TIPS));
    box->Close();
    Seconds(0.2f);

    // Closing it away from the game scene is an ordinary close.
    dlg->On_ClickX();
    Frames(2);
    EXPECT_FALSE(IsUp(dlg));
    EXPECT_EQ(mainSceneLoads, 0);
}

TEST_F(LevelDialogsTest, LevelStartClosedOnTheGameSceneGoesBackToTheMainScene) {
    auto dlg = Open<NewGameDialog>(UIConst::NewGameDialog);
    ASSERT_TRUE(dlg);
    // Passing the active scene's own name makes the dialog take this for the game scene, so its
    // close button loads the main scene.
    dlg->SetLevel(20, SceneManager::GetActiveScene().name());
    dlg->Popup();
    Seconds(0.4f);
    dlg->On_ClickX();
    Frames(2);
    EXPECT_EQ(mainSceneLoads, 1);
}

// The guide fades out in half a second when pressed, and only the first press counts.
TEST_F(LevelDialogsTest, GuideMaskFadesOutOnce) {
    auto dlg = Open<NewGameDialog>(UIConst::NewGameDialog);
    ASSERT_TRUE(dlg);
    dlg->SetLevel(20, "Elsewhere");
    dlg->Popup();
    GameObject* guide = dlg->m_guidePage.Get();
    ASSERT_NE(guide, nullptr);
    // Switched on by hand, so the test does not depend on whether the dialog shows the guide by
    // itself.
    guide->SetActive(true);
    Seconds(0.4f);

    Tap(dlg->m_guideBtn.Get());
    // With the two frames of the tap, about 0.23 s of the 0.5 s fade have passed at most, so the
    // alpha must lie strictly between 0 and 1. The 0.4 s further down takes it past the end.
    Seconds(0.2f);
    auto* group = guide->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_GT(group->alpha(), 0.f);
    EXPECT_LT(group->alpha(), 1.f);
    EXPECT_TRUE(guide->activeSelf());
    Seconds(0.4f);
    EXPECT_FALSE(guide->activeSelf());

    // Puts the guide back as it was before the press, then calls the handler directly. After 0.7 s
    // a second fade would have ended, so full alpha shows that none was started.
    guide->SetActive(true);
    group->SetAlpha(1.f);
    dlg->On_ClickGuideMask();
    Seconds(0.7f);
    EXPECT_TRUE(guide->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
}

}  // namespace
