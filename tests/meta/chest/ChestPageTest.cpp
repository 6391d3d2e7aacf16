// The chest page and the reward page from their shipped templates in a running engine: when the
// rewards are credited, which taps each phase takes, where the chest ends up, what flies to the
// counters, and the empty chest that never opens.
#include "tests/ui/UiFrameworkTestSupport.h"

#include "config/NumericManager.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/chest/GetRewardPage.h"
#include "meta/chest/OpenChestPage.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "puzzle/page/PropsManager.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/ProfileAssetCount.h"
#include "ui/ProfileAssetCounters.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kChest = 901;
constexpr int kBrokenChest = 902;

class ChestPageTest : public uifw::UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        RegisterMetaComponents();
        m_root = std::filesystem::temp_directory_path() / ("knotwell_chest_page_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        m_previous = DataManager::Instance().DataFolder();
        DataManager::Instance().SetDataFolder(m_root);
        ASSERT_TRUE(PrefStore::Instance().Open(m_root));
        DataManager::Instance().GetProfile() = PlayerProfile{};
        DataManager::Instance().GetGameProps(PropsManager::MainGameId).clear();
        DebugLog::SetEchoToStderr(false);
        DebugLog::ClearLogs();
        ProfileAssetCounters::ResetMain();
        ChestPoolItem row;
        row.mID = kChest;
        row.mContent = "1#120/101#1";
        row.mCount = "1/1";
        row.mWeight = "1/1";
        row.mSpine = "Animation/ChestWood";
        m_savedChests = NumericManager::Instance().mChestPoolDict;
        NumericManager::Instance().mChestPoolDict[kChest] = row;
        row.mID = kBrokenChest;
        row.mWeight = "1#1/1";
        NumericManager::Instance().mChestPoolDict[kBrokenChest] = row;
        // The hub underneath: closing the chest page leaves the scene as it is.
        GameObject& hub = GameObject::Create("Hub", &mainCanvas->transform());
        hub.AddComponent<RectTransform>().StretchToParent();
        hub.AddComponent<UIPage>().m_isScenePage = true;
        m_flights = EventBus::FlyAward.Add([this](const ItemCount& item, const Vector3&) { flown.push_back(item); });
    }
    void TearDown() override {
        EventBus::FlyAward.Remove(m_flights);
        NumericManager::Instance().mChestPoolDict = m_savedChests;
        ProfileAssetCounters::ResetMain();
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
        DataManager::Instance().SetDataFolder(m_previous);
        PrefStore::Instance().Close();
        std::filesystem::remove_all(m_root);
    }

    static PlayerProfile& Profile() { return DataManager::Instance().GetProfile(); }
    void TapScreen() { Tap({540.f, 300.f}); }
    // A point on the screen's upper part, in world units: where an entry of the hub would be.
    Vector3 UpperEntry() const { return mainCanvas->transform().TransformPoint(Vector3(-300.f, 700.f, 0.f)); }

    std::vector<ItemCount> flown;
    int claims = 0, closes = 0;

private:
    std::filesystem::path m_root, m_previous;
    std::map<int, ChestPoolItem> m_savedChests;
    int m_flights = 0;
};

// A chest from the hub leaps down to the middle, doubling its size, and waits; only then does a tap
// open it. The rewards are credited at the opening, the claim runs once, and the next tap sends every
// reward to its counter and closes the page.
TEST_F(ChestPageTest, AChestLeapsInOpensOnATapAndSendsItsRewardsOnTheNext) {
    const int coins = Profile().coins;
    OpenChestPage* page = OpenChestPage::CreateChestPage(kChest, UpperEntry(), 0.5f, [this] { ++claims; },
                                                         [this] { ++closes; });
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->ChestObject(), nullptr);
    Ref<OpenChestPage> ref(*page);
    EXPECT_TRUE(page->IsJump());
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::Appearing);
    TapScreen();  // too early: ignored
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::Appearing);
    Seconds(2.5f);
    ASSERT_EQ(page->OpenPhase(), OpenChestPage::WaitingToOpen);
    const Transform& chest = page->ChestObject()->transform();
    EXPECT_NEAR(chest.localPosition().x, page->TargetPos().x, 0.5f);
    EXPECT_NEAR(chest.localPosition().y, page->TargetPos().y, 0.5f);
    EXPECT_NEAR(chest.localScale().x, 1.f, 1e-3f);  // twice the start
    EXPECT_EQ(Profile().coins, coins);
    EXPECT_EQ(claims, 0);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "ui_jump"), sounds.end());

    TapScreen();
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::Opening);
    EXPECT_EQ(Profile().coins, coins + 120);
    EXPECT_EQ(PropsManager::Count(101), 1);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(page->ChestAnimation()->currentClip(), "open");
    TapScreen();  // while the rewards come out: ignored
    Seconds(2.f);
    ASSERT_EQ(page->OpenPhase(), OpenChestPage::WaitingToContinue);
    ASSERT_EQ(page->ShowItems().size(), 2u);
    EXPECT_TRUE(flown.empty());
    TapScreen();
    EXPECT_EQ(flown, (std::vector<ItemCount>{{1, 120}, {101, 1}}));
    Seconds(0.5f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Profile().coins, coins + 120);
}

