// The challenge dialog and its entry from their shipped templates: what the bar asks for, which chests
// open, what a claim stores, the restarts after three days and after the last chest, and the rings
// that bring the knots.
#include "tests/meta/challenge/FeatureTestSupport.h"

#include "meta/challenge/ChallengeChestEntry.h"
#include "meta/challenge/ChallengeDialog.h"
#include "meta/challenge/ChallengeProgress.h"
#include "shell/UIConst.h"

namespace {

using namespace featuretest;

constexpr int kKnot = 35;

class ChallengeTest : public FeatureTest {
public:
    void SetUp() override {
        FeatureTest::SetUp();
        Profile().level = 30;
    }
    // A running challenge that started a day ago, with `held` knots.
    void Given(const std::string& status, int held, int delta = 0) {
        LocalSettings::SetChallengeStatus(status);
        DataManager::Instance().GetGameProps(PropsManager::MainGameId)[kKnot] = held;
        PrefStore::Instance().SetInt(ChallengeDialog::DeltaKey, delta);
        Timer::Save(enTimer::ChallengeStartTime, Started());
    }
    nrbf::DateTime Started() const { return nrbf::DateTime::FromParts(2026, 11, 30, 10, 0, 0); }
    ChallengeDialog* OpenDialog() {
        GameObject* go = UIPage::CreateFromPrefab(UIConst::ChallengeDialog, true);
        auto* dialog = go ? go->GetComponent<ChallengeDialog>() : nullptr;
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        dialog->Popup();
        Seconds(0.5f);
        return dialog;
    }
    static std::string Stored() { return LocalSettings::ChallengeStatus(); }
    static int Held() { return PropsManager::Count(kKnot); }
    static bool Shows(const Ref<GameObject>& go) { return go && go->activeSelf(); }
};

// The bar asks for what the first target not reached still needs; the chests reached show "get" until
// claimed and a tick after; the entry shows the stretch after the last claimed chest.
TEST_F(ChallengeTest, TheBarAndTheEntryFollowTheClaimsAndTheKnotsHeld) {
    const struct {
        const char* status;
        bool get[3], tick[3];
        int progress, full;
    } cases[] = {
        {"35#1#20#1#40#0#60", {false, false, false}, {true, true, false}, 5, 20},
        {"35#0#20#0#40#0#60", {true, true, false}, {false, false, false}, 45, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        Given(c.status, 45);
        ChallengeDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->m_chests.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Shows(dialog->m_chests[i]->m_getObj), c.get[i]);
            EXPECT_EQ(Shows(dialog->m_chests[i]->m_tickObj), c.tick[i]);
        }
        const std::string line = dialog->m_text->text();
        EXPECT_NE(line.find("15"), std::string::npos) << line;
        EXPECT_NE(line.find("Golden Knot"), std::string::npos) << line;  // the item's name as written
        // The chests stand along the bar by their targets, the last at its end.
        auto x = [&](size_t i) { return dynamic_cast<RectTransform&>(dialog->m_chests[i]->transform()).anchoredPosition().x; };
        EXPECT_LT(x(0), x(1));
        EXPECT_NEAR((x(0) - 10.f) / (x(2) - 10.f), 20.f / 60.f, 1e-3f);
        dialog->Close();
        Seconds(0.3f);

        ChallengeChestEntry* entry = PlaceEntry<ChallengeChestEntry>("ChallengeChestEntry");
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->gameObject().activeSelf());
        EXPECT_EQ(entry->Progress(), c.progress);
        EXPECT_EQ(entry->GetFullCount(), c.full);
        EXPECT_EQ(Stored(), c.status);  // a challenge one day in is left as it is
        Destroy(entry->gameObject());
        Frames(1);
    }
}

TEST_F(ChallengeTest, EveryChestReachedAndClaimedSaysSo) {
    Given("35#1#20#1#40#1#60", 60);
    ChallengeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_text->text(), "All chests claimed!");
    EXPECT_EQ(dialog->m_countText->text(), "60 / 60");
}

