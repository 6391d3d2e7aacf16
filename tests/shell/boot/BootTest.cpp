/*
 * Drives the start-up sequence through an engine that is ticked by hand, from the boot scene over
 * the loading page to the main scene. Progress lives in static members of GlobalStatus, so the
 * fixture resets it before and after a test, along with the data folder, locale source and audio
 * device. The tests typically call Init or load a scene, tick until a condition on that static
 * state holds, and then look at managers, saved files and the active scene. The two
 * LoadingPageMath tests at the end check the page's arithmetic without an engine.
 */
#include "app/Boot.h"
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "config/enLocalization.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RegisterUiComponents.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "services/AnalyticsManager.h"
#include "services/AnalyticsRecorder.h"
#include "shell/boot/GlobalStatus.h"
#include "shell/boot/LoadingPage.h"
#include "services/SocialSdk.h"
#include "shell/managers/Timer.h"
#include "shell/UIConst.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Brisko::GlobalStatus;
using engine::SceneManager;
using engine::Time;

// The order counts, because the test compares the whole list. Without its prefix, the last entry
// is also the text expected in m_initMsg and on the page's status line.
const std::vector<std::string> kMessages = {
    "[AppInit] Loading resources ...",       "[AppInit] Loading numeric data ...",
    "[AppInit] Loading cache & saved data ...", "[AppInit] Preparing analytics ...",
    "[AppInit] Initializing Facebook SDK ...", "[AppInit] Initializing task done",
};

class BootTest : public ::testing::Test {
protected:
    // The members are new for each test, while the singletons and static settings touched here
    // outlive it, so they are put back to a known state. The stores are pointed at the scratch
    // folder before a test can call Init, which keeps saved data of one test out of the next.
    void SetUp() override {
        Brisko::SingletonBase::Quitting = false;
        GlobalStatus::ResetForTests();
        engine::Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        engine::RegisterUiComponents();
        app::RegisterBootScenes();
        PrefStore::Instance().Open(m_data.Path());
        DataManager::Instance().SetDataFolder(m_data.Path());
        LocManager::SetLocaleSource(nullptr);
        engine::Audio::SetDevice(&m_audio);
    }
    // Objects are cleared first, while the stores and the audio device they may use are still
    // attached. The device must be detached here because m_audio dies with the fixture and the
    // pointer would dangle.
    void TearDown() override {
        m_engine.Clear();
        GlobalStatus::ResetForTests();
        LocManager::SetLocaleSource(nullptr);
        engine::Audio::SetDevice(nullptr);
        PrefStore::Instance().Close();
    }

    // Ticks until `done` holds; false when it did not within `maxFrames`.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt = 1.f / 60.f) {
        // The condition is tested before each tick, so one that already holds costs no frame. The
        // test after the loop covers a condition that became true in the last tick.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            m_engine.Tick(dt);
        }
        return done();
    }

    static std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }

    // Members are destroyed in reverse order: the engine goes first, then the audio device, and
    // the folder is removed last.
    shelltest::TempFolder m_data;
    shelltest::RecordingAudioDevice m_audio;
    engine::Engine m_engine;
};

// The AppInit lines with the frame each was written in.
struct ProgressRecord {
    std::vector<std::string> lines;
    std::vector<long long> frames;
    // Declared last, so both lists exist before the first line arrives and the listener goes
    // before they do. It captures this, so a record must stay where it was created. One line adds
    // one entry to each list, which keeps their indexes in step.
    DebugLog::ScopedListener listener{[this](DebugLog::Level, const std::string& module, const std::string& line) {
        if (module != "AppInit") return;
        lines.push_back(line);
        frames.push_back(Time::frameCount());
    }};
};

