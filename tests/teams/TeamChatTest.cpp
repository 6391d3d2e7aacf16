// The team chat over the cached records: which records make rows and in what order, the notices
// switch, blocked senders, help requests, message ages, the wait for the next request and what the
// view hands to the team service.
#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "persistence/DataManager.h"
#include "persistence/GroupEvent.h"
#include "persistence/TeamLocalSettings.h"
#include "shell/managers/Timer.h"
#include "teams/TeamChatView.h"
#include "teams/TeamPage.h"
#include "teams/UIItemAskForHelp.h"
#include "teams/UIItemChatBubble.h"
#include "teams/UIItemJoinInfo.h"
#include "tests/teams/TeamsTestSupport.h"

#include <cstdlib>

namespace teamstest {
namespace {

using namespace engine;
using nrbf::DateTime;

// Also gives later times: a negative number of seconds moves forward, which the tests use to
// advance the clock. The kind of t is kept.
DateTime Before(DateTime t, int64_t seconds) { return DateTime::FromTicks(t.Ticks() - seconds * DateTime::kTicksPerSecond, t.Kind()); }

// Opens the chat for a player who has been in the fixture team since 1 December 08:00. The join
// time matters because records older than it make no rows, so the dated records below are from 20
// December.
class TeamChatTest : public TeamsTest {
protected:
    void SetUp() override {
        TeamsTest::SetUp();
        SetPlayer(40);
        JoinFixtureTeam();
        Timer::Save(enTimer::JoinTeamTime, At(12, 1, 8, 0));
    }
    TeamChatView* OpenChat() {
        TeamPage* page = Open<TeamPage>("TeamPage");
        Frames(3);
        GameObject* go = page ? page->m_views[TeamPage::Chat].Get() : nullptr;
        return go ? go->GetComponent<TeamChatView>() : nullptr;
    }
    // Each row as "<kind>: <main text>", in the order shown.
    static std::vector<std::string> Describe(const TeamChatView& view) {
        // The components on a row decide its kind, and a chat bubble counts as the player's own
        // when its object name contains Self. References whose object is gone are skipped, so the
        // result holds only rows that still exist.
        std::vector<std::string> rows;
        for (const auto& ref : view.Rows()) {
            GameObject* go = ref.Get();
            if (!go) continue;
            if (auto* help = go->GetComponent<UIItemAskForHelp>()) {
                rows.push_back("help: " + help->m_nameText->text() + " " + help->m_countText->text() +
                               (Shown(help->m_helpBtn) ? " [help]" : ""));
            } else if (auto* bubble = go->GetComponent<UIItemChatBubble>()) {
                rows.push_back(std::string(go->name().find("Self") != std::string::npos ? "mine: " : "chat: ") +
                               bubble->m_nameText->text() + ": " + bubble->m_msgText->text() + " (" +
                               bubble->m_timeText->text() + ")");
            } else if (auto* notice = go->GetComponent<UIItemJoinInfo>()) {
                rows.push_back("notice: " + notice->m_text->text());
            }
        }
        return rows;
    }
};

// The committed fixture, read through the save store, shows in time order; blocked, deleted, older
// than the player's joining and help-given records stay out.
TEST_F(TeamChatTest, FixtureCacheShowsMessagesRequestsAndNoticesInOrder) {
    // KNOTWELL_WRITE_TEAM_FIXTURE=1 writes the fixture anew (after a change of the records).
    if (std::getenv("KNOTWELL_WRITE_TEAM_FIXTURE")) {
        WriteTeamFixture(FixtureFolder());
        // Writing the fixture may leave the clock and the join time changed, so both are set again
        // and the checks run from the same start either way.
        ResetClock();
        Timer::Save(enTimer::JoinTeamTime, At(12, 1, 8, 0));
    }
    // The fixture is read by its own store and copied into the shared instance, which the view
    // reads; the fixture folder serves only as the source.
    DataManager store(FixtureFolder());
    DataManager& data = DataManager::Instance();
    auto chat = store.LoadObject<ChatRecordList>(DataManager::STR_TEAMCHAT_CACHE_DAT);
    auto team = store.LoadObject<GroupInfo>(DataManager::STR_GROUPINFO_DAT);
    auto account = store.LoadObject<AccountInfo>(DataManager::STR_ACCOUNTINFO_DAT);
    auto blocked = store.LoadObject<BlackList>(DataManager::STR_BLACKLIST_DAT);
    ASSERT_TRUE(chat && team && account && blocked);
    data.GetTeamChatCache() = *chat;
    data.GetGroupInfo() = *team;
    data.GetAccountInfo() = *account;
    data.GetBlackList() = *blocked;
    // Notices are hidden by default, so the switch goes off before the view opens; otherwise both
    // notice rows would be missing.
    TeamLocalSettings::SetFilterJoinInfo(false);

    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    const std::string joined = LocManager::t(enLanguage::KEY_JOINED_TEAM);
    const std::string left = LocManager::t(enLanguage::KEY_LEFT_TEAM);
    // The two help rows differ in the button: Ana's 2 of 5 can still be helped, while Mia's is the
    // player's own and already full.
    const std::vector<std::string> expected = {
        "notice: Leo " + joined,
        "chat: Leo: Hi all! Happy to be here. (" + LocManager::Format(LocManager::t(enLanguage::KEY_DAYS_AGO), 3) + ")",
        "help: Ana 2 / 5 [help]",
        "mine: Mia: Welcome Leo! Ask whenever you need lives. (" +
            LocManager::Format(LocManager::t(enLanguage::KEY_HOURS_AGO), 2) + ")",
        "chat: Ana: Thanks for the lives, you are the best! (" +
            LocManager::Format(LocManager::t(enLanguage::KEY_MINUTES_AGO), 59) + ")",
        "help: Mia 5 / 5",
        "notice: Sam " + left,
    };
    EXPECT_EQ(Describe(*view), expected);
    EXPECT_EQ(view->m_teamName->text(), "Knot Masters");
    EXPECT_EQ(view->m_playerName->text(), "Mia");
    EXPECT_FALSE(Shown(view->m_empty));
}

TEST_F(TeamChatTest, HiddenNoticesMakeNoRowsAndTheSwitchIsKept) {
    auto& cache = DataManager::Instance().GetTeamChatCache();
    int minute = 0;
    // One notice for each event the switch hides, a minute apart so that the row order is fixed.
    // Join and Added share the same text.
    for (GroupEvent code : {GroupEvent::Join, GroupEvent::Added, GroupEvent::Left, GroupEvent::Kicked}) {
        cache.Add(Notice("n" + std::to_string(minute), static_cast<int>(code), "Leo", At(12, 20, 9, minute)));
        ++minute;
    }
    cache.Add(Message("m1", "p-ana", "Ana", At(12, 20, 10, 0), "hello"));
    // Promoted makes no row in either state: six records are cached, but one row shows with
    // notices hidden and five with them on.
    cache.Add(Notice("p1", static_cast<int>(GroupEvent::Promoted), "Leo", At(12, 20, 10, 1)));
    ASSERT_TRUE(TeamLocalSettings::FilterJoinInfo()) << "notices start hidden";

    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_filter->State());
    EXPECT_EQ(Describe(*view).size(), 1u);

