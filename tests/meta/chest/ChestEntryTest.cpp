// The hub's chest entries from their shipped templates, with the real texts: when a counter chest is
// claimable, its bar, its popup and its quiet claim, the level chest's dialog and floating text, the
// star chest's crossing, the star total, the building table behind the build chest, and what a won
// level adds.
#include "tests/ui/UiFrameworkTestSupport.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/chest/BuildChestEntry.h"
#include "meta/chest/BuildTable.h"
#include "meta/chest/ChestProgress.h"
#include "meta/chest/LevelChestEntry.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/chest/StarChestDialog.h"
#include "meta/chest/StarChestEntry.h"
#include "meta/chest/StarEntry.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kEnglish = 1;

class ChestEntryTest : public uifw::UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        RegisterMetaComponents();
        m_root = std::filesystem::temp_directory_path() / ("knotwell_chest_entry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        m_previous = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
        LocManager::Instance().Initlize();
        LocManager::Instance().SetLanguage(kEnglish);
        DebugLog::SetEchoToStderr(false);
        m_savedChests = NumericManager::Instance().mChestPoolDict;
        for (int id : {1, 2}) {
            ChestPoolItem row;
            row.mID = id;
            row.mContent = "1#100/101#1";
            row.mCount = "1/1";
            row.mWeight = "1/1";
            row.mSpine = "Animation/ChestWood";
            NumericManager::Instance().mChestPoolDict[id] = row;
        }
        GameObject& hub = GameObject::Create("Hub", &mainCanvas->transform());
        hub.AddComponent<RectTransform>().StretchToParent();
        hub.AddComponent<UIPage>().m_isScenePage = true;
    }
    void TearDown() override {
        NumericManager::Instance().mChestPoolDict = m_savedChests;
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
        DataManager::Instance().SetDataFolder(m_previous);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    static PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }
    static void SetPref(const char* name, int value) { PrefStore::Instance().SetInt(name, value); }
    static int Pref(const char* name) { return PrefStore::Instance().GetInt(name, -1); }

    // The shipped entry template, up in the hub's upper half.
    template <class T>
    T* Entry(const std::string& kind) {
        GameObject* go = TryInstantiate(UIPage::LoadUIPrefab("Entry/" + kind), &mainCanvas->transform());
        EXPECT_NE(go, nullptr) << kind;
        if (!go) return nullptr;
        go->transform().SetLocalPosition(Vector3(-300.f, 600.f, 0.f));
        Frame();
        return go->GetComponent<T>();
    }
    void TapScreen() { Tap({540.f, 300.f}); }
    template <class T>
    static T* Top() {
        return dynamic_cast<T*>(UIPage::TopPage());
    }
    int Played(const std::string& name) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), name)); }

private:
    std::filesystem::path m_root, m_previous;
    std::map<int, ChestPoolItem> m_savedChests;
};

// The level chest counts the level within its ten: a delta larger than that crossed a multiple of
// ten, so the chest is earned. The tip shows only for an earned chest.
TEST_F(ChestEntryTest, TheLevelChestIsClaimableWhenTheDeltaCrossedTen) {
    const struct {
        int level, delta;
        bool claimable;
    } cases[] = {{27, 8, true}, {27, 7, false}, {30, 1, true}, {31, 1, false}, {9, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " delta " + std::to_string(c.delta));
        Profile().level = c.level;
        SetPref(ChestProgress::LevelChestDelta, c.delta);
        LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetCurrentCount(), c.level % 10);
        EXPECT_EQ(entry->CheckPopup(), c.claimable);
        EXPECT_EQ(entry->m_tipObj->activeSelf(), false);  // not shown before the chest is announced
        entry->SetChestClaimable(entry->IsClaimable());
        EXPECT_EQ(entry->m_tipObj->activeSelf(), c.claimable);
        // No popup to give: the delta is forgotten.
        if (!c.claimable) {
            entry->Popup({});
            EXPECT_EQ(Pref(ChestProgress::LevelChestDelta), 0);
        }
        entry->m_chestId = 0;  // nothing to pay out when it goes
        Destroy(entry->gameObject());
        Frame();
    }
}