TEST_F(BootTest, InitCalledTwiceRunsTheSequenceOnceOneStepPerFrame) {
    ProgressRecord progress;
    GlobalStatus* status = GlobalStatus::Instance();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->gameObject().Path(), "/Singleton/Brisko.GlobalStatus");
    status->Init();
    // This call comes while the sequence is under way. The third one below comes after it has
    // finished.
    status->Init();
    EXPECT_TRUE(GlobalStatus::m_initing);
    ASSERT_TRUE(RunUntil([] { return GlobalStatus::Inited(); }, 30));
    m_engine.Tick(1.f / 60.f);
    status->Init();
    // A condition that is never true ticks exactly ten frames, enough for a repeated run to show
    // up as extra lines.
    RunUntil([] { return false; }, 10);

    EXPECT_EQ(progress.lines, kMessages);
    ASSERT_EQ(progress.frames.size(), 6u);
    // Six lines give five comparisons, each asking for a gap of exactly one frame. Two steps in
    // one frame or a skipped frame would both fail.
    for (size_t i = 1; i < progress.frames.size(); ++i) EXPECT_EQ(progress.frames[i], progress.frames[i - 1] + 1);
    EXPECT_EQ(GlobalStatus::m_initStep, 6);
    EXPECT_EQ(GlobalStatus::m_initMsg, "Initializing task done");
}

// Runs the sequence once on an empty data folder and then checks the managers one after another.
// The checks before the extra tick see the state right as Inited turns true, which matters for the
// social SDK, as it is still pending at that point.
TEST_F(BootTest, EachStepBringsItsManagersUp) {
    GlobalStatus::Instance()->Init();
    ASSERT_TRUE(RunUntil([] { return GlobalStatus::Inited(); }, 30));
    EXPECT_TRUE(LocManager::AlwaysUpper);
    EXPECT_FALSE(NumericManager::Instance().mGamePropsDict.empty()) << "the shipped item table is loaded";
    EXPECT_FALSE(NumericManager::Instance().mChestPoolDict.empty()) << "the hub's chest table is loaded";
    EXPECT_FALSE(NumericManager::Instance().mWeeklyTaskList.empty()) << "the hub's weekly tasks are loaded";
    EXPECT_TRUE(DataManager::Instance().IsInited());
    EXPECT_TRUE(Timer::IsInited());
    EXPECT_TRUE(Timer::NotNull()) << "the clock runs on the Timer object";
    ASSERT_TRUE(AnalyticsManager::NotNull());
    EXPECT_TRUE(AnalyticsManager::Instance()->IsInited());
    EXPECT_EQ(AnalyticsManager::Instance()->LoggedInTicket(), LocalSettings::TicketId());
    EXPECT_FALSE(LocalSettings::TicketId().empty());

    // A fresh install registers its ticket once and logs in; the next boot only logs in.
    EXPECT_TRUE(LocalSettings::TalkingDataRegistered());
    // The recorder holds its lines in memory, so they have to be flushed before the file can be
    // counted.
    AnalyticsRecorder::FlushAll();
    auto countLines = [this](const std::string& what) {
        std::ifstream in(m_data.Path() / "analytics.jsonl");
        int n = 0;
        // The comparison adds 0 or 1, so a line counts once however often it contains the text. A
        // missing file yields 0.
        for (std::string line; std::getline(in, line);) n += line.find(what) != std::string::npos;
        return n;
    };
    EXPECT_EQ(countLines("\"name\":\"register\""), 1);
    EXPECT_EQ(countLines("\"name\":\"login\""), 1);

    // The social SDK completes on the next frame and takes the activation then.
    EXPECT_FALSE(SocialSdk::IsInitialized());
    m_engine.Tick(1.f / 60.f);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
}

