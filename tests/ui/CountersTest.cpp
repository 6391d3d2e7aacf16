// The asset counters, the lives widget and the counter bar, and the coin and heart receivers, in a
// running engine with the game's own templates: what each counter shows of the profile, the delta it
// holds back until the next profile change, the lives' clock and its "FULL", the unlimited picture, the
// tap on the lives, the pause a heart flight holds, the bar's temporary copy, and the two flights.
#include "UiFrameworkTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/managers/Timer.h"
#include "config/LocManager.h"
#include "ui/CoinCounterEntry.h"
#include "ui/FlyItem.h"
#include "ui/LifeCounterEntry.h"
#include "ui/MessageTips.h"
#include "ui/ProfileAssetCount.h"
#include "ui/ProfileAssetCounters.h"
#include "ui/ProfileLivesCount.h"

#include <cmath>
#include <filesystem>
#include <unistd.h>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class CountersTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        m_root = std::filesystem::temp_directory_path() / ("knotwell_counters_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        m_previousData = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        Timer::ResetForTests();
        Timer::SetNowSource([this] { return m_now; });
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
        ProfileAssetCounters::ResetMain();
        ProfileLivesCount::SetPause(false);
        m_profileChanges = EventBus::ProfileChange.Add([this] { ++profileChanges; });
        PlayerProfile& p = Profile();
        p.coins = 200;
        p.gems = 20;
        p.life = 5;
        p.star = 0;
        p.usedStar = 0;
    }
    void TearDown() override {
        EventBus::ProfileChange.Remove(m_profileChanges);
        ProfileLivesCount::SetRefillOpener({});
        ProfileLivesCount::SetPause(false);
        ProfileAssetCounters::ResetMain();
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
        Timer::ResetForTests();
        DataManager::Instance().SetDataFolder(m_previousData);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    static PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }

    // The game's counter bar under the main canvas.
    ProfileAssetCounters* Bar() {
        GameObject* go = TryInstantiate(UIPage::LoadUIPrefab("ProfileAssetCounters"), &mainCanvas->transform());
        EXPECT_NE(go, nullptr);
        Frame();
        return go ? go->GetComponent<ProfileAssetCounters>() : nullptr;
    }
    static ProfileAssetCount* CounterOf(ProfileAssetCounters& bar, ProfileAssetType type) {
        for (ProfileAssetCount* c : bar.gameObject().GetComponentsInChildren<ProfileAssetCount>(true)) {
            if (c->m_type == type) return c;
        }
        return nullptr;
    }
    template <class T>
    static T* Find(ProfileAssetCounters& bar) {
        return bar.gameObject().GetComponentInChildren<T>(true);
    }
    static std::string Shown(ProfileAssetCount& c) { return c.AnimatedText()->m_text->text(); }

    nrbf::DateTime m_now = nrbf::DateTime::FromParts(2024, 3, 10, 12, 0, 0, nrbf::DateTimeKind::Local);
    int profileChanges = 0;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_previousData;
    int m_profileChanges = 0;
};

nrbf::DateTime Plus(nrbf::DateTime t, int64_t seconds) {
    return nrbf::DateTime::FromTicks(t.Ticks() + seconds * nrbf::DateTime::kTicksPerSecond, t.Kind());
}

// Each type reads its own profile value; the stars still to spend are the stars less those used; a
// type without a shown value keeps the number it has.
TEST_F(CountersTest, EachCounterShowsItsAssetOfTheProfile) {
    PlayerProfile& p = Profile();
    p.coins = 321;
    p.gems = 17;
    p.energy = 44;
    p.star = 30;
    p.usedStar = 12;
    const struct {
        ProfileAssetType type;
        int shown;
    } cases[] = {
        {ProfileAssetType::Coin, 321}, {ProfileAssetType::Gem, 17}, {ProfileAssetType::Energy, 44},
        {ProfileAssetType::UsedStar, 18}, {ProfileAssetType::Level, 7},  // not shown: keeps 7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ProfileAssetCount::AssetName(c.type));
        GameObject& go = GameObject::Create("Counter", &mainCanvas->transform());
        go.SetActive(false);
        go.AddComponent<RectTransform>();
        go.AddComponent<engine::Text>();
        auto& number = go.AddComponent<AnimatedNumber>();
        number.SetValue(7);
        auto& counter = go.AddComponent<ProfileAssetCount>();
        counter.m_type = c.type;
        go.SetActive(true);
        EXPECT_EQ(number.Value(), c.shown);
    }
    EXPECT_EQ(ProfileAssetCount::DeltaName(ProfileAssetType::Coin), "CoinDelta");
    EXPECT_EQ(ProfileAssetCount::DeltaName(ProfileAssetType::UsedStar), "UsedStarDelta");
}

