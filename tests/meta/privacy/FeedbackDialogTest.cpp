// The feedback form from its shipped template: the send rules, the weekly reward, and the post itself
// against a server of the test's own on 127.0.0.1 that checks what arrives.
#include "meta/feedback/FeedbackDialog.h"
#include "persistence/LocalSettings.h"
#include "services/feedback/FeedbackSettings.h"
#include "shell/BuildSystemConfig.h"
#include "shell/EventBus.h"
#include "tests/meta/privacy/PrivacyTestFixture.h"
#include "tests/services/feedback/LocalHttpServer.h"

#include <chrono>
#include <map>
#include <thread>

namespace {

using namespace engine;
using privacytest::PrivacyFixture;

// Drives the form from opening to the server's answer. A test opens a dialog, rates and writes
// through the helpers, sends, and then compares the dialog's state, the requests the server
// recorded, the coins and the stored feedback time. The result comes back on a later frame, so a
// test that posts has to wait for it before reading any of these. Time is the fixture's m_now,
// which lets a test jump days ahead.
class FeedbackDialogTest : public PrivacyFixture {
protected:
    void SetUp() override {
        // The base comes first and the listener last, so a profile change raised by the base setup
        // is not counted in profileChanges.
        PrivacyFixture::SetUp();
        PointAt(server.Url());
        EventBus::ProfileChange.Add(this, &FeedbackDialogTest::OnProfileChange);
    }
    void TearDown() override {
        // The event holds a raw pointer to this fixture, and the settings override is static: left
        // in place, either would reach into the next test.
        EventBus::ProfileChange.Remove(this, &FeedbackDialogTest::OnProfileChange);
        FeedbackSettings::SetOverride(std::nullopt);
        PrivacyFixture::TearDown();
    }
    void OnProfileChange() { ++profileChanges; }
    static void PointAt(const std::string& server) {
        FeedbackSettings s;
        s.server = server;
        FeedbackSettings::SetOverride(s);
    }

    // A non-void function cannot use ASSERT, so a failed open comes back as an empty Ref and
    // callers must check it. The Ref also lets them notice later that the dialog is gone.
    Ref<FeedbackDialog> Open() {
        FeedbackDialog* d = FeedbackDialog::Open();
        EXPECT_NE(d, nullptr);
        Seconds(0.4f);
        return Ref<FeedbackDialog>(d);
    }
    void Rate(FeedbackDialog& d, int stars) {
        const Button* buttons[] = {d.m_starBtn0.Get(), d.m_starBtn1.Get(), d.m_starBtn2.Get(), d.m_starBtn3.Get(), d.m_starBtn4.Get()};
        // stars must be 1 to 5: 3 taps m_starBtn2, while 0 would read before the array.
        Tap(buttons[stars - 1]);
    }
    static void Write(FeedbackDialog& d, const std::string& comment) { d.m_inputField->SetText(comment); }
    // Frames until the send is over (the result is back on the main loop) or 15 s have passed.
    void WaitForResult(const Ref<FeedbackDialog>& d) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        // The dialog may go away after a successful send, so the Ref is checked before m_sending
        // is read. The limit is wall-clock time and each turn sleeps, because the post runs over a
        // real socket that simulated frames do not speed up. Running out of time fails nothing
        // here; the caller's checks must catch it.
        while (d && d->m_sending && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Frames(2);
    }
    static bool Visible(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }
    static int Coins() { return DataManager::Instance().GetProfile().coins; }

    feedbacktest::LocalHttpServer server;
    int profileChanges = 0;
};

TEST_F(FeedbackDialogTest, StarsLightUpToTheRatingAndEnableSending) {
    auto d = Open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_rating, 0);
    EXPECT_FALSE(d->m_sendRewardBtn->interactable());
    const Image* lit[] = {d->m_star0.Get(), d->m_star1.Get(), d->m_star2.Get(), d->m_star3.Get(), d->m_star4.Get()};
    // Going from 3 down to 1 proves that stars also go dark; 5 then lights the full row.
    for (int rating : {3, 1, 5}) {
        SCOPED_TRACE(rating);
        Rate(*d, rating);
        EXPECT_EQ(d->m_rating, rating);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(lit[i]->gameObject().activeInHierarchy(), i < rating) << i;
        EXPECT_TRUE(d->m_sendRewardBtn->interactable());
    }
}