// The bar is never empty nor full below the full count; at the full count it fills, takes its full
// picture and the chest becomes claimable, at once or after the 0.5 s fill to 0.95.
TEST_F(ChestEntryTest, TheBarStaysBetweenTheEdgesUntilTheFullCount) {
    const struct {
        int count, full;
        float fill;
    } cases[] = {{0, 10, 0.05f}, {5, 10, 0.5f}, {9, 10, 0.86f}, {10, 10, 1.f}, {12, 10, 1.f}, {3, 20, 0.185f}};
    for (const auto& c : cases) EXPECT_NEAR(CounterChestEntry::ProgressFill(c.count, c.full), c.fill, 1e-4f) << c.count;

    Profile().level = 24;
    SetPref(ChestProgress::LevelChestDelta, 0);
    LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
    ASSERT_NE(entry, nullptr);
    Image& bar = *entry->m_progressImg;
    EXPECT_NEAR(bar.fillAmount(), 0.41f, 1e-4f);
    EXPECT_FALSE(entry->ChestClaimable());
    entry->UpdateProgress(10, false);
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.f);
    EXPECT_EQ(bar.sprite(), entry->m_progressFullSprite);
    EXPECT_TRUE(entry->ChestClaimable());
    EXPECT_TRUE(entry->m_tipObj->activeSelf());

    entry->SetChestClaimed(true);
    bool done = false;
    entry->UpdateProgress(10, true, [&] { done = true; });
    EXPECT_EQ(bar.sprite(), entry->m_progressSprite);
    EXPECT_FALSE(done);
    Seconds(0.6f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(bar.fillAmount(), 0.95f, 1e-4f);
    EXPECT_EQ(bar.sprite(), entry->m_progressFullSprite);
    EXPECT_TRUE(entry->ChestClaimable());
    EXPECT_EQ(Played("gem"), 1);
}

// The popup opens the chest page from the entry's chest; claiming it writes 0 to the delta, marks the
// chest claimed, and the hub hears back a second after the page has gone.
TEST_F(ChestEntryTest, APopupClaimClearsTheDelta) {
    Profile().level = 27;
    SetPref(ChestProgress::LevelChestDelta, 8);
    LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
    ASSERT_NE(entry, nullptr);
    const int coins = Profile().coins;
    ASSERT_TRUE(entry->CheckPopup());
    int back = 0;
    entry->Popup([&] { ++back; });
    OpenChestPage* page = Top<OpenChestPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_NEAR(page->ChestObject()->transform().localScale().x, 0.5f, 1e-3f);  // as big as on the entry
    Seconds(2.5f);
    TapScreen();
    EXPECT_EQ(Pref(ChestProgress::LevelChestDelta), 0);
    EXPECT_EQ(entry->m_deltaCount, 0);
    EXPECT_TRUE(entry->ChestClaimed());
    EXPECT_TRUE(entry->m_claimedObj->activeSelf());
    EXPECT_EQ(Profile().coins, coins + 100);
    Seconds(2.f);
    TapScreen();
    Seconds(0.5f);
    EXPECT_EQ(back, 0);
    Seconds(1.f);
    EXPECT_EQ(back, 1);
    // Gone now: nothing more to pay out.
    Destroy(entry->gameObject());
    Frame();
    EXPECT_EQ(Profile().coins, coins + 100);
}