    Tap(view->m_btnFilter.Get());
    Frames(2);
    EXPECT_FALSE(TeamLocalSettings::FilterJoinInfo());
    EXPECT_FALSE(view->m_filter->State());
    const std::vector<std::string> expected = {
        "notice: Leo " + LocManager::t(enLanguage::KEY_JOINED_TEAM), "notice: Leo " + LocManager::t(enLanguage::KEY_JOINED_TEAM),
        "notice: Leo " + LocManager::t(enLanguage::KEY_LEFT_TEAM), "notice: Leo " + LocManager::t(enLanguage::KEY_KICKED_TEAM)};
    // Describe returns a new vector by value, so one copy is kept to take both iterators from. The
    // fifth row, the message, ends in an age that depends on the clock and is left out of the
    // comparison.
    std::vector<std::string> rows = Describe(*view);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4), expected);
}

TEST_F(TeamChatTest, ABlockedSenderIsNeverShown) {
    DataManager::Instance().GetBlackList() = BlackList{"p-spam"};
    TeamLocalSettings::SetFilterJoinInfo(false);
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    // One record of each kind that can make a row, so the block is checked on all three. Notice
    // takes no sender, so the third is given one by hand.
    const std::shared_ptr<ChatRecord> records[] = {
        Message("a", "p-spam", "Spam", At(12, 20, 9, 0), "buy"),
        Request("b", "p-spam", "Spam", At(12, 20, 9, 1), 1),
        [] {
            auto r = Notice("c", static_cast<int>(GroupEvent::Join), "Spam", At(12, 20, 9, 2));
            r->senderId = "p-spam";
            return r;
        }(),
    };
    for (const auto& r : records) {
        SCOPED_TRACE(r->messageId.value_or(""));
        EXPECT_EQ(view->AppendChatRecord(r, "p-me"), nullptr);
    }
    EXPECT_TRUE(view->Rows().empty());
    // The counter-check: another sender does get a row, so the nulls above come from the block and
    // not from a view that refuses everything.
    EXPECT_NE(view->AppendChatRecord(Message("d", "p-ana", "Ana", At(12, 20, 9, 3), "hi"), "p-me"), nullptr);
}

