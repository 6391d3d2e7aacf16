// The game page as the main scene builds it (BuildJamScene): the real board, collect area, templates
// and texts, driven headless frame by frame, with taps through the real input path. Each test writes
// its own level file 1, which every level plays (a level whose file is missing plays the shipped files
// round again), so a level can be won or lost with a few taps.
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/BoardMaterials.h"
#include "puzzle/board/CameraHandler.h"
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/LineControlScript.h"
#include "puzzle/board/PointControlScript.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "puzzle/board/StageScript.h"
#include "puzzle/collect_area/JamCollectArea.h"
#include "puzzle/page/BuyPropsDialog.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/MergePropItem.h"
#include "puzzle/page/MergePropsScreenMask.h"
#include "ui/ProfileAssetCount.h"
#include "puzzle/page/WinCelebration.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "puzzle/board/StageData.h"
#include "puzzle/page/PropsManager.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/MessageBox.h"
#include "ui/ElementInfoPage.h"
#include "ui/GuidePage.h"
#include "ui/UIBackKey.h"
#include "ui/MessageTips.h"
#include "persistence/DataManager.h"
#include "puzzle/board/LevelStore.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"
#include "ui/UIText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 1.f / 60.f;

PinData Pin(float x, float y, int type) {
    PinData p;
    p.fX = x;
    p.fY = y;
    p.iType = type;
    return p;
}

// Flat rings side by side in rows of three, ring i on pins 2i and 2i + 1 (pulled by a tap on pin 2i).
StageData Rows(const std::vector<int>& colours, const TargetList& targets) {
    StageData level;
    for (size_t i = 0; i < colours.size(); ++i) {
        const float x = -2.6f + 2.6f * static_cast<float>(i % 3);
        const float y = 2.f - 2.f * static_cast<float>(i / 3);
        const int first = static_cast<int>(level.pins.size());
        level.pins.push_back(std::make_shared<PinData>(Pin(x - 0.55f, y, (2 * static_cast<int>(i)) % 6)));
        level.pins.push_back(std::make_shared<PinData>(Pin(x + 0.55f, y, (2 * static_cast<int>(i) + 1) % 6)));
        auto cable = std::make_shared<CableData>();
        cable->mPins = {first, first + 1};
        cable->mColor = static_cast<EnBottleType>(colours[i]);
        level.cables.push_back(cable);
    }
    level.fCameraSize = 8.f;
    level.targetList = targets;
    return level;
}

// Three rings for the one transporter that wants them: three taps win.
StageData EasyWin() { return Rows({0, 0, 0}, {{0, 0, 0}}); }

class JamPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        CameraHandler::ResetStatics();
        Random::InitState(7);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_root = std::filesystem::temp_directory_path() / ("knotwell_page_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "res" / "TextFile");
        std::filesystem::create_directories(m_root / "data");
        // The game's own resources, but a level folder of the test's own.
        for (const auto& entry : std::filesystem::directory_iterator(KNOTWELL_RESOURCES_DIR)) {
            if (entry.path().filename() == "TextFile") continue;
            std::error_code ec;
            std::filesystem::create_directory_symlink(entry.path(), m_root / "res" / entry.path().filename(), ec);
        }
        Resources::SetRoot((m_root / "res").string());
        BoardMaterials::ClearCache();
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root / "data");
        DataManager::Instance().GetProfile() = PlayerProfile{};
        ASSERT_TRUE(PrefStore::Instance().Open(m_root / "data"));
        LocManager::Instance().Initlize();
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        RegisterPuzzlePageComponents();
        UIPage::ResetPageStack();
        UISound::SetPlayer([](std::string_view) {});
        DebugLog::SetEchoToStderr(false);
        JamPage::RequestedLevel = 0;
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
        m_newGame = EventBus::NewGame.Add([this](int area, int level) { newGames.emplace_back(area, level); });
        engine.System<Input>();
    }

    void TearDown() override {
        EventBus::NewGame.Remove(m_newGame);
        engine.Clear();
        UIPage::ResetPageStack();
        UISound::SetPlayer({});
        JamPage::RequestedLevel = 0;
        CameraHandler::ResetStatics();
        DebugLog::SetEchoToStderr(true);
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        BoardMaterials::ClearCache();
        std::filesystem::remove_all(m_root);
        Screen::Reset();
    }

    void WriteLevel(const StageData& level) {
        auto bytes = LevelFile::Encode(level);
        ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
        std::ofstream(m_root / "res" / "TextFile" / (LevelFile::FileNameForNumber(1) + ".bytes"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Value().data()), static_cast<std::streamsize>(bytes.Value().size()));
    }

    PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }

    // The main scene, its level started and the board settled.
    void Build(int requestedLevel = 0) {
        JamPage::RequestedLevel = requestedLevel;
        scene = BuildJamScene(false);
        ASSERT_NE(scene.page, nullptr);
        page = scene.page;
        Frames(60);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    template <class Pred>
    bool RunUntil(Pred done, int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Tick(kDt);
        }
        return done();
    }

    void TapScreen(Vector2 at) {
        Input::FeedPointerDown(0, at);
        engine.Tick(kDt);
        Input::FeedPointerUp(0, at);
        engine.Tick(kDt);
    }
    void TapUi(GameObject& go) {
        auto* rt = dynamic_cast<RectTransform*>(&go.transform());
        ASSERT_NE(rt, nullptr) << go.name();
        ScreenRect r = rt->GetScreenRect();
        TapScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    }
    int Rings() const { return static_cast<int>(scene.stage->GetLineControlList().size()); }
    void Settle() {
        RunUntil([&] {
            bool busy = CameraHandler::InputStop;
            for (LineControlScript* ring : scene.stage->GetLineControlList()) busy = busy || ring->isMoveing;
            return !busy;
        }, 600);
        Frames(2);
    }
    // Pulls ring i of a Rows level (a tap on its first pin).
    void PullRing(int i) {
        for (PointControlScript* pin : scene.stage->GetPointControlList()) {
            if (pin->mPointIndex != 2 * i) continue;
            Vector3 s = scene.boardCamera->WorldToScreenPoint(pin->transform().position());
            TapScreen({s.x, s.y});
            Settle();
            return;
        }
        ADD_FAILURE() << "no pin " << 2 * i;
    }
    void PullAll(int rings) {
        for (int i = 0; i < rings; ++i) PullRing(i);
    }

    JamScene scene;
    Ref<JamPage> page;
    int mainSceneLoads = 0;
    std::vector<std::pair<int, int>> newGames;  // every NewGame raised (area, level)
    Engine engine;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousData;
    int m_newGame = 0;
};

// Which level plays: the one asked for (stored as the player's), else the profile's; a profile that
// never played starts at 1 and keeps it. The caption is the localized word with the number right after.
TEST_F(JamPageTest, PlaysTheRequestedOrTheProfilesLevelAndStoresIt) {
    struct Case {
        const char* what;
        int profileLevel;
        int requested;
        int plays;
        bool saves;  // the page had to change the profile
    };
    const Case cases[] = {
        {"fresh profile", 0, 0, 1, true},
        {"profile ahead", 7, 0, 7, false},
        {"requested over the profile", 7, 12, 12, true},
    };
    WriteLevel(EasyWin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        Profile() = PlayerProfile{};
        Profile().level = c.profileLevel;
        Build(c.requested);
        EXPECT_EQ(page->m_level, c.plays);
        EXPECT_EQ(scene.stage->mLevel, c.plays);
        EXPECT_EQ(Profile().level, c.plays);
        EXPECT_EQ(JamPage::RequestedLevel, 0) << "a request is used once";
        EXPECT_EQ(page->State(), GameState::PLAYING);
        EXPECT_EQ(Rings(), 3) << "the board is built";
        ASSERT_TRUE(page->mLevel);
        EXPECT_EQ(page->mLevel->text(), LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(c.plays));
        if (!c.saves) continue;
        // Stored on disk, not only in memory.
        ASSERT_TRUE(DataManager::Instance().FlushAll());
        DataManager reread(DataManager::Instance().DataFolder());
        EXPECT_EQ(reread.GetProfile().level, c.plays);
    }
}

// A language change rewrites the caption at once, in the new language's word.
// The board goes in the middle of the room between the booster bar (badges included) and the caption,
// clear of both, on a 9:16 phone, a 21:9 one, the 9:16 frame of a landscape window, and when the window
// changes shape during the level.
TEST_F(JamPageTest, TheBoardSitsBetweenTheBoosterBarAndTheCaptionOnEveryScreenShape) {
    // Three rows of rings, a tall board.
    WriteLevel(Rows({0, 1, 2, 3, 4, 5, 0, 1, 2}, {{0, 0, 1}}));
    const auto expectBetween = [&](const char* what) {
        SCOPED_TRACE(what);
        Transform* caption = page->mLevel->transform().parent();
        ASSERT_NE(caption, nullptr);
        float top = dynamic_cast<RectTransform&>(*caption).GetScreenRect().Bottom();
        // The developer button hangs below the caption in the pre-release phases; the board stays under it.
        if (page->m_editorToggle && page->m_editorToggle->gameObject().activeInHierarchy()) {
            for (auto* r : page->m_editorToggle->gameObject().GetComponentsInChildren<RectTransform>())
                top = std::min(top, r->GetScreenRect().Bottom());
        }
        float bottom = 0.f;
        for (auto* r : page->m_propParent->GetComponentsInChildren<RectTransform>())
            bottom = std::max(bottom, r->GetScreenRect().Top());
        ASSERT_LT(bottom, top);
        const Camera& cam = *scene.boardCamera;
        const float reach = (PointControlScript::DiscRadius + 0.1f) * cam.pixelsPerUnit();
        float low = 1e9f, high = -1e9f;
        for (PointControlScript* pin : scene.stage->GetPointControlList()) {
            const Vector3 at = cam.WorldToScreenPoint(pin->transform().position());
            low = std::min(low, at.y - reach);
            high = std::max(high, at.y + reach);
            EXPECT_GT(at.x - reach, 0.f);
            EXPECT_LT(at.x + reach, static_cast<float>(Screen::width()));
        }
        EXPECT_GT(low, bottom);
        EXPECT_LT(high, top);
        EXPECT_NEAR(0.5f * (low + high), 0.5f * (bottom + top), 0.01f * static_cast<float>(Screen::height()));
    };
    Build(1);
    expectBetween("9:16");
    Screen::SetSize(1080, 2520);
    Frames(40);
    expectBetween("21:9, the window changed");
    Screen::SetSize(304, 540);
    Frames(40);
    expectBetween("the frame of a landscape window");
    EventBus::NewGame.Invoke(0, 1);
    Frames(60);
    expectBetween("the level started again in it");
}

