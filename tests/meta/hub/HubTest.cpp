// The hub from its shipped templates: the slider page and its tab bar, the main page with its level
// path, bars, entries and play button, the shop, life bank and leaderboard pages, and the jam scene's
// way back to the hub after a win. Pressed through the real input path where a player would press.
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/hub/AppMainPage.h"
#include "meta/hub/HubListPage.h"
#include "meta/hub/HubScene.h"
#include "meta/hub/MainSliderPage.h"
#include "meta/hub/ShopPage.h"
#include "meta/hub/UILevelRoundItem.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/board/RegisterPuzzleBoardComponents.h"
#include "puzzle/collect_area/RegisterPuzzleCollectComponents.h"
#include "puzzle/page/DotWinDialog.h"
#include "puzzle/page/JamPage.h"
#include "puzzle/page/JamScene.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "tests/meta/DialogTestSupport.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/GuidePage.h"
#include "ui/MessageTips.h"
#include "ui/UIPage.h"
#include "ui/UISound.h"
#include "ui/UIText.h"
#include "config/enLanguage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr float kDt = 1.f / 60.f;
constexpr const char* kGameScene = "KnotwellJam";

// An entry with a popup waiting: it opens when asked and closes when the test says so.
class HubTestEntry : public ChestEntry {
public:
    static inline std::vector<HubTestEntry*> opened;
    std::function<void()> close;

    void Init() override { m_hasPopup = true; }
    void Popup(std::function<void()> callback) override {
        opened.push_back(this);
        close = std::move(callback);
    }
    const char* TypeName() const override { return "HubTestEntry"; }
};

Template TestEntryTemplate(std::string_view name) {
    return Template::FromJson(
        {{"name", std::string(name)},
         {"rectTransform", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"sizeDelta", {220, 240}}}},
         {"components", {{{"type", "HubTestEntry"}}}}},
        "test/" + std::string(name));
}

class HubTest : public metatest::DialogTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenStores());
        LocManager::Instance().Initlize();
        NumericManager::Instance().Load();
        RegisterPuzzleBoardComponents();
        RegisterPuzzleCollectComponents();
        RegisterMetaComponents();
        REGISTER_COMPONENT(HubTestEntry);
        UIPage::ResetPageStack();
        MessageTips::m_currentTips.Reset();
        UISound::SetPlayer([](std::string_view) {});
        Audio::SetDevice(&m_audio);
        m_mainScene = UIPage::MainScene;
        UIPage::MainScene = std::string(HubSettings::HubSceneName);
        JamPage::RequestedLevel = 0;
        HubTestEntry::opened.clear();
        SceneManager::RegisterScene(std::string(HubSettings::HubSceneName), [this](Scene&) {
            ++hubLoads;
            BuildHubScene();
        });
        SceneManager::RegisterScene(kGameScene, [this](Scene&) { ++gameLoads; });
        engine.System<Input>();
        engine.System<UISystem>().SetTextMeasurer(&m_measurer);
    }

    void TearDown() override {
        engine.Clear();
        UIPage::ResetPageStack();
        UIPage::MainScene = m_mainScene;
        AppMainPage::EntryTemplateSource = {};
        AppMainPage::OpenRefillDialog = {};
        MainSliderPage::PageTemplateSource = {};
        DotWinDialog::ReturnScene.clear();
        Application::CancelQuit();
        UISound::SetPlayer({});
        Audio::SetDevice(nullptr);
        JamPage::RequestedLevel = 0;
        CloseStores();
    }

    // The hub scene as the boot leaves it, its intro played out.
    void LoadHub(bool closePopups = true) {
        SceneManager::LoadScene(std::string(HubSettings::HubSceneName));
        Seconds(1.5f);
        ASSERT_NE(Hub(), nullptr);
        ASSERT_NE(Main(), nullptr);
        // The feature entries' popups (the discovery showcase, today's gift, ...) come first and block
        // the hub until the last closes: close each as a player would, so the tests press the hub itself.
        for (int i = 0; closePopups && i < 20 && Blocking(); ++i) {
            if (UIPage::TopPage()) UIPage::CloseTopPage();
            Seconds(1.5f);
        }
        if (closePopups) { ASSERT_FALSE(Blocking()) << "the entries' popups did not let the hub go"; }
    }
    static MainSliderPage* Hub() { return MainSliderPage::Current(); }
    static AppMainPage* Main() {
        MainSliderPage* hub = Hub();
        return hub ? dynamic_cast<AppMainPage*>(hub->Page(2)) : nullptr;
    }
    static std::vector<UILevelRoundItem*> Rounds() {
        std::vector<UILevelRoundItem*> items;
        Transform* root = Main() ? Main()->m_levelRoot.Get() : nullptr;
        for (int i = 0; root && i < root->childCount(); ++i) {
            if (auto* item = root->GetChild(i)->gameObject().GetComponent<UILevelRoundItem>()) items.push_back(item);
        }
        return items;
    }
    static bool Blocking() {
        GuidePage* guide = GuidePage::Instance();
        return guide && guide->gameObject().activeInHierarchy();
    }
    static Vector2 Anchored(const Ref<RectTransform>& rt) { return rt ? rt->anchoredPosition() : Vector2(NAN, NAN); }

    void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
    template <class Pred>
    bool RunUntil(Pred done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.Tick(kDt);
        }
        return done();
    }
    static std::string TextAt(GameObject& root, std::string_view path) {
        Transform* t = root.transform().Find(path);
        auto* label = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        return label ? label->text() : std::string("<none>");
    }
    PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }

    int hubLoads = 0, gameLoads = 0;

