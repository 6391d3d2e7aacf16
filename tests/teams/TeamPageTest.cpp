// The team page without and with a team, its stand-in views, the team search, the team list rows,
// the create dialog's checks and the team info dialog's buttons, from the shipped templates.
#include "config/LocManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "meta/NickNameDialog.h"
#include "persistence/DataManager.h"
#include "shell/EventBus.h"
#include "shell/managers/Timer.h"
#include "teams/JoinTeamDialog.h"
#include "teams/ListMembersView.h"
#include "teams/ListTeamsView.h"
#include "teams/TeamCreateView.h"
#include "teams/TeamInfoDialog.h"
#include "teams/TeamItem.h"
#include "teams/TeamMemberItem.h"
#include "teams/TeamModifyDialog.h"
#include "teams/TeamPage.h"
#include "teams/TeamTransferDialog.h"
#include "tests/teams/TeamsTestSupport.h"
#include "ui/UIText.h"

#include <algorithm>

namespace teamstest {
namespace {

using namespace engine;

class TeamPageTest : public TeamsTest {
protected:
    // Set the player, the team and the network state before this call: the tests read the tabs and
    // the first view straight after it, with no further event.
    TeamPage* OpenPage() {
        TeamPage* page = Open<TeamPage>("TeamPage");
        Frames(2);
        return page;
    }
    // The views that are showing, by TabId.
    static std::vector<int> ShownViews(const TeamPage& page) {
        std::vector<int> shown;
        for (int i = 0; i < static_cast<int>(page.m_views.size()); ++i) {
            if (Shown(page.m_views[i])) shown.push_back(i);
        }
        return shown;
    }
    // Reads each tab's own active flag, not that of its parents, and skips empty entries, so the
    // result lists what the page switched on in rising TabId order.
    static std::vector<int> ShownTabs(const TeamPage& page) {
        std::vector<int> shown;
        const auto& items = page.m_tabControl->Items();
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[i] && items[i]->gameObject().activeSelf()) shown.push_back(i);
        }
        return shown;
    }
    // Goes through pointer input like a real tap, so the tab control's own handling runs. The
    // index is a TabId and is not range checked.
    void TapTab(TeamPage& page, int index) { Tap(page.m_tabControl->Items()[index].Get()); }
    template <class T>
    T* View(TeamPage& page, int index) {
        GameObject* go = page.m_views[index].Get();
        return go ? go->GetComponent<T>() : nullptr;
    }
    // rfind with position 0 matches only at the start of the name, so an instance whose name
    // carries a suffix after the type name still counts. Each match adds 1.
    static int Count(const char* typeName) {
        int n = 0;
        for (UIPage* p : FindObjectsOfType<UIPage>()) n += p->gameObject().name().rfind(typeName, 0) == 0;
        return n;
    }
};

TEST_F(TeamPageTest, TabsAndFirstViewFollowTheCachedTeam) {
    const struct {
        bool inTeam;
        std::vector<int> tabs;
        int first;
    } cases[] = {{false, {TeamPage::TeamList, TeamPage::CreateTeam, TeamPage::Search}, TeamPage::TeamList},
                 {true, {TeamPage::Chat, TeamPage::MyTeam, TeamPage::Search}, TeamPage::Chat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inTeam ? "in a team" : "no team");
        SetPlayer(30);
        // Both cases share one fixture, so the cached team is emptied before each page opens; only
        // the second case then fills it again.
        DataManager::Instance().GetGroupInfo() = GroupInfo{};
        if (c.inTeam) JoinFixtureTeam();
        TeamPage* page = OpenPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(ShownTabs(*page), c.tabs);
        EXPECT_EQ(page->m_tabControl->SelectedIndex(), c.first);
        // Comparing the whole list also proves that no second view was left showing beside the
        // first one.
        EXPECT_EQ(ShownViews(*page), std::vector<int>{c.first});
        EXPECT_EQ(page->m_selectedTab, c.first);
        // The old page has to be gone before the next case opens its own, hence the frame after
        // Destroy.
        Destroy(page->gameObject());
        Frames(1);
    }
}

