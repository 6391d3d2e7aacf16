// The star match on a clock the test turns: periods, the bots' curve and gains, the final places and
// their chests, and the dialogs and entry from their shipped templates, pressed through the real input.
#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "engine/audio/Audio.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "meta/NickNameDialog.h"
#include "meta/chest/OpenChestPage.h"
#include "meta/RegisterMetaComponents.h"
#include "meta/starmatch/StarMatchAccount.h"
#include "meta/starmatch/StarMatchDialog.h"
#include "meta/starmatch/StarMatchEntry.h"
#include "meta/starmatch/StarMatchUIItem.h"
#include "persistence/DataManager.h"
#include "persistence/LocalSettings.h"
#include "persistence/PrefStore.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "shell/GameState.h"
#include "shell/UIConst.h"
#include "shell/managers/Timer.h"
#include "tests/meta/DialogTestSupport.h"
#include "tests/shell/boot/ShellTestSupport.h"
#include "ui/PageCanvas.h"
#include "ui/UIPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;
using nrbf::DateTime;

// Runs the star match against a clock the tests set by hand: Timer asks the fixture for `now`, so
// moving that field ends a period or ages the bots. The match itself lives in DataManager's list
// and in two stored times, the join and the end, which StarMatchDialog's static functions, the
// dialog and the entry all read. Tests either create a match the normal way or write one with
// known stars, move the clock, then call the function or send the tick that reacts to it. Because
// that state outlives a test, set-up and tear-down both empty it.
constexpr float kDt = 1.f / 60.f;
constexpr int64_t kSecond = DateTime::kTicksPerSecond;
// Spans are counted in ticks, as DateTime does, so they can be passed straight to Plus.
constexpr int64_t kDay = 24 * 3600 * kSecond;

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return DateTime::FromParts(y, mo, d, h, mi, s); }
// Keeps the time's kind and takes negative spans, which the cases before the zero date need.
DateTime Plus(DateTime t, int64_t ticks) { return DateTime::FromTicks(t.Ticks() + ticks, t.Kind()); }