// Covers a name that is absent, one that is empty and one that is set. The first two must be
// replaced by a generated name, the third must stay.
TEST_F(BootTest, ANewPlayerGetsANameSavedAtOnceAndAnExistingNameIsKept) {
    struct Case {
        Text stored;
        std::function<void(const std::string&)> check;
    };
    const std::vector<Case> cases = {
        {std::nullopt, [](const std::string& name) { EXPECT_THAT(name, ::testing::MatchesRegex("City_[0-9a-f]{6}")); }},
        {std::string(), [](const std::string& name) { EXPECT_THAT(name, ::testing::MatchesRegex("City_[0-9a-f]{6}")); }},
        {std::string("Ann"), [](const std::string& name) { EXPECT_EQ(name, "Ann"); }},
    };
    for (const auto& c : cases) {
        // The sequence runs once per reset, so each case needs its own reset, an emptied engine
        // and a folder without a profile file.
        GlobalStatus::ResetForTests();
        m_engine.Clear();
        shelltest::TempFolder data;
        DataManager::Instance().SetDataFolder(data.Path());
        // Set before Init, so the sequence meets this value when it reaches the profile.
        DataManager::Instance().GetProfile().playerName = c.stored;
        GlobalStatus::Instance()->Init();
        // The name is settled by step 4, so the case need not wait for the whole sequence.
        ASSERT_TRUE(RunUntil([] { return GlobalStatus::m_initStep >= 4; }, 30));
        const Text& name = DataManager::Instance().GetProfile().playerName;
        ASSERT_TRUE(name.has_value());
        c.check(*name);
        // The file is expected for an absent or empty name and not for "Ann". The test for absence
        // comes first, so the optional is not read when it holds nothing.
        EXPECT_EQ(std::filesystem::exists(data.Path() / "profile.dat"), !c.stored || c.stored->empty())
            << "only a new name is written, and at once";
    }
}