// An entry that goes while its chest is earned pays the chest out quietly; one that goes without an
// earned chest pays nothing. Both forget the delta.
TEST_F(ChestEntryTest, DestroyingAClaimableEntryCreditsQuietly) {
    for (int delta : {8, 3}) {
        SCOPED_TRACE("delta " + std::to_string(delta));
        Profile().level = 27;
        SetPref(ChestProgress::LevelChestDelta, delta);
        const int coins = Profile().coins;
        const int boosters = PropsManager::Count(101);
        LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
        ASSERT_NE(entry, nullptr);
        Destroy(entry->gameObject());
        Frame();
        const int paid = delta == 8 ? 1 : 0;
        EXPECT_EQ(Profile().coins, coins + 100 * paid);
        EXPECT_EQ(PropsManager::Count(101), boosters + paid);
        EXPECT_EQ(Pref(ChestProgress::LevelChestDelta), 0);
        EXPECT_EQ(Top<OpenChestPage>(), nullptr);
    }
}

// A tap on the entry names the level that opens the next chest: the next multiple of ten above.
TEST_F(ChestEntryTest, TheLevelChestDialogNamesTheNextTen) {
    EXPECT_EQ(LevelChestEntry::NextChestLevel(30), 40);
    EXPECT_EQ(LevelChestEntry::NextChestLevel(29), 30);
    EXPECT_EQ(LevelChestEntry::NextChestLevel(1), 10);
    Profile().level = 30;
    SetPref(ChestProgress::LevelChestDelta, 0);
    LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
    ASSERT_NE(entry, nullptr);
    Tap(CenterOf(entry->gameObject()));
    Seconds(0.4f);
    MessageBox* box = Top<MessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->gameObject().name().rfind("LevelChestDialog", 0), 0u);
    EXPECT_EQ(box->m_text->text(), "Reach level 40 to open the next chest!");
    Transform* title = box->transform().Find("Dialog/TitleBar/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->gameObject().GetComponent<engine::Text>()->text(), "LEVEL CHEST");
    EXPECT_EQ(Played("ui_click"), 1);
}

// The level flight: "Level +1" slides in beside the entry, lands on it and fills the bar; a landing
// that completes the ten fills the bar and earns the chest. It comes from the left, or from the right
// for an entry too near the left edge for it.
TEST_F(ChestEntryTest, TheLevelTextFlightFillsTheBar) {
    const struct {
        int level;
        float x;
        bool fromLeft;
    } cases[] = {{24, 300.f, true}, {30, 300.f, true}, {24, -400.f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.x));
        sounds.clear();
        Profile().level = c.level;
        SetPref(ChestProgress::LevelChestDelta, 1);
        LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
        ASSERT_NE(entry, nullptr);
        entry->transform().SetLocalPosition(Vector3(c.x, 600.f, 0.f));
        bool done = false;
        entry->CheckDeltaAnimation([&] { done = true; });
        ASSERT_NE(entry->m_lastText.Get(), nullptr);
        EXPECT_EQ(entry->m_lastText->GetComponent<engine::Text>()->text(), "Level +1");
        EXPECT_EQ(entry->m_lastText->transform().position().x < entry->transform().position().x, c.fromLeft);
        Seconds(1.6f);
        EXPECT_EQ(entry->m_lastText.Get(), nullptr);
        EXPECT_EQ(Played("ui_starHit"), 1);
        Seconds(0.6f);
        EXPECT_TRUE(done);
        EXPECT_NEAR(entry->m_progressImg->fillAmount(), c.level == 30 ? 0.95f : CounterChestEntry::ProgressFill(4, 10), 1e-4f);
        EXPECT_EQ(entry->ChestClaimable(), c.level == 30);
        entry->m_chestId = 0;
        Destroy(entry->gameObject());
        Frame();
    }
}