// A chest not reached, and one already opened, change nothing when tapped; nor does a claim of a chest
// the targets do not have, or one not reached yet asked for directly.
TEST_F(ChallengeTest, ChestsNotReachedOrAlreadyOpenedChangeNothing) {
    Given("35#1#20#0#40#0#60", 30);
    ChallengeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    shelltest::LogCapture log;
    TapOn(dialog->m_chests[1]->m_button->gameObject());
    TapOn(dialog->m_chests[0]->m_button->gameObject());
    dialog->On_ClickChest(2);
    dialog->On_ClickChest(3);
    dialog->On_ClickChest(-1);
    Seconds(1.f);
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    EXPECT_EQ(Stored(), "35#1#20#0#40#0#60");
    EXPECT_EQ(Held(), 30);
    EXPECT_EQ(log.Count("this chest can't be claimed"), 1);
    EXPECT_EQ(log.Count("this chest has been claimed"), 1);
}

// A reached chest opens its chest page from where it stands; the page credits it, the chest shows its
// tick and the claim is stored.
TEST_F(ChallengeTest, ClaimingAReachedChestStoresItsFlag) {
    Given("35#0#20#0#40#0#60", 25);
    ChallengeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    const int coins = Profile().coins;
    TapOn(dialog->m_chests[0]->m_button->gameObject());
    ASSERT_NE(Live<OpenChestPage>(), nullptr);
    PlayChestPage();
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    EXPECT_EQ(Stored(), "35#1#20#0#40#0#60");
    EXPECT_EQ(Profile().coins, coins + 60);  // chest 3 of the table
    EXPECT_TRUE(Shows(dialog->m_chests[0]->m_tickObj));
    EXPECT_FALSE(Shows(dialog->m_chests[0]->m_getObj));
    EXPECT_EQ(Held(), 25);
}

// The last chest ends the challenge: a new one starts with 20, 60, 140 and nothing held, and the
// claim reported by the chest page afterwards leaves the new challenge as it is.
TEST_F(ChallengeTest, TheLastChestRestartsTheChallengeAndItsClaimKeepsTheNewOne) {
    Given("35#1#20#1#40#0#60", 65, 3);
    ChallengeDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    now = nrbf::DateTime::FromParts(2026, 12, 1, 12, 0, 0);
    TapOn(dialog->m_chests[2]->m_button->gameObject());
    EXPECT_EQ(Stored(), "35#0#20#0#60#0#140");
    EXPECT_EQ(Held(), 0);
    EXPECT_EQ(PrefStore::Instance().GetInt(ChallengeDialog::DeltaKey, -1), 0);
    EXPECT_EQ(Timer::Get(enTimer::ChallengeStartTime), now);
    PlayChestPage();
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    EXPECT_EQ(Stored(), "35#0#20#0#60#0#140");
    EXPECT_EQ(dialog->m_countText->text(), "0 / 140");
}

// Showing the entry restarts a challenge older than three days; a younger one stays.
TEST_F(ChallengeTest, TheEntryRestartsAChallengePastItsThreeDays) {
    const struct {
        int daysLater;
        const char* stored;
        int held, delta;
    } cases[] = {
        {2, "35#1#20#0#40#0#60", 45, 7},
        {4, "35#0#20#0#60#0#140", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daysLater);
        Given("35#1#20#0#40#0#60", 45, 7);
        now = nrbf::DateTime::FromTicks(Started().Ticks() + int64_t{c.daysLater} * 86400 * nrbf::DateTime::kTicksPerSecond);
        ChallengeChestEntry* entry = PlaceEntry<ChallengeChestEntry>("ChallengeChestEntry");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Stored(), c.stored);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(entry->m_deltaCount, c.delta);  // kept for the entry's flight
        EXPECT_EQ(PrefStore::Instance().GetInt(ChallengeDialog::DeltaKey, -1), 0);
        if (c.daysLater == 4) {
            EXPECT_EQ(Timer::Get(enTimer::ChallengeStartTime), now);
            EXPECT_EQ(entry->m_text->text(), "3d 0h 0m");
        } else {
            EXPECT_EQ(entry->m_text->text(), "1d 0h 0m");
        }
        Destroy(entry->gameObject());
        Frames(1);
    }
}