TEST_F(JamPageTest, TheCaptionFollowsALanguageChange) {
    WriteLevel(EasyWin());
    Profile().level = 7;
    Build();
    LocManager& loc = LocManager::Instance();
    const int before = loc.GetLanguage();
    constexpr int kFrench = 4;
    loc.SetLanguage(kFrench);
    loc.LanguageConfigChange(before, kFrench);
    EXPECT_EQ(page->mLevel->text(), "Niveau 7");  // the text carries its own space
}

// A win pays before anything animates: when the dialog opens, the saved profile already holds the next
// level and 50 more coins. A second report of the same win changes nothing.
TEST_F(JamPageTest, AWinStoresTheNextLevelAndTheCoinsBeforeTheDialogOpens) {
    WriteLevel(EasyWin());
    Profile().level = 4;
    Profile().coins = 100;
    Build();
    ASSERT_EQ(page->m_level, 4);

    struct AtWin {
        bool dialog = false;
        int savedLevel = 0, savedCoins = 0;
    };
    std::optional<AtWin> atWin;
    // Added after the page's own listener, so it runs right after the page has handled the win.
    int handle = EventBus::GameState.Add([&](int state, int, int) {
        if (state != static_cast<int>(GameState::WIN) || atWin) return;
        AtWin a;
        a.dialog = page->OpenWinDialog() != nullptr;
        DataManager::Instance().FlushAll();
        DataManager reread(DataManager::Instance().DataFolder());
        a.savedLevel = reread.GetProfile().level;
        a.savedCoins = reread.GetProfile().coins;
        atWin = a;
    });
    PullAll(3);
    ASSERT_TRUE(RunUntil([&] { return atWin.has_value(); })) << "the level was not won";
    EXPECT_TRUE(atWin->dialog);
    EXPECT_EQ(atWin->savedLevel, 5);
    EXPECT_EQ(atWin->savedCoins, 150);
    EXPECT_EQ(page->State(), GameState::WIN);
    EXPECT_FALSE(page->mGoldObj->activeSelf()) << "the page's coins make way for the dialog's counter";

    Ref<DotWinDialog> first(page->OpenWinDialog());
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 20, 0);
    EventBus::GameState.Remove(handle);
    Frames(2);
    EXPECT_EQ(Profile().coins, 150);
    EXPECT_EQ(Profile().level, 5);
    EXPECT_EQ(page->OpenWinDialog(), first.Get());
    EXPECT_EQ(FindObjectsOfType<DotWinDialog>(true).size(), 1u);
}

// Next: at most ten coins fly to the counter, which starts 50 below the total and counts up once the
// first lands; half a second after the last lands the next level starts and the dialog goes.
TEST_F(JamPageTest, NextFliesTheCoinsAndStartsTheNextLevelHalfASecondAfterTheLastLands) {
    WriteLevel(EasyWin());
    Profile().level = 4;
    Profile().coins = 100;
    Build();
    PullAll(3);
    ASSERT_TRUE(RunUntil([&] { return page->OpenWinDialog() != nullptr; }));
    Ref<DotWinDialog> dlg(page->OpenWinDialog());
    ASSERT_TRUE(dlg->m_nextBtn);
    ProfileAssetCount* counter = dlg->m_coinAssetCount.Get();
    ASSERT_NE(counter, nullptr);
    EXPECT_FALSE(counter->gameObject().activeSelf()) << "the counter shows only when the coins fly";
    ASSERT_TRUE(RunUntil([&] { return dlg->m_nextBtn->interactable(); }, 180)) << "Next never became pressable";

    newGames.clear();
    TapUi(dlg->m_nextBtn->gameObject());
    ASSERT_TRUE(dlg->NextPressed());
    ASSERT_TRUE(counter->gameObject().activeInHierarchy());
    EXPECT_EQ(counter->AnimatedText()->Value(), 100);

    int mostInAir = 0;
    int frame = 0, lastLanded = -1, started = -1, firstLanded = -1;
    int valueWhenFirstLanded = 0;
    for (; frame < 600 && started < 0; ++frame) {
        engine.Tick(kDt);
        if (dlg) {
            mostInAir = std::max(mostInAir, dlg->CoinsFlying());
            if (firstLanded < 0 && dlg->CoinsLanded() > 0) firstLanded = frame;
            if (firstLanded < 0) valueWhenFirstLanded = counter->AnimatedText()->Value();
            if (lastLanded < 0 && dlg->CoinsLanded() == DotWinDialog::MaxFlyingCoins) lastLanded = frame;
        }
        if (!newGames.empty()) started = frame;
    }
    EXPECT_EQ(mostInAir, DotWinDialog::MaxFlyingCoins) << "50 coins fly as ten";
    EXPECT_EQ(valueWhenFirstLanded, 100) << "the count waits for the first coin";
    ASSERT_GE(lastLanded, 0) << "not every coin landed";
    ASSERT_GE(started, 0) << "the next level never started";
    EXPECT_NEAR((started - lastLanded) * kDt, DotWinDialog::NextLevelDelay, 2 * kDt);
    ASSERT_EQ(newGames.size(), 1u);
    EXPECT_EQ(newGames[0], std::make_pair(0, 5));

    Seconds(1.5f);
    EXPECT_FALSE(dlg && dlg->gameObject().activeInHierarchy()) << "the dialog closes with the next level";
    EXPECT_EQ(page->m_level, 5);
    EXPECT_EQ(scene.stage->mLevel, 5);
    EXPECT_EQ(page->State(), GameState::PLAYING);
    EXPECT_EQ(Rings(), 3) << "the next board is built";
    EXPECT_TRUE(page->mGoldObj->activeSelf());
    EXPECT_EQ(mainSceneLoads, 0);
    // The page's own display shows the new total.
    auto* gold = page->mGoldObj->GetComponent<ProfileAssetCount>();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->AnimatedText()->Value(), 150);
}

// A loss shows the box with the text for its reason; however the box is answered, the same level starts
// again on the same page, and the profile keeps its level and coins.
TEST_F(JamPageTest, ALossShowsItsReasonAndRestartsTheSameLevel) {
    struct Case {
        const char* what;
        StageData level;
        std::vector<int> pulls;
        enLanguage text;
    };
    // Nine rings in rows of one colour each; the transporters want the rows in order, so the second row
    // and two of the third fill the five boxes.
    const Case cases[] = {
        {"boxes full", Rows({0, 0, 0, 1, 1, 1, 2, 2, 2}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), {3, 4, 5, 6, 7},
         enLanguage::KEY_FAIL_FILL},
        {"nothing can move", Rows({0, 0, 1}, {{0, 0, 5}}), {0, 1, 2}, enLanguage::KEY_FAIL_ENTANGLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        newGames.clear();
        WriteLevel(c.level);
        Profile() = PlayerProfile{};
        Profile().level = 4;  // 3 would introduce the extra box first
        Profile().coins = 100;
        Build();
        const int rings = Rings();
        for (int ring : c.pulls) {
            if (page->OpenLoseBox()) break;
            PullRing(ring);
        }
        ASSERT_TRUE(RunUntil([&] { return page->OpenLoseBox() != nullptr; })) << "the level was not lost";
        Ref<MessageBox> box(page->OpenLoseBox());
        EXPECT_EQ(page->State(), GameState::LOSE);
        ASSERT_TRUE(box->m_text);
        EXPECT_EQ(box->m_text->text(), LocManager::t(c.text));
        EXPECT_EQ(Profile().level, 4);
        EXPECT_EQ(Profile().coins, 100);

        Frames(30);
        ASSERT_FALSE(box->Buttons.empty());
        TapUi(*box->Buttons[0]->gameObject().parent());
        ASSERT_EQ(newGames, (std::vector<std::pair<int, int>>{{0, 4}}));
        Seconds(1.f);
        EXPECT_FALSE(box && box->gameObject().activeInHierarchy());
        EXPECT_EQ(page->m_level, 4);
        EXPECT_EQ(page->State(), GameState::PLAYING);
        EXPECT_EQ(Rings(), rings) << "the board is built again from the start";
        EXPECT_EQ(mainSceneLoads, 0) << "the restart is the page's, not a scene reload";
    }
}

// Every tenth level the banner drops in over a darkened board and goes again; other levels have none.
TEST_F(JamPageTest, TheBossBannerShowsOnEveryTenthLevelOnly) {
    struct Case {
        int level;
        bool banner;
    };
    const Case cases[] = {{9, false}, {10, true}, {11, false}, {20, true}};
    WriteLevel(EasyWin());
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        engine.Clear();
        UIPage::ResetPageStack();
        JamPage::RequestedLevel = c.level;
        scene = BuildJamScene(false);
        ASSERT_NE(scene.page, nullptr);
        page = scene.page;
        bool shown = false;
        float darkest = 0.f;
        for (int i = 0; i < 300; ++i) {
            engine.Tick(kDt);
            if (page->m_bossLevelObj->activeInHierarchy()) shown = true;
            if (page->m_bossLevelBgImg->gameObject().activeInHierarchy())
                darkest = std::max(darkest, page->m_bossLevelBgImg->color().a);
        }
        EXPECT_EQ(shown, c.banner);
        EXPECT_NEAR(darkest, c.banner ? 0.5f : 0.f, 0.01f);
        EXPECT_FALSE(page->IsBossBannerShowing()) << "the banner is gone within five seconds";
        EXPECT_FALSE(page->m_bossLevelBgImg->gameObject().activeInHierarchy());
        EXPECT_EQ(page->State(), GameState::PLAYING);
    }
}