// Below the team level the not-open view stands in for every tab; a team changes that, whatever the
// level (a player may have joined on another device).
TEST_F(TeamPageTest, NotOpenBelowTheTeamLevel) {
    SetPlayer(24);
    TeamPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::NotOpen});
    const std::string text = page->m_notOpenText->text();
    // The number is looked for on its own because the comparison below formats the same text: if
    // the translation had no placeholder, both sides would agree without showing 25.
    EXPECT_NE(text.find("25"), std::string::npos) << text;
    EXPECT_EQ(text, LocManager::Format(LocManager::t(enLanguage::KEY_TEAM_UNLOCKLEVEL), 25));
    TapTab(*page, TeamPage::CreateTeam);
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::NotOpen});
    EXPECT_EQ(page->RequestedTab(), TeamPage::CreateTeam);

    // Changing the level raises no event here; the next tap is what makes the page look at it
    // again. 25 itself is enough, 24 is not.
    DataManager::Instance().GetProfile().level = 25;
    TapTab(*page, TeamPage::Search);
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::Search});

    DataManager::Instance().GetProfile().level = 24;
    JoinFixtureTeam();
    // No tap follows, so the event alone must move the page. Search was the last tab asked for,
    // yet joining a team leads to Chat, and it does so at level 24.
    EventBus::GroupInfo.Invoke();
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::Chat});
}

TEST_F(TeamPageTest, WithoutNetworkTheNoNetViewStandsInAndItsDialogIsMadeOnce) {
    SetPlayer(30);
    // The reachability source installed in SetUp reads this flag on each query, so flipping it
    // later in the test takes effect without installing anything again.
    online = false;
    TeamPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::NoNet});
    // Each tap gives the page another chance to build the dialog, so a count of 1 afterwards shows
    // it was reused. The loop ends on Search, which is the tab expected once the network is back.
    for (int tab : {TeamPage::CreateTeam, TeamPage::Search}) {
        SCOPED_TRACE(tab);
        TapTab(*page, tab);
        EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::NoNet});
    }
    EXPECT_EQ(Count("NoNetDialog"), 1);
    ASSERT_TRUE(page->m_nonet_dlg);
    EXPECT_TRUE(Shown(page->m_nonet_dlg));
    // The dialog sits in the view, not on the page stack: the back key must not take it away.
    EXPECT_FALSE(page->m_nonet_dlg->GetComponent<UIPage>()->IsOnStack());

    // Kept to compare identity at the end: a count of 1 would also hold if the first dialog had
    // been destroyed and a new one made.
    const Ref<GameObject> made = page->m_nonet_dlg;

    // Back online, the clock's next tick shows the tab the player chose last; offline again, the
    // same dialog comes back.
    online = true;
    // The tick is called by hand so that the switch does not depend on how many frames have
    // passed.
    Timer::Instance()->ClockTick();
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::Search});
    online = false;
    Timer::Instance()->ClockTick();
    EXPECT_EQ(ShownViews(*page), std::vector<int>{TeamPage::NoNet});
    EXPECT_EQ(Count("NoNetDialog"), 1);
    EXPECT_TRUE(page->m_nonet_dlg == made);
}