class StarMatchTest : public metatest::DialogTest {
protected:
    // The stores open first, since everything after them reads or writes the profile, account and
    // match.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenStores());
        Timer::ResetForTests();
        // The source reads the member at each call, so assigning `now` is enough to move the
        // game's clock.
        Timer::SetNowSource([this] { return now; });
        // Works like the clock: a test goes offline by setting `online` to false.
        Device::SetReachabilitySource([this] { return online ? NetworkReachability::ViaLocalAreaNetwork
                                                             : NetworkReachability::NotReachable; });
        DataManager& data = DataManager::Instance();
        // 31 is the first level at which the entry shows, so tests start with the feature open.
        data.GetProfile().level = 31;
        data.GetProfile().playerName = std::string("Robin");
        // The account starts with neither id nor display name. Tests that need a player in the
        // match call GiveAccount.
        data.GetAccountInfo() = AccountInfo{};
        data.GetStartMatchCache().clear();
        GameRes::Init();
        LocManager::Instance().Initlize();
        LocManager::AlwaysUpper = true;
        NumericManager::Instance().LoadFeatureTables();
        RegisterMetaComponents();
        UIPage::ResetPageStack();
        Audio::SetDevice(&m_audio);
        // A fixed seed makes the bots' numbers and their gains repeat from run to run.
        Random::InitState(7);
        // Keeps the page number of each navigation and the handler's id, which tear-down needs to
        // remove it.
        m_navigate = EventBus::Navigate.Add([this](int page, int, int) { navigations.push_back(page); });
        BuildPageScene();
        Frames(1);
    }

    // The scene goes first, while the clock, stores and events its components may use are still
    // there. The navigation handler and the two sources refer to this fixture and must not outlast
    // it.
    void TearDown() override {
        engine.Clear();
        EventBus::Navigate.Remove(m_navigate);
        UIPage::ResetPageStack();
        Audio::SetDevice(nullptr);
        LocManager::AlwaysUpper = false;
        DataManager& data = DataManager::Instance();
        data.GetStartMatchCache().clear();
        data.GetAccountInfo() = AccountInfo{};
        Timer::ResetForTests();
        Device::SetReachabilitySource(nullptr);
        CloseStores();
    }

    // Hands out the live list, so tests can change stars directly through it.
    static StarMatchList& Match() { return DataManager::Instance().GetStartMatchCache(); }
    // The default id is the one SetMatch gives the player's row. A match belongs to the account
    // whose id is in it, so another id here makes the row someone else's.
    static void GiveAccount(const std::string& id = "acc-1", const std::string& name = "Robin") {
        AccountInfo& account = DataManager::Instance().GetAccountInfo();
        account.Id = id;
        account.displayName = name;
    }
    // The pointer leads into the live list and is good only until that list is cleared or
    // refilled; null if no row has the id.
    static StarMatchRecord* Find(const std::string& id) {
        for (StarMatchRecord& r : Match()) {
            if (r.userId == id) return &r;
        }
        return nullptr;
    }
    // A match as it stands: the player and four bots with the given stars, joined at `join`.
    void SetMatch(DateTime join, int mine, std::vector<int> bots) {
        Match().clear();
        Match().push_back({std::string("acc-1"), std::string("Robin"), mine});
        // Bots get the ids bot_0, bot_1 and so on, with names such as Player_10000 for the first.
        for (size_t i = 0; i < bots.size(); ++i) {
            Match().push_back({"bot_" + std::to_string(i), "Player_1000" + std::to_string(i), bots[i]});
        }
        Timer::Save(enTimer::StarMatchMyJoinTime, join);
        // The end comes from the period and not from the join plus three days: joined on 26
        // December at 10:00, it ends at midnight on the 28th.
        Timer::Save(enTimer::StarMatchEndTime, StarMatchDialog::PeriodEnd(join));
    }

    // An empty reference counts as not shown.
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    // Puts the entry on the canvas that set-up built and gives it one frame to start.
    StarMatchEntry& MakeEntry() {
        GameObject* canvas = GameObject::Find("/Canvas");
        GameObject& go = Instantiate(UIPage::LoadUIPrefab("Entry/StarMatchEntry"), &canvas->transform());
        auto* entry = go.GetComponent<StarMatchEntry>();
        EXPECT_NE(entry, nullptr);
        Frames(1);
        return *entry;
    }
    // Gives null if the dialog can't be made, so callers assert first. The 30 frames are half a
    // second for it to open.
    StarMatchDialog* OpenRanking() {
        GameObject* go = UIPage::CreateFromPrefab(UIConst::StarMatchDialog, true);
        auto* dialog = go ? go->GetComponent<StarMatchDialog>() : nullptr;
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->Popup();
        Frames(30);
        return dialog;
    }

    // The second day of a period that runs from 25 December to midnight on the 28th, so 38 hours
    // are left.
    DateTime now = At(2026, 12, 26, 10, 0, 0);
    bool online = true;
    std::vector<int> navigations;

private:
    int m_navigate = 0;
};

// ---- periods ----

TEST_F(StarMatchTest, PeriodsRunThreeDaysFromTheZeroDate) {
    const DateTime zero = Timer::Zero;
    // A boundary belongs to the period it starts: exactly three days after zero ends on day 6, one
    // second earlier on day 3. Times before zero give zero itself, where a division that cuts
    // towards zero would put the last second before it into the first period.
    const struct {
        const char* what;
        DateTime at;
        DateTime end;
    } cases[] = {
        {"the zero date itself", zero, Plus(zero, 3 * kDay)},
        {"the last second of the first period", Plus(zero, 3 * kDay - kSecond), Plus(zero, 3 * kDay)},
        {"the first moment of the second", Plus(zero, 3 * kDay), Plus(zero, 6 * kDay)},
        {"day 4 of the second", Plus(zero, 5 * kDay + 12 * 3600 * kSecond), Plus(zero, 6 * kDay)},
        // 2026-12-26 is day 9856 since the zero date: 3285 periods and one day.
        {"a day in 2026", At(2026, 12, 26, 10, 0, 0), At(2026, 12, 28)},
        {"a period's last evening", At(2026, 12, 27, 23, 59, 59), At(2026, 12, 28)},
        {"a period's first midnight", At(2026, 12, 28), At(2026, 12, 31)},
        {"a clock set before the zero date", Plus(zero, -kSecond), zero},
        {"three days before it", Plus(zero, -3 * kDay), zero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StarMatchDialog::PeriodEnd(c.at).Ticks(), c.end.Ticks()) << StarMatchDialog::PeriodEnd(c.at).Text();
        // The same cases again through the clock, to show that the function without an argument
        // reads the current time.
        now = c.at;
        EXPECT_EQ(StarMatchDialog::StarMatchNextEndTime().Ticks(), c.end.Ticks());
    }
}

// ---- creating and closing ----