// The same boss level started again mid-banner (a quick loss) plays one whole banner from the restart;
// the one cut short must not hide it on its old schedule.
TEST_F(JamPageTest, ARestartMidBannerPlaysTheBannerAgainWhole) {
    WriteLevel(EasyWin());
    JamPage::RequestedLevel = 10;
    scene = BuildJamScene(false);
    page = scene.page;
    Seconds(1.f);
    ASSERT_TRUE(page->IsBossBannerShowing());
    EventBus::NewGame.Invoke(0, 10);
    Seconds(0.2f);
    int hiddenFrames = 0;
    for (int i = 0; i < static_cast<int>(3.2f / kDt); ++i) {
        engine.Tick(kDt);
        hiddenFrames += !page->m_bossLevelObj->activeInHierarchy();
    }
    EXPECT_EQ(hiddenFrames, 0);
    Seconds(1.f);
    EXPECT_FALSE(page->IsBossBannerShowing());
    EXPECT_FALSE(page->m_bossLevelObj->activeInHierarchy());
}

// A box answered over the game page leaves the level as it was: no scene reload, no rebuilt board;
// also when the page is no longer on the stack (a loading page empties the stack as it starts).
TEST_F(JamPageTest, ABoxAnsweredOverThePageLeavesTheLevelRunning) {
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    for (bool offStack : {false, true}) {
        SCOPED_TRACE(offStack ? "page off the stack" : "page on the stack");
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        mainSceneLoads = 0;
        Build();
        PullRing(0);
        const int left = Rings();
        ASSERT_EQ(left, 5);
        Ref<LineControlScript> kept(scene.stage->GetLineControlList().back());
        if (offStack) UIPage::ResetPageStack();

        for (int answer : {0, 1}) {
            SCOPED_TRACE(answer == 0 ? "yes" : "no");
            Ref<MessageBox> box(MessageBox::AskYesNo("Restart level?", "Your boosters stay.", [] {}, [] {}));
            ASSERT_TRUE(box);
            Frames(30);
            TapUi(*box->Buttons[static_cast<size_t>(answer)]->gameObject().parent());
            Frames(30);
            EXPECT_FALSE(box && box->gameObject().activeInHierarchy());
        }
        EXPECT_EQ(mainSceneLoads, 0);
        EXPECT_TRUE(newGames.empty());
        EXPECT_EQ(Rings(), left);
        EXPECT_TRUE(kept) << "the board was rebuilt";
        EXPECT_EQ(page->State(), GameState::PLAYING);
    }
}

TEST_F(JamPageTest, TheBackKeyClosesTheBoxOverTheLevelAndThenLeavesTheLevelAlone) {
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Build();
    GameObject::Create("Boot").AddComponent<UIBackKey>();
    PullRing(0);
    const int left = Rings();
    Ref<MessageBox> box(MessageBox::AskYesNo("Restart level?", "Your boosters stay.", [] {}, [] {}));
    ASSERT_TRUE(box);
    Frames(30);
    for (int press = 0; press < 3; ++press) {
        Input::FeedKey(Key::Back, true);
        Frames(1);
        Input::FeedKey(Key::Back, false);
        Frames(30);
    }
    EXPECT_FALSE(box && box->gameObject().activeInHierarchy()) << "the first press cancels the box";
    EXPECT_EQ(mainSceneLoads, 0) << "the later presses must not reload the scene";
    EXPECT_EQ(Rings(), left);
    EXPECT_TRUE(page->IsOnStack());
    EXPECT_EQ(page->State(), GameState::PLAYING);
}

// A revive waits a second, then plays on: out of space, the board starts again from its file; for
// other reasons the board stays as it was.
TEST_F(JamPageTest, ARevivePlaysOnASecondLaterAndRebuildsTheBoardOnlyWhenOutOfSpace) {
    struct Case {
        const char* what;
        GameFailReason reason;
        int ringsAfter;
    };
    const Case cases[] = {
        {"out of space", GameFailReason::OutOfSpace, 6},
        {"dead", GameFailReason::Dead, 5},
        {"out of moves", GameFailReason::OutOfMoves, 5},
    };
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        Build(4);
        PullRing(0);
        ASSERT_EQ(Rings(), 5);
        Ref<LineControlScript> kept(scene.stage->GetLineControlList().back());
        page->SetState(GameState::LOSE);
        EventBus::Revive.Invoke(static_cast<int>(c.reason), static_cast<int>(GameReviveType::WatchAd));
        Seconds(0.9f);
        EXPECT_EQ(page->State(), GameState::LOSE) << "played on before the second was over";
        EXPECT_TRUE(page->IsReviving());
        Seconds(0.2f);
        EXPECT_EQ(page->State(), GameState::PLAYING);
        EXPECT_FALSE(page->IsReviving());
        EXPECT_EQ(Rings(), c.ringsAfter);
        EXPECT_EQ(static_cast<bool>(kept), c.ringsAfter == 5) << "the board was rebuilt, or kept, wrongly";
    }
}

// The developer row is there only in the pre-release phases: its small toggle shows it and hides it
// again. In a release it cannot be opened at all.
TEST_F(JamPageTest, TheDeveloperRowIsOfferedOnlyBeforeRelease) {
    struct Case {
        const char* phase;
        bool tools;
    };
    const Case cases[] = {{"alpha", true}, {"beta", true}, {"release", false}, {"", false}};
    WriteLevel(EasyWin());
    Build(4);
    ASSERT_TRUE(page->mEditorButtonRoot && page->m_editorToggle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        page->mEditorButtonRoot->SetActive(false);
        page->SetBuildPhase(c.phase);
        EXPECT_EQ(page->HasTestTools(), c.tools);
        EXPECT_EQ(page->m_editorToggle->gameObject().activeInHierarchy(), c.tools);
        EXPECT_FALSE(page->mEditorButtonRoot->activeSelf()) << "the row starts folded away";
        if (c.tools) {
            TapUi(page->m_editorToggle->gameObject());
            EXPECT_TRUE(page->mEditorButtonRoot->activeInHierarchy());
            TapUi(page->m_editorToggle->gameObject());
            EXPECT_FALSE(page->mEditorButtonRoot->activeInHierarchy());
        } else {
            page->OnShowEditorButton();
            EXPECT_FALSE(page->mEditorButtonRoot->activeSelf());
        }
    }
}

class JamPageDeveloperTest : public JamPageTest {
protected:
    // The level with the row open, in a pre-release phase.
    void Open(int level) {
        Build(level);
        OpenRow();
    }
    void OpenRow() {
        page->SetBuildPhase("beta");
        page->OnShowEditorButton();
        ASSERT_TRUE(page->mEditorButtonRoot->activeInHierarchy());
        Frames(2);  // the rows lay their buttons out
    }
    void Press(const std::string& name) {
        GameObject* found = nullptr;
        std::vector<Transform*> open{&page->mEditorButtonRoot->transform()};
        while (!open.empty() && !found) {
            Transform* t = open.back();
            open.pop_back();
            if (t->gameObject().name() == name) found = &t->gameObject();
            for (int i = 0; i < t->childCount(); ++i) open.push_back(t->GetChild(i));
        }
        ASSERT_NE(found, nullptr) << "no button " << name;
        ASSERT_TRUE(found->activeInHierarchy()) << name << " is hidden";
        TapUi(*found);
    }
    std::string Tip() {
        MessageTips* tip = MessageTips::m_currentTips.Get();
        if (!tip || !tip->gameObject().activeInHierarchy() || !tip->m_text) return {};
        return tip->m_text->text();
    }
};

// Level stepping goes one or ten levels either way, never below 1, stores the level and starts it;
// Replay starts the same level again on a fresh board.
TEST_F(JamPageDeveloperTest, TheLevelButtonsStepAndStoreTheLevel) {
    struct Case {
        const char* button;
        int from, to;
    };
    const Case cases[] = {
        {"Last", 5, 4},   {"Last", 1, 1},     {"Last10", 15, 5}, {"Last10", 10, 1},
        {"Next", 5, 6},   {"Next10", 5, 15}, {"Refresh", 5, 5},
    };
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        Build(c.from);
        PullRing(0);  // before the row opens over the top of the board
        ASSERT_EQ(Rings(), 5);
        OpenRow();
        Press(c.button);
        Seconds(0.5f);
        EXPECT_EQ(page->m_level, c.to);
        EXPECT_EQ(scene.stage->mLevel, c.to);
        EXPECT_EQ(Profile().level, c.to);
        EXPECT_EQ(page->mLevel->text(), LocManager::t(enLanguage::KEY_LEVEL) + std::to_string(c.to));
        EXPECT_EQ(Rings(), 6) << "the level did not start afresh";
        EXPECT_EQ(page->State(), GameState::PLAYING);
    }
}

