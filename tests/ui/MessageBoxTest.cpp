/*
 * Checks the pop-ups: the message box with its ready-made questions, the short tip that goes away
 * by itself, and the bubble of buttons that follows a target. Boxes are opened as pages over a
 * base page, then pressed through real taps or the back key, so a press travels the same way as a
 * player's. The checks then look at which callbacks ran and how often, which page is on top and
 * which sounds were recorded. Tips and bubbles each keep one current instance in a static, which a
 * new one takes over and closing clears.
 */
#include "UiFrameworkTestSupport.h"

#include "engine/ui/Button.h"
#include "ui/ButtonsBubble.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/UIBackKey.h"
#include "ui/UIText.h"

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class MessageBoxTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The back key reaches the pages through this component, so the back key test depends on
        // it being in the scene.
        GameObject::Create("Boot").AddComponent<UIBackKey>();
        // A page below the boxes, so closing them never leaves the scene.
        base = UIPage::CreateFromPrefab("Parts/DialogFrame", false)->GetComponent<UIPage>();
    }

    // A label's parent is its button, and the button is what gets switched on or off, so that is
    // the object to ask. The captions come back in slot order, and empty slots are skipped.
    static std::vector<std::string> VisibleButtons(const MessageBox& box) {
        std::vector<std::string> out;
        for (auto& label : box.Buttons) {
            if (label && label->gameObject().parent()->activeSelf()) out.push_back(label->text());
        }
        return out;
    }

    void Click(const Text& label) {
        Frames(30);  // let the pop-up settle
        // The tap goes to the middle of the button, not the label, and only once the box has
        // stopped moving; an earlier position could miss.
        Tap(CenterOf(*label.gameObject().parent()));
    }

    UIPage* base = nullptr;
};

TEST_F(MessageBoxTest, BoxWithoutCallbacksShowsOneOkThatOnlyCloses) {
    GameObject* go = UIPage::CreateFromPrefab("MessageBox", true);
    auto* box = go->GetComponent<MessageBox>();
    // Stops the test here if the prefab has too few labels, before Buttons is indexed below.
    ASSERT_GE(box->Buttons.size(), 3u);
    box->Popup();
    // With no callback set, Popup fills slot 0 with a default OK so that the box can still be
    // closed.
    EXPECT_EQ(VisibleButtons(*box), (std::vector<std::string>{"OK"}));
    Click(*box->Buttons[0]);
    EXPECT_FALSE(box->gameObject().activeSelf());
    // The box must also leave the page stack, not just be switched off.
    EXPECT_EQ(UIPage::TopPage(), base);
}

TEST_F(MessageBoxTest, BoxShowsExactlyTheButtonsItWasGiven) {
    auto* box = UIPage::CreateFromPrefab("MessageBox", true)->GetComponent<MessageBox>();
    int a = 0, b = 0;
    box->SetCallback(0, "Play again", [&] { ++a; });
    box->SetCallback(1, "quit", [&] { ++b; });
    // A slot the box does not have is ignored without harm: the used count stays at 2 and no third
    // button appears.
    box->SetCallback(7, "ignored", [] {});
    box->Popup();
    EXPECT_EQ(box->m_usedCount, 2);
    // Captions are put in upper case when set, so tests compare against the capitals and not the
    // text passed in.
    EXPECT_EQ(VisibleButtons(*box), (std::vector<std::string>{"PLAY AGAIN", "QUIT"}));
    Click(*box->Buttons[1]);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_FALSE(box->gameObject().activeSelf());
}

TEST_F(MessageBoxTest, ShowRunsOkAndSetsTheTexts) {
    int oks = 0;
    MessageBox* box = MessageBox::Show("Level failed", "Out of space", [&] { ++oks; });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_titlebar->m_title->text(), "Level failed");
    EXPECT_EQ(box->m_text->text(), "Out of space");
    Click(*box->Buttons[0]);
    EXPECT_EQ(oks, 1);
    // Exactly one click sound: a button that played it and a box that played it again would give
    // 2.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_click"), 1);
}

// Han characters take the forms of the player's language (a Japanese box draws Japanese kanji, not
// the Simplified forms the text alone would suggest): every label the box fills carries the tag.
TEST_F(MessageBoxTest, TheLabelsItFillsCarryThePlayersLanguage) {
    UIText::SetLanguageSource([] { return std::string("ja"); });
    MessageBox* box = MessageBox::AskYesNo("確認", "本当に終了しますか？", [] {}, [] {});
    // The source is shared by all labels, so it is reset before the checks: a failed assertion
    // cannot leave it set for later tests. The labels must keep the tag they got when they were
    // filled.
    UIText::SetLanguageSource(nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_titlebar->m_title->language(), "ja");
    EXPECT_EQ(box->m_text->language(), "ja");
    EXPECT_EQ(box->Buttons[0]->language(), "ja");
    EXPECT_EQ(box->Buttons[1]->language(), "ja");
}