TEST_F(StarMatchTest, NoAccountIdCreatesNoMatch) {
    // The account has a name but no id, so it is the missing id alone that stops the match.
    DataManager::Instance().GetAccountInfo().displayName = std::string("Robin");
    StarMatchDialog::CreateMatch();
    EXPECT_FALSE(StarMatchDialog::IsInMatch());
    EXPECT_TRUE(Match().empty());
    EXPECT_FALSE(Timer::IsValid(Timer::Get(enTimer::StarMatchEndTime)));
    EXPECT_FALSE(StarMatchAccount::CanStart());

    // The entry keeps its warning and its tap opens the offline introduction, which cannot start one.
    StarMatchEntry& entry = MakeEntry();
    // Removes the id again after the entry was made, so that the refresh works on an account
    // without one.
    DataManager::Instance().GetAccountInfo().Id.reset();
    entry.RefreshDisplay();
    EXPECT_TRUE(Shown(entry.m_warningObj));
}

TEST_F(StarMatchTest, CreateMatchAddsThePlayerAndFourBotsUntilThePeriodEnds) {
    GiveAccount();
    StarMatchDialog::CreateMatch();
    ASSERT_EQ(Match().size(), 5u);
    EXPECT_EQ(Match()[0].userId, std::string("acc-1"));
    EXPECT_EQ(Match()[0].name, std::string("Robin"));
    // The player is row 0, so bot i sits at i + 1.
    for (int i = 0; i < 4; ++i) {
        const StarMatchRecord& bot = Match()[static_cast<size_t>(i + 1)];
        SCOPED_TRACE(bot.name.value_or("?"));
        EXPECT_EQ(bot.userId, "bot_" + std::to_string(i));
        // The name is optional and the number is parsed from its eighth character on, so both are
        // asserted before the parse.
        ASSERT_TRUE(bot.name && bot.name->starts_with("Player_"));
        const int number = std::stoi(bot.name->substr(7));
        EXPECT_GE(number, 9999);
        EXPECT_LE(number, 99999);
        EXPECT_TRUE(StarMatchDialog::IsBot(bot));
    }
    for (const StarMatchRecord& r : Match()) EXPECT_EQ(r.stars, 0);
    // The match ends with the running period although the player joined on its second day.
    EXPECT_EQ(Timer::Get(enTimer::StarMatchEndTime).Ticks(), At(2026, 12, 28).Ticks());
    EXPECT_EQ(Timer::Get(enTimer::StarMatchMyJoinTime).Ticks(), now.Ticks());
    EXPECT_TRUE(StarMatchDialog::IsMatchOngoing());
    EXPECT_FALSE(StarMatchDialog::IsClaimable());

    // A second start while one runs changes nothing.
    Match()[0].stars = 4;
    now = Plus(now, kDay);
    StarMatchDialog::CreateMatch();
    EXPECT_EQ(Match().size(), 5u);
    EXPECT_EQ(Match()[0].stars, 4);
    EXPECT_EQ(Timer::Get(enTimer::StarMatchMyJoinTime).Ticks(), At(2026, 12, 26, 10).Ticks());

    // Saved: the file holds the match.
    ASSERT_TRUE(DataManager::Instance().FlushAll());
    EXPECT_TRUE(std::filesystem::exists(DataManager::Instance().DataFolder() / "star_match.dat"));

    // Closing also resets the stored end to the zero date, so no old end remains for a later
    // check.
    StarMatchDialog::CloseMatch();
    EXPECT_FALSE(StarMatchDialog::IsInMatch());
    EXPECT_EQ(Timer::Get(enTimer::StarMatchEndTime).Ticks(), Timer::Zero.Ticks());
}

TEST_F(StarMatchTest, TheAccountIdIsMadeOnceFromTheTicket) {
    // Made from a fixed prefix and the stored ticket, then written to the account. The second call
    // returns the stored id.
    const std::string id = StarMatchAccount::EnsureId();
    EXPECT_EQ(id, StarMatchAccount::IdPrefix + LocalSettings::TicketId());
    EXPECT_EQ(DataManager::Instance().GetAccountInfo().Id, id);
    EXPECT_EQ(StarMatchAccount::EnsureId(), id);
    // One already there is kept.
    DataManager::Instance().GetAccountInfo().Id = std::string("team-42");
    EXPECT_EQ(StarMatchAccount::EnsureId(), "team-42");
}

// ---- bots ----