// The analytics lines held since the boot are on disk once the game goes to the background, and so are
// those held when it quits.
TEST_F(BootTest, HeldAnalyticsLinesAreWrittenWhenTheGameGoesToTheBackgroundAndWhenItQuits) {
    GlobalStatus::Instance()->Init();
    ASSERT_TRUE(RunUntil([] { return GlobalStatus::Inited(); }, 30));
    const std::filesystem::path file = m_data.Path() / "analytics.jsonl";
    // Reads the file anew on each call. A file that does not exist yet gives an empty list, the
    // same as an empty one.
    auto lines = [&file] {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    EXPECT_TRUE(lines().empty()) << "the boot's lines are held";
    app::NotifyGameShown(false);
    // Kept as a baseline, since the boot may write more than the four lines asked for below.
    const size_t bootLines = lines().size();
    EXPECT_GE(bootLines, 4u) << "tracking, init, the level report's init and the login";
    app::NotifyGameShown(true);

    AnalyticsManager::Instance()->OnLevelBegin(1, "t");
    // The level start is held in memory at first, so the count on disk has not moved. Only the
    // quit below brings it out.
    EXPECT_EQ(lines().size(), bootLines);
    app::NotifyQuit();
    const std::vector<std::string> all = lines();
    ASSERT_EQ(all.size(), bootLines + 3) << "the level start's three lines";
    EXPECT_THAT(all.back(), ::testing::HasSubstr("\"name\":\"levelStarted\""));
}

TEST_F(BootTest, TheSocialSdkHidingTheGameStopsTime) {
    GlobalStatus::Instance()->Init();
    // Waits for the SDK and not just for Inited, because the SDK completes a frame later.
    ASSERT_TRUE(RunUntil([] { return SocialSdk::IsInitialized(); }, 30));
    SocialSdk::NotifyGameShown(false);
    // The time scale is read after a tick in both directions, once the engine has had a frame to
    // act on the notice.
    m_engine.Tick(1.f / 60.f);
    EXPECT_EQ(Time::timeScale(), 0.f);
    SocialSdk::NotifyGameShown(true);
    m_engine.Tick(1.f / 60.f);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(BootTest, ABootRunsFromTheBootSceneToTheMainScene) {
    // These ids are static and may still hold values from an earlier test. Starting from zero
    // shows that the 6 and 10 below were set by this boot.
    DataManager::m_mainGameId = 0;
    DataManager::m_mainProgressId = 0;
    SceneManager::LoadScene(std::string(UIConst::BootSceneName));
    m_engine.Tick(1.f / 60.f);
    EXPECT_EQ(ActiveScene(), UIConst::BootSceneName);
    EXPECT_EQ(DataManager::m_mainGameId, 6);
    EXPECT_EQ(DataManager::m_mainProgressId, 10);

    ASSERT_TRUE(RunUntil([] { return engine::FindObjectOfType<LoadingPage>() != nullptr; }, 5));
    EXPECT_EQ(ActiveScene(), UIConst::LoadingSceneName);
    LoadingPage* page = engine::FindObjectOfType<LoadingPage>();
    ASSERT_TRUE(page->m_slider && page->m_percentText && page->m_statusText && page->m_verText && page->m_logoImg)
        << "the template sets every member";
    // A Ref turns false once its object is destroyed, so it can tell at the end whether the
    // manager outlived two scene changes. A raw pointer could not.
    engine::Ref<GlobalStatus> status(GlobalStatus::Instance());

    m_engine.Tick(1.f / 60.f);  // the page starts
    EXPECT_EQ(page->m_verText->text(), "0.4.0.2144");
    EXPECT_EQ(page->m_logoImg->sprite(), page->m_enLogoSprite);
    const float started = Time::time();

    // Every frame on the loading page: the bar only moves forward, by at most the eased share of what
    // is left, and the percent text shows the bar's own value.
    const float share = 0.15625f;
    // The starting value belongs to the page: the bar opens at 0.06 and not at zero.
    float previous = page->m_slider->value();
    EXPECT_FLOAT_EQ(previous, 0.06f);
    EXPECT_EQ(page->m_percentText->text(), "6%");
    std::vector<std::string> statuses;
    // The frame limit ends the loop if the main scene is never reached, and the check after it
    // then fails.
    while (ActiveScene() == UIConst::LoadingSceneName && Time::frameCount() < 2000) {
        m_engine.Tick(1.f / 60.f);
        // The page may be gone together with its scene after this tick, so it must not be read any
        // more.
        if (ActiveScene() != UIConst::LoadingSceneName) break;
        const float value = page->m_slider->value();
        EXPECT_GE(value, previous);
        // The share is the smoothstep of 0.25: 0.25 * 0.25 * (3 - 2 * 0.25) = 0.15625. From 0.06
        // the bar may therefore advance by at most 0.15625 * 0.94 = 0.146875 in one frame. The
        // small term absorbs float rounding.
        EXPECT_LE(value - previous, share * (1.f - previous) + 1e-6f);
        EXPECT_EQ(page->m_percentText->text(), LoadingPage::PercentText(value));
        // Records a status only when it differs from the last one, so the list holds the changes
        // and not one entry per frame.
        if (statuses.empty() || statuses.back() != page->m_statusText->text()) statuses.push_back(page->m_statusText->text());
        previous = value;
    }
    EXPECT_EQ(ActiveScene(), UIConst::MainSceneName);
    EXPECT_GT(previous, 0.99f) << "the bar closes on 1 during the last half second";
    EXPECT_EQ(statuses.back(), "Initializing task done");
    // Once the sequence is done a pass lasts one frame, so the page does not wait out five seconds.
    EXPECT_LT(Time::time() - started, 2.f);
    EXPECT_TRUE(status) << "the manager survives the scene loads";
    EXPECT_TRUE(GlobalStatus::Inited());
}

// Skips the boot scene and the loading page, yet must set the same ids, or progress would be saved
// under another game id.
TEST_F(BootTest, StartingStraightAtALevelSavesUnderTheBootsIds) {
    DataManager::m_mainGameId = 0;
    DataManager::m_mainProgressId = 0;
    app::StartAtLevel(3);
    ASSERT_TRUE(RunUntil([] { return GlobalStatus::Inited(); }, 30));
    EXPECT_EQ(ActiveScene(), UIConst::MainSceneName);
    EXPECT_EQ(GlobalStatus::m_level, 3);
    // The booster stock of this start lands in the file the boot's start reads back.
    DataManager& data = DataManager::Instance();
    // Changes the stock in place and then passes the same table to the save. The id ends up in the
    // file name, so gameprops_6.dat exists only if this start set the game id to 6.
    data.GetGameProps(DataManager::m_mainGameId)[101] = 2;
    data.SaveGameProps(DataManager::m_mainGameId, data.GetGameProps(DataManager::m_mainGameId));
    data.FlushAll();
    EXPECT_TRUE(std::filesystem::exists(m_data.Path() / "gameprops_6.dat"));
    EXPECT_EQ(DataManager::m_mainProgressId, 10);
}

TEST_F(BootTest, TheMainSceneIsLoadedAfterTheFiftyPassesEvenWhileInitialisationRuns) {
    // Hold the save step back, as a slow device would.
    bool released = false;
    // Steps below 4 pass at once, and later ones wait until released is set. The lambda refers to
    // the local flag, so the test can open the gate in mid-run.
    GlobalStatus::SetStepGate([&released](int step) { return step < 4 || released; });
    SceneManager::LoadScene(std::string(UIConst::LoadingSceneName));
    ASSERT_TRUE(RunUntil([] { return engine::FindObjectOfType<LoadingPage>() != nullptr; }, 3, 0.05f));
    LoadingPage* page = engine::FindObjectOfType<LoadingPage>();
    // Lets the page start, so the measured time begins with its own waiting and not with the scene
    // load.
    m_engine.Tick(0.05f);
    const float started = Time::time();

    // 400 frames of 0.05 s allow 20 s, well beyond the expected 5.52 s.
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == UIConst::MainSceneName; }, 400, 0.05f));
    const float waited = Time::time() - started;
    // 0.02 s, 50 passes of 0.1 s while the sequence runs, then 0.5 s with the bar at its end.
    EXPECT_GE(waited, 0.02f + 50 * 0.1f + 0.5f - 0.05f);
    // The expected sum is 0.02 + 5 + 0.5 = 5.52 s. With frames of 0.05 s the result may fall one
    // frame short (5.47 s) or run four frames over (5.72 s).
    EXPECT_LE(waited, 0.02f + 50 * 0.1f + 0.5f + 0.2f);
    (void)page;
    EXPECT_FALSE(GlobalStatus::Inited());
    // Step 3 was the last one the gate let through, so the scene changed without waiting for the
    // rest.
    EXPECT_EQ(GlobalStatus::m_initStep, 3);

    released = true;
    ASSERT_TRUE(RunUntil([] { return GlobalStatus::Inited(); }, 10, 0.05f));
    EXPECT_EQ(ActiveScene(), UIConst::MainSceneName) << "the sequence finished in the main scene";
    EXPECT_EQ(GlobalStatus::m_initStep, 6);
    // The manager sits in the persistent scene, which is why unloading the loading scene did not
    // cut the sequence short.
    EXPECT_EQ(GlobalStatus::Instance()->gameObject().scene(), &SceneManager::PersistentScene());
}