// More than two characters search; a CJK ideograph counts two.
TEST_F(TeamPageTest, SearchNeedsThreeCharacters) {
    // By weight the cases are 2, 3, 2 + 2 = 4, 1 + 2 = 3 and 0, so "a战" passes at exactly three
    // with only two characters.
    const struct {
        const char* keywords;
        bool searches;
    } cases[] = {{"ab", false}, {"abc", true}, {"战队", true}, {"a战", true}, {"", false}};
    SetPlayer(30);
    TeamPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    TapTab(*page, TeamPage::Search);
    auto* view = View<ListTeamsView>(*page, TeamPage::Search);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_input);
    // Opening the page on the team list already made one search. Switching to the search tab must
    // not add another before the button is pressed.
    EXPECT_EQ(service.Count("search"), 1) << "the team list's suggestions only";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keywords);
        // Calls and tip are cleared for each case. Otherwise the tip raised by "ab" could still be
        // read when "abc" expects none.
        service.calls.clear();
        MessageTips::m_currentTips.Reset();
        view->m_input->SetText(c.keywords);
        Tap(view->m_searchBtn.Get());
        EXPECT_EQ(service.Count("search"), c.searches ? 1 : 0);
        if (c.searches) {
            EXPECT_EQ(service.calls.back().arg, c.keywords);
            EXPECT_EQ(TipText(), "");
        } else {
            EXPECT_EQ(TipText(), LocManager::Format(LocManager::t(enLanguage::KEY_INPUT_MORE_N), 3));
        }
    }
    Tap(view->m_cancelBtn.Get());
    EXPECT_EQ(view->m_input->text(), "");
}

TEST_F(TeamPageTest, TeamListShowsWhatTheServiceDelivered) {
    SetPlayer(30);
    TeamPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    auto* list = View<ListTeamsView>(*page, TeamPage::TeamList);
    ASSERT_NE(list, nullptr);
    // The one search made on opening carries an empty keyword. The rows stay empty until the test
    // fills m_dataList itself and calls RefreshDisplay.
    EXPECT_EQ(service.Count("search"), 1);
    EXPECT_EQ(service.calls.front().arg, "");
    EXPECT_TRUE(Shown(list->m_empty));
    EXPECT_TRUE(list->Rows().empty());

    GroupInfoList found;
    // No maxCount is set on these teams, yet the second row must read "50/50", so the figure after
    // the slash does not come from this loop.
    for (auto [id, name, count] : {std::tuple{"t-1", "Knot Masters", 12}, std::tuple{"t-2", "Ring Pullers", 50}}) {
        GroupInfo g;
        g.Id = id;
        g.name = name;
        g.count = count;
        found.list.push_back(g);
    }
    list->m_dataList = found;
    list->RefreshDisplay();
    Frames(1);
    ASSERT_EQ(list->Rows().size(), 2u);
    EXPECT_FALSE(Shown(list->m_empty));
    auto* second = list->Rows()[1]->GetComponent<TeamItem>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->team_name->text(), "Ring Pullers");
    EXPECT_EQ(second->team_member_count->text(), "50/50");

    // Rows go back to the pool and come out again for the next list.
    found.list.pop_back();
    list->m_dataList = found;
    list->RefreshDisplay();
    ASSERT_EQ(list->Rows().size(), 1u);
    // The name is checked as well as the number of rows: a pooled row that was not filled again
    // could still say "Ring Pullers".
    EXPECT_EQ(list->Rows()[0]->GetComponent<TeamItem>()->team_name->text(), "Knot Masters");

    Frames(2);
    // Tap aims at the middle of the row's screen rectangle, so the frames before it give the
    // layout time to place the row, and those after it let the dialog open.
    Tap(*list->Rows()[0].Get());
    Frames(2);
    auto* info = FindObjectOfType<TeamInfoDialog>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_nameText->text(), "Knot Masters");
    // Tapping the row leads to one "pull" call, made by the time the info dialog is up.
    EXPECT_EQ(service.Count("pull"), 1);
}