private:
    std::string m_mainScene;
};

// ---- the main page ----

// Every tenth level is a boss: the current stop takes the boss frame and the boss play button shows;
// the stops ahead mark their boss levels. A profile that never played starts at 1. The button plays
// the level it shows.
TEST_F(HubTest, ThePathAndThePlayButtonFollowTheProfilesLevel) {
    const struct {
        int profileLevel, plays;
        bool boss;
        int markedStop;  // the stop ahead that carries the boss mark, or -1
    } cases[] = {{10, 10, true, -1}, {20, 20, true, -1}, {30, 30, true, -1}, {11, 11, false, -1},
                 {0, 1, false, -1},  {-3, 1, false, -1},  {6, 6, false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE("profile level " + std::to_string(c.profileLevel));
        Profile().level = c.profileLevel;
        gameLoads = 0;
        LoadHub();
        AppMainPage* main = Main();
        EXPECT_EQ(main->m_level, c.plays);
        EXPECT_EQ(main->m_bossPlayBtn->gameObject().activeSelf(), c.boss);
        EXPECT_EQ(main->m_playBtn->gameObject().activeSelf(), !c.boss);
        EXPECT_EQ(main->m_bossPlayText->text(), "LEVEL " + std::to_string(c.plays));
        const auto rounds = Rounds();
        ASSERT_EQ(rounds.size(), 5u);
        for (size_t i = 0; i < rounds.size(); ++i) {
            EXPECT_EQ(rounds[i]->Level(), c.plays + static_cast<int>(i));
            EXPECT_EQ(rounds[i]->IsCurrent(), i == 0);
            EXPECT_EQ(rounds[i]->m_bossBtnObj->activeSelf(), i == 0 && c.boss);
            EXPECT_EQ(rounds[i]->m_bossMark->activeSelf(), static_cast<int>(i) == c.markedStop);
        }
        EXPECT_EQ(rounds[0]->m_frame->sprite(), c.boss ? rounds[0]->m_bossSprite : rounds[0]->m_currentSprite);
        EXPECT_EQ(rounds[1]->m_frame->sprite(), rounds[1]->m_secondarySprite);

        Tap(c.boss ? main->m_bossPlayBtn.Get() : main->m_playBtn.Get());
        Frames(1);
        EXPECT_EQ(gameLoads, 1) << "the button starts the jam scene";
        EXPECT_EQ(JamPage::RequestedLevel, c.plays);
    }
}

// Navigate(2, 0, any) plays exactly as the button does, down to the refill dialog when no life is
// left; other pages are shown by the slider, pages out of range change nothing.
TEST_F(HubTest, NavigateToThePlaySectionPlaysLikeThePlayButton) {
    const struct {
        const char* what;
        int page, tab, section, life;
        int loads, refills, selected;
    } cases[] = {
        {"play", 2, 0, 9, 5, 1, 0, 2},
        {"play with no lives", 2, 0, -4, 0, 0, 1, 2},
        {"play with unlimited lives", 2, 0, 0, -1, 1, 0, 2},
        {"the main page's other section", 2, 1, 0, 5, 0, 0, 2},
        {"the shop", 0, 0, 0, 5, 0, 0, 0},
        {"page 5", 5, 0, 0, 5, 0, 0, 2},
        {"a negative page", -1, 0, 0, 5, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Profile().level = 7;
        gameLoads = 0;
        std::vector<int> costs;
        AppMainPage::OpenRefillDialog = [&costs](int cost) { costs.push_back(cost); };
        LoadHub();
        // Set once the lives clock is up, which refills a count it finds without a running timer.
        Profile().life = c.life;
        EventBus::Navigate.Invoke(c.page, c.tab, c.section);
        Frames(1);
        EXPECT_EQ(gameLoads, c.loads);
        EXPECT_EQ(static_cast<int>(costs.size()), c.refills);
        if (!costs.empty()) {
            EXPECT_EQ(costs[0], AppMainPage::RefillCost);
        }
        if (c.loads > 0) {
            EXPECT_EQ(JamPage::RequestedLevel, 7);
            continue;  // the hub is gone
        }
        ASSERT_NE(Hub(), nullptr);
        EXPECT_EQ(Hub()->m_tabBar->SelectedIndex(), c.selected);
        Seconds(0.8f);
        const float expected = static_cast<float>(c.selected) / 4.f;
        EXPECT_NEAR(Hub()->m_pageSlider->horizontalNormalizedPosition(), expected, 0.01f);
    }
}

// The tab already selected raises nothing, so the page is neither refreshed nor moved and nothing is
// blocked; another tab blocks presses while the pages slide, and its page is made on its first visit.
TEST_F(HubTest, TheSelectedTabDoesNothingAnotherShowsItsPage) {
    LoadHub();
    MainSliderPage* hub = Hub();
    UITabControl* bar = hub->m_tabBar.Get();
    ASSERT_NE(bar, nullptr);
    std::vector<int> changes;
    bar->m_OnSelectChanged.Add([&changes](int i) { changes.push_back(i); });
    const float before = hub->m_pageSlider->horizontalNormalizedPosition();
    ASSERT_EQ(hub->State(0), MainSliderPage::PageState::NOT_LOADED);

    Tap(bar->m_items[2].Get());
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(Blocking());
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(hub->m_pageSlider->horizontalNormalizedPosition(), before);

    Tap(bar->m_items[0].Get());
    EXPECT_EQ(changes, std::vector<int>{0});
    EXPECT_TRUE(Blocking()) << "presses wait while the pages slide";
    EXPECT_EQ(hub->State(0), MainSliderPage::PageState::VISIBLE);
    EXPECT_NE(dynamic_cast<ShopPage*>(hub->Page(0)), nullptr);
    Seconds(0.8f);
    EXPECT_NEAR(hub->m_pageSlider->horizontalNormalizedPosition(), 0.f, 0.001f);
    EXPECT_FALSE(Blocking());
}

// A swipe leaves the pages where the finger let go; the page it brings into view is made there and
// then, and the tab bar marks it, so the tab that leads back home works.
TEST_F(HubTest, ASwipeMakesThePageItShowsAndMarksItsTab) {
    LoadHub();
    MainSliderPage* hub = Hub();
    ASSERT_EQ(hub->State(1), MainSliderPage::PageState::NOT_LOADED);
    const float y = static_cast<float>(Screen::height()) * 0.5f;
    Input::FeedPointerDown(0, {150.f, y});
    for (int i = 1; i <= 12; ++i) {
        Input::FeedPointerMove(0, {150.f + 60.f * static_cast<float>(i), y});
        engine.Tick(kDt);
    }
    Frames(20);  // the finger rests: no glide after it lets go
    Input::FeedPointerUp(0, {870.f, y});
    Seconds(1.f);
    const float pos = hub->m_pageSlider->horizontalNormalizedPosition();
    EXPECT_LT(pos, 0.5f - 0.1f) << "the pages moved less than a page";
    const int inView = static_cast<int>(std::lround(pos * 4.f));
    EXPECT_EQ(hub->m_tabBar->SelectedIndex(), inView);
    EXPECT_EQ(hub->State(inView), MainSliderPage::PageState::VISIBLE);

    Tap(hub->m_tabBar->m_items[2].Get());
    Seconds(0.8f);
    EXPECT_NEAR(hub->m_pageSlider->horizontalNormalizedPosition(), 0.5f, 0.001f) << "Home brings the main page back";
    EXPECT_EQ(hub->m_tabBar->SelectedIndex(), 2);
}

// The coin counter's plus is the way to the shop; the play button speaks the language just chosen.
TEST_F(HubTest, TheCoinsPlusOpensTheShopAndThePlayButtonFollowsTheLanguage) {
    LoadHub();
    AppMainPage* main = Main();
    Transform* plus = main->m_countersSlot->Find("ProfileAssetCounters(Clone)/Coins/Plus");
    ASSERT_NE(plus, nullptr);
    Tap(plus->gameObject());
    Seconds(0.8f);
    EXPECT_EQ(Hub()->m_tabBar->SelectedIndex(), 0);
    EXPECT_NE(dynamic_cast<ShopPage*>(Hub()->Page(0)), nullptr);

    const std::string english = main->m_playText->text();
    LocManager& loc = LocManager::Instance();
    const int before = loc.GetLanguage();
    constexpr int kFrench = 4;
    loc.SetLanguage(kFrench);
    loc.LanguageConfigChange(before, kFrench);
    EXPECT_NE(main->m_playText->text(), english);
    EXPECT_EQ(main->m_playText->text(), UIText::ToUpper(LocManager::t(enLanguage::KEY_LEVEL) + "1"));
    loc.SetLanguage(before);
    loc.LanguageConfigChange(kFrench, before);
}

// The build button raises build mode once: the bars and the tab bar slide away, a second press raises
// nothing, and leaving brings everything back to where it was.
TEST_F(HubTest, BuildModeIsRaisedOnceAndItsLeavingBringsTheBarsBack) {
    LoadHub();
    AppMainPage* main = Main();
    MainSliderPage* hub = Hub();
    std::vector<bool> raised;
    const int handle = EventBus::BuildMode.Add([&raised](bool on) { raised.push_back(on); });
    const Vector2 top = Anchored(main->m_topBar), left = Anchored(main->m_topLeftBar);
    const Vector2 bottom = Anchored(main->m_bottomBar), tabs = Anchored(hub->m_bottomBar);

    Tap(main->m_buildBtn.Get());
    Seconds(1.f);
    EXPECT_EQ(raised, std::vector<bool>{true});
    EXPECT_TRUE(main->m_isBuilding);
    EXPECT_NEAR(Anchored(main->m_topBar).y, top.y + main->m_topDelta, 0.5f);
    EXPECT_NEAR(Anchored(main->m_topLeftBar).x, left.x - main->m_sideDelta, 0.5f);
    EXPECT_NEAR(Anchored(main->m_bottomBar).y, bottom.y - main->m_bottomDelta, 0.5f);
    EXPECT_NEAR(Anchored(hub->m_bottomBar).y, MainSliderPage::BottomBarHidden, 0.5f);

    main->On_ClickBuild();
    Frames(2);
    EXPECT_EQ(raised.size(), 1u) << "pressing build while building raises nothing";

    Tap(main->m_buildDoneBtn.Get());
    Seconds(1.5f);
    EventBus::BuildMode.Remove(handle);
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FALSE(main->m_isBuilding);
    for (auto [now, home] : {std::pair{Anchored(main->m_topBar), top}, {Anchored(main->m_topLeftBar), left},
                             {Anchored(main->m_bottomBar), bottom}, {Anchored(hub->m_bottomBar), tabs}}) {
        EXPECT_NEAR(now.x, home.x, 0.5f);
        EXPECT_NEAR(now.y, home.y, 0.5f);
    }
}

// Entries come from their templates into their slots, a missing one leaves its slot empty; the ones
// with a popup open one after another while the hub is blocked, which ends when the last closes.
TEST_F(HubTest, EntryPopupsRunOneAfterAnotherAndTheLastFreesTheHub) {
    AppMainPage::EntryTemplateSource = [](std::string_view name) {
        return name == "LevelChestEntry" || name == "TaskChestEntry" ? TestEntryTemplate(name) : Template();
    };
    LoadHub(false);
    AppMainPage* main = Main();
    ASSERT_EQ(main->m_entries.size(), 2u);
    EXPECT_EQ(main->m_popCount, 2);
    EXPECT_TRUE(main->m_leftEntries->Find("LevelChestEntry")->gameObject().activeSelf());
    EXPECT_FALSE(main->m_leftEntries->Find("StarChestEntry")->gameObject().activeSelf()) << "no template, no slot";

    ASSERT_EQ(HubTestEntry::opened.size(), 1u);
    HubTestEntry* first = HubTestEntry::opened[0];
    EXPECT_EQ(first->gameObject().transform().parent(), main->m_leftEntries->Find("LevelChestEntry"));
    EXPECT_TRUE(Blocking());
    Seconds(0.5f);
    EXPECT_EQ(HubTestEntry::opened.size(), 1u) << "the second waits for the first to close";

    first->close();
    first->close();  // a popup that calls back twice counts once
    Seconds(0.2f);
    ASSERT_EQ(HubTestEntry::opened.size(), 2u);
    EXPECT_TRUE(Blocking()) << "still blocked while the second is open";
    HubTestEntry::opened[1]->close();
    Seconds(0.2f);
    EXPECT_FALSE(Blocking());
    EXPECT_EQ(main->m_taskCount, 0);
    EXPECT_EQ(main->m_popCount, 0);
}

// A page whose template cannot be made stays not loaded and is tried again on the next visit.
TEST_F(HubTest, AMissingPageStaysNotLoadedAndIsTriedAgain) {
    int asks = 0;
    MainSliderPage::PageTemplateSource = [&asks](std::string_view name) {
        if (name == "RankPage" && asks++ == 0) return Template();
        return UIPage::LoadUIPrefab(name);
    };
    LoadHub();
    MainSliderPage* hub = Hub();
    hub->ShowPage(4, true);
    Seconds(0.8f);
    EXPECT_EQ(hub->State(4), MainSliderPage::PageState::NOT_LOADED);
    EXPECT_EQ(hub->Page(4), nullptr);
    hub->ShowPage(4, true);
    Seconds(0.8f);
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(hub->State(4), MainSliderPage::PageState::VISIBLE);
    EXPECT_NE(dynamic_cast<RankPage*>(hub->Page(4)), nullptr);
}

// The back key on the hub ends the game; the hub is not closed into a reload of itself.
TEST_F(HubTest, BackOnTheHubQuits) {
    LoadHub();
    ASSERT_FALSE(Application::QuitRequested());
    UIPage::CloseTopPage();
    Frames(2);
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(hubLoads, 1);
}

// ---- the shop, life bank and leaderboard pages ----

TEST_F(HubTest, TheShopSellsABoosterPackForItsPriceOrSaysCoinsAreShort) {
    const struct {
        int coins;
        int coinsAfter, stockAfter;
        bool tip;
    } cases[] = {{1000, 850, 3, false}, {150, 0, 3, false}, {149, 149, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins));
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
        Profile().coins = c.coins;
        LoadHub();
        EventBus::Navigate.Invoke(0, 0, 0);
        Seconds(0.8f);
        auto* shop = dynamic_cast<ShopPage*>(Hub()->Page(0));
        ASSERT_NE(shop, nullptr);
        Transform* row = shop->m_list->Find("Booster102");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TextAt(row->gameObject(), "Buy/Price"), "150");
        EXPECT_EQ(TextAt(row->gameObject(), "Icon/Pack/Label"), "x3");
        MessageTips::m_currentTips.Reset();
        Tap(row->Find("Buy")->gameObject());
        EXPECT_EQ(Profile().coins, c.coinsAfter);
        EXPECT_EQ(PropsManager::Count(102), c.stockAfter);
        EXPECT_EQ(TextAt(row->gameObject(), "Icon/Stock/Label"), std::to_string(c.stockAfter));
        EXPECT_EQ(TextAt(shop->gameObject(), "Coins/Count"), std::to_string(c.coinsAfter));
        EXPECT_EQ(static_cast<bool>(MessageTips::m_currentTips), c.tip);
    }
}