TEST_F(StarMatchTest, BotCurveByPlaceAndDays) {
    // The curve is floor(days * total / 3) with totals of 31, 18, 10, 6 and 4 for the five places.
    // For 1.5 days the first place gets floor(15.5) = 15 and the third exactly 5. Days are held
    // between 0 and 3, so 9 days count as 3 and -1 as 0.
    const struct {
        double days;
        std::array<int, 5> stars;
    } cases[] = {
        {0.0, {0, 0, 0, 0, 0}},
        {1.0, {10, 6, 3, 2, 1}},
        {1.5, {15, 9, 5, 3, 2}},
        {2.0, {20, 12, 6, 4, 2}},
        {3.0, {31, 18, 10, 6, 4}},
        {9.0, {31, 18, 10, 6, 4}},
        {-1.0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(StarMatchDialog::BotCurveStars(p, c.days), c.stars[static_cast<size_t>(p)])
                << "days " << c.days << " place " << p;
        }
    }
    // Places are counted from 0, so 5 is past the last one and earns nothing.
    EXPECT_EQ(StarMatchDialog::BotCurveStars(5, 3.0), 0);
}

TEST_F(StarMatchTest, AFirstPlaceBotOneDayInHasAtLeastTen) {
    const DateTime join = now;
    SetMatch(join, 1, {2, 1, 0, 0});  // bot_0 leads; the player ties with bot_1 and stays above it
    now = Plus(join, kDay);
    // Ranks the match once, then raises each bot to the curve of its place if it has fewer stars.
    StarMatchDialog::AdjustBotScore();
    const std::vector<StarMatchRecord> ranking = StarMatchDialog::Ranking();
    ASSERT_EQ(ranking.size(), 5u);
    EXPECT_EQ(ranking[0].userId, std::string("bot_0"));
    EXPECT_GE(ranking[0].stars, 10);
    // The places were taken before the curve: the player second, bot_1 to bot_3 third to fifth.
    EXPECT_EQ(Find("bot_1")->stars, 3);
    EXPECT_EQ(Find("bot_2")->stars, 2);
    EXPECT_EQ(Find("bot_3")->stars, 1);
    // The player is never lifted.
    EXPECT_EQ(Find("acc-1")->stars, 1);
}

TEST_F(StarMatchTest, TheCurveNeverLowersABotAndCountsAtMostThreeDays) {
    const DateTime join = now;
    SetMatch(join, 40, {25, 3, 0, 0});
    // Ten days is well past the period's end, which came after 38 hours. The bots still get the
    // full three days, so the end doesn't cut the count, only the cap does.
    now = Plus(join, 10 * kDay);
    StarMatchDialog::AdjustBotScore();
    EXPECT_EQ(Find("acc-1")->stars, 40);  // first place, the player
    EXPECT_EQ(Find("bot_0")->stars, 25);  // second: 18 on the curve, it keeps its 25
    EXPECT_EQ(Find("bot_1")->stars, 10);
    // The last two bots started from 0 and get the whole totals of their places, 6 and 4.
    EXPECT_EQ(Find("bot_2")->stars, 6);
    EXPECT_EQ(Find("bot_3")->stars, 4);
}

TEST_F(StarMatchTest, AJoinTimeNotBeforeNowCountsAsThreeDays) {
    // The curve itself gives 0 for negative days, so the span has to be replaced before the curve
    // is asked; the leading bot then gets the full 31.
    SetMatch(Plus(now, kDay), 0, {1, 0, 0, 0});  // the clock was set back
    StarMatchDialog::AdjustBotScore();
    EXPECT_EQ(Find("bot_0")->stars, 31);
}

TEST_F(StarMatchTest, LateJoinersGetTheCurveByTheirOwnDays) {
    // Joined on the period's last day: the end is the period's, the curve the player's own day.
    const DateTime join = At(2026, 12, 27, 12);
    now = join;
    GiveAccount();
    StarMatchDialog::CreateMatch();
    EXPECT_EQ(Timer::Get(enTimer::StarMatchEndTime).Ticks(), At(2026, 12, 28).Ticks());
    // One star puts bot_0 alone in first place, since the others and the player have none; the
    // first place's curve then applies to it.
    Match()[1].stars = 1;
    // One second past the end makes the match claimable, while the joined time is still only just
    // over half a day.
    now = At(2026, 12, 28, 0, 0, 1);
    StarMatchDialog::AdjustBotScore();
    EXPECT_EQ(StarMatchDialog::Ranking()[0].stars, 5);  // half a day: floor(0.5 * 31 / 3)
    EXPECT_TRUE(StarMatchDialog::IsClaimable());
}