class TeamCreateTest : public TeamPageTest {
protected:
    // The dialog lives inside the page's create view, so it is reached by tapping that tab. The
    // level must be at least 25 or the not-open view would stand in. The default name and 500
    // coins keep the nickname and coin checks out of the way of tests about something else.
    // Returns null if the page, view or dialog is missing.
    TeamModifyDialog* CreateDialog(int level, int coins = 500, const std::string& name = "Mia") {
        SetPlayer(level, coins, name);
        TeamPage* page = OpenPage();
        if (!page) return nullptr;
        TapTab(*page, TeamPage::CreateTeam);
        Frames(1);
        auto* view = View<TeamCreateView>(*page, TeamPage::CreateTeam);
        return view && view->m_dlg ? view->m_dlg.Get() : nullptr;
    }
    // Reads the label, so a test can tell that the display followed required_level. std::stoi
    // throws if the text does not start with a number.
    int Level(const TeamModifyDialog& dlg) { return std::stoi(dlg.m_levelText->text()); }
};

TEST_F(TeamCreateTest, RequiredLevelStepsByTenBetweenTheTeamLevelAndTenBelowThePlayer) {
    TeamModifyDialog* dlg = CreateDialog(40);
    ASSERT_NE(dlg, nullptr);
    // The limit is tested on the value before the step. For a player at 40 it is 30: 25 is below
    // it, so the step to 35 is allowed although it lands above 30, and the next one is refused.
    EXPECT_EQ(dlg->required_level, 25);
    Tap(dlg->m_addBtn.Get());
    EXPECT_EQ(dlg->required_level, 35);
    EXPECT_FALSE(Shown(dlg->bubble2_tip));
    Tap(dlg->m_addBtn.Get());
    EXPECT_EQ(dlg->required_level, 35) << "35 is not below 40 - 10";
    EXPECT_EQ(Level(*dlg), 35);
    EXPECT_TRUE(Shown(dlg->bubble2_tip));
    // A second refusal restarts the three seconds.
    Seconds(2.f);
    // Four seconds after the first refusal the tip would be gone, but only two have passed since
    // this one. The last 1.5 seconds bring that to 3.5 and the tip must have closed.
    Tap(dlg->m_addBtn.Get());
    Seconds(2.f);
    EXPECT_TRUE(Shown(dlg->bubble2_tip));
    Seconds(1.5f);
    EXPECT_FALSE(Shown(dlg->bubble2_tip));

    // Set by hand to a value the steps from 25 cannot reach: taking ten off gives 20, which must
    // be held at 25. The second tap starts on the lower bound and must not move.
    dlg->required_level = 30;
    Tap(dlg->m_reduceBtn.Get());
    EXPECT_EQ(dlg->required_level, 25);
    Tap(dlg->m_reduceBtn.Get());
    EXPECT_EQ(dlg->required_level, 25);
    EXPECT_EQ(Level(*dlg), 25);
}

TEST_F(TeamCreateTest, NameAndDescriptionChecksComeBeforeTheService) {
    const std::string desc50(50, 'd');
    // Names may weigh 4 to 16, both included, with an ideograph weighing two; descriptions may
    // have up to 50 characters. A row with both flags false is one where the name is fine and the
    // description is refused, which shows as a message tip and not as the name bubble.
    const struct {
        const char* what;
        std::string name;
        std::string desc;
        bool nameTip;
        bool created;
    } cases[] = {
        {"17 letters", std::string(17, 'a'), "", true, false},
        {"9 ideographs weigh 18", "战队战队战队战队战", "", true, false},
        {"3 letters", "abc", "", true, false},
        {"8 ideographs weigh 16", "战队战队战队战队", "", false, true},
        {"4 letters", "Knot", desc50, false, true},
        {"51 description characters", "Knot Masters", desc50 + "x", false, false},
    };
    TeamModifyDialog* dlg = CreateDialog(40);
    ASSERT_NE(dlg, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.teams.clear();
        MessageTips::m_currentTips.Reset();
        // Hidden by hand so that a bubble left over from the case before cannot be taken for this
        // one's answer.
        dlg->bubble1_tip->SetActive(false);
        dlg->m_nameInput->SetText(c.name);
        dlg->m_descInput->SetText(c.desc);
        Tap(dlg->m_createBtn.Get());
        EXPECT_EQ(Shown(dlg->bubble1_tip), c.nameTip);
        EXPECT_EQ(service.teams.size(), c.created ? 1u : 0u);
        if (c.created) {
            EXPECT_EQ(service.teams[0].name, c.name);
            // 25 is the level the dialog starts with; no case touches the level buttons.
            EXPECT_EQ(service.teams[0].reqLevel, 25);
        }
        if (!c.nameTip && !c.created) EXPECT_EQ(TipText(), LocManager::t(enLanguage::KEY_DESC_MAXLEN));
    }
    EXPECT_NE(dlg->m_bubble1Text->text().find("16"), std::string::npos);
}