TEST_F(MessageBoxTest, BackOnAskYesNoRunsOnlyOnNo) {
    int yes = 0, no = 0;
    MessageBox* box = MessageBox::AskYesNo("Quit?", "Progress is kept.", [&] { ++yes; }, [&] { ++no; });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(VisibleButtons(*box), (std::vector<std::string>{"YES", "NO"}));
    Frames(2);
    // Back counts as the answer No. It goes to the top page only, so one press must not reach the
    // base page as well.
    PressKey(Key::Back);
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_EQ(UIPage::TopPage(), base);  // the back key closed the box only
}

// Yes closes the box as well, but this closing must not count as a No, although closing by the
// back key does. One click and one dismiss sound are expected from the single press.
TEST_F(MessageBoxTest, YesRunsOnYesClicksAndClosesWithoutOnNo) {
    int yes = 0, no = 0;
    MessageBox* box = MessageBox::AskYesNo("Quit?", "", [&] { ++yes; }, [&] { ++no; });
    Click(*box->Buttons[0]);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_click"), 1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_dismiss"), 1);
    EXPECT_FALSE(box->gameObject().activeSelf());
}

TEST_F(MessageBoxTest, CancelPathsOfAskOkCancelRunOnCancelOnce) {
    struct Case {
        const char* what;
        bool useCloseButton;
    };
    // Both ways out must give the same result. A count of exactly 1 also catches a callback that
    // runs once for the press and again for the closing it causes.
    for (Case c : {Case{"cancel button", false}, Case{"close button", true}}) {
        SCOPED_TRACE(c.what);
        int ok = 0, cancel = 0;
        MessageBox* box = MessageBox::AskOkCancel("Buy?", "50 coins", [&] { ++ok; }, [&] { ++cancel; });
        if (c.useCloseButton) {
            // The close button sits in the title bar and is not one of the labels Click takes, so
            // the wait for the pop-up is repeated here.
            Frames(30);
            Tap(CenterOf(box->m_titlebar->m_btnX->gameObject()));
        } else {
            Click(*box->Buttons[1]);
        }
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(cancel, 1);
        EXPECT_FALSE(box->gameObject().activeSelf());
    }
}

// Three buttons share 812 units, 24 apart: each caption is 222 wide. At 50 "CONTINUE NOW" (12 glyphs of
// half the size) would need 300; it fits at 37, and the row follows it so the captions read as one row.
TEST_F(MessageBoxTest, CaptionsOfARowShareTheSizeOfTheTightest) {
    // Each button gets (812 - 2 * 24) / 3, about 254 units, of which 222 are left for the caption.
    // At size 37 the 12 glyphs take 12 * 18.5 = 222 and just fit; at 38 they would take 228.
    auto* box = UIPage::CreateFromPrefab("MessageBox", true)->GetComponent<MessageBox>();
    box->SetCallback(0, "OK", [] {});
    box->SetCallback(1, "Continue now", [] {});
    box->SetCallback(2, "No", [] {});
    box->Show();
    Frames(2);
    for (auto& label : box->Buttons) {
        EXPECT_EQ(label->fontSize(), 37) << label->text();
        EXPECT_TRUE(label->Fitted().fits) << label->text();
    }
    // A shorter caption gives the row its full size back.
    box->SetCallback(1, "Cancel", [] {});
    Frames(2);
    for (auto& label : box->Buttons) EXPECT_EQ(label->fontSize(), 50) << label->text();
}