TEST_F(BootTest, TheLogoFollowsTheLanguage) {
    struct Case {
        int stored;                       // LanguageType; 0 follows the device
        std::vector<std::string> device;  // preferred locales
        bool chinese;
    };
    // A stored language wins over the device, and 0 leaves the choice to the device's locales. Of
    // the stored languages tried here only KEY_CN selects the Chinese logo; KEY_ZH_TW gets the
    // English one. No locale at all also gives the English one.
    const std::vector<Case> cases = {
        {0, {}, false},
        {0, {"zh-CN"}, true},
        {0, {"de-DE"}, false},
        {static_cast<int>(enLocalization::KEY_CN), {"en-US"}, true},
        {static_cast<int>(enLocalization::KEY_ZH_TW), {}, false},
        {static_cast<int>(enLocalization::KEY_FR), {"zh-CN"}, false},
    };
    for (const auto& c : cases) {
        // Removes the page of the previous case, so the search below can only find the new one.
        m_engine.Clear();
        LocManager::Instance().SetLanguage(c.stored);
        const std::vector<std::string> device = c.device;
        // The list is captured by value because the source stays installed after this pass of the
        // loop has ended.
        LocManager::SetLocaleSource([device] { return device; });
        SceneManager::LoadScene(std::string(UIConst::LoadingSceneName));
        m_engine.Tick(1.f / 60.f);
        // The first tick carries out the scene load, the second lets the page start and choose its
        // logo.
        m_engine.Tick(1.f / 60.f);
        LoadingPage* page = engine::FindObjectOfType<LoadingPage>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_logoImg->sprite(), c.chinese ? "Sprite/loading/logo_cn" : "Sprite/loading/logo_en")
            << "stored " << c.stored << ", device " << (c.device.empty() ? "none" : c.device[0]);
    }
}