TEST_F(StarMatchTest, BotGainsByRoll) {
    // For a single star, rolls 0 to 59 give nothing, 60 to 79 one and 80 to 99 two. For more stars
    // at once, only rolls from 80 give anything, and then just one, however many the player got.
    const struct {
        int count, roll, gain;
    } cases[] = {
        {1, 0, 0}, {1, 59, 0}, {1, 60, 1}, {1, 79, 1}, {1, 80, 2}, {1, 99, 2},
        {2, 0, 0}, {2, 79, 0}, {2, 80, 1}, {5, 99, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StarMatchDialog::BotGain(c.count, c.roll), c.gain) << c.count << " stars, roll " << c.roll;
    }
}

TEST_F(StarMatchTest, AddMyStarsOnlyWhileTheMatchRuns) {
    StarMatchDialog::AddMyStars(1);  // no match: nothing to add to
    EXPECT_TRUE(Match().empty());

    GiveAccount();
    StarMatchDialog::CreateMatch();
    int botTotal = 0;
    // Fifty separate calls, so each bot rolls fifty times under the single-star rule.
    for (int i = 0; i < 50; ++i) StarMatchDialog::AddMyStars(1);
    EXPECT_EQ(Find("acc-1")->stars, 50);
    for (int i = 0; i < 4; ++i) {
        const int stars = Find("bot_" + std::to_string(i))->stars;
        // A roll gives two at most, so fifty of them can't pass 100.
        EXPECT_LE(stars, 100);
        botTotal += stars;
    }
    // About 0.6 a star each; far from none and far from always two.
    EXPECT_GT(botTotal, 60);
    EXPECT_LT(botTotal, 180);

    // Zero and negative amounts are ignored, so stars can't be taken away this way.
    StarMatchDialog::AddMyStars(0);
    StarMatchDialog::AddMyStars(-3);
    EXPECT_EQ(Find("acc-1")->stars, 50);

    // Once the period is over the ranking is final.
    const StarMatchList before = Match();
    now = At(2026, 12, 28, 0, 0, 1);
    StarMatchDialog::AddMyStars(1);
    EXPECT_EQ(Match(), before);
}

TEST_F(StarMatchTest, AnotherAccountsMatchGainsNothing) {
    SetMatch(now, 3, {1, 1, 1, 1});
    // The match holds acc-1 but the account is now another one. With no row of its own to add to,
    // the call must not roll for the bots either.
    GiveAccount("someone-else");
    const StarMatchList before = Match();
    StarMatchDialog::AddMyStars(1);
    EXPECT_EQ(Match(), before);
}

TEST_F(StarMatchTest, AWonLevelIsAStar) {
    GiveAccount();
    StarMatchDialog::CreateMatch();
    // The state event alone (a loss, or a win reported again) is no star: the game page announces the win.
    EventBus::GameState.Invoke(static_cast<int>(GameState::LOSE), 0, 0);
    EventBus::GameState.Invoke(static_cast<int>(GameState::WIN), 0, 0);
    EXPECT_EQ(Find("acc-1")->stars, 0);
    EventBus::LevelWon.Invoke(31);
    EXPECT_EQ(Find("acc-1")->stars, 1);
    // Registering again (every scene does) does not count a win twice.
    RegisterMetaComponents();
    EventBus::LevelWon.Invoke(32);
    EXPECT_EQ(Find("acc-1")->stars, 2);
}

// ---- the dialog ----