TEST_F(TeamChatTest, HelpButtonOnlyWhereTheRequestCanStillBeHelped) {
    // Three things each take the button away: a full count, help already given, and the player
    // being the sender. Only the first case has none of them; its bar sits at -150 and the others
    // at 0.
    const struct {
        const char* what;
        const char* sender;
        int count;
        bool helped;
        bool button;
        float barX;  // the bar moves to the middle without the button
    } cases[] = {{"another's 2/5", "p-ana", 2, false, true, -150.f},
                 {"another's 5/5", "p-ana", 5, false, false, 0.f},
                 {"already helped", "p-ana", 1, true, false, 0.f},
                 {"the player's own", "p-me", 0, false, false, 0.f}};
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto record = Request(std::string("r-") + c.what, c.sender, "Ana", At(12, 20, 11, 0), c.count);
        record->helped = c.helped;
        GameObject* go = view->AppendChatRecord(record, "p-me");
        ASSERT_NE(go, nullptr);
        // Gives the row's movement time to settle before position, fill and scale are read: 2 of 5
        // must end at a fill of 0.4.
        Frames(30);
        auto* row = go->GetComponent<UIItemAskForHelp>();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_countText->text(), std::to_string(c.count) + " / 5");
        EXPECT_EQ(Shown(row->m_helpBtn), c.button);
        EXPECT_FLOAT_EQ(row->m_barRoot->localPosition().x, c.barX);
        EXPECT_NEAR(row->m_bar->fillAmount(), c.count / 5.f, 1e-4f);
        EXPECT_NEAR(row->m_heart->localScale().y, 1.f, 1e-4f);
    }
}

TEST_F(TeamChatTest, GivingHelpBuildsTheGiftForTheRequest) {
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    auto record = Request("req-9", "p-ana", "Ana", At(12, 20, 11, 0), 2);
    auto* row = view->AppendChatRecord(record, "p-me")->GetComponent<UIItemAskForHelp>();
    Frames(30);
    Tap(row->m_helpBtn.Get());
    ASSERT_EQ(service.sent.size(), 1u);
    const ChatContent& gift = service.sent[0];
    EXPECT_EQ(gift.act, ChatContent::Act::GiveHelp);
    EXPECT_EQ(gift.toId, "p-ana");
    EXPECT_EQ(gift.RefMsgId, "req-9");
    EXPECT_EQ(gift.itemId, 5);
    EXPECT_EQ(gift.count, 1);
    EXPECT_EQ(gift.max, 5);

    // A full request answers with the tip and sends nothing.
    row->On_ClickHelp();
    ASSERT_EQ(service.sent.size(), 2u) << "the service has not confirmed, so the row still offers help";
    // The test changes the shared record itself and passes it to UpdateChatRecord, in place of the
    // update a confirming service would bring.
    record->content->count = 5;
    view->UpdateChatRecord(record);
    // Called directly, not by a tap, so the refusal comes from the handler itself even when the
    // button is no longer offered.
    row->On_ClickHelp();
    EXPECT_EQ(service.sent.size(), 2u);
    EXPECT_EQ(TipText(), LocManager::t(enLanguage::KEY_HELPED_REQUEST));
}

TEST_F(TeamChatTest, MessageAgeInWholeMinutes) {
    // Units are cut, not rounded: 61 minutes is 1 hour, 150 minutes is 2 hours, and 59 minutes is
    // still counted in minutes.
    const struct {
        int64_t seconds;
        std::string text;
    } cases[] = {
        {30, LocManager::t(enLanguage::KEY_JUST_NOW)},
        {59 * 60, LocManager::Format(LocManager::t(enLanguage::KEY_MINUTES_AGO), 59)},
        {61 * 60, LocManager::Format(LocManager::t(enLanguage::KEY_HOUR_AGO), 1)},
        {150 * 60, LocManager::Format(LocManager::t(enLanguage::KEY_HOURS_AGO), 2)},
        {3 * 24 * 3600, LocManager::Format(LocManager::t(enLanguage::KEY_DAYS_AGO), 3)},
    };
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto* row = view->AppendChatRecord(Message("m", "p-ana", "Ana", Before(now, c.seconds), "hi"), "p-me")
                        ->GetComponent<UIItemChatBubble>();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->m_timeText->text(), c.text);
    }
    // The rows follow the clock.
    auto* row = view->Rows().front()->GetComponent<UIItemChatBubble>();
    // The first row was 30 s old. Moving the clock on by 60 s makes it 90 s, so the next tick must
    // turn it from just now into 1 minute.
    now = Before(now, -60);
    Timer::Instance()->ClockTick();
    EXPECT_EQ(row->m_timeText->text(), LocManager::Format(LocManager::t(enLanguage::KEY_MINUTES_AGO), 1));
}