// The dealt rewards stand in one row above the middle, evenly apart.
TEST_F(ChestPageTest, RewardsStandInOneRow) {
    OpenChestPage* page = OpenChestPage::CreateChestPage({{1, 10}, {101, 1}, {102, 1}}, Vector3(0.f), 1.f, {}, {});
    ASSERT_NE(page, nullptr);
    Seconds(2.f);
    ASSERT_EQ(page->ShowItems().size(), 3u);
    std::vector<Vector3> at;
    for (const auto& item : page->ShowItems()) at.push_back(item->transform().localPosition());
    EXPECT_NEAR(at[0].y, at[2].y, 1e-3f);
    EXPECT_GT(at[0].y, 0.f);
    EXPECT_NEAR(at[1].x, 0.f, 1e-3f);
    EXPECT_NEAR(at[1].x - at[0].x, at[2].x - at[1].x, 1e-3f);
    EXPECT_GT(at[1].x - at[0].x, 0.f);
}

// A ready reward list has no chest to show: it opens at once, credits and deals the rewards out.
TEST_F(ChestPageTest, AReadyRewardListOpensAtOnce) {
    const int coins = Profile().coins;
    OpenChestPage* page = OpenChestPage::CreateChestPage({{1, 40}}, Vector3(0.f), 1.f, [this] { ++claims; },
                                                         [this] { ++closes; });
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ChestObject(), nullptr);
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::Opening);
    EXPECT_EQ(Profile().coins, coins + 40);
    EXPECT_EQ(claims, 1);
    Seconds(1.5f);
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::WaitingToContinue);
    TapScreen();
    Seconds(0.3f);
    EXPECT_EQ(flown, (std::vector<ItemCount>{{1, 40}}));
    EXPECT_EQ(closes, 1);
}

// A chest row that cannot be drawn: the page logs the empty chest at the tap and stays opening, with
// nothing credited, nothing dealt and no claim.
TEST_F(ChestPageTest, AnEmptyChestStaysOpening) {
    const int coins = Profile().coins;
    OpenChestPage* page = OpenChestPage::CreateChestPage(kBrokenChest, UpperEntry(), 0.5f, [this] { ++claims; }, {});
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Rewards().has_value());
    Seconds(2.5f);
    ASSERT_EQ(page->OpenPhase(), OpenChestPage::WaitingToOpen);
    TapScreen();
    Seconds(2.f);
    TapScreen();
    EXPECT_EQ(page->OpenPhase(), OpenChestPage::Opening);
    EXPECT_TRUE(page->ShowItems().empty());
    EXPECT_EQ(Profile().coins, coins);
    EXPECT_EQ(claims, 0);
    EXPECT_TRUE(flown.empty());
    const auto logs = DebugLog::Logs(OpenChestPage::kModule);
    EXPECT_NE(std::find(logs.begin(), logs.end(), "[OpenChestPage] error: empty chest"), logs.end());
}

// Without the jump the chest grows where the target is; a chest that starts below the target moves
// up onto it. Either way it ends at the target's scale.
TEST_F(ChestPageTest, WithoutALeapTheChestEndsAtTheTargetsScale) {
    const Vector3 below = mainCanvas->transform().TransformPoint(Vector3(0.f, -800.f, 0.f));
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "from below" : "no jump");
        GameObject* go = UIPage::CreateFromPrefab(UIConst::OpenChestPage, true);
        ASSERT_NE(go, nullptr);
        auto* page = go->GetComponent<OpenChestPage>();
        page->SetChest(NumericManager::Instance().mChestPoolDict[kChest]);
        page->PlaceChest(below, 0.5f);
        page->SetIsJump(jump);
        page->Show();
        Seconds(1.f);
        EXPECT_EQ(page->OpenPhase(), OpenChestPage::WaitingToOpen);
        EXPECT_NEAR(page->ChestObject()->transform().localScale().x, page->TargetScale(), 1e-3f);
        EXPECT_NEAR(page->ChestObject()->transform().localPosition().y, page->TargetPos().y, 0.5f);
        page->Close();
        Frames(2);
    }
}