TEST_F(StarMatchTest, TheRankingShowsPlacesPrizesAndTheOwnRow) {
    GiveAccount();
    SetMatch(now, 7, {12, 3, 0, 5});
    // A quarter of a day is worth at most floor(0.25 * 31 / 3) = 2 stars on the curve, too few to
    // change the order that the given stars make.
    now = Plus(now, 6 * 3600 * kSecond);
    StarMatchDialog* dialog = OpenRanking();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->m_items.size(), 5u);
    // The expected order by stars: 12, 7, 5, 3, 0.
    const char* order[] = {"bot_0", "acc-1", "bot_3", "bot_1", "bot_2"};
    const char* chests[] = {"Sprite/chest/chest_gold", "Sprite/chest/chest_silver", "Sprite/chest/chest_bronze",
                            "Sprite/chest/chest_wood", "Sprite/chest/chest_wood"};
    for (int p = 0; p < 5; ++p) {
        StarMatchUIItem* row = dialog->m_items[static_cast<size_t>(p)].Get();
        ASSERT_NE(row, nullptr);
        SCOPED_TRACE(p);
        EXPECT_EQ(row->m_record.userId, std::string(order[p]));
        // The five places pay chests 13 to 17 in order. The last two share the wooden picture
        // although their ids differ.
        EXPECT_EQ(row->ChestId(), 13 + p);
        ASSERT_TRUE(row->m_chestRow);
        EXPECT_EQ(row->m_chestRow->mID, 13 + p);
        EXPECT_EQ(row->m_chestIcon->sprite(), chests[p]);
        EXPECT_EQ(Label(row->m_rankText), std::to_string(p + 1));
        EXPECT_EQ(row->m_isMine, p == 1);
        EXPECT_EQ(row->m_bg->sprite(), p == 1 ? "Sprite/ui2/listbg10" : "Sprite/ui2/listbg11");
        // The first three places have rank pictures round5 to round7; both places after them use
        // round8.
        EXPECT_EQ(row->m_rankIcon->sprite(), p < 3 ? "Sprite/ui2/round" + std::to_string(5 + p) : std::string("Sprite/ui2/round8"));
        EXPECT_EQ(Label(row->m_starsText), std::to_string(row->m_record.stars));
        ASSERT_TRUE(row->m_claimMark);
        // The mark exists on each row but stays hidden while the match runs.
        EXPECT_FALSE(Shown(row->m_claimMark));
        EXPECT_TRUE(row->m_claimMark->transform().IsChildOf(row->transform()));
    }
    // The own row shows the profile's name, the bots theirs.
    DataManager::Instance().GetProfile().playerName = std::string("Robin Hood");
    dialog->RefreshDisplay();
    EXPECT_EQ(Label(dialog->m_items[1]->m_nameText), "Robin Hood");
    EXPECT_EQ(Label(dialog->m_items[0]->m_nameText), "Player_10000");
    // 6 h into the first of two days left: the count-down to midnight of the period's end.
    EXPECT_EQ(Label(dialog->m_endTimeText), "1d 8h 0m");
}

TEST_F(StarMatchTest, ChestsOpenOnlyOnTheOwnRowAfterTheEnd) {
    GiveAccount();
    SetMatch(now, 7, {12, 3, 0, 5});
    now = Plus(now, kDay);
    StarMatchDialog* dialog = OpenRanking();
    ASSERT_NE(dialog, nullptr);
    StarMatchUIItem* mine = nullptr;
    StarMatchUIItem* bot = nullptr;
    // The condition picks which of the two pointers is assigned, so `mine` gets the own row and
    // `bot` ends up with the last bot's.
    for (const Ref<StarMatchUIItem>& row : dialog->m_items) {
        (row->m_isMine ? mine : bot) = row.Get();
    }
    ASSERT_TRUE(mine && bot);
    // Before the end: neither the own chest nor a bot's opens.
    Tap(mine->m_chestIcon->gameObject());
    Tap(bot->m_chestIcon->gameObject());
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    EXPECT_TRUE(StarMatchDialog::IsInMatch());

    // The period ends under the open dialog: the next tick says so and wakes the own chest.
    now = At(2026, 12, 28, 0, 0, 1);
    EventBus::TimeTick.Invoke(Timer::ToTimePoint(now));
    EXPECT_EQ(Label(dialog->m_endTimeText), LocManager::T(enLanguage::KEY_MATCH_FINSHED));
    EXPECT_TRUE(Shown(mine->m_claimMark));
    EXPECT_FALSE(Shown(bot->m_claimMark));
    Tap(bot->m_chestIcon->gameObject());
    EXPECT_EQ(Live<OpenChestPage>(), nullptr);
    // Tapping a bot's chest must not use up the player's claim.
    EXPECT_TRUE(StarMatchDialog::IsClaimable());
}