TEST_F(TeamCreateTest, NoNameAsksForOneAndTooFewCoinsSaySo) {
    // The empty name makes SetPlayer leave the display name unset, while 500 coins rule out the
    // coin check as the reason for not creating.
    TeamModifyDialog* dlg = CreateDialog(40, 500, "");
    ASSERT_NE(dlg, nullptr);
    dlg->m_nameInput->SetText("Knot Masters");
    Tap(dlg->m_createBtn.Get());
    Frames(2);
    auto* nick = FindObjectOfType<NickNameDialog>();
    ASSERT_NE(nick, nullptr);
    EXPECT_EQ(service.Count("create"), 0);
    // The nickname dialog needs time to leave before the create button is tapped again.
    nick->Close();
    Frames(20);

    DataManager::Instance().GetAccountInfo().displayName = "Mia";
    // The name is in place now, so the coins alone stand in the way: 49 must be refused before the
    // service is called.
    DataManager::Instance().GetProfile().coins = 49;
    Tap(dlg->m_createBtn.Get());
    Frames(2);
    EXPECT_EQ(TipText(), UIText::Get(UIText::KEY_NO_COIN));
    EXPECT_EQ(service.Count("create"), 0);
}

class TeamInfoTest : public TeamPageTest {
protected:
    // Opens the dialog directly, without a team page under it. The 20 frames, a third of a second,
    // let it finish opening before buttons are read or tapped.
    TeamInfoDialog* Info(const GroupInfo& team) {
        TeamInfoDialog* dlg = TeamInfoDialog::Open(team);
        Frames(20);
        return dlg;
    }
    // A team the player neither founded nor belongs to. Its required level of 35 is above the team
    // level of 25, so the join test can fail the two checks separately.
    static GroupInfo Other() {
        GroupInfo g;
        g.Id = "t-other";
        g.name = "Ring Pullers";
        g.creatorId = "p-boss";
        g.reqLevel = 35;
        g.count = 20;
        return g;
    }
    // Local positions are offsets within the parent, so the expected numbers do not depend on
    // where the dialog sits on screen.
    static Vector3 At(const Ref<Button>& b) { return b->transform().localPosition(); }
};

