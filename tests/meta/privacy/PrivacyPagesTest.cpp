// The consent page, its tip and the privacy page from their shipped templates, pressed through the
// real input path, over a real save folder and preference store.
#include "meta/SettingsDialog.h"
#include "meta/feedback/FeedbackDialog.h"
#include "meta/privacy/UINeedGDPRTipScp.h"
#include "meta/privacy/UIPrivacyPolicyScp.h"
#include "persistence/LocalSettings.h"
#include "tests/meta/privacy/PrivacyTestFixture.h"

#include <filesystem>

namespace {

using namespace engine;
using privacytest::PrivacyFixture;

// Drives the consent page, its tip and the privacy page by taps and reads the outcome from three
// places: the stored ConsentFlags, the labels and visible objects under each page, and the files
// and preference keys on disk. A test first sets the flags it depends on, then opens the page,
// waits some frames and taps. The static helpers look objects up by their path below a page, so
// the tests depend on the templates' object names. The deletion tests build on the same helpers
// and add a player whose save files and ticket can be checked afterwards.
class PrivacyPagesTest : public PrivacyFixture {
protected:
    // Gives null for a path that isn't there, and the helpers below pass that on as a plain value
    // instead of crashing.
    static GameObject* Under(const Transform& root, std::string_view path) {
        Transform* t = root.Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    static GameObject* Under(const Component& page, std::string_view path) { return Under(page.transform(), path); }
    static GameObject* Under(const GameObject& go, std::string_view path) { return Under(go.transform(), path); }
    static std::string LabelAt(const Component& page, std::string_view path) {
        GameObject* go = Under(page, path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    // A template so that pages, game objects and transforms all work through the Under overloads.
    // A missing path counts as not shown, the same as an inactive object or one under an inactive
    // parent.
    template <class Root>
    static bool Shown(const Root& page, std::string_view path) {
        GameObject* go = Under(page, path);
        return go && go->activeInHierarchy();
    }
    // Each clause has two pictures, of which exactly one may be visible. The check inside catches
    // a row that shows both or neither, which the returned value alone would hide: with both
    // visible it would still say true.
    static bool SwitchOn(const UIGDPRScp& page, int n) {
        const std::string key = "Clause" + std::to_string(n);
        const bool on = Shown(*page.mPage3Obj, key + "/image_on");
        EXPECT_NE(on, Shown(*page.mPage3Obj, key + "/image_off")) << key << " shows both or neither";
        return on;
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value; callers
    // therefore assert on the returned pointer before using it. The 0.4 s are 24 frames at 60 a
    // second, spent before the first tap.
    UIPrivacyPolicyScp* OpenPrivacy() {
        UIPrivacyPolicyScp* page = UIPrivacyPolicyScp::Instance();
        EXPECT_NE(page, nullptr);
        if (page) page->Open("normal");
        Seconds(0.4f);
        return page;
    }
};

// ---- consent page ----

TEST_F(PrivacyPagesTest, ConsentForLoginOpensOnlyWhenRulesApplyAndAChoiceIsOpen) {
    // The first row leaves the choices open, so only the missing rules can keep the page shut; the
    // second has the rules but nothing left to ask.
    const struct {
        const char* what;
        bool rulesApply;
        bool allAccepted;
        bool opens;
    } cases[] = {
        {"no consent rules here", false, false, false},
        {"everything accepted", true, true, false},
        {"rules apply, choices open", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UIGDPRScp::IsShowGDPRTip = c.rulesApply;
        // Both stored choices follow the one column, since the page counts as settled only when
        // both are accepted.
        ConsentFlags::SetHasUserConsent(c.allAccepted);
        ConsentFlags::SetPersonalInformation(c.allAccepted);
        UIGDPRScp* page = UIGDPRScp::Instance();
        ASSERT_NE(page, nullptr);
        // True marks the opening at login, the one that may decline to show; the other tests pass
        // false and get the page even with IsShowGDPRTip off.
        page->Open(true);
        Frames(2);
        EXPECT_EQ(page->gameObject().activeInHierarchy(), c.opens);
        // Page 0 means no page was opened, so a declined opening must also leave the page number
        // untouched.
        EXPECT_EQ(page->CurrentPage(), c.opens ? 1 : 0);
        // The qualified name calls UIDialog's own Close directly, and the frames after it let the
        // closing finish before the next case opens the page again.
        if (page->gameObject().activeSelf()) page->UIDialog::Close();
        Frames(10);
    }
}

TEST_F(PrivacyPagesTest, ConsentPageListsEveryPartnerOnceAndWelcomesWithLineBreaks) {
    UIGDPRScp* page = UIGDPRScp::Instance();
    ASSERT_NE(page, nullptr);
    page->Open(false);
    page->Close();
    page->Open(false);  // a second showing makes no second list
    Frames(2);
    const auto& items = page->UrlItems();
    // Opened twice, the list must still hold 14 rows; building it on each opening would give 28.
    ASSERT_EQ(items.size(), 14u);
    auto* first = dynamic_cast<RectTransform*>(&items[0]->transform());
    auto* second = dynamic_cast<RectTransform*>(&items[1]->transform());
    ASSERT_TRUE(first && second);
    // Rows run downwards: row 0 sits at m_urlItemFirstY, row 1 one step lower, and the scrolled
    // area is 14 steps high so that the last row fits.
    EXPECT_FLOAT_EQ(first->anchoredPosition().y, page->m_urlItemFirstY);
    EXPECT_FLOAT_EQ(second->anchoredPosition().y - first->anchoredPosition().y, -page->m_urlItemStep);
    EXPECT_FLOAT_EQ(page->m_urlItemRoot->sizeDelta().y, 14 * page->m_urlItemStep);
    // rfind with start 0 can match only at the beginning, so a result of 0 means the text starts
    // with the prefix.
    EXPECT_EQ(items[0]->GetComponentInChildren<engine::Text>(true)->text().rfind("https://", 0), 0u);
    const std::string welcome = page->m_TextWelcome->text();
    // The welcome text must contain a real line break and no longer the two characters backslash
    // and n.
    EXPECT_NE(welcome.find('\n'), std::string::npos);
    EXPECT_EQ(welcome.find("\\n"), std::string::npos);
}

TEST_F(PrivacyPagesTest, SwitchesWriteTheChoicesAndTheTipComesBackUntilAllAreAccepted) {
    // The two choices start out different, so a page that mixed up clause 1 and clause 3 would
    // show it at once.
    ConsentFlags::SetHasUserConsent(false);
    ConsentFlags::SetPersonalInformation(true);
    UIGDPRScp* page = UIGDPRScp::Instance();
    ASSERT_NE(page, nullptr);
    page->Open(false);
    Seconds(0.4f);
    Tap(page->m_page1Next.Get());
    EXPECT_EQ(page->CurrentPage(), 2);
    Tap(page->m_page2Next.Get());
    ASSERT_EQ(page->CurrentPage(), 3);
    EXPECT_FALSE(SwitchOn(*page, 1));
    EXPECT_TRUE(SwitchOn(*page, 2));  // the age restriction always reads true
    EXPECT_TRUE(SwitchOn(*page, 3));

    // The two taps change the flags in opposite directions: clause 3 goes from true to false,
    // clause 1 from false to true. Each one checks the stored flag and the picture, which must
    // move together.
    Tap(*Under(*page->mPage3Obj, "Clause3"));
    EXPECT_FALSE(ConsentFlags::GetPersonalInformation());
    EXPECT_FALSE(SwitchOn(*page, 3));
    Tap(*Under(*page->mPage3Obj, "Clause1"));
    EXPECT_TRUE(ConsentFlags::GetHasUserConsent());
    EXPECT_TRUE(SwitchOn(*page, 1));
    // The stored choices survive: page 3 drawn afresh shows them.
    page->ShowPage3();
    EXPECT_TRUE(SwitchOn(*page, 1));
    EXPECT_FALSE(SwitchOn(*page, 3));

    // Not everything accepted: the closing page, and closing brings the tip.
    Tap(page->m_page3Next.Get());
    // Sharing is still off at this point, so Next can't finish the dialog and leads to page 4.
    ASSERT_EQ(page->CurrentPage(), 4);
    Tap(page->m_page4Close.Get());
    Seconds(0.3f);
    EXPECT_FALSE(page->gameObject().activeInHierarchy());
    // Existing() may give null, as the next test allows, so the pointer is checked before use.
    UINeedGDPRTipScp* tip = UINeedGDPRTipScp::Existing();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsShowing());
    EXPECT_FALSE(tip->m_tipText->text().empty());

    // A tap on the tip opens the page again; accepting all closes it for good.
    Tap(tip->m_tapBtn.Get());
    Seconds(0.3f);
    EXPECT_FALSE(tip->IsShowing());
    // The same page object is shown again and starts from page 1, not from page 4 where it was
    // closed.
    ASSERT_EQ(page->CurrentPage(), 1);
    Tap(page->m_page1Next.Get());
    Tap(page->m_page2Next.Get());
    // Accepting all has to turn sharing back on, since it was the one choice left off, and it
    // closes the page without passing through page 4.
    Tap(page->m_page3AcceptAll.Get());
    Seconds(0.3f);
    EXPECT_TRUE(ConsentFlags::AllAccepted());
    EXPECT_FALSE(page->gameObject().activeInHierarchy());
    EXPECT_FALSE(tip->IsShowing());
}

TEST_F(PrivacyPagesTest, ClosingPageFourWithEverythingAcceptedShowsNoTip) {
    ConsentFlags::SetHasUserConsent(true);
    ConsentFlags::SetPersonalInformation(true);
    UIGDPRScp* page = UIGDPRScp::Instance();
    page->Open(false);
    // Goes to page 4 directly, without a tap. With nothing left to accept, the page closes itself
    // instead of waiting for its close button.
    page->ShowPage4();
    Seconds(0.3f);
    EXPECT_FALSE(page->gameObject().activeInHierarchy());
    UINeedGDPRTipScp* tip = UINeedGDPRTipScp::Existing();
    // Both outcomes are fine: a tip that was never made, or one that exists but is hidden.
    EXPECT_TRUE(!tip || !tip->IsShowing());
}

TEST_F(PrivacyPagesTest, ConsentOpensByItselfWhenTheMainSceneComesUp) {
    // Set before the scene loads, because the fixture turns it off and the scene's start-up reads
    // it.
    UIGDPRScp::IsShowGDPRTip = true;
    SceneManager::RegisterScene(UIPage::MainScene, [](Scene&) {
        Canvas& canvas = MakePageCanvas("Canvas");
        GameObject& base = GameObject::Create("Base", &canvas.transform());
        base.AddComponent<RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        MakePageCanvasRoots();
    });
    SceneManager::LoadScene(UIPage::MainScene);
    Frames(3);
    // Searches the scene for an active page instead of calling Instance(), so the test never asks
    // for the page itself and finds it only if the scene opened it.
    UIGDPRScp* page = FindObjectOfType<UIGDPRScp>(false);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->CurrentPage(), 1);
}

// ---- privacy page ----

TEST_F(PrivacyPagesTest, SaleButtonWithSharingOffSwitchesItOnAtOnce) {
    ConsentFlags::SetPersonalInformation(false);
    UIPrivacyPolicyScp* page = OpenPrivacy();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(LabelAt(*page, "root_adapt/root/Page1/SaleInfo/LabelSaleInfo"), LocManager::t(enLanguage::KEY_LIMIT_SHARE));
    // Allowing sharing needs no question: one tap stores it, the page stays on Page1 and the
    // button's label turns to the opposite offer. Only limiting it is confirmed, as the next test
    // shows.
    Tap(page->m_saleInfoBtn.Get());
    EXPECT_TRUE(ConsentFlags::GetPersonalInformation());
    EXPECT_EQ(page->CurrentPage(), "Page1");
    EXPECT_EQ(LabelAt(*page, "root_adapt/root/Page1/SaleInfo/LabelSaleInfo"),
              LocManager::t(enLanguage::KEY_DONT_SELL_MYINFO));
}

TEST_F(PrivacyPagesTest, SaleButtonWithSharingOnAsksTwiceBeforeLimitingIt) {
    // yesSecond matters only when yesFirst is true, since a no ends the exchange at the first
    // question.
    const struct {
        const char* what;
        bool yesFirst, yesSecond;
        bool sharingAfter;
    } cases[] = {
        {"no at the first question", false, false, true},
        {"cancel at the second", true, false, true},
        {"yes, yes", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because the sharing must be on for the button to ask at all and
        // the last case leaves it off.
        ConsentFlags::SetPersonalInformation(true);
        UIPrivacyPolicyScp* page = OpenPrivacy();
        ASSERT_NE(page, nullptr);
        Tap(page->m_saleInfoBtn.Get());
        ASSERT_EQ(page->CurrentPage(), "YesNoPage3");
        // One button only: the middle one, with the unlink text.
        EXPECT_FALSE(Shown(*page, "root_adapt/root/YesNoPage3/Buttons/Cancel"));
        EXPECT_FALSE(Shown(*page, "root_adapt/root/YesNoPage3/Buttons/Ok"));
        EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage3/Buttons/Ok2/LabelOk2"), LocManager::t(enLanguage::KEY_UNLINK_AD));
        if (!c.yesFirst) {
            Tap(page->m_page3Close.Get());
        } else {
            Tap(page->m_page3Middle.Get());
            // Both questions use YesNoPage3, so the page name can't tell them apart; the new text
            // and the vanished middle button do.
            ASSERT_EQ(page->CurrentPage(), "YesNoPage3");
            EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage3/LabelDes"), LocManager::t(enLanguage::KEY_IF_UNLINK_AD));
            EXPECT_FALSE(Shown(*page, "root_adapt/root/YesNoPage3/Buttons/Ok2"));
            // At the second question the right button confirms and the left one cancels.
            Tap(c.yesSecond ? page->m_page3Right.Get() : page->m_page3Left.Get());
        }
        EXPECT_EQ(page->CurrentPage(), "Page1");
        EXPECT_EQ(ConsentFlags::GetPersonalInformation(), c.sharingAfter);
        page->OnCloseClick();
        Seconds(0.3f);
    }
}

// MakePlayer has to run before PlayerDataKept, which compares against the ticket it remembers.
class PrivacyDeletionTest : public PrivacyPagesTest {
protected:
    // A player with progress: real save files in the data folder and preferences in the store.
    void MakePlayer() {
        DataManager& data = DataManager::Instance();
        PlayerProfile& profile = data.GetProfile();
        profile.coins = 1234;
        profile.level = 17;
        data.SaveProfile(profile);
        data.SaveProgress(10, 1, 3);
        // Saves are queued, so they are forced to disk before the checks below look for the files.
        ASSERT_TRUE(data.FlushAll());
        Timer::Save(enTimer::FeedbackTime, m_now);
        LocalSettings::SetMusic(false);
        ticket = LocalSettings::TicketId();
        ASSERT_TRUE(std::filesystem::exists(DataFolder() / "profile.dat"));
        ASSERT_TRUE(std::filesystem::exists(DataFolder() / DataManager::ProgressFileName(10)));
        ASSERT_TRUE(std::filesystem::exists(DataFolder() / "timer.dat"));
    }
    // Checks the ticket's value as well as its key, so a ticket wiped and made anew would not pass
    // as kept.
    bool PlayerDataKept() {
        return std::filesystem::exists(DataFolder() / "profile.dat") &&
               std::filesystem::exists(DataFolder() / DataManager::ProgressFileName(10)) &&
               std::filesystem::exists(DataFolder() / "timer.dat") &&
               PrefStore::Instance().HasKey(LocalSettings::KEY_TICKET_ID) &&
               PrefStore::Instance().GetString(LocalSettings::KEY_TICKET_ID) == ticket;
    }
    std::string ticket;
};

TEST_F(PrivacyDeletionTest, NoAtEitherQuestionKeepsEverything) {
    MakePlayer();
    // Round 1 says no at once; round 2 says yes first and no at the second question. Both run on
    // the same player, so round 2 also relies on round 1 having deleted nothing.
    for (int noAt : {1, 2}) {
        SCOPED_TRACE(noAt);
        UIPrivacyPolicyScp* page = OpenPrivacy();
        ASSERT_NE(page, nullptr);
        Tap(page->m_deleteBtn.Get());
        ASSERT_EQ(page->CurrentPage(), "YesNoPage2");
        EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelTitle"), LocManager::t(enLanguage::KEY_DELETE_MYDATA));
        EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelDes"), LocManager::t(enLanguage::KEY_DELETE_LOSS));
        if (noAt == 2) {
            Tap(page->m_page2Right.Get());
            // The second question reuses YesNoPage2, so it is recognised by its titles.
            ASSERT_EQ(page->CurrentPage(), "YesNoPage2");
            EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelTitle"), LocManager::t(enLanguage::KEY_DELETE_CANT_UNDO));
            EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelTitle2"), LocManager::t(enLanguage::KEY_ARE_YOU_SURE));
        }
        Tap(page->m_page2Left.Get());
        EXPECT_EQ(page->CurrentPage(), "Page1");
        Frames(40);  // past the save store's flush period
        EXPECT_TRUE(PlayerDataKept());
        EXPECT_FALSE(Application::QuitRequested());
        page->OnCloseClick();
        Seconds(0.3f);
    }
}

TEST_F(PrivacyDeletionTest, YesTwiceThenOkDeletesEverySaveAndPreferenceAndQuits) {
    MakePlayer();
    UIPrivacyPolicyScp* page = OpenPrivacy();
    ASSERT_NE(page, nullptr);
    Tap(page->m_deleteBtn.Get());
    // The same right button answers the first question, then the second, and later serves as the
    // only button of the last page. After this tap nothing may be deleted yet; the next one starts
    // it.
    Tap(page->m_page2Right.Get());
    Tap(page->m_page2Right.Get());
    // The preferences go at once; the last page has one button and no way back.
    ASSERT_EQ(page->CurrentPage(), "YesNoPage2");
    EXPECT_TRUE(page->DeletionUnderWay());
    EXPECT_FALSE(PrefStore::Instance().HasKey(LocalSettings::KEY_TICKET_ID));
    EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelTitle"), LocManager::t(enLanguage::KEY_SORRY_YOU_LEAVE));
    EXPECT_EQ(LabelAt(*page, "root_adapt/root/YesNoPage2/LabelDes"), LocManager::t(enLanguage::KEY_DELETE_QUEUED));
    EXPECT_FALSE(Shown(*page, "root_adapt/root/YesNoPage2/Buttons/Cancel"));
    EXPECT_FALSE(Shown(*page, "root_adapt/root/YesNoPage2/Close"));
    // The page's own close button and the title bar's are both hidden, and the test then tries the
    // back key as the remaining way out.
    EXPECT_FALSE(Shown(*page, "root_adapt/root/TitleBar/Close"));
    EXPECT_FALSE(Application::QuitRequested());
    UIPage::CloseTopPage();  // the back key changes nothing now
    EXPECT_EQ(page->CurrentPage(), "YesNoPage2");

    // Something the game stores meanwhile goes too.
    LocalSettings::SetSoundFx(false);
    // Queues a profile save after the deletion has begun, so that the final step must also deal
    // with writes still waiting.
    DataManager::Instance().SaveProfile(DataManager::Instance().GetProfile());
    Tap(page->m_page2Right.Get());
    EXPECT_TRUE(Application::QuitRequested());
    // Flushing after the last tap gives a leftover queued save its chance to write; the files must
    // still be absent afterwards.
    ASSERT_TRUE(DataManager::Instance().FlushAll());
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "profile.dat"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / DataManager::ProgressFileName(10)));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "timer.dat"));
    EXPECT_FALSE(PrefStore::Instance().HasKey(LocalSettings::KEY_TICKET_ID));
    // This key was stored only after the first wipe, so its absence shows that the last tap clears
    // the preferences a second time.
    EXPECT_FALSE(PrefStore::Instance().HasKey(LocalSettings::KEY_SOUND_FX));
}

// ---- from the settings dialog ----

TEST_F(PrivacyPagesTest, SettingsButtonsOpenTheFeedbackFormAndThePrivacyPage) {
    GameObject* go = UIPage::CreateFromPrefab(UIConst::SettingsDialog, true);
    ASSERT_NE(go, nullptr);
    auto* settings = go->GetComponent<SettingsDialog>();
    settings->Popup();
    Seconds(0.5f);
    Tap(settings->m_privacyBtn.Get());
    Seconds(0.4f);
    UIPrivacyPolicyScp* privacy = UIPrivacyPolicyScp::Instance();
    ASSERT_NE(privacy, nullptr);
    EXPECT_EQ(privacy->CurrentPage(), "Page1");
    // The privacy page opens on top of the settings dialog, which stays open beneath it. It must
    // be closed before the feedback button below can be tapped.
    EXPECT_EQ(UIPage::TopPage(), privacy);
    privacy->OnCloseClick();
    Seconds(0.3f);
    Tap(settings->m_feedbackBtn.Get());
    Seconds(0.4f);
    FeedbackDialog* feedback = FindObjectOfType<FeedbackDialog>(false);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(UIPage::TopPage(), feedback);
}

}  // namespace