// Hint pulses the pin the hint source names and leaves the others; with no winning pull it says so.
TEST_F(JamPageDeveloperTest, HintPulsesTheNamedPinOrSaysThereIsNone) {
    struct Case {
        int hint;
        bool tip;
    };
    const Case cases[] = {{2, false}, {-1, true}};
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    for (const Case& c : cases) {
        SCOPED_TRACE("hint " + std::to_string(c.hint));
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        StageScript::HintSource = [&](const StageScript&) { return c.hint; };
        Open(4);
        Press("Hint");
        Seconds(StageScript::HintPulseDuration * 0.9f);
        for (PointControlScript* pin : scene.stage->GetPointControlList()) {
            Transform* head = pin->PinNode() ? pin->PinNode() : &pin->transform();
            if (pin->mPointIndex == c.hint) { EXPECT_GT(head->localScale().x, 1.05f) << "pin " << pin->mPointIndex; }
            else EXPECT_FLOAT_EQ(head->localScale().x, 1.f) << "pin " << pin->mPointIndex;
        }
        EXPECT_EQ(!Tip().empty(), c.tip) << Tip();
    }
    StageScript::HintSource = nullptr;
}

// Win and Lose end the level as the collect area would; +Box and 2x open the extra box and the second
// transporter without spending a booster.
TEST_F(JamPageDeveloperTest, TheShortcutButtonsEndTheLevelOrOpenTheBoostersEffects) {
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Open(4);
    Press("AddBox");
    EXPECT_FALSE(scene.area->IsCanAddNewBox());
    Settle();
    Frames(60);
    Press("Double");
    EXPECT_TRUE(JamCollectArea::IsDoubleTransporter());

    Press("Lose");
    ASSERT_TRUE(RunUntil([&] { return page->OpenLoseBox() != nullptr; }, 60));
    EXPECT_EQ(page->State(), GameState::LOSE);

    engine.Clear();
    UIPage::ResetPageStack();
    CameraHandler::ResetStatics();
    Profile() = PlayerProfile{};
    Open(4);
    Press("Win");
    ASSERT_TRUE(RunUntil([&] { return page->OpenWinDialog() != nullptr; }, 60));
    EXPECT_EQ(Profile().level, 5);
}

// The camera buttons zoom by 2 within the level's limits (its size and 2 below), say so in a tip at a
// limit, and reset to the level's size.
TEST_F(JamPageDeveloperTest, TheCameraButtonsZoomStepwiseWithinTheLevelsLimits) {
    WriteLevel(EasyWin());  // camera size 8: zoom between 6 and 8
    Open(4);
    Camera* cam = scene.boardCamera;
    const float fit = CameraHandler::ScreenFit();
    Seconds(0.6f);
    ASSERT_NEAR(cam->orthographicSize(), 8.f * fit, 0.01f);
    struct Step {
        const char* button;
        float size;
        std::string tip;
    };
    const Step steps[] = {
        {"ZoomOut", 8.f, LocManager::t(enLanguage::KEY_4252)},  // already as far out as the level goes
        {"ZoomIn", 6.f, ""},
        {"ZoomIn", 6.f, LocManager::t(enLanguage::KEY_4253)},
        {"ZoomReset", 8.f, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        MessageTips::m_currentTips = {};
        Press(s.button);
        Seconds(0.6f);
        EXPECT_NEAR(cam->orthographicSize(), s.size * fit, 0.01f);
        EXPECT_EQ(Tip(), s.tip);
    }
}

// The editor switch shows once the level tools have given the stage their loader; it turns the
// editing mode on and off, starts the level again, and says which on its caption.
TEST_F(JamPageDeveloperTest, TheEditorSwitchTogglesTheEditingMode) {
    WriteLevel(EasyWin());
    Open(4);
    ASSERT_TRUE(page->mEditorText);
    GameObject& editor = page->mEditorText->transform().parent()->gameObject();
    ASSERT_TRUE(editor.activeInHierarchy()) << "the stage's own editor is there";
    // A loader of the level tools' own takes the stage's place.
    int loads = 0;
    scene.stage->m_loadForEditing = [&](StageScript&) { ++loads; };
    page->SetBuildPhase("beta");
    ASSERT_TRUE(editor.activeInHierarchy());
    Frames(2);
    Press("Editor");
    Seconds(0.3f);
    EXPECT_TRUE(scene.stage->mIsInNewEditing);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(page->mEditorText->text(), "Editor:On");
    Press("Editor");
    Seconds(0.3f);
    EXPECT_FALSE(scene.stage->mIsInNewEditing);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(page->mEditorText->text(), "Editor:Off");
    EXPECT_EQ(Rings(), 3) << "the board is built again";
    scene.stage->m_loadForEditing = {};
}

// The level tools' line: what writes the board waits for the editor; each tool says what it did.
TEST_F(JamPageDeveloperTest, TheLevelToolsLineSavesOnlyWithTheEditorOn) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("knotwell_page_levels_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(LevelStore::UseFolders(DataManager::Instance(), folder, {}));
    WriteLevel(EasyWin());
    Open(1);
    Press("SaveLevel");
    Seconds(0.2f);
    EXPECT_EQ(Tip(), "Turn the editor on first");
    Press("CalculateTarget");
    Seconds(0.2f);
    EXPECT_EQ(Tip(), "New random targets");
    Press("Editor");
    Seconds(0.3f);
    ASSERT_TRUE(scene.stage->mIsInNewEditing);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("shape").size(), 3u);
    Press("SaveLevel");
    Seconds(0.2f);
    EXPECT_EQ(Tip(), "Saved level 1");
    EXPECT_TRUE(std::filesystem::exists(folder / "KnotwellMapData1.bytes"));
    Press("ExchangeLevel");  // the number field is empty
    Seconds(0.2f);
    EXPECT_EQ(Tip(), "Type a level number to exchange with");
    LevelStore::UseFolders(DataManager::Instance(), {}, {});
    std::filesystem::remove_all(folder);
}

// A win sets off the celebration above the win dialog; its pieces take no taps (the dialog's button
// still works through them), and within a few seconds it has cleared itself away. The next level
// starts without it.
TEST_F(JamPageTest, AWinCelebratesAboveTheDialogAndClearsAway) {
    WriteLevel(EasyWin());
    Profile().level = 4;
    Build();
    ASSERT_TRUE(page->mParticleWinObj);
    EXPECT_FALSE(page->mParticleWinObj->activeSelf());
    PullAll(3);
    ASSERT_TRUE(RunUntil([&] { return page->OpenWinDialog() != nullptr; }));
    auto* fx = page->mParticleWinObj->GetComponent<WinCelebration>();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(page->mParticleWinObj->activeInHierarchy());
    Frames(30);
    EXPECT_GT(fx->Pieces(), 50);
    auto* fxCanvas = page->mParticleWinObj->GetComponent<Canvas>();
    auto* dlgCanvas = page->OpenWinDialog()->gameObject().GetComponentInParent<Canvas>();
    ASSERT_TRUE(fxCanvas && dlgCanvas);
    EXPECT_GT(fxCanvas->Key().sortingOrder, dlgCanvas->Key().sortingOrder) << "the confetti falls behind the dialog";
    ASSERT_TRUE(RunUntil([&] { return !fx->IsPlaying(); }, 360)) << "the celebration never ends";
    EXPECT_EQ(page->mParticleWinObj->transform().childCount(), 0);

    newGames.clear();
    Ref<DotWinDialog> dlg(page->OpenWinDialog());
    ASSERT_TRUE(RunUntil([&] { return dlg->m_nextBtn->interactable(); }, 120));
    TapUi(dlg->m_nextBtn->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !newGames.empty(); }, 600));
    Seconds(0.5f);
    EXPECT_FALSE(page->mParticleWinObj->activeSelf());
}

// ---------------------------------------------------------------------------------------------------
// The booster bar: CELL (extra box) unlocks on level 3, JIANDAO (scissors) on 6, DOUBLEBO (second
// transporter) on 9, as the shipped booster table says.

class JamPageBoosterTest : public JamPageTest {
protected:
    static constexpr int kCell = 101, kScissors = 102, kDouble = 103;