TEST_F(HubTest, TheLifeBankListsItsRecordsOrShowsItsEmptyView) {
    const struct {
        std::vector<LifeBankRecord> bank;
        std::string total;
    } cases[] = {{{}, "0"}, {{{2, std::string("Mia")}, {1, std::string("Ole")}}, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bank.size());
        auto& bank = DataManager::Instance().GetLifeBankList();
        bank.assign(c.bank.begin(), c.bank.end());
        LoadHub();
        EventBus::Navigate.Invoke(1, 0, 0);
        Seconds(0.8f);
        auto* page = dynamic_cast<LifeBankPage*>(Hub()->Page(1));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->RowCount(), static_cast<int>(c.bank.size()));
        EXPECT_EQ(page->m_emptyObj->activeSelf(), c.bank.empty());
        for (int i = 0; i < page->RowCount(); ++i) {
            EXPECT_EQ(TextAt(*page->Row(i), "Count"), "+" + std::to_string(c.bank[static_cast<size_t>(i)].count));
            EXPECT_EQ(TextAt(*page->Row(i), "Source"), *c.bank[static_cast<size_t>(i)].source);
        }
        EXPECT_EQ(page->m_totalText->text(), c.total);
    }
}

TEST_F(HubTest, TheLeaderboardShowsTheCachedBoardWithTheOwnRowOrItsEmptyView) {
    auto row = [](int rank, const char* name, long long score) {
        RankRecord r;
        r.rank = rank;
        r.name = std::string(name);
        r.score = score;
        return r;
    };
    const struct {
        const char* what;
        bool hasList;
        std::vector<RankRecord> rows;
        int selfRank;
        bool empty, self;
    } cases[] = {
        {"a board and the own row", true, {row(1, "Mira", 900), row(2, "Tobin", 850)}, 12, false, true},
        {"a board without the own row", true, {row(1, "Mira", 900)}, 0, false, false},
        {"the own row alone", true, {}, 12, true, false},
        {"no board in the file", false, {}, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardCache& cache = DataManager::Instance().GetPlayerRankCache();
        cache.Clear();
        if (c.hasList) {
            cache.dataList->list = nrbf::List<RankRecord>(c.rows.begin(), c.rows.end());
        } else {
            cache.dataList.reset();
        }
        cache.selfData->rank = c.selfRank;
        cache.selfData->name = std::string("Me");
        LoadHub();
        EventBus::Navigate.Invoke(4, 0, 0);
        Seconds(0.8f);
        auto* page = dynamic_cast<RankPage*>(Hub()->Page(4));
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->RowCount(), static_cast<int>(c.rows.size()));
        for (int i = 0; i < page->RowCount(); ++i) {
            EXPECT_EQ(TextAt(*page->Row(i), "Name"), *c.rows[static_cast<size_t>(i)].name);
            EXPECT_EQ(TextAt(*page->Row(i), "Badge/Rank"), std::to_string(c.rows[static_cast<size_t>(i)].rank));
        }
        EXPECT_EQ(page->m_emptyObj->activeSelf(), c.empty);
        EXPECT_EQ(page->m_selfObj->activeSelf(), c.self);
        if (c.self) {
            EXPECT_EQ(TextAt(*page->m_selfObj, "Badge/Rank"), "12");
        }
    }
}