// Stars that cross the star chest's full count fill its bar to the end on the first arrival (and earn
// the chest); stars within the cycle fill it to the current count.
TEST_F(ChestEntryTest, StarsThatCrossAChestFillTheBar) {
    const struct {
        int total, flown;
        bool crossed;
    } cases[] = {{21, 3, true}, {15, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("total " + std::to_string(c.total));
        Profile().star = c.total;
        SetPref(ChestProgress::StarChestDelta, c.flown);
        StarChestEntry* entry = Entry<StarChestEntry>("StarChestEntry");
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->GetFullCount(), 20);
        EXPECT_NEAR(entry->m_progressImg->fillAmount(), CounterChestEntry::ProgressFill((c.total - c.flown + 20) % 20, 20), 1e-4f);
        bool done = false;
        entry->FlyAward(c.flown, Vector3(0.f), [&] { done = true; });
        Seconds(2.f);
        EXPECT_TRUE(done);
        EXPECT_EQ(Played("ui_starHit"), c.flown);
        EXPECT_NEAR(entry->m_progressImg->fillAmount(), c.crossed ? 0.95f : CounterChestEntry::ProgressFill(c.total % 20, 20), 1e-4f);
        EXPECT_EQ(entry->ChestClaimable(), c.crossed);
        sounds.clear();
        entry->m_chestId = 0;
        Destroy(entry->gameObject());
        Frame();
    }
}

// The star chest's dialog: "current / full", and a bar that grows to that share of its width.
TEST_F(ChestEntryTest, TheStarChestDialogShowsTheShare) {
    StarChestDialog* dialog = StarChestDialog::Open(5, 20);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_progressText->text(), "5 / 20");
    EXPECT_FLOAT_EQ(dialog->m_progressBar->sizeDelta().x, 0.f);
    Seconds(0.5f);
    EXPECT_NEAR(dialog->m_progressBar->sizeDelta().x, dialog->m_barWidth * 0.25f, 0.5f);
    EXPECT_NEAR(dialog->m_itemImg->localScale().x, 1.f, 1e-3f);
    EXPECT_EQ(dialog->m_needText->text(), "Still needed to unlock: Star × 15");
}