TEST_F(FeedbackDialogTest, MissingRatingOrCommentOnlyTips) {
    const struct {
        const char* what;
        int stars;
        std::string comment;
        enLanguage tip;
    } cases[] = {
        {"no stars", 0, "nice game", enLanguage::KEY_FEEDBACK_RATE},
        {"no comment", 4, "", enLanguage::KEY_FEEDBACK_TOOSHORT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = Open();
        ASSERT_TRUE(d);
        if (c.stars > 0) Rate(*d, c.stars);
        Write(*d, c.comment);
        // Called directly, since without a rating the button is not interactable and a tap would
        // not reach the rule.
        d->On_ClickSend();
        EXPECT_EQ(TipText(), LocManager::t(c.tip));
        EXPECT_FALSE(d->m_sending);
        Seconds(0.5f);
        EXPECT_TRUE(d->gameObject().activeInHierarchy());
        d->Close();
        Seconds(0.3f);
    }
    // Read after both cases, so a post from either one fails here.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(FeedbackDialogTest, OneStarWithACommentReachesTheServerWithTheEightFieldsAndPaysOncePerWeek) {
    ASSERT_NE(server.port(), 0);
    const int before = Coins();
    auto d = Open();
    ASSERT_TRUE(d);
    // A fresh install: the reward is due, so the form offers it.
    EXPECT_TRUE(Visible(d->m_sendRewardBtn));
    EXPECT_FALSE(Visible(d->m_sendBtn));
    EXPECT_EQ(d->m_rewardCoinText->text(), "100");
    Rate(*d, 1);
    // The text holds the separators of form encoding: an unescaped & would cut the comment short
    // and add a ninth field.
    Write(*d, "Too hard & slow, 2/10 = meh");
    Tap(d->m_sendRewardBtn.Get());
    WaitForResult(d);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/feedback.php");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    const auto fields = FeedbackForm::Decode(requests[0].body);
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.first);
    // Compared as a list, so order and duplicates count; the map below would hide both.
    EXPECT_EQ(names, (std::vector<std::string>{"lang", "rate", "comment", "ticketid", "os", "model", "package", "version"}));
    const std::map<std::string, std::string> got(fields.begin(), fields.end());
    EXPECT_EQ(got.at("lang"), "EN");
    EXPECT_EQ(got.at("rate"), "1");
    EXPECT_EQ(got.at("comment"), "Too hard & slow, 2/10 = meh");
    EXPECT_EQ(got.at("ticketid"), LocalSettings::TicketId());
    EXPECT_FALSE(got.at("os").empty());
    EXPECT_FALSE(got.at("model").empty());
    EXPECT_EQ(got.at("package"), BuildSystemConfig::AppId());
    EXPECT_EQ(got.at("version"), BuildSystemConfig::BUILD_VERSION);

    EXPECT_EQ(Coins(), before + 100);
    EXPECT_EQ(profileChanges, 1);
    EXPECT_EQ(Timer::Get(enTimer::FeedbackTime).Ticks(), m_now.Ticks());
    EXPECT_EQ(TipText(), LocManager::t(enLanguage::KEY_FEEDBACK_RECEIVED));
    Seconds(0.3f);
    EXPECT_FALSE(d && d->gameObject().activeInHierarchy());

    // Six days later: the plain button, and a sent feedback pays nothing.
    m_now = nrbf::DateTime::FromParts(2026, 3, 8, 10);
    auto again = Open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(Visible(again->m_sendBtn));
    EXPECT_FALSE(Visible(again->m_sendRewardBtn));
    Rate(*again, 5);
    Write(*again, "better now");
    Tap(again->m_sendBtn.Get());
    WaitForResult(again);
    // The server keeps the earlier request, so 2 means the second feedback was posted although it
    // paid nothing.
    EXPECT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(Coins(), before + 100);
    EXPECT_EQ(profileChanges, 1);
}

TEST_F(FeedbackDialogTest, TheRewardIsDueAgainAfterSevenDays) {
    Timer::Save(enTimer::FeedbackTime, nrbf::DateTime::FromParts(2026, 3, 2, 10));
    // Against the saved 2 March 10:00, the rows are 1 hour, 6 days 23 hours, and 7 days 1 hour
    // later; the exact seven-day moment is not covered.
    const struct {
        nrbf::DateTime now;
        bool due;
    } cases[] = {
        {nrbf::DateTime::FromParts(2026, 3, 2, 11), false},
        {nrbf::DateTime::FromParts(2026, 3, 9, 9), false},
        {nrbf::DateTime::FromParts(2026, 3, 9, 11), true},
    };
    for (const auto& c : cases) {
        m_now = c.now;
        EXPECT_EQ(FeedbackDialog::IsRewardDue(), c.due) << c.now.Ticks();
    }
}

TEST_F(FeedbackDialogTest, TwoQuickSendsPostOnce) {
    auto d = Open();
    ASSERT_TRUE(d);
    Rate(*d, 4);
    Write(*d, "lovely rings");
    d->On_ClickSend();
    d->On_ClickSend();  // before the answer is back
    // No frame runs between the two calls, so the first must have set m_sending before it
    // returned.
    EXPECT_TRUE(d->m_sending);
    WaitForResult(d);
    EXPECT_EQ(server.Requests().size(), 1u);
    // One payout on top of a new profile's coins; a second would give 200.
    EXPECT_EQ(Coins(), PlayerProfile{}.coins + 100);
}

TEST_F(FeedbackDialogTest, AnUnreachableServerGivesTheFailureTipAndKeepsTheForm) {
    // Replaces the address set in SetUp, so the post meets a port where nothing listens.
    PointAt("http://127.0.0.1:" + std::to_string(feedbacktest::LocalHttpServer::UnusedPort()) + "/");
    auto d = Open();
    ASSERT_TRUE(d);
    Rate(*d, 2);
    Write(*d, "keep this text");
    d->On_ClickSend();
    WaitForResult(d);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->m_sending);
    EXPECT_EQ(TipText(), LocManager::t(enLanguage::KEY_FEEDBACK_FAILED));
    Seconds(0.5f);
    EXPECT_TRUE(d->gameObject().activeInHierarchy());
    EXPECT_EQ(d->m_inputField->text(), "keep this text");
    EXPECT_EQ(d->m_rating, 2);
    EXPECT_TRUE(Visible(d->m_sendRewardBtn));
    EXPECT_EQ(Coins(), PlayerProfile{}.coins);
    // A failed send stores no time, which is why the reward button above is still offered.
    EXPECT_FALSE(Timer::IsValid(Timer::Get(enTimer::FeedbackTime)));
    // And it can be sent again.
    d->On_ClickSend();
    EXPECT_TRUE(d->m_sending);
    // Waits the retry out so that no send is still running when TearDown lifts the override.
    WaitForResult(d);
}

}  // namespace