TEST_F(TeamChatTest, AskingForLivesWaitsForTheTimerAndTheLifeBank) {
    // Set before the chat opens and 90 s ahead, so the view must show the wait as soon as it
    // appears.
    Timer::Save(enTimer::AskForHelpExpire, Before(now, -90));
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_askForHelpWaitTime->text(), "00:01:30");
    EXPECT_TRUE(view->m_wait->State());
    EXPECT_TRUE(view->m_wait2->State());
    EXPECT_FALSE(view->m_btnAskForHelp->interactable());
    now = Before(now, -1);
    Timer::Instance()->ClockTick();
    EXPECT_EQ(view->m_askForHelpWaitTime->text(), "00:01:29");
    // The handler is called past the disabled button and must still refuse, so the wait does not
    // rest on the button alone.
    view->On_ClickAskForHelp();
    EXPECT_TRUE(service.sent.empty());

    // 1 s has already passed, so 89 more reach the end exactly; with 0 s left the player may ask
    // again.
    now = Before(now, -89);
    Timer::Instance()->ClockTick();
    EXPECT_FALSE(view->m_wait->State());
    EXPECT_TRUE(view->m_btnAskForHelp->interactable());

    // A bank of ten is the limit: 10 is refused with a tip, 9 is let through. The timer has run
    // out, so only the bank can refuse here.
    DataManager::Instance().GetLifeBankList() = LifeBankList(10);
    Tap(view->m_btnAskForHelp.Get());
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(TipText(), LocManager::Format(LocManager::t(enLanguage::KEY_MORETHAN_N_LIFE), 10));

    DataManager::Instance().GetLifeBankList() = LifeBankList(9);
    Tap(view->m_btnAskForHelp.Get());
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].act, ChatContent::Act::AskForHelp);
    EXPECT_EQ(service.sent[0].itemId, 5);
    EXPECT_EQ(service.sent[0].count, 0);
    EXPECT_EQ(service.sent[0].max, 5);
    EXPECT_FALSE(view->m_btnAskForHelp->interactable());
}

TEST_F(TeamChatTest, ChatSendsTheTrimmedLineOnly) {
    // Spaces, tabs and line breaks go from both ends, while the space inside the text stays. Input
    // with nothing left after that is not sent.
    const struct {
        const char* typed;
        const char* sent;  // null: nothing goes out
    } cases[] = {{"  hello team  ", "hello team"}, {"   ", nullptr}, {"", nullptr}, {"\tok\n", "ok"}};
    TeamChatView* view = OpenChat();
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        service.sent.clear();
        view->m_chatInput->SetText(c.typed);
        Tap(view->m_btnSend.Get());
        if (!c.sent) {
            EXPECT_TRUE(service.sent.empty());
            continue;
        }
        ASSERT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(service.sent[0].act, ChatContent::Act::Chat);
        EXPECT_EQ(service.sent[0].msg, c.sent);
        EXPECT_EQ(view->m_chatInput->text(), "");
    }
}

// The real service in the game changes nothing and completes a frame later, never at once.
TEST_F(TeamChatTest, LocalServiceCompletesOnTheNextFrame) {
    LocalTeamService local;
    int done = 0;
    local.JoinTeam("t-1", [&] { ++done; });
    local.SendChat(ChatContent{}, [&] { ++done; });
    // No frame has run yet, so neither callback may have fired. Both hold done by reference, and
    // the frames below run them before the test returns.
    EXPECT_EQ(done, 0);
    Frames(2);
    EXPECT_EQ(done, 2);
    // Completion does not mean joining: the group id must not have become t-1.
    EXPECT_FALSE(DataManager::Instance().GetGroupInfo().Id == std::optional<std::string>("t-1"));
}

}  // namespace
}  // namespace teamstest