// The quiet claim pays out the chest without a page; an unknown chest pays nothing.
TEST_F(ChestPageTest, AQuietClaimCreditsWithoutAPage) {
    const int coins = Profile().coins;
    OpenChestPage::QuietClaim(kChest);
    OpenChestPage::QuietClaim(12345);
    EXPECT_EQ(Profile().coins, coins + 120);
    EXPECT_EQ(PropsManager::Count(101), 1);
    EXPECT_EQ(dynamic_cast<OpenChestPage*>(UIPage::TopPage()), nullptr);
}

// Closing with the extra counters: the temporary bar under the given parent starts its coins that
// many lower (to count them up), and the delta preference is back at 0 afterwards.
TEST_F(ChestPageTest, ClosingWithTheExtraCountersShowsTheCoinsCountingUp) {
    Profile().coins = 500;
    GameObject* bar = TryInstantiate(UIPage::LoadUIPrefab("ProfileAssetCounters"), &mainCanvas->transform());
    ASSERT_NE(bar, nullptr);
    Frame();
    GameObject& host = GameObject::Create("Host", &mainCanvas->transform());
    host.AddComponent<RectTransform>().StretchToParent();
    OpenChestPage* page = OpenChestPage::CreateChestPage({{1, 100}}, Vector3(0.f), 1.f, {}, {});
    ASSERT_NE(page, nullptr);
    page->SetCloseWithExtraProfileAssetCounters(&host, 100);
    Seconds(1.5f);
    TapScreen();
    Frames(2);
    ProfileAssetCounters* temp = host.GetComponentInChildren<ProfileAssetCounters>(true);
    ASSERT_NE(temp, nullptr);
    int shown = -1;
    for (ProfileAssetCount* c : temp->gameObject().GetComponentsInChildren<ProfileAssetCount>(true)) {
        if (c->m_type == ProfileAssetType::Coin) shown = c->AnimatedText()->Value();
    }
    EXPECT_EQ(shown, 600 - 100);
    EXPECT_EQ(PrefStore::Instance().GetInt(OpenChestPage::CoinDeltaName, -1), 0);
}

// The reward page: the claim runs as it shows (not at creation), a tap before the show ends is
// ignored, then a tap sends every reward off and closes it.
TEST_F(ChestPageTest, TheRewardPageTakesATapOnlyOnceItHasShownEverything) {
    GetRewardPage* page = GetRewardPage::CreateGetRewardPage({{1, 30}, {103, 2}}, "Weekly task\nReward",
                                                             [this] { ++claims; }, [this] { ++closes; });
    ASSERT_NE(page, nullptr);
    Ref<GetRewardPage> ref(*page);
    EXPECT_EQ(claims, 0);
    EXPECT_EQ(page->m_titleText->text(), "Weekly task\nReward");
    TapScreen();
    EXPECT_FALSE(page->CanTouch());
    EXPECT_TRUE(flown.empty());
    Seconds(0.2f);
    EXPECT_EQ(claims, 1);
    Seconds(1.5f);
    ASSERT_TRUE(page->CanTouch());
    ASSERT_EQ(page->ShowItems().size(), 2u);
    EXPECT_NEAR(page->ShowItems()[1]->transform().localScale().x, GetRewardPage::ItemScale, 1e-3f);
    TapScreen();
    Seconds(0.3f);
    EXPECT_EQ(flown, (std::vector<ItemCount>{{1, 30}, {103, 2}}));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(ref.Get(), nullptr);
}

// The reward page stands its rewards in centred rows of three: a last row of one is in the middle.
TEST_F(ChestPageTest, TheRewardPageCentresItsRows) {
    GetRewardPage* page = GetRewardPage::CreateGetRewardPage({{1, 1}, {1, 2}, {1, 3}, {1, 4}}, "", {}, {});
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_columns, 3);
    const Vector3 first = page->CellPosition(0, 4), third = page->CellPosition(2, 4), last = page->CellPosition(3, 4);
    EXPECT_NEAR(first.x, -third.x, 1e-3f);
    EXPECT_NEAR(first.y, third.y, 1e-3f);
    EXPECT_NEAR(last.x, 0.f, 1e-3f);
    EXPECT_NEAR(first.y, -last.y, 1e-3f);
    EXPECT_GT(first.y, last.y);
    EXPECT_NEAR(page->CellPosition(0, 1).x, 0.f, 1e-3f);
    EXPECT_NEAR(page->CellPosition(0, 1).y, 0.f, 1e-3f);
}

}  // namespace
