// The game page as the main scene builds it (BuildJamScene): the real board, collect area, templates
// and texts, driven headless frame by frame, with taps through the real input path. Each test writes
// its own level file 1, which every level plays (a level whose file is missing plays the shipped files
// round again), so a level can be won or lost with a few taps.
#include "config/LocManager.h"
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
#include "puzzle/BoardMaterials.h"
#include "puzzle/CameraHandler.h"
#include "puzzle/LevelFile.h"
#include "puzzle/LineControlScript.h"
#include "puzzle/PointControlScript.h"
#include "puzzle/RegisterPuzzleBoardComponents.h"
#include "puzzle/RegisterPuzzleCollectComponents.h"
#include "puzzle/StageScript.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/ProfileAssetCount.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/MessageBox.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
    ASSERT_TRUE(RunUntil([&] { return dlg->m_nextBtn->interactable(); }, 120)) << "Next never became pressable";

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
        Profile().level = 3;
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
        EXPECT_EQ(Profile().level, 3);
        EXPECT_EQ(Profile().coins, 100);

        Frames(30);
        ASSERT_FALSE(box->Buttons.empty());
        TapUi(*box->Buttons[0]->gameObject().parent());
        ASSERT_EQ(newGames, (std::vector<std::pair<int, int>>{{0, 3}}));
        Seconds(1.f);
        EXPECT_FALSE(box && box->gameObject().activeInHierarchy());
        EXPECT_EQ(page->m_level, 3);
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

}  // namespace

namespace {

// The counting number: its steps, their size, and where it ends, on a label in a running engine.
TEST(AnimatedNumberTest, CountsInEvenStepsEveryTwentiethOfASecondAndEndsExactly) {
    struct Case {
        int from, to;
        float duration;
        std::vector<int> shown;  // every value written after the start, in order
    };
    const Case cases[] = {
        {0, 100, 1.f, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
        {0, 3, 1.f, {1, 2, 3}},
        {100, 40, 0.5f, {94, 88, 82, 76, 70, 64, 58, 52, 46, 40}},
        {7, 7, 1.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        engine::Engine engine;
        RegisterPuzzlePageComponents();
        auto& go = engine::GameObject::Create("Number");
        go.AddComponent<engine::RectTransform>();
        auto& label = go.AddComponent<engine::Text>();
        auto& number = go.AddComponent<AnimatedNumber>();
        number.SetValue(c.from);
        number.Animate(c.to, c.duration);
        std::vector<int> shown;
        std::string last = label.text();
        for (int i = 0; i < 240; ++i) {
            engine.Tick(1.f / 60.f);
            if (label.text() != last) {
                last = label.text();
                shown.push_back(std::stoi(last));
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(number.Value(), c.to);
        EXPECT_FALSE(number.IsCounting());
    }
}

// Hidden, there is nothing to watch: the value is there at once.
TEST(AnimatedNumberTest, AnInactiveNumberShowsTheTargetAtOnce) {
    engine::Engine engine;
    RegisterPuzzlePageComponents();
    auto& parent = engine::GameObject::Create("Hidden");
    auto& go = engine::GameObject::Create("Number", &parent.transform());
    auto& label = go.AddComponent<engine::Text>();
    auto& number = go.AddComponent<AnimatedNumber>();
    parent.SetActive(false);
    number.Animate(0, 250, 1.f);
    EXPECT_EQ(number.Value(), 250);
    EXPECT_EQ(label.text(), "250");
}

}  // namespace