// The star total holds back what has not flown in yet, and each arrival shows the stars to spend.
TEST_F(ChestEntryTest, TheStarTotalCountsTheStarsIn) {
    Profile().star = 12;
    Profile().usedStar = 4;
    SetPref(ChestProgress::StarEntryDelta, 2);
    StarEntry* entry = Entry<StarEntry>("StarEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->m_enableDeltaFly);
    EXPECT_EQ(entry->m_number->Value(), 6);
    bool done = false;
    entry->CheckDeltaAnimation([&] { done = true; });
    Seconds(2.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(entry->m_number->Value(), 8);
    EXPECT_EQ(Played("ui_starHit"), 2);
}

// A chest that is earned waits in a loop; otherwise it gives one little jump every 4 to 6 seconds and
// rests in between.
TEST_F(ChestEntryTest, AnEarnedChestWaitsAndAnotherJumpsNowAndThen) {
    Profile().level = 24;
    SetPref(ChestProgress::LevelChestDelta, 0);
    LevelChestEntry* entry = Entry<LevelChestEntry>("LevelChestEntry");
    ASSERT_NE(entry, nullptr);
    AnimationPlayer& chest = *entry->m_chestAnim;
    Frames(2);
    EXPECT_FALSE(chest.isPlaying());
    int jumps = 0;
    bool wasPlaying = false;
    for (int frame = 0; frame < 60 * 16; ++frame) {
        Frame();
        if (chest.isPlaying() && !wasPlaying) ++jumps;
        wasPlaying = chest.isPlaying();
    }
    EXPECT_GE(jumps, 2);
    EXPECT_LE(jumps, 3);
    entry->SetChestClaimable(true);
    Seconds(3.f);
    EXPECT_TRUE(chest.isPlaying());
    EXPECT_EQ(chest.currentClip(), "wait");
    entry->m_chestId = 0;
}

// A reward shown by a page flies to every receiver of its item, and only there.
TEST_F(ChestEntryTest, ShownRewardsFlyToTheReceiversOfTheirItem) {
    Profile().star = 10;
    SetPref(ChestProgress::StarEntryDelta, 0);
    StarEntry* entry = Entry<StarEntry>("StarEntry");
    ASSERT_NE(entry, nullptr);
    EventBus::FlyAward.Invoke(ItemCount(1, 50), Vector3(0.f));
    Seconds(1.5f);
    EXPECT_EQ(Played("ui_starHit"), 0);
    Profile().star = 12;
    EventBus::FlyAward.Invoke(ItemCount(10, 2), Vector3(0.f));
    Seconds(1.5f);
    EXPECT_EQ(Played("ui_starHit"), 2);
    EXPECT_EQ(entry->m_number->Value(), 12);
}

// A won level is one star, and one more step for each chest that counts it.
TEST_F(ChestEntryTest, AWonLevelAddsAStarAndToEachDelta) {
    Profile().star = 3;
    SetPref(ChestProgress::LevelChestDelta, 2);
    SetPref(ChestProgress::StarChestDelta, 0);
    SetPref(ChestProgress::StarEntryDelta, 1);
    EventBus::GameState.Invoke(static_cast<int>(GameState::LOSE), 0, 0);
    EXPECT_EQ(Profile().star, 3);
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
    EXPECT_EQ(Profile().star, 4);
    EXPECT_EQ(Pref(ChestProgress::LevelChestDelta), 3);
    EXPECT_EQ(Pref(ChestProgress::StarChestDelta), 1);
    EXPECT_EQ(Pref(ChestProgress::StarEntryDelta), 2);
}

// The buildings are built in table order with the stars spent; "NULL" counts as standing. The tip
// counts the next parts the stars to spend pay for one after another.
TEST(BuildTable, StarsSpentWalkTheBuildingsInOrder) {
    std::map<int, GameBuildItem> rows;
    auto add = [&](int id, const char* name, const char* parts) {
        GameBuildItem row;
        row.mID = id;
        row.mName = name;
        row.mParts = parts;
        rows[id] = row;
    };
    add(1, "Cottage", "3#5");
    add(2, "NULL", "100");
    add(3, "Bakery", "4#4#6");
    const struct {
        int used;
        int building, built;
        int stars, affordable;
    } cases[] = {
        {0, 1, 0, 2, 0},   // not even the first part
        {3, 1, 1, 5, 1},
        {8, 3, 0, 8, 2},   // the NULL building is skipped
        {10, 3, 0, 2, 1},  // 2 already paid towards the next part
        {16, 3, 2, 100, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("used " + std::to_string(c.used));
        const BuildTable::Progress p = BuildTable::ProgressOf(rows, c.used);
        ASSERT_TRUE(p.building.has_value());
        EXPECT_EQ(p.building->mID, c.building);
        EXPECT_EQ(p.partsBuilt, c.built);
        EXPECT_EQ(BuildTable::AffordableParts(p, c.stars), c.affordable);
    }
    EXPECT_FALSE(BuildTable::ProgressOf(rows, 22).building.has_value());
}

// The build chest shows the shipped table's first building, and its tip after build mode.
TEST_F(ChestEntryTest, TheBuildChestShowsTheBuildingUnderWay) {
    const auto& rows = BuildTable::Rows();
    ASSERT_FALSE(rows.empty());
    const std::vector<int> prices = BuildTable::PartPrices(rows.begin()->second);
    ASSERT_GE(prices.size(), 2u);
    GameObject& go = GameObject::Create("Build", &mainCanvas->transform());
    go.SetActive(false);
    go.AddComponent<RectTransform>();
    auto& count = GameObject::Create("Count", &go.transform()).AddComponent<engine::Text>();
    auto& tip = GameObject::Create("Tip", &go.transform()).AddComponent<engine::Text>();
    auto& entry = go.AddComponent<BuildChestEntry>();
    entry.m_progressText = count;
    entry.m_tipText = tip;
    Profile().usedStar = prices[0];
    Profile().star = prices[0];
    go.SetActive(true);
    EXPECT_EQ(count.text(), "1 / " + std::to_string(prices.size()));
    EXPECT_FALSE(tip.gameObject().activeSelf());
    Profile().star += prices[1];
    EventBus::BuildMode.Invoke(false);
    EXPECT_TRUE(tip.gameObject().activeSelf());
    EXPECT_EQ(tip.text(), "1");
}

}  // namespace