    GamePropsMap& Stock() { return DataManager::Instance().GetGameProps(PropsManager::MainGameId); }
    int StockOf(int id) {
        auto it = Stock().find(id);
        return it == Stock().end() ? 0 : it->second;
    }
    MergePropItem& Item(int id) {
        MergePropItem* item = page->PropItem(id);
        if (!item) throw std::runtime_error("no booster button " + std::to_string(id));
        return *item;
    }
    // A tap on the booster's button through the real input path.
    void TapProp(int id) {
        TapUi(Item(id).gameObject());
        Frames(2);
    }
    // Presses the booster card's check once the card is up, and waits until it has gone.
    void ConfirmCard() {
        MergePropsScreenMask* mask = MergePropsScreenMask::Instance();
        ASSERT_NE(mask, nullptr) << "no booster card";
        ASSERT_TRUE(MergePropsScreenMask::IsShow());
        ASSERT_TRUE(RunUntil([&] { return mask->m_Content->activeInHierarchy(); }, 60)) << "the card never came up";
        TapUi(mask->m_CheckBtn->gameObject());
        ASSERT_TRUE(RunUntil([&] { return !MergePropsScreenMask::IsShow(); }, 60)) << "the card stayed";
        Frames(2);
    }
    bool CardUp() const { return MergePropsScreenMask::IsShow(); }
    // The guide of a booster's introduction, while it is up.
    GuidePage* Guide() const {
        GuidePage* g = GuidePage::Instance();
        return g && g->gameObject().activeInHierarchy() ? g : nullptr;
    }
    // Presses the booster's copy that the guide lifts above the dark, as a player does.
    void PressGuide() {
        GuidePage* guide = Guide();
        ASSERT_NE(guide, nullptr) << "no guide";
        ASSERT_NE(guide->InteractableObj(), nullptr) << "the guide lifts nothing";
        TapUi(*guide->InteractableObj());
        Frames(2);
    }
    std::string Tip() {
        MessageTips* tip = MessageTips::m_currentTips.Get();
        if (!tip || !tip->gameObject().activeInHierarchy() || !tip->m_text) return {};
        return tip->m_text->text();
    }
    std::string CountShown(int id) {
        engine::Text* t = Item(id).m_countText.Get();
        return t && t->gameObject().activeInHierarchy() ? t->text() : std::string();
    }
    void SetUp() override {
        JamPageTest::SetUp();
        NumericManager::Instance().Load();  // the shipped booster table
        // The save store's cache outlives a test; every test starts with no boosters.
        Stock().clear();
    }
    void Listen() {
        m_settle = EventBus::SettleProp.Add([this](bool ok) { settles.push_back(ok); });
        m_activate = EventBus::ActivateProp.Add([this](int id, bool on, bool) { activations.emplace_back(id, on); });
    }
    void TearDown() override {
        EventBus::SettleProp.Remove(m_settle);
        EventBus::ActivateProp.Remove(m_activate);
        JamPageTest::TearDown();
    }

    std::vector<bool> settles;
    std::vector<std::pair<int, bool>> activations;

private:
    int m_settle = 0, m_activate = 0;
};