// The place at the end pays its chest: the claim closes the match, the chest page's end the dialog.
TEST_F(StarMatchTest, TheFinalPlacePaysItsChest) {
    // Places are counted from 0. The bots are also lifted by the curve before the final ranking:
    // in the second case three full days raise 20 to 31, keep 19 and lift 1 and 0 to 6 and 4, so
    // the player's 15 stays third.
    const struct {
        int mine;
        std::vector<int> bots;
        int place;
    } cases[] = {{40, {1, 2, 3, 4}, 0}, {15, {20, 19, 1, 0}, 2}, {0, {9, 8, 7, 6}, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        GiveAccount();
        const DateTime start = now;
        SetMatch(now, c.mine, c.bots);
        // The clock isn't put back between cases: the second starts at one second past midnight on
        // the 28th, where the first one ended, and runs to the 31st.
        now = Plus(StarMatchDialog::PeriodEnd(start), kSecond);
        StarMatchDialog* dialog = OpenRanking();
        ASSERT_NE(dialog, nullptr);
        // Later checks use this reference rather than the plain pointer, since the dialog may be
        // gone once it has closed.
        Ref<StarMatchDialog> ref(dialog);
        StarMatchUIItem* mine = nullptr;
        for (const Ref<StarMatchUIItem>& row : dialog->m_items) {
            if (row->m_isMine) mine = row.Get();
        }
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->m_position, c.place);
        EXPECT_EQ(mine->ChestId(), 13 + c.place);
        // Remembered so that the payment can be checked as an increase, without depending on what
        // the chest holds.
        const int coins = DataManager::Instance().GetProfile().coins;

        Tap(mine->m_chestIcon->gameObject());
        OpenChestPage* page = Live<OpenChestPage>();
        ASSERT_NE(page, nullptr);
        Tap(mine->m_chestIcon->gameObject());  // a second tap under the chest page opens no other
        EXPECT_EQ(FindObjectsOfType<OpenChestPage>().size(), 1u);
        // 150 frames, or 2.5 seconds, bring the chest to the point where it waits to be opened.
        Frames(150);
        ASSERT_EQ(page->OpenPhase(), OpenChestPage::WaitingToOpen);
        page->OpenChest();
        // It is opening the chest that ends the match, not the tap that brought up the page.
        EXPECT_FALSE(StarMatchDialog::IsInMatch());  // claimed: the match is over
        EXPECT_GT(DataManager::Instance().GetProfile().coins, coins);
        EXPECT_TRUE(ref && ref->gameObject().activeSelf());
        Frames(150);
        ASSERT_EQ(page->OpenPhase(), OpenChestPage::WaitingToContinue);
        // Press and release are fed with a frame between them, so the input sees them as two
        // separate events. This one continues from the opened chest, and the ranking dialog closes
        // after it.
        Input::FeedPointerDown(0, {540.f, 960.f});
        Frames(1);
        Input::FeedPointerUp(0, {540.f, 960.f});
        Frames(60);
        EXPECT_FALSE(ref && ref->gameObject().activeSelf());
        // A new match can start.
        StarMatchDialog::CreateMatch();
        EXPECT_TRUE(StarMatchDialog::IsMatchOngoing());
        // Leaves no match behind for the next case, which writes its own.
        StarMatchDialog::CloseMatch();
        Frames(10);
    }
}

// ---- the entry and the introduction ----

TEST_F(StarMatchTest, EntryStates) {
    StarMatchEntry& entry = MakeEntry();
    // Below the opening level it keeps out of sight.
    DataManager::Instance().GetProfile().level = 30;
    entry.RefreshDisplay();
    EXPECT_FALSE(entry.gameObject().activeSelf());

    DataManager::Instance().GetProfile().level = 31;
    entry.RefreshDisplay();  // as the hub does on its return from a level
    EXPECT_TRUE(entry.gameObject().activeSelf());
    // Without a match the entry shows its warning and its plain title in place of a count-down.
    EXPECT_TRUE(Shown(entry.m_warningObj));
    EXPECT_FALSE(Shown(entry.m_getObj));
    EXPECT_EQ(Label(entry.m_text), LocManager::T(enLanguage::KEY_STAR_MATCH));

    GiveAccount();
    StarMatchDialog::CreateMatch();
    // From 11:00 on the 26th it is 37 hours to the end, shown as 1d 13h 0m. Only the tick is sent,
    // so the entry has to refresh itself from it.
    now = Plus(now, 3600 * kSecond);
    EventBus::TimeTick.Invoke(Timer::ToTimePoint(now));
    EXPECT_FALSE(Shown(entry.m_warningObj));
    EXPECT_FALSE(Shown(entry.m_getObj));
    EXPECT_EQ(Label(entry.m_text), "1d 13h 0m");

    now = At(2026, 12, 28, 0, 0, 1);
    EventBus::TimeTick.Invoke(Timer::ToTimePoint(now));
    EXPECT_TRUE(Shown(entry.m_getObj));
    // The claim mark takes the place of the count-down, so the text is switched off.
    EXPECT_FALSE(entry.m_text->gameObject().activeSelf());
}