// Coins credited but not yet shown: the counter starts that much lower and stays there until the
// profile changes, then counts up in about a second.
TEST_F(CountersTest, ACounterHoldsTheDeltaBackUntilTheNextProfileChange) {
    Profile().coins = 130;
    PrefStore::Instance().SetInt("CoinDelta", 30);
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ProfileAssetCount* coins = CounterOf(*bar, ProfileAssetType::Coin);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(Shown(*coins), "100");
    Seconds(1.5f);
    EXPECT_EQ(Shown(*coins), "100");  // nothing but a profile change moves it
    EventBus::ProfileChange.Invoke();
    Seconds(0.5f);
    const int halfway = coins->AnimatedText()->Value();
    EXPECT_GT(halfway, 100);
    EXPECT_LT(halfway, 130);
    Seconds(0.6f);
    EXPECT_EQ(Shown(*coins), "130");
}

// The plus icon shows with the shop entry only, and only then does the tap make a sound.
TEST_F(CountersTest, ThePlusIconAndItsClickBelongToTheShopEntry) {
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ProfileAssetCount* coins = CounterOf(*bar, ProfileAssetType::Coin);
    ASSERT_NE(coins, nullptr);
    ASSERT_TRUE(coins->m_plusIcon);
    EXPECT_TRUE(coins->m_plusIcon->activeSelf());
    sounds.clear();
    Tap(CenterOf(*coins->m_plusIcon));
    EXPECT_EQ(sounds, std::vector<std::string>{"ui_click"});

    coins->gameObject().SetActive(false);
    coins->m_shopEntry = false;
    coins->gameObject().SetActive(true);
    EXPECT_FALSE(coins->m_plusIcon->activeSelf());
    sounds.clear();
    coins->On_ClickMe();
    EXPECT_TRUE(sounds.empty());
}

TEST_F(CountersTest, TheClockTextHasHoursOnlyFromAnHourOn) {
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {61, "01:01"}, {3599, "59:59"}, {3600, "01:00:00"}, {7325, "02:02:05"}};
    for (const auto& c : cases) EXPECT_EQ(ProfileLivesCount::ClockText(c.seconds), c.text) << c.seconds;
}

// Full lives say "FULL", fewer show the time to the next life, unlimited lives their own picture and
// no number; a tap on full or unlimited lives says so, on fewer opens the refill at 100 coins.
TEST_F(CountersTest, TheLivesWidgetShowsFullTheClockOrUnlimited) {
    Timer::Save(enTimer::LifeNextRenew, Plus(m_now, 725));
    const struct {
        int life;
        const char* status;
        const char* picture;
        bool number;
        bool tipOnTap;
    } cases[] = {
        {5, "FULL", ProfileLivesCount::LifeSprite, true, true},
        {4, "12:05", ProfileLivesCount::LifeSprite, true, false},
        {-1, "12:05", ProfileLivesCount::UnlimitedSprite, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.life);
        Profile().life = c.life;
        ProfileAssetCounters* bar = Bar();
        ASSERT_NE(bar, nullptr);
        auto* lives = Find<ProfileLivesCount>(*bar);
        ASSERT_NE(lives, nullptr);
        EXPECT_EQ(lives->m_statusText->text(), c.status);
        EXPECT_EQ(lives->m_lifeIcon->sprite(), c.picture);
        EXPECT_EQ(lives->m_lifeText->gameObject().activeSelf(), c.number);
        if (c.number) EXPECT_EQ(lives->m_lifeText->text(), std::to_string(c.life));

        int refills = 0, cost = 0;
        ProfileLivesCount::SetRefillOpener([&](int price) {
            ++refills;
            cost = price;
        });
        MessageTips::m_currentTips.Reset();
        sounds.clear();
        Tap(CenterOf(lives->gameObject()));
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "ui_click");
        EXPECT_EQ(bool(MessageTips::m_currentTips), c.tipOnTap);
        if (c.tipOnTap) EXPECT_EQ(MessageTips::m_currentTips->m_text->text(), LocManager::t(enLanguage::KEY_LIVES_ARE_FULL));
        EXPECT_EQ(refills, c.tipOnTap ? 0 : 1);
        if (!c.tipOnTap) EXPECT_EQ(cost, 100);
        Destroy(bar->gameObject());
        Frame();
    }
}