TEST_F(BootTest, TheBackKeyCancelsTheTopPageButNeverTheLoadingPage) {
    m_engine.System<engine::Input>();
    // Press and release each get a frame of their own, so the next call is seen as a new key
    // press.
    auto pressBack = [this] {
        engine::Input::FeedKey(engine::Key::Back, true);
        m_engine.Tick(1.f / 60.f);
        engine::Input::FeedKey(engine::Key::Back, false);
        m_engine.Tick(1.f / 60.f);
    };
    SceneManager::LoadScene(std::string(UIConst::LoadingSceneName));
    m_engine.Tick(1.f / 60.f);
    m_engine.Tick(1.f / 60.f);
    LoadingPage* loading = engine::FindObjectOfType<LoadingPage>();
    ASSERT_NE(loading, nullptr);
    // The loading page is itself on the page stack, so Back does reach it as the top page and has
    // to be ignored there.
    EXPECT_EQ(UIPage::TopPage(), loading);
    EXPECT_EQ(UIPage::m_pageStack.size(), 1u) << "the loading page starts a fresh stack";

    pressBack();
    EXPECT_EQ(UIPage::TopPage(), loading);
    EXPECT_TRUE(loading->gameObject().activeSelf());

    // A page over it is cancelled by the same key.
    auto& over = engine::GameObject::Create("Over").AddComponent<UIPage>();
    int cancelled = 0;
    over.SetCancelCallback([&cancelled] { ++cancelled; });
    // The new page is on top as soon as the component is added, without a tick in between.
    ASSERT_EQ(UIPage::TopPage(), &over);
    pressBack();
    // Exactly one call over the two frames of a key press: neither holding nor releasing the key
    // cancels again.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(UIPage::TopPage(), loading);
}

TEST_F(BootTest, TheFrameworkSoundsObeyTheSoundSwitchOnceTheBootRuns) {
    // Obtaining the manager is all the preparation here; Init is not called and no frame is run.
    ASSERT_NE(GlobalStatus::Instance(), nullptr);
    LocalSettings::SetSoundFx(false);
    UISound::Click();
    UISound::Dismiss();
    EXPECT_TRUE(m_audio.effects.empty());
    LocalSettings::SetSoundFx(true);
    UISound::Dismiss();
    // One entry after three calls shows that the two muted sounds were dropped and not kept for
    // later.
    ASSERT_EQ(m_audio.effects.size(), 1u);
    EXPECT_EQ(m_audio.effects[0].path, "Audio/ui_dismiss");
}

// The result is value + (target - value) * t * t * (3 - 2 * t), with t the speed limited to 0..1.
// From 0.2 to 0.6 at speed 0.5 the share is 0.25 * 2 = 0.5, so the bar covers half of the 0.4 gap
// and lands on 0.4.
TEST(LoadingPageMath, EasingClosesTheSmoothstepShareOfTheGap) {
    struct Case {
        float value, target, speed, expected;
    };
    const std::vector<Case> cases = {
        {0.f, 1.f, 0.25f, 0.15625f},
        {0.5f, 1.f, 0.25f, 0.578125f},
        {0.2f, 0.6f, 0.5f, 0.4f},
        {0.3f, 0.9f, 1.f, 0.9f},
        {0.3f, 0.9f, 2.f, 0.9f},   // the speed is clamped to 1
        {0.3f, 0.9f, -1.f, 0.3f},  // and to 0
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LoadingPage::Ease(c.value, c.target, c.speed), c.expected) << c.value << " " << c.speed;
}

// A half goes to the even neighbour: 12.5 becomes 12, 37.5 becomes 38 and 62.5 becomes 62. The
// fractions 0.125, 0.375 and 0.625 are exact in binary, so these really are halves. 0.994 must
// stay at 99%, short of a full bar.
TEST(LoadingPageMath, PercentRoundsHalvesToEven) {
    const std::vector<std::pair<float, std::string>> cases = {
        {0.f, "0%"}, {0.06f, "6%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"},
        {0.8571428f, "86%"}, {0.994f, "99%"}, {1.f, "100%"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(LoadingPage::PercentText(value), text) << value;
}

}  // namespace