// Below its level a booster is a padlock with "Lv.N" that cannot be tapped; from its level on it shows
// the stock. The level that introduces it gives 3 once, kept in the "Free" + name preference:
// replaying that level gives nothing more.
TEST_F(JamPageBoosterTest, TheUnlockLevelGrantsThreeOnceAndReplayingGrantsNothing) {
    WriteLevel(EasyWin());
    struct Expect {
        int id;
        bool locked;
        int stock;
    };
    struct Case {
        const char* what;
        int level;
        int introduced;  // the booster the guide introduces with the level, 0 for none
        std::vector<Expect> bar;
    };
    const Case cases[] = {
        {"level 6, first time", 6, kScissors, {{kCell, false, 0}, {kScissors, false, 3}, {kDouble, true, 0}}},
        {"level 6 again", 6, kScissors, {{kCell, false, 0}, {kScissors, false, 3}, {kDouble, true, 0}}},
        {"level 7", 7, 0, {{kCell, false, 0}, {kScissors, false, 3}, {kDouble, true, 0}}},
        {"level 9, first time", 9, kDouble, {{kCell, false, 0}, {kScissors, false, 3}, {kDouble, false, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        Build(c.level);
        EXPECT_EQ(page->IntroducedProp(), c.introduced);
        EXPECT_EQ(Guide() != nullptr, c.introduced != 0);
        if (c.introduced != 0) {
            // Armed through the guide, then taken back with a tap on its glowing button: the
            // introduction spends nothing.
            PressGuide();
            EXPECT_TRUE(CardUp());
            EXPECT_EQ(page->m_currentPropId, c.introduced);
            TapProp(c.introduced);
            Seconds(0.5f);
            EXPECT_FALSE(CardUp());
            EXPECT_EQ(page->m_currentPropId, 0);
        }
        for (const Expect& e : c.bar) {
            SCOPED_TRACE(e.id);
            MergePropItem& item = Item(e.id);
            EXPECT_EQ(item.IsLocked(), e.locked);
            EXPECT_EQ(item.CanTouch(), !e.locked);
            EXPECT_EQ(item.m_lockObj->activeSelf(), e.locked);
            EXPECT_EQ(item.m_levelText->gameObject().activeSelf(), e.locked);
            if (e.locked) {
                EXPECT_EQ(item.m_levelText->text(), LocManager::t(enLanguage::KEY_LV) + "9");
                EXPECT_FALSE(Stock().contains(e.id)) << "a locked booster has no stock entry yet";
                continue;
            }
            EXPECT_EQ(StockOf(e.id), e.stock);
            EXPECT_EQ(item.Count(), e.stock);
            EXPECT_TRUE(Stock().contains(e.id));
        }
    }
    EXPECT_EQ(PrefStore::Instance().GetInt("FreeJIANDAO"), 1);
    // Stored, not only in memory.
    ASSERT_TRUE(DataManager::Instance().FlushAll());
    DataManager reread(DataManager::Instance().DataFolder());
    EXPECT_EQ(reread.GetGameProps(PropsManager::MainGameId)[kScissors], 3);
}

// On the level that introduces it the first use costs nothing: the scissors cut a ring the transporter
// wants, the stock stays at 3, and the button leaves its free mode.
TEST_F(JamPageBoosterTest, TheFirstUseOnTheUnlockLevelIsFree) {
    WriteLevel(EasyWin());
    Listen();
    Build(6);
    ASSERT_TRUE(Item(kScissors).IsFree());
    ASSERT_EQ(Rings(), 3);
    // The level introduces the scissors: the guide's press arms them for free, their card up.
    EXPECT_EQ(page->m_currentPropId, 0) << "armed before the guide was pressed";
    PressGuide();
    ASSERT_EQ(page->m_currentPropId, kScissors);
    EXPECT_TRUE(settles.empty()) << "nothing is cut before the card is confirmed";
    ConfirmCard();
    EXPECT_EQ(settles, std::vector<bool>{true});
    Settle();
    EXPECT_EQ(Rings(), 2) << "one ring was cut";
    EXPECT_EQ(StockOf(kScissors), 3);
    EXPECT_FALSE(Item(kScissors).IsFree());
    EXPECT_EQ(CountShown(kScissors), "3");
    EXPECT_EQ(page->m_currentPropId, 0) << "spent boosters disarm";

    // The next use is paid for.
    TapProp(kScissors);
    ConfirmCard();
    Settle();
    EXPECT_EQ(StockOf(kScissors), 2);
    EXPECT_EQ(CountShown(kScissors), "2");
}

// Scissors on a board without the colour the transporter waits for cut nothing and settle nothing: the
// booster stays armed (the others cannot be tapped meanwhile) until the player taps it again, which
// disarms it, gives the others back and costs nothing.
TEST_F(JamPageBoosterTest, ScissorsWithoutTheWantedColourStayArmedUntilTappedAgain) {
    WriteLevel(Rows({0, 0, 0}, {{1, 1, 1}}));
    Listen();
    Stock()[kCell] = 2;
    Stock()[kScissors] = 2;
    Build(7);
    TapProp(kScissors);
    ConfirmCard();
    EXPECT_TRUE(settles.empty());
    EXPECT_EQ(Rings(), 3);
    EXPECT_EQ(page->m_currentPropId, kScissors);
    EXPECT_TRUE(Item(kScissors).IsHighlighted());
    EXPECT_TRUE(Item(kScissors).m_lightObj->activeSelf());
    EXPECT_FALSE(Item(kCell).CanTouch());

    TapProp(kScissors);
    EXPECT_EQ(page->m_currentPropId, 0);
    EXPECT_FALSE(Item(kScissors).IsHighlighted());
    EXPECT_TRUE(Item(kCell).CanTouch());
    EXPECT_FALSE(Item(kDouble).CanTouch()) << "a locked booster stays untouchable";
    EXPECT_TRUE(settles.empty());
    const std::vector<std::pair<int, bool>> raised{{kScissors, true}, {kScissors, false}};
    EXPECT_EQ(activations, raised);
    EXPECT_EQ(StockOf(kScissors), 2);

    // Armed again with nothing to cut, then the level ends: the glow, which draws above every
    // dialog, goes with it.
    TapProp(kScissors);
    ConfirmCard();
    ASSERT_TRUE(Item(kScissors).IsHighlighted());
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
    EXPECT_FALSE(Item(kScissors).IsHighlighted());
    EXPECT_EQ(page->m_currentPropId, 0);
    EXPECT_EQ(StockOf(kScissors), 2);
}

// A booster tap counts only while the level plays and no board animation holds the input: otherwise
// nothing arms and no purchase opens.
TEST_F(JamPageBoosterTest, ATapOutsidePlayOrWhileTheBoardHoldsTheInputIsIgnored) {
    struct Case {
        const char* what;
        bool inputStop;
        GameState state;
    };
    const Case cases[] = {
        {"input held", true, GameState::PLAYING},
        {"level won", false, GameState::WIN},
        {"level lost", false, GameState::LOSE},
    };
    WriteLevel(Rows({0, 0, 0}, {{1, 1, 1}}));
    Listen();
    Stock()[kScissors] = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        activations.clear();
        Build(7);
        CameraHandler::InputStop = c.inputStop;
        page->SetState(c.state);
        page->On_ClickProp(kScissors, false);
        page->On_ClickProp(kCell, false);  // none in stock: would offer a purchase
        Frames(10);
        EXPECT_TRUE(activations.empty());
        EXPECT_EQ(page->m_currentPropId, 0);
        EXPECT_EQ(FindObjectOfType<BuyPropsDialog>(), nullptr);
        CameraHandler::InputStop = false;
    }
}

// A locked button's "Lv.N" follows a language change.
TEST_F(JamPageBoosterTest, TheLockedLevelTextFollowsALanguageChange) {
    WriteLevel(EasyWin());
    Build(4);
    LocManager& loc = LocManager::Instance();
    const int before = loc.GetLanguage();
    constexpr int kFrench = 4;
    loc.SetLanguage(kFrench);
    loc.LanguageConfigChange(before, kFrench);
    EXPECT_EQ(Item(kScissors).m_levelText->text(), "Niv.6");
    EXPECT_EQ(Item(kDouble).m_levelText->text(), "Niv.9");
}

// The extra box and the second transporter take once a level: the second try is refused with its tip,
// disarms and costs nothing.
TEST_F(JamPageBoosterTest, TheSecondCellAndTheSecondDoubleInALevelAreRefusedWithTheirTips) {
    struct Case {
        int id;
        enLanguage tip;
    };
    const Case cases[] = {{kCell, enLanguage::KEY_DRAW_REDLINE}, {kDouble, enLanguage::KEY_NEWSTONE_HIGHLIGHT}};
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        settles.clear();
        Stock()[c.id] = 2;
        Build(11);
        TapProp(c.id);
        EXPECT_TRUE(settles.empty()) << "the card asks first";
        ConfirmCard();
        EXPECT_EQ(settles, std::vector<bool>{true});
        EXPECT_EQ(StockOf(c.id), 1);
        EXPECT_EQ(Tip(), "");
        if (c.id == kCell) { EXPECT_FALSE(scene.area->IsCanAddNewBox()); }
        else EXPECT_TRUE(JamCollectArea::IsDoubleTransporter());
        Frames(60);

        TapProp(c.id);
        EXPECT_FALSE(CardUp()) << "a refused booster shows no card";
        EXPECT_EQ(settles, (std::vector<bool>{true, false}));
        EXPECT_EQ(StockOf(c.id), 1);
        EXPECT_EQ(CountShown(c.id), "1");
        EXPECT_EQ(Tip(), LocManager::t(c.tip));
        EXPECT_EQ(page->m_currentPropId, 0);
    }
}

// The second transporter cannot open while the collect area is busy (a full transporter leaving and
// the next coming in): confirmed then, it is refused, disarmed and not spent, so the player can try
// again a moment later.
TEST_F(JamPageBoosterTest, TheSecondTransporterIsRefusedWhileTheCollectAreaIsBusy) {
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Listen();
    Stock()[kDouble] = 1;
    Build(11);
    PullRing(0);
    PullRing(1);
    ASSERT_TRUE(RunUntil([&] { return !scene.area->IsBusy(); }, 600));
    // The third ring fills the transporter; while it leaves, arm the booster.
    PointControlScript* pin = nullptr;
    for (PointControlScript* p : scene.stage->GetPointControlList()) {
        if (p->mPointIndex == 4) pin = p;
    }
    ASSERT_NE(pin, nullptr);
    const Vector3 at = scene.boardCamera->WorldToScreenPoint(pin->transform().position());
    TapScreen({at.x, at.y});
    ASSERT_TRUE(RunUntil([&] { return scene.area->IsBusy(); }, 300)) << "the ring never reached the area";
    ASSERT_TRUE(RunUntil([&] { return scene.area->IsBusy(); }, 300)) << "the ring never reached the area";
    CameraHandler::InputStop = false;  // the board's hold on taps is not what this checks
    page->On_ClickProp(kDouble, false);
    // Confirmed as fast as a player can: the card's fade still ends while the ring is on its way.
    ASSERT_TRUE(CardUp());
    MergePropsScreenMask::Instance()->On_ClickCheck();
    ASSERT_TRUE(RunUntil([&] { return !CardUp(); }, 60));
    ASSERT_TRUE(scene.area->IsBusy()) << "the ring arrived before the answer; this checks nothing";
    EXPECT_EQ(settles, std::vector<bool>{false});
    EXPECT_FALSE(JamCollectArea::IsDoubleTransporter());
    EXPECT_EQ(StockOf(kDouble), 1);
    EXPECT_EQ(page->m_currentPropId, 0);
    EXPECT_EQ(Tip(), "") << "the 'already open' tip would be wrong here";

    Settle();
    ASSERT_TRUE(RunUntil([&] { return !scene.area->IsBusy(); }, 600));
    TapProp(kDouble);
    ConfirmCard();
    EXPECT_EQ(settles, (std::vector<bool>{false, true}));
    EXPECT_TRUE(JamCollectArea::IsDoubleTransporter());
    EXPECT_EQ(StockOf(kDouble), 0);
}

// A spend (or any n <= 0) shows at once and never goes below 0; a win of n flies n icons to the
// button first and shows the new count when the last has landed. The stock is right at once.
TEST_F(JamPageBoosterTest, GetPropShowsASpendAtOnceAndAWinAfterTheFlights) {
    struct Case {
        const char* what;
        int n;
        int stock;       // right after the event
        bool flies;
    };
    const Case cases[] = {
        {"spend one", -1, 1, false},
        {"spend more than there is", -5, 0, false},
        {"nothing", 0, 2, false},
        {"win three", 3, 5, true},
    };
    WriteLevel(EasyWin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        Stock()[kCell] = 2;
        Build(7);
        ASSERT_EQ(CountShown(kCell), "2");
        EventBus::GetProp.Invoke(kCell, c.n);
        EXPECT_EQ(StockOf(kCell), c.stock);
        EXPECT_EQ(page->IsFlyingProps(), c.flies);
        if (c.flies) {
            EXPECT_EQ(CountShown(kCell), "2") << "the count waits for the icons";
            ASSERT_TRUE(RunUntil([&] { return !page->IsFlyingProps(); }, 300));
        }
        EXPECT_EQ(Item(kCell).Count(), c.stock);
        EXPECT_EQ(CountShown(kCell), c.stock == 0 ? "" : std::to_string(c.stock)) << "0 shows the plus badge alone";
    }
}

// Tapping a booster with none left offers a pack for coins. Too few coins: the no-coin tip, and coins,
// stock and the dialog stay as they were. Enough: the price is paid and the pack comes to the button.
TEST_F(JamPageBoosterTest, BuyingABoosterPaysTheTablePriceAndTooFewCoinsChangeNothing) {
    struct Case {
        const char* what;
        int coins;
        int coinsAfter, stockAfter;
        bool dialogStays;
    };
    // The shipped table sells the scissors in threes for 150 coins.
    const Case cases[] = {
        {"too few coins", 149, 149, 0, true},
        {"just enough", 150, 0, 3, false},
    };
    WriteLevel(EasyWin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        MessageTips::m_currentTips = {};
        Stock()[kScissors] = 0;
        Profile().coins = c.coins;
        Build(7);
        TapProp(kScissors);
        Frames(30);
        auto* dlg = FindObjectOfType<BuyPropsDialog>();
        ASSERT_NE(dlg, nullptr) << "no purchase dialog";
        Ref<BuyPropsDialog> open(*dlg);
        EXPECT_EQ(page->m_currentPropId, 0) << "nothing is armed without stock";
        EXPECT_EQ(dlg->m_priceText->text(), "150");
        EXPECT_TRUE(dlg->m_countText->gameObject().activeSelf());
        EXPECT_EQ(dlg->m_countText->text(), "x3");

        TapUi(dlg->m_buyButton->gameObject());
        Frames(30);
        EXPECT_EQ(Profile().coins, c.coinsAfter);
        EXPECT_EQ(StockOf(kScissors), c.stockAfter);
        EXPECT_EQ(open && open->gameObject().activeInHierarchy(), c.dialogStays);
        EXPECT_EQ(Tip(), c.dialogStays ? UIText::Get(UIText::KEY_NO_COIN) : std::string());
        if (!c.dialogStays) {
            ASSERT_TRUE(RunUntil([&] { return !page->IsFlyingProps(); }, 300));
            EXPECT_EQ(CountShown(kScissors), "3");
        }
    }
}

// The booster card darkens the screen, then shows the booster; it answers once per showing: its check
// confirms (a second press counts for nothing), Hide takes it back, and a callback set after Hide but
// before the fade has ended replaces the earlier one. A tap on the dark part answers nothing.
TEST_F(JamPageBoosterTest, TheBoosterCardAnswersOncePerShowing) {
    enum class Act { Confirm, ConfirmTwice, Hide, HideThenReplace };
    struct Case {
        const char* what;
        Act act;
        std::vector<bool> first, second;  // what each callback heard
    };
    const Case cases[] = {
        {"confirmed", Act::Confirm, {true}, {}},
        {"confirmed twice", Act::ConfirmTwice, {true}, {}},
        {"taken back", Act::Hide, {false}, {}},
        {"taken back, then another answer wanted", Act::HideThenReplace, {}, {false}},
    };
    WriteLevel(EasyWin());
    Build(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<bool> first, second;
        Ref<MergePropsScreenMask> mask(MergePropsScreenMask::Show(kScissors, false));
        ASSERT_TRUE(mask);
        MergePropsScreenMask::OnComplete([&](bool ok) { first.push_back(ok); });
        EXPECT_FALSE(mask->m_Content->activeSelf()) << "the card waits for the dark";
        Seconds(0.5f);
        ASSERT_TRUE(mask->m_Content->activeSelf());
        EXPECT_EQ(mask->m_NameTxt->text(), LocManager::T(enLanguage::KEY_PROP_JIANDAO_NAME));
        EXPECT_EQ(mask->m_DisTxt->text(), LocManager::t(enLanguage::KEY_PROP_JIANDAO_DESC));
        TapScreen({40.f, 40.f});
        Seconds(0.5f);
        EXPECT_TRUE(first.empty()) << "a tap on the dark answered";
        EXPECT_TRUE(MergePropsScreenMask::IsShow());

        switch (c.act) {
            case Act::Confirm: TapUi(mask->m_CheckBtn->gameObject()); break;
            case Act::ConfirmTwice:
                mask->On_ClickCheck();
                mask->On_ClickCheck();
                break;
            case Act::Hide: MergePropsScreenMask::Hide(); break;
            case Act::HideThenReplace:
                MergePropsScreenMask::Hide();
                MergePropsScreenMask::OnComplete([&](bool ok) { second.push_back(ok); });
                break;
        }
        Seconds(0.6f);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        EXPECT_FALSE(MergePropsScreenMask::IsShow());
        EXPECT_FALSE(mask) << "the card closes once it has answered";
    }
}

// The level that unlocks a booster introduces it after the board is built, through the guide: the
// screen dims, the booster's button is lifted above the dark with an arrow shaking just above it and
// "name - what it does" in a bubble. Nothing is armed until the lifted button is pressed; a tap on the
// board or on another booster does nothing. The press arms it for free and the guide fades; its card
// comes up, and confirmed, the booster works and the stock keeps its 3.
TEST_F(JamPageBoosterTest, TheUnlockLevelIntroducesItsBoosterThroughTheGuide) {
    struct Case {
        int level;
        int introduced;
        enLanguage name, desc;
    };
    const Case cases[] = {
        {3, kCell, enLanguage::KEY_PROP_CELL_NAME, enLanguage::KEY_PROP_CELL_DESC},
        {6, kScissors, enLanguage::KEY_PROP_JIANDAO_NAME, enLanguage::KEY_PROP_JIANDAO_DESC},
        {9, kDouble, enLanguage::KEY_PROP_DOUBLEBO_NAME, enLanguage::KEY_PROP_DOUBLEBO_DESC},
    };
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        settles.clear();
        activations.clear();
        Build(c.level);
        ASSERT_EQ(page->IntroducedProp(), c.introduced);
        GuidePage* guide = Guide();
        ASSERT_NE(guide, nullptr);
        EXPECT_FALSE(CardUp()) << "the card waits for the guide's press";
        EXPECT_EQ(page->m_currentPropId, 0);
        EXPECT_FALSE(guide->IsMaskClickable());
        ASSERT_TRUE(RunUntil([&] { return guide->m_maskImg->color().a > GuidePage::MaskAlpha - 0.01f; }, 60)) << "the screen never dims";
        EXPECT_EQ(guide->m_bubbleText->text(), "<b>" + LocManager::t(c.name) + "</b> - " + LocManager::t(c.desc));
        ASSERT_TRUE(guide->IsArrowShowing());

        // The copy covers the button; the arrow stays over the button's middle, above its top
        // edge, and shakes.
        auto* button = dynamic_cast<RectTransform*>(&Item(c.introduced).transform());
        auto* copy = dynamic_cast<RectTransform*>(&guide->InteractableObj()->transform());
        auto* arrow = dynamic_cast<RectTransform*>(&guide->m_arrowObj->transform());
        ASSERT_TRUE(button && copy && arrow);
        const ScreenRect b = button->GetScreenRect();
        EXPECT_NEAR(copy->GetScreenRect().x, b.x, 2.f);
        EXPECT_NEAR(copy->GetScreenRect().y, b.y, 2.f);
        float low = 1e9f, high = -1e9f;
        for (int i = 0; i < 60; ++i) {
            engine.Tick(kDt);
            const ScreenRect a = arrow->GetScreenRect();
            EXPECT_NEAR(a.x + a.width * 0.5f, b.x + b.width * 0.5f, 2.f);
            EXPECT_GT(a.y, b.y + b.height) << "the arrow covers its button";
            low = std::min(low, a.y);
            high = std::max(high, a.y);
        }
        EXPECT_GT(high - low, 5.f) << "the arrow does not shake";

        // Taps anywhere else do nothing: on a pin, on another booster's button, on the dark.
        for (PointControlScript* pin : scene.stage->GetPointControlList()) {
            const Vector3 at = scene.boardCamera->WorldToScreenPoint(pin->transform().position());
            TapScreen({at.x, at.y});
            break;
        }
        for (int other : {kCell, kScissors, kDouble}) {
            if (other != c.introduced) TapProp(other);
        }
        Frames(30);
        EXPECT_EQ(Rings(), 6) << "a pin under the guide was pulled";
        EXPECT_TRUE(activations.empty()) << "a booster under the guide was armed";
        EXPECT_EQ(FindObjectOfType<BuyPropsDialog>(), nullptr);
        ASSERT_NE(Guide(), nullptr);

        PressGuide();
        EXPECT_EQ(page->m_currentPropId, c.introduced);
        EXPECT_TRUE(Item(c.introduced).IsHighlighted());
        EXPECT_TRUE(Item(c.introduced).IsFree());
        for (int other : {kCell, kScissors, kDouble}) {
            if (other != c.introduced) {
                EXPECT_FALSE(Item(other).CanTouch()) << other;
            }
        }
        ASSERT_TRUE(CardUp());
        MergePropsScreenMask* mask = MergePropsScreenMask::Instance();
        EXPECT_EQ(mask->m_NameTxt->text(), LocManager::T(c.name));
        ASSERT_TRUE(RunUntil([&] { return Guide() == nullptr; }, 60)) << "the guide stayed";

        ConfirmCard();
        EXPECT_EQ(settles, std::vector<bool>{true});
        Settle();
        EXPECT_EQ(scene.area->IsCanAddNewBox(), c.introduced != kCell);
        EXPECT_EQ(Rings(), c.introduced == kScissors ? 5 : 6);
        EXPECT_EQ(JamCollectArea::IsDoubleTransporter(), c.introduced == kDouble);
        EXPECT_EQ(StockOf(c.introduced), 3) << "the introduction's use is free";
        EXPECT_EQ(page->m_currentPropId, 0);
    }
}