TEST_F(ChallengeTest, TheEntryStaysAwayBelowTheChallengesLevel) {
    Given("35#0#20#0#40#0#60", 0);
    Profile().level = 22;
    ChallengeChestEntry* entry = PlaceEntry<ChallengeChestEntry>("ChallengeChestEntry");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->gameObject().activeSelf());
}

// The first time the player is at the challenge's level the dialog opens by itself, once.
TEST_F(ChallengeTest, TheDialogOpensByItselfOnceAtTheChallengesLevel) {
    Given("35#0#20#0#40#0#60", 0);
    Profile().level = 23;
    ChallengeChestEntry* entry = PlaceEntry<ChallengeChestEntry>("ChallengeChestEntry");
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->CheckPopup());
    int done = 0;
    entry->Popup([&] { ++done; });
    Seconds(0.5f);
    ChallengeDialog* dialog = Live<ChallengeDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(done, 0);
    dialog->Close();
    Seconds(0.3f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(entry->CheckPopup());
    entry->Popup([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Live<ChallengeDialog>(), nullptr);
}

// The knots since the hub last showed fly in as one item that jumps onto the entry; the bar then shows
// the stretch's progress.
TEST_F(ChallengeTest, TheDeltaFliesInAndMovesTheBar) {
    Given("35#1#20#0#40#0#60", 30, 6);
    ChallengeChestEntry* entry = PlaceEntry<ChallengeChestEntry>("ChallengeChestEntry");
    ASSERT_NE(entry, nullptr);
    // It starts where the hub left it: 4 of 20 into the second stretch.
    EXPECT_EQ(entry->GetLastCount(), 4);
    EXPECT_NEAR(entry->m_bar->fillAmount(), 4.f / 20.f * 0.9f + 0.05f, 1e-4f);
    int done = 0;
    entry->CheckDeltaAnimation([&] { ++done; });
    Frames(2);
    EXPECT_EQ(done, 0);
    Seconds(2.f);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(entry->m_bar->fillAmount(), 10.f / 20.f * 0.9f + 0.05f, 1e-4f);
    EXPECT_EQ(entry->m_progressText->text(), "10 / 20");
}

// Rings collected from the board bring one knot each once the challenge is open, and tell the entry.
TEST_F(ChallengeTest, CollectedRingsBringKnotsFromTheChallengesLevelOn) {
    const struct {
        int level;
        int held, delta;
    } cases[] = {{22, 5, 0}, {23, 8, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Given("35#0#20#0#40#0#60", 5);
        Profile().level = c.level;
        for (int i = 0; i < 3; ++i) ChallengeProgress::OnRingCollected(i);
        EXPECT_EQ(Held(), c.held);
        EXPECT_EQ(PrefStore::Instance().GetInt(ChallengeDialog::DeltaKey, 0), c.delta);
    }
    // A challenge that ran out while the player was in the game starts again before the ring counts.
    Given("35#1#20#0#40#0#60", 30, 4);
    now = nrbf::DateTime::FromParts(2026, 12, 5, 10, 0, 0);
    ChallengeProgress::OnRingCollected(1);
    EXPECT_EQ(Stored(), "35#0#20#0#60#0#140");
    EXPECT_EQ(Held(), 1);
    EXPECT_EQ(PrefStore::Instance().GetInt(ChallengeDialog::DeltaKey, 0), 1);
}

}  // namespace