TEST_F(StarMatchTest, OfflineTheIntroductionCannotStart) {
    // Set before the tap, because the dialog chooses its look from the connection when it opens.
    online = false;
    StarMatchEntry& entry = MakeEntry();
    entry.On_Click();
    Frames(30);
    auto* dialog = Live<StarMatchDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsNoInternet());
    EXPECT_FALSE(Shown(dialog->m_bg0));
    EXPECT_FALSE(Shown(dialog->m_bg1));
    EXPECT_TRUE(Shown(dialog->m_noInternetObj));
    EXPECT_EQ(Label(dialog->m_tipText), LocManager::t(enLanguage::KEY_NO_INTERNET_TIP));
    EXPECT_FALSE(dialog->m_startBtn->interactable());
    // Taps the disabled button anyway, to show that it neither starts a match nor leaves for a
    // level.
    Tap(dialog->m_startBtn->gameObject());
    EXPECT_FALSE(StarMatchDialog::IsInMatch());
    EXPECT_TRUE(navigations.empty());
}

TEST_F(StarMatchTest, StartFromTheIntroductionPlaysTheNextLevel) {
    StarMatchEntry& entry = MakeEntry();
    entry.On_Click();  // online, no account yet: one is made, no match runs
    Frames(30);
    auto* dialog = Live<StarMatchDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsNoInternet());
    // The introduction has no ranking grid, which is how the tests tell it from the ranking, as
    // both are the same dialog type.
    EXPECT_TRUE(dialog->m_grid.Id().IsNull());
    EXPECT_TRUE(Shown(dialog->m_bg0));
    EXPECT_FALSE(Shown(dialog->m_noInternetObj));
    Tap(dialog->m_startBtn->gameObject());
    EXPECT_TRUE(StarMatchDialog::IsMatchOngoing());
    // Comparing the whole list shows that the start navigated exactly once.
    EXPECT_EQ(navigations, std::vector<int>{2});
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    Frames(10);
    EXPECT_FALSE(Shown(entry.m_warningObj));

    // With a match the tap opens the ranking.
    entry.On_Click();
    Frames(30);
    auto* ranking = Live<StarMatchDialog>();
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(ranking->m_items.size(), 5u);
}

TEST_F(StarMatchTest, FirstTimePopupAsksForANameThenIntroduces) {
    StarMatchEntry& entry = MakeEntry();
    DataManager::Instance().GetProfile().level = 30;
    EXPECT_FALSE(entry.CheckPopup());
    DataManager::Instance().GetProfile().level = 31;
    ASSERT_TRUE(entry.CheckPopup());

    // Counts the calls, so a callback that runs too early or twice is noticed.
    int done = 0;
    entry.Popup([&] { ++done; });
    Frames(30);
    auto* nick = Live<NickNameDialog>();
    // The profile already has a name, but the question depends on the account's display name,
    // which set-up left empty.
    ASSERT_NE(nick, nullptr);  // no display name yet
    EXPECT_TRUE(Shown(nick->m_closeBtnObj));
    nick->m_inputField->SetTextWithoutNotify("Robin");
    Tap(nick->m_okBtn->gameObject());
    Frames(30);
    auto* intro = Live<StarMatchDialog>();
    ASSERT_NE(intro, nullptr);
    EXPECT_TRUE(intro->m_grid.Id().IsNull());
    // The callback waits for the whole chain: entering the name isn't the end, closing the
    // introduction is.
    EXPECT_EQ(done, 0);
    // The popup is already marked as shown while the introduction is still open, so it won't come
    // up again.
    EXPECT_EQ(PrefStore::Instance().GetInt(StarMatchEntry::PopupPreferenceKey(), 0), 1);
    intro->On_ClickX();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(entry.CheckPopup());

    // Without a pending popup the callback runs at once.
    entry.Popup([&] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST_F(StarMatchTest, PopupWithANameGoesStraightToTheIntroduction) {
    // Gives the account a display name as well as an id, so the name dialog is skipped.
    GiveAccount();
    StarMatchEntry& entry = MakeEntry();
    ASSERT_TRUE(entry.CheckPopup());
    // An empty callback is allowed.
    entry.Popup({});
    Frames(30);
    EXPECT_EQ(Live<NickNameDialog>(), nullptr);
    ASSERT_NE(Live<StarMatchDialog>(), nullptr);
}

}  // namespace