TEST_F(TeamInfoTest, ButtonsFollowTheTeamAndThePresident) {
    SetPlayer(40);
    JoinFixtureTeam();
    GroupInfo mine = DataManager::Instance().GetGroupInfo();
    GroupInfo mineAsMember = mine;
    // Only the copy passed to the dialog names another founder; the cached team still names the
    // player. The edit button must therefore follow the team that was passed in.
    mineAsMember.creatorId = "p-boss";
    // With two buttons they sit at -200 and 200; a single one is centred at 0. The height is the
    // same in all cases.
    const struct {
        const char* what;
        GroupInfo team;
        bool edit, join, leave;
        float x;
    } cases[] = {{"president", mine, true, false, true, 200.f},
                 {"member", mineAsMember, false, false, true, 0.f},
                 {"another team", Other(), false, true, false, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TeamInfoDialog* dlg = Info(c.team);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(Shown(dlg->m_editBtn), c.edit);
        EXPECT_EQ(Shown(dlg->m_joinBtn), c.join);
        EXPECT_EQ(Shown(dlg->m_leaveBtn), c.leave);
        const Ref<Button>& shown = c.join ? dlg->m_joinBtn : dlg->m_leaveBtn;
        EXPECT_FLOAT_EQ(At(shown).x, c.x);
        EXPECT_FLOAT_EQ(At(shown).y, -580.f);
        if (c.edit) EXPECT_FLOAT_EQ(At(dlg->m_editBtn).x, -200.f);
        Destroy(dlg->gameObject());
        Frames(1);
    }
}

TEST_F(TeamInfoTest, JoinChecksTheLevelsAndMovesOverThroughTheTransferDialog) {
    // Level 24 fails the team level, 34 passes that but not the team's 35, and 35 joins at once.
    // At 40 the player is already in a team, so joining has to be confirmed first.
    const struct {
        int level;
        bool inTeam;
        std::string tip;
        bool transfer;
    } cases[] = {
        {24, false, LocManager::Format(LocManager::t(enLanguage::KEY_TEAM_UNLOCKLEVEL), 25), false},
        {34, false, LocManager::t(enLanguage::KEY_PASS_MORELEVEL), false},
        {35, false, "", false},
        {40, true, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        service.calls.clear();
        MessageTips::m_currentTips.Reset();
        SetPlayer(c.level);
        DataManager::Instance().GetGroupInfo() = GroupInfo{};
        if (c.inTeam) JoinFixtureTeam();
        TeamInfoDialog* dlg = Info(Other());
        ASSERT_NE(dlg, nullptr);
        Tap(dlg->m_joinBtn.Get());
        Frames(20);
        EXPECT_EQ(TipText(), c.tip);
        auto* transfer = FindObjectOfType<TeamTransferDialog>();
        EXPECT_EQ(transfer != nullptr && transfer->gameObject().activeInHierarchy(), c.transfer);
        // A direct join happens only where neither a tip nor the transfer dialog stopped it. In
        // the transfer case the count must still be 0 here and reach 1 after the yes button.
        EXPECT_EQ(service.Count("join"), c.tip.empty() && !c.transfer ? 1 : 0);
        if (transfer) {
            EXPECT_EQ(transfer->m_curName->text(), "Knot Masters");
            EXPECT_EQ(transfer->m_newName->text(), "Ring Pullers");
            Tap(transfer->m_yes_btn.Get());
            Frames(20);
            EXPECT_EQ(service.Count("join"), 1);
            EXPECT_EQ(service.calls.back().arg, "t-other");
        }
        Destroy(dlg->gameObject());
        Frames(1);
    }
}

TEST_F(TeamInfoTest, TransferNoAndTheInvitationsButton) {
    SetPlayer(40);
    JoinFixtureTeam();
    TeamInfoDialog* dlg = Info(Other());
    ASSERT_NE(dlg, nullptr);
    Tap(dlg->m_joinBtn.Get());
    Frames(20);
    // Held as a Ref because closing may destroy the dialog. The check below then passes whether
    // the object is gone or merely off the page stack.
    Ref<TeamTransferDialog> transfer(FindObjectOfType<TeamTransferDialog>());
    ASSERT_TRUE(transfer);
    Tap(transfer->m_no_btn.Get());
    Frames(20);
    EXPECT_FALSE(transfer && transfer->IsOnStack());
    EXPECT_EQ(service.Count("join"), 0);
    Destroy(dlg->gameObject());
    Frames(1);

    std::vector<std::tuple<int, int, int>> navigated;
    // The listener refers to the local vector while EventBus outlives the test, so it is removed
    // by its handle before the vector goes away.
    const int handle = EventBus::Navigate.Add([&](int page, int tab, int section) { navigated.emplace_back(page, tab, section); });
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        Ref<JoinTeamDialog> join(Open<JoinTeamDialog>("JoinTeamDialog"));
        ASSERT_TRUE(join);
        // The flag decides only whether the close button shows; the join button must navigate to
        // the same place either way.
        join->Show(close);
        Frames(20);
        EXPECT_EQ(Shown(join->m_closeBtnObj), close);
        Tap(join->m_joinBtn.Get());
        Frames(20);
        EXPECT_FALSE(join && join->IsOnStack());
    }
    EventBus::Navigate.Remove(handle);
    EXPECT_EQ(navigated, (std::vector<std::tuple<int, int, int>>{{3, 0, 0}, {3, 0, 0}}));
}

// Member rows: gold, silver and bronze for the first three, the player's own row from its own
// template, the blocked marker only inside the member list.
TEST_F(TeamInfoTest, MemberRowsShowRankSelfAndBlocked) {
    SetPlayer(40);
    JoinFixtureTeam();
    DataManager::Instance().GetBlackList() = BlackList{"p-leo"};
    std::vector<AccountInfo> members;
    // The player is second and the blocked member third, so the own row and the blocked marker are
    // each checked together with a medal sprite. The last two share the sprite used from fourth
    // place on.
    for (auto [id, name, level] : {std::tuple{"p-ana", "Ana", 88}, std::tuple{"p-me", "Mia", 40}, std::tuple{"p-leo", "Leo", 31},
                                   std::tuple{"p-sam", "Sam", 27}, std::tuple{"p-kim", "Kim", 26}}) {
        AccountInfo a;
        a.Id = id;
        a.displayName = name;
        a.level = level;
        a.credit = level / 2;
        members.push_back(a);
    }
    const struct {
        const char* sprite;
        bool self;
        bool blocked;
    } expected[] = {{"Sprite/ui2/round5", false, false},
                    {"Sprite/ui2/round6", true, false},
                    {"Sprite/ui2/round7", false, true},
                    {"Sprite/ui2/round8", false, false},
                    {"Sprite/ui2/round8", false, false}};

    TeamPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    TapTab(*page, TeamPage::MyTeam);
    auto* list = View<ListMembersView>(*page, TeamPage::MyTeam);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(service.Count("members"), 1);
    EXPECT_EQ(service.calls.back().arg, "t-knot");
    EXPECT_TRUE(Shown(list->m_empty));
    list->m_dataList = AccountInfoList{};
    list->m_dataList->list.assign(members.begin(), members.end());
    list->RefreshDisplay();
    // The 5 is the number of rows delivered; the cached team's own count is 12 and must not be
    // shown here.
    EXPECT_EQ(list->m_count->text(), "5/50");
    ASSERT_EQ(list->Rows().size(), 5u);

    TeamInfoDialog* dlg = Info(DataManager::Instance().GetGroupInfo());
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(Shown(dlg->m_emptyObj));
    // The members are handed to the callback directly, so the dialog's rows do not depend on an
    // answer from the service.
    dlg->HandlePullTeamMemberListCallBack(members);
    EXPECT_FALSE(Shown(dlg->m_emptyObj));
    EXPECT_EQ(dlg->m_countText->text(), "5/50");

    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        auto* row = list->Rows()[i]->GetComponent<TeamMemberItem>();
        auto* infoRow = dlg->m_obj_list[i]->GetComponent<TeamMemberItem>();
        ASSERT_TRUE(row && infoRow);
        EXPECT_EQ(row->m_rankIcon->sprite(), expected[i].sprite);
        EXPECT_EQ(row->m_posText->text(), std::to_string(i + 1));
        EXPECT_EQ(row->m_nameText->text(), members[i].displayName.value());
        EXPECT_EQ(row->gameObject().name().find("Self") != std::string::npos, expected[i].self);
        EXPECT_EQ(Shown(row->mBlockObj), expected[i].blocked);
        // Holds for Leo as well: the info dialog leaves the marker off for the same member that
        // the list marks.
        EXPECT_FALSE(Shown(infoRow->mBlockObj));
        EXPECT_EQ(Shown(row->m_leaderObj), expected[i].self) << "the player founded the fixture team";
    }
}

}  // namespace
}  // namespace teamstest