// A level that ends or starts again under the guide takes it away, with nothing armed.
TEST_F(JamPageBoosterTest, TheEditorOpensAnIntroductionLevelWithoutCardOrGuide) {
    // A designer editing level 3 or 8 needs the board clear; a player on the same level gets the
    // introduction.
    WriteLevel(EasyWin());
    for (int level : {3, 8}) {
        for (bool editing : {false, true}) {
            SCOPED_TRACE(std::to_string(level) + (editing ? " editing" : " playing"));
            engine.Clear();
            UIPage::ResetPageStack();
            CameraHandler::ResetStatics();
            JamPage::RequestedLevel = level;
            scene = BuildJamScene(false);
            ASSERT_NE(scene.page, nullptr);
            page = scene.page;
            StageScript* stage = StageScript::Instance();
            ASSERT_NE(stage, nullptr);
            stage->mIsInNewEditing = editing;
            Frames(120);
            const bool introduced = Guide() != nullptr || page->OpenElementInfo() != nullptr;
            EXPECT_EQ(introduced, !editing);
        }
    }
}

TEST_F(JamPageBoosterTest, ALevelEndingUnderTheGuideTakesItAway) {
    WriteLevel(EasyWin());
    Build(3);
    ASSERT_NE(Guide(), nullptr);
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
    EXPECT_EQ(Guide(), nullptr);
    EXPECT_EQ(page->m_currentPropId, 0);
}

// The level that brings a new board element opens its card once the board is built: the element's
// picture, name and introduction; the boosters' levels and the others open none. A tap closes it.
TEST_F(JamPageBoosterTest, TheLevelOfANewElementOpensItsCard) {
    struct Case {
        int level;
        int element;  // -1: none
        enLanguage name, intro;
    };
    const Case cases[] = {
        {8, 2, enLanguage::KEY_ELEMENT_LOCK_NAME, enLanguage::KEY_ELEMENT_LOCK_INTRO},
        {14, 3, enLanguage::KEY_ELEMENT_KEY_NAME, enLanguage::KEY_ELEMENT_KEY_INTRO},
        {20, 0, enLanguage::KEY_ELEMENT_BOX_NAME, enLanguage::KEY_ELEMENT_BOX_INTRO},
        {7, -1, {}, {}},
        {6, -1, {}, {}},
    };
    WriteLevel(EasyWin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine.Clear();
        UIPage::ResetPageStack();
        Build(c.level);
        // The boss banner of level 20 comes first.
        if (c.element >= 0) RunUntil([&] { return page->OpenElementInfo() != nullptr; }, 300);
        EXPECT_EQ(page->IntroducedElement(), c.element);
        ElementInfoPage* info = page->OpenElementInfo();
        if (c.element < 0) {
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(FindObjectOfType<ElementInfoPage>(), nullptr);
            continue;
        }
        ASSERT_NE(info, nullptr);
        Ref<ElementInfoPage> ref(*info);
        EXPECT_EQ(info->m_nameTxt->text(), LocManager::t(c.name));
        EXPECT_EQ(info->m_text->text(), LocManager::t(c.intro));
        EXPECT_NE(info->m_iconImg->sprite().find("element" + std::to_string(c.element)), std::string::npos) << info->m_iconImg->sprite();
        ASSERT_TRUE(RunUntil([&] { return info->IsTouchable(); }, 60));
        TapScreen({100.f, 100.f});
        ASSERT_TRUE(RunUntil([&] { return !ref || !ref->gameObject().activeInHierarchy(); }, 60)) << "the card stayed";
        EXPECT_EQ(page->State(), GameState::PLAYING);
        EXPECT_EQ(Rings(), 3) << "the tap that closed the card pulled a pin";
    }
}