// ---- from the jam scene back to the hub ----

// A won level gives one star, however often the win is reported. Played from the hub, the win
// dialog's Next goes back to it; otherwise it starts the next level as before.
TEST_F(HubTest, AWinGivesOneStarAndGoesBackToTheHubWhenPlayedFromIt) {
    const struct {
        const char* what;
        bool fromHub;
    } cases[] = {{"played from the hub", true}, {"played on the main scene", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        hubLoads = 0;
        DotWinDialog::ReturnScene = c.fromHub ? std::string(HubSettings::HubSceneName) : std::string();
        std::vector<int> newGames;
        const int handle = EventBus::NewGame.Add([&newGames](int, int level) { newGames.push_back(level); });
        Profile().level = 3;
        Profile().star = 4;
        JamScene scene = BuildJamScene(false);
        ASSERT_NE(scene.page, nullptr);
        Seconds(1.f);
        EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
        EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
        EXPECT_EQ(Profile().star, 5);
        EXPECT_EQ(Profile().level, 4);

        Ref<DotWinDialog> dialog(scene.page->OpenWinDialog());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(RunUntil([&] { return dialog && dialog->m_nextBtn->interactable(); }));
        Tap(dialog->m_nextBtn.Get());
        ASSERT_TRUE(RunUntil([&] { return hubLoads > 0 || !newGames.empty(); }));
        EventBus::NewGame.Remove(handle);
        EXPECT_EQ(hubLoads, c.fromHub ? 1 : 0);
        EXPECT_EQ(newGames.empty(), c.fromHub);
    }
}

}  // namespace