TEST_F(MessageBoxTest, SecondTipReplacesTheFirstAtOnce) {
    MessageTips* first = MessageTips::Show("first", Color::White(), 200.f, 2.f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(MessageTips::m_currentTips.Get(), first);
    MessageTips* second = MessageTips::Show("second", Color(1.f, 0.9f, 0.2f, 1.f), 200.f, 2.f);
    // No frame has run since the second Show, so the first tip must be put away inside that call;
    // two tips are never up together.
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_EQ(MessageTips::m_currentTips.Get(), second);
    EXPECT_EQ(second->m_text->text(), "second");
    EXPECT_EQ(second->m_text->color(), Color(1.f, 0.9f, 0.2f, 1.f));
}

TEST_F(MessageBoxTest, TipScalesInAndGoesAwayByItself) {
    MessageTips* tip = MessageTips::Show("hello", Color::White(), 200.f, 1.f);
    Ref<MessageTips> ref(tip);
    // The tip starts at scale 0, so it cannot be seen at full size before its scaling in begins.
    EXPECT_FLOAT_EQ(tip->transform().localScale().x, 0.f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(tip->transform().localScale().x, 1.f);
    // Now 0.75 s in, still within the tip's 1 s; the next wait brings it to 1.45 s, past the end
    // and any fade.
    Seconds(0.5f);
    EXPECT_TRUE(tip->gameObject().activeSelf());
    Seconds(0.7f);
    // The tip may be destroyed or only switched off by now. The Ref is tested first, so either
    // passes and a destroyed tip is not touched.
    EXPECT_FALSE(ref && ref->gameObject().activeSelf());
    EXPECT_FALSE(MessageTips::m_currentTips);
}

TEST_F(MessageBoxTest, NoMoreCoinShowsTheTipAsWritten) {
    MessageBox::NoMoreCoin();
    MessageTips* tip = MessageTips::m_currentTips.Get();
    ASSERT_NE(tip, nullptr);
    // Tip texts keep their case, unlike the captions of buttons.
    EXPECT_EQ(tip->m_text->text(), "Not enough coins!");
}

// A bubble is a kind of message box, so the base fixture's VisibleButtons and Click work on it
// unchanged.
class ButtonsBubbleTest : public MessageBoxTest {
public:
    // A row the bubble follows, in the lower half of the screen.
    GameObject& MakeTarget(Vector2 pos) {
        GameObject& go = GameObject::Create("Row", &mainCanvas->transform());
        auto& rt = go.AddComponent<RectTransform>();
        // With both anchors in the middle, the position is an offset from the centre of the
        // canvas: {0, -300} lies 300 units below it.
        rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt.SetAnchoredPosition(pos);
        return go;
    }
};

TEST_F(ButtonsBubbleTest, ShowsTheStyledButtonAndFollowsItsTarget) {
    GameObject& row = MakeTarget({0.f, -300.f});
    int kicks = 0;
    ButtonsBubble* bubble = ButtonsBubble::Show("kick", ButtonsBubble::BtnStyle::Negative, &row,
                                                row.transform().position(), {0.f, 0.f, 1.f, 1.f}, [&] { ++kicks; });
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(ButtonsBubble::Instance.Get(), bubble);
    EXPECT_FALSE(bubble->m_mask->gameObject().activeSelf());
    EXPECT_EQ(VisibleButtons(*bubble), (std::vector<std::string>{"KICK"}));

    // Only the row is moved; the panel has to follow by itself within the next frame.
    row.transform().SetPosition(row.transform().position() + Vector3(0.f, 100.f, 0.f));
    Frame();
    Vector3 panel = bubble->m_dialog->transform().position();
    EXPECT_NEAR(panel.y, row.transform().position().y, 0.01f);

    // The style picks the slot: a Negative button is the one in slot 2, while slots 0 and 1 stay
    // hidden.
    Click(*bubble->Buttons[2]);
    EXPECT_EQ(kicks, 1);
    EXPECT_FALSE(ButtonsBubble::Instance);
}

TEST_F(ButtonsBubbleTest, ClosesWhenTheTargetLeavesTheRectangle) {
    GameObject& row = MakeTarget({0.f, 0.f});
    // The list's visible part: the middle half of the screen, top to bottom.
    ButtonsBubble* bubble = ButtonsBubble::Show("view", ButtonsBubble::BtnStyle::Normal, &row,
                                                row.transform().position(), {0.f, 0.25f, 1.f, 0.5f}, [] {});
    Frame();
    // Checked before the move as well, so that the closing below can only come from the row
    // leaving the rectangle.
    EXPECT_TRUE(bubble->gameObject().activeSelf());
    row.transform().SetPosition(row.transform().position() + Vector3(0.f, 600.f, 0.f));  // scrolled past the top
    Frame();
    EXPECT_FALSE(bubble->gameObject().activeSelf());
    EXPECT_FALSE(ButtonsBubble::Instance);
}

TEST_F(ButtonsBubbleTest, ANewBubbleOrClearClosesTheOldOne) {
    GameObject& row = MakeTarget({0.f, 0.f});
    // No frame runs in this test, so the old bubble must close inside the second Show, and inside
    // Clear after that.
    ButtonsBubble* first = ButtonsBubble::Show("a", ButtonsBubble::BtnStyle::Normal, &row, {}, {}, [] {});
    ButtonsBubble* second = ButtonsBubble::Show("b", ButtonsBubble::BtnStyle::Orange, &row, {}, {}, [] {});
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(ButtonsBubble::Instance.Get(), second);
    ButtonsBubble::Clear();
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_FALSE(ButtonsBubble::Instance);
    ButtonsBubble::Clear();  // nothing showing: nothing happens
}

}  // namespace