// A booster card goes without effect when the player taps the armed button again (it glows above
// the dark and takes the tap), presses the back key, when other code takes it back, or when the
// level ends under it. Taken
// back, each booster settles as not used (the scissors cut nothing); a level's end answers nothing,
// it only clears the card and the glow.
TEST_F(JamPageBoosterTest, TheCardGoesWithoutEffectWhenTakenBackOrWhenTheLevelEnds) {
    enum class How { TapAgain, BackKey, HiddenElsewhere, LevelWon };
    struct Case {
        const char* what;
        int id;
        How how;
        std::vector<bool> settled;
    };
    const Case cases[] = {
        {"extra box, tapped again", kCell, How::TapAgain, {false}},
        {"scissors, tapped again", kScissors, How::TapAgain, {false}},
        {"second transporter, tapped again", kDouble, How::TapAgain, {false}},
        {"scissors, card taken back by other code", kScissors, How::HiddenElsewhere, {false}},
        {"extra box, back key", kCell, How::BackKey, {false}},
        {"scissors, back key", kScissors, How::BackKey, {false}},
        {"scissors, level won", kScissors, How::LevelWon, {}},
    };
    WriteLevel(Rows({0, 0, 0, 1, 1, 1}, {{0, 0, 0}, {1, 1, 1}}));
    Listen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        CameraHandler::ResetStatics();
        settles.clear();
        Stock()[c.id] = 2;
        Build(11);
        TapProp(c.id);
        ASSERT_TRUE(CardUp());
        Seconds(0.5f);
        switch (c.how) {
            case How::TapAgain: TapProp(c.id); break;
            case How::HiddenElsewhere: MergePropsScreenMask::Hide(); break;
            case How::BackKey:
                GameObject::Create("Boot").AddComponent<UIBackKey>();
                Input::FeedKey(Key::Back, true);
                Frames(1);
                Input::FeedKey(Key::Back, false);
                break;
            case How::LevelWon: EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0); break;
        }
        Seconds(0.6f);
        Settle();
        EXPECT_FALSE(CardUp());
        EXPECT_EQ(settles, c.settled);
        EXPECT_EQ(page->m_currentPropId, 0);
        EXPECT_FALSE(Item(c.id).IsHighlighted());
        EXPECT_EQ(StockOf(c.id), 2);
        EXPECT_EQ(Rings(), 6) << "a ring was cut";
        EXPECT_TRUE(scene.area->IsCanAddNewBox());
        EXPECT_FALSE(JamCollectArea::IsDoubleTransporter());
        EXPECT_EQ(page->OpenWinDialog() != nullptr, c.how == How::LevelWon);
    }
}

// A language changed while the card is up rewrites its name and text.
TEST_F(JamPageBoosterTest, TheCardFollowsALanguageChange) {
    WriteLevel(EasyWin());
    Build(7);
    Ref<MergePropsScreenMask> mask(MergePropsScreenMask::Show(kScissors, false));
    ASSERT_TRUE(mask);
    Seconds(0.5f);
    LocManager& loc = LocManager::Instance();
    const int before = loc.GetLanguage();
    constexpr int kFrench = 4;
    const std::string english = mask->m_DisTxt->text();
    loc.SetLanguage(kFrench);
    loc.LanguageConfigChange(before, kFrench);
    EXPECT_EQ(mask->m_NameTxt->text(), LocManager::T(enLanguage::KEY_PROP_JIANDAO_NAME));
    EXPECT_EQ(mask->m_DisTxt->text(), LocManager::t(enLanguage::KEY_PROP_JIANDAO_DESC));
    EXPECT_NE(mask->m_DisTxt->text(), english);
}

// A pack of one shows no count on the purchase dialog.
TEST_F(JamPageBoosterTest, APackOfOneShowsNoCount) {
    WriteLevel(EasyWin());
    Build(7);
    GameObject* go = UIPage::CreateFromPrefab(UIConst::BuyPropsDialog, true);
    ASSERT_NE(go, nullptr);
    auto* dlg = go->GetComponent<BuyPropsDialog>();
    ASSERT_NE(dlg, nullptr);
    dlg->SetProp(kCell);
    EXPECT_FALSE(dlg->m_countText->gameObject().activeSelf());
    EXPECT_EQ(dlg->m_priceText->text(), "100");
}

}  // namespace

// The card that introduces an element dims the screen; the element it is about stays bright above the
// dimming (the locks on the lock's level, the locks and the keys on the key's), while the others are
// dimmed with the board. When the card closes they draw with the board again, under the page's UI.
class JamPageElementTest : public JamPageBoosterTest {
protected:
    // Locks on pins 1 and 2 (they share the red band), the key on the blue band, a box on pin 4.
    static StageData Elements() {
        StageData level = Rows({0, 1, 2}, {{0, 1, 2}});
        auto onPin = [](int32_t id, int32_t pin) {
            auto e = std::make_shared<ElementData>();
            e->mElementID = id;
            e->mElementData = pin;
            return e;
        };
        // Rows puts ring 0 on pins 0-1 and ring 1 on pins 2-3: lock pins 1 and 2 and join them by a band.
        auto join = std::make_shared<CableData>();
        join->mPins = {1, 2};
        join->mColor = static_cast<EnBottleType>(3);
        join->mPinPutLevel = 1;
        level.cables.push_back(join);
        auto key = std::make_shared<ElementData>();
        key->mElementID = ElementId::Key;
        KeyData data;
        data.mRotationEuler = {-2.8f, 2.3f, StageScript::PinZ};
        key->mElementData = data;
        level.mElements = std::vector<std::shared_ptr<ElementData>>{onPin(ElementId::Lock, 1), onPin(ElementId::Lock, 2),
                                                                    key, onPin(ElementId::Box, 4)};
        level.targetList = TargetList{{0, 1, 2}, {3, 3, 3}};
        return level;
    }
    // The draw commands of the last frame whose picture's path holds `part`.
    std::vector<DrawCommand> Drawn(const std::string& part) const {
        std::vector<DrawCommand> out;
        for (const DrawCommand& c : render->drawList().Commands()) {
            const auto* mesh = std::get_if<MeshCommand>(&c.content);
            if (mesh && mesh->texture.path.find(part) != std::string::npos) out.push_back(c);
        }
        return out;
    }
    // The card's dimming: the mask's flat colour.
    std::optional<DrawCommand> Mask() const {
        for (const DrawCommand& c : render->drawList().Commands()) {
            const auto* mesh = std::get_if<MeshCommand>(&c.content);
            if (!mesh || !mesh->texture.Empty() || mesh->Mesh().vertices.empty()) continue;
            const Color v = mesh->Mesh().vertices[0].color;
            if (std::abs(v.r - 0x1B / 255.f) < 2e-3f && std::abs(v.g - 0x23 / 255.f) < 2e-3f && std::abs(v.b - 0x40 / 255.f) < 2e-3f) {
                return c;
            }
        }
        return std::nullopt;
    }
    RenderSystem* render = nullptr;
};

TEST_F(JamPageElementTest, TheIntroducedElementsDrawAboveTheCardsDimmingUntilItCloses) {
    struct Case {
        int level;
        std::vector<std::string> above, below;  // pictures drawn over the mask, and under it
    };
    const Case cases[] = {
        {8, {"element/lock"}, {"element/key", "element/box"}},
        {14, {"element/lock", "element/key"}, {"element/box"}},
        {20, {}, {"element/lock", "element/key", "element/box"}},
    };
    WriteLevel(Elements());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine.Clear();
        UIPage::ResetPageStack();
        render = &engine.System<RenderSystem>();
        Build(c.level);
        // The boss banner of level 20 comes first; the key is up to size a moment after the board.
        ASSERT_TRUE(RunUntil([&] { return page->OpenElementInfo() && page->OpenElementInfo()->IsTouchable(); }, 400));
        Frames(2);
        const std::optional<DrawCommand> mask = Mask();
        ASSERT_TRUE(mask.has_value()) << "no dimming drawn";
        for (const std::string& picture : c.above) {
            const auto drawn = Drawn(picture);
            ASSERT_FALSE(drawn.empty()) << picture;
            for (const DrawCommand& d : drawn) EXPECT_TRUE(DrawList::DrawsBefore(*mask, d)) << picture << " under the dimming";
        }
        for (const std::string& picture : c.below) {
            const auto drawn = Drawn(picture);
            ASSERT_FALSE(drawn.empty()) << picture;
            for (const DrawCommand& d : drawn) EXPECT_TRUE(DrawList::DrawsBefore(d, *mask)) << picture << " over the dimming";
        }
        // The card never covers what it lifts.
        const ScreenRect card = page->OpenElementInfo()->m_textFrameRt->GetScreenRect();
        for (const std::string& picture : c.above) {
            for (const DrawCommand& d : Drawn(picture)) {
                for (const Vertex& v : std::get<MeshCommand>(d.content).Mesh().vertices) {
                    EXPECT_FALSE(v.position.y > card.y && v.position.y < card.Top()) << picture << " under the card";
                }
            }
        }

        Ref<ElementInfoPage> info(*page->OpenElementInfo());
        TapScreen({100.f, 100.f});
        ASSERT_TRUE(RunUntil([&] { return !info || !info->gameObject().activeInHierarchy(); }, 60)) << "the card stayed";
        Frames(2);
        EXPECT_FALSE(Mask().has_value());
        EXPECT_TRUE(page->RaisedElements().empty());
        const int boardDepth = UISystem::CameraSortKey(*scene.boardCamera);
        for (const char* picture : {"element/lock", "element/key", "element/box"}) {
            for (const DrawCommand& d : Drawn(picture)) {
                EXPECT_EQ(d.key.cameraDepth, boardDepth) << picture << " stays above the board";
                EXPECT_LE(d.key.sortingOrder, 1) << picture;
            }
        }
    }
}