// The clock's updates show at once; held, the widget keeps what it shows until released, and the
// release shows the profile as it is then.
TEST_F(CountersTest, TheLivesClockUpdatesTheWidgetUnlessItIsHeld) {
    Profile().life = 3;
    Timer::Save(enTimer::LifeNextRenew, Plus(m_now, 90));
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto* lives = Find<ProfileLivesCount>(*bar);
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->m_statusText->text(), "01:30");
    EventBus::LifeUpdate.Invoke(4, 3599);
    EXPECT_EQ(lives->m_lifeText->text(), "4");
    EXPECT_EQ(lives->m_statusText->text(), "59:59");

    ProfileLivesCount::SetPause(true);
    Profile().life = 5;
    EventBus::LifeUpdate.Invoke(5, 0);
    EventBus::ProfileChange.Invoke();
    EXPECT_EQ(lives->m_lifeText->text(), "4");
    ProfileLivesCount::SetPause(false);
    EXPECT_EQ(lives->m_lifeText->text(), "5");
    EXPECT_EQ(lives->m_statusText->text(), "FULL");
}

// The first bar up is the main one; the temporary copy stands where the main bar stood, is never
// main, fades in, and is gone after its 3 s and the fade out.
TEST_F(CountersTest, TheTemporaryBarCopiesTheMainOneAndGoesAfterItsTime) {
    EXPECT_EQ(ProfileAssetCounters::CreateTemp(&mainCanvas->transform()), nullptr);  // no main bar yet
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(ProfileAssetCounters::Main(), bar);
    const Vector3 at = ProfileAssetCounters::MainPos();

    GameObject& page = GameObject::Create("Page", &mainCanvas->transform());
    page.AddComponent<RectTransform>().StretchToParent();
    ProfileAssetCounters* copy = ProfileAssetCounters::CreateTemp(&page.transform());
    ASSERT_NE(copy, nullptr);
    Ref<GameObject> ref(copy->gameObject());
    EXPECT_EQ(ProfileAssetCounters::Main(), bar);
    EXPECT_FALSE(copy->m_main);
    const Vector3 pos = copy->transform().position();
    EXPECT_NEAR(pos.x, at.x, 0.01f);
    EXPECT_NEAR(pos.y, at.y, 0.01f);
    EXPECT_FLOAT_EQ(copy->Group().alpha(), 0.f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(copy->Group().alpha(), 1.f);
    Seconds(2.8f);
    ASSERT_TRUE(ref);
    Seconds(0.8f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ProfileAssetCounters::Main(), bar);
}

// A shower of twelve with a limit of five: "+12" and five coins; the first to land raises the profile
// change, and the callback comes once, after the last.
TEST_F(CountersTest, ACoinShowerShowsTheCountAndFliesAtMostTheLimit) {
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto* entry = Find<CoinCounterEntry>(*bar);
    ASSERT_NE(entry, nullptr);
    entry->m_flyMax = 5;
    int done = 0;
    profileChanges = 0;
    entry->FlyAward(12, Vector3(540.f, 900.f, 0.f), [&] { ++done; });
    ASSERT_TRUE(entry->m_lastText);
    EXPECT_EQ(entry->m_lastText->GetComponentInChildren<engine::Text>()->text(), "+12");
    EXPECT_EQ(entry->m_lastCoins.size(), 5u);
    Frames(5);
    EXPECT_EQ(profileChanges, 0);
    Seconds(1.05f);  // the first coin is in
    EXPECT_EQ(profileChanges, 1);
    EXPECT_FALSE(entry->m_lastCoins[0]);
    EXPECT_EQ(done, 0);
    Seconds(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(profileChanges, 1);
    for (auto& coin : entry->m_lastCoins) EXPECT_FALSE(coin);
    Seconds(1.f);
    EXPECT_FALSE(entry->m_lastText);  // the text is gone too
}

// A coin that goes before its turn is skipped with a warning; the others land and the callback still
// comes. A reward of another item is not this entry's.
TEST_F(CountersTest, ACoinGoneBeforeItsTurnIsSkippedAndOtherItemsAreIgnored) {
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto* entry = Find<CoinCounterEntry>(*bar);
    ASSERT_NE(entry, nullptr);
    int done = 0;
    entry->FlyAward(3, Vector3(540.f, 900.f, 0.f), [&] { ++done; });
    ASSERT_EQ(entry->m_lastCoins.size(), 3u);
    Destroy(*entry->m_lastCoins[2]);
    Seconds(2.f);
    EXPECT_EQ(done, 1);
    bool warned = false;
    for (const auto& line : DebugLog::Logs("CoinCounterEntry")) warned |= line.find("warning") != std::string::npos;
    EXPECT_TRUE(warned);

    entry->m_lastCoins.clear();
    EventBus::FlyAward.Invoke(ItemCount{0, 20}, Vector3(540.f, 900.f, 0.f));  // gems
    EXPECT_TRUE(entry->m_lastCoins.empty());
    EventBus::FlyAward.Invoke(ItemCount{1, 4}, Vector3(540.f, 900.f, 0.f));  // coins
    EXPECT_EQ(entry->m_lastCoins.size(), 4u);
}

// What came in while the entry was away flies in from the middle of the screen when the host asks for
// it; with nothing to show the host hears back at once.
TEST_F(CountersTest, TheDeltaFliesInFromTheMiddleOfTheScreen) {
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto* entry = Find<CoinCounterEntry>(*bar);
    ASSERT_NE(entry, nullptr);
    int done = 0;
    entry->CheckDeltaAnimation([&] { ++done; });  // delta flying is off in the bar
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(entry->m_lastCoins.empty());

    PrefStore::Instance().SetInt("CoinDelta", 7);
    entry->m_enableDeltaFly = true;
    entry->m_deltaName = "CoinDelta";
    entry->gameObject().SetActive(false);
    entry->gameObject().SetActive(true);
    sounds.clear();
    entry->CheckDeltaAnimation([&] { ++done; });
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "show");
    ASSERT_EQ(entry->m_lastCoins.size(), 7u);
    const Vector3 middle = mainCanvas->transform().position();
    const Vector3 at = entry->m_lastCoins[0]->transform().position();
    const float reach = CoinCounterEntry::CoinScatter * mainCanvas->transform().lossyScale().x + 0.01f;
    EXPECT_LE(std::abs(at.x - middle.x), reach);
    EXPECT_LE(std::abs(at.y - middle.y), reach);
    EXPECT_NEAR(middle.x, Screen::width() * 0.5f, 1.f);
    Seconds(2.f);
    EXPECT_EQ(done, 2);
}

// One heart, whatever the count; it lands on the entry, releases the lives widgets and calls back.
TEST_F(CountersTest, AHeartFlightFliesOneHeartAndReleasesTheLives) {
    Profile().life = 2;
    ProfileAssetCounters* bar = Bar();
    ASSERT_NE(bar, nullptr);
    auto* entry = Find<LifeCounterEntry>(*bar);
    auto* lives = Find<ProfileLivesCount>(*bar);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(lives, nullptr);
    ProfileLivesCount::SetPause(true);
    Profile().life = 5;
    EventBus::ProfileChange.Invoke();
    EXPECT_EQ(lives->m_lifeText->text(), "2");
    const size_t flying = FindObjectsOfType<FlyItem>().size();
    int done = 0;
    entry->FlyAward(3, Vector3(540.f, 900.f, 0.f), [&] { ++done; });
    Frame();
    EXPECT_EQ(FindObjectsOfType<FlyItem>().size(), flying + 1);
    Seconds(0.9f);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(ProfileLivesCount::IsPaused());
    Seconds(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ProfileLivesCount::IsPaused());
    EXPECT_EQ(lives->m_lifeText->text(), "5");
}

}  // namespace
