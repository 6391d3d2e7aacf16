/*
 * Checks how UI pages are created from templates, stacked, drawn in order and closed, with real
 * dialogs driven by frames, taps and the back key. Creating a page puts it on a static stack, and
 * the back key goes to the topmost one, which cancels and then closes. When the last page closes,
 * the main scene loads, so many tests open an extra page first to keep that from happening. A
 * closed dialog is hidden at once but destroyed a moment later. Because the stack is static, a
 * test that rebuilds the scene must reset it too.
 */
#include "UiFrameworkTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/input/Gesture.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "ui/UIBackKey.h"
#include "ui/UIDialog.h"
#include "ui/UIScaler.h"

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class PageStackTest : public UiFrameworkTest {
public:
    // Points template loading at the test fixtures, where names such as "TestDialog" and
    // "PlainPage" are looked up.
    std::string ResourceRoot() const override { return std::string(KNOTWELL_SOURCE_ROOT) + "/tests/ui/fixtures"; }

    void SetUp() override {
        UiFrameworkTest::SetUp();
        // PressKey(Key::Back) reaches the pages through this component, so it has to be in the
        // scene before a test presses the key.
        GameObject::Create("Boot").AddComponent<UIBackKey>();
        // The main scene registered here builds nothing and only counts its loads, which shows
        // when the page stack has sent the game back to it.
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
    }

    // Creates the page and pops it up if it is a dialog. The result is null both when the template
    // is missing and when it carries no UIDialog; in the second case the page exists all the same,
    // without a pop-up.
    UIDialog* OpenDialog(const std::string& name = "TestDialog") {
        GameObject* go = UIPage::CreateFromPrefab(name, true);
        UIDialog* dialog = go ? go->GetComponent<UIDialog>() : nullptr;
        if (dialog) dialog->Popup();
        return dialog;
    }

    // A page with its own canvas is that canvas's child, so the order is read from the parent. The
    // answer is -1 if there is no parent or the parent has no Canvas.
    static int CanvasOrderOf(const UIPage& page) {
        Canvas* canvas = page.gameObject().parent() ? page.gameObject().parent()->GetComponent<Canvas>() : nullptr;
        return canvas ? canvas->sortingOrder() : -1;
    }

    int mainSceneLoads = 0;
};

// The drawing order of a page's own canvas, from what lies below it.
TEST_F(PageStackTest, NewCanvasDrawsAboveThePageBelow) {
    struct Case {
        const char* what;
        int mainOrder;   // "/Canvas"
        int belowOrder;  // the topmost page's own canvas, or -1 for an empty stack
        int expected;
    };
    // The expected orders are one above what lies below, but at least 6: 3 gives 6, while 6 gives
    // 7 and 9 gives 10. The exception is an empty stack over a main canvas at 0, where the page
    // gets 1.
    const Case cases[] = {
        {"over a page at 3", 0, 3, 6},
        {"over a page at 6", 0, 6, 7},
        {"over a page at 2", 0, 2, 6},
        {"over a page at 9", 0, 9, 10},
        {"empty stack, main canvas at 0", 0, -1, 1},
        {"empty stack, main canvas at 4", 4, -1, 6},
        {"empty stack, main canvas at 7", 7, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        BuildScene({1080.f, 1920.f}, c.mainOrder);
        if (c.belowOrder >= 0) {
            UIDialog* below = OpenDialog();
            ASSERT_NE(below, nullptr);
            // Changed on the canvas after the page is up, so the next page must read the order
            // that is in force now and not the one its neighbour was created with.
            below->gameObject().parent()->GetComponent<Canvas>()->SetSortingOrder(c.belowOrder);
        }
        UIDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(CanvasOrderOf(*dialog), c.expected);
        EXPECT_EQ(dialog->m_sortingOrder, c.expected);
        EXPECT_TRUE(dialog->m_destroyParent);
        EXPECT_EQ(dialog->gameObject().parent()->parent()->name(), "UIPages");
    }
}

TEST_F(PageStackTest, PagesGoUnderTheMainCanvasWithoutAPrefabCanvas) {
    UIPage::m_enableSeperateCanvas = false;
    UIDialog* dialog = OpenDialog();
    // The flag is static, so it goes back on before the first assertion; a failure that returned
    // early would otherwise leave it off for the tests that follow.
    UIPage::m_enableSeperateCanvas = true;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->gameObject().parent(), GameObject::Find("/Canvas/UIPages"));
    EXPECT_FALSE(dialog->m_destroyParent);
    EXPECT_EQ(dialog->m_sortingOrder, 0);
    // Stretched over its parent.
    auto* rt = dynamic_cast<RectTransform*>(&dialog->transform());
    EXPECT_EQ(rt->rect().size(), Vector2(1080.f, 1920.f));
}

TEST_F(PageStackTest, MissingTemplateGivesNothing) {
    EXPECT_EQ(UIPage::CreateFromPrefab("NoSuchDialog", true), nullptr);
    EXPECT_TRUE(UIPage::m_pageStack.empty());
    // No canvas was left behind for it.
    EXPECT_EQ(GameObject::Find("/UIPages")->transform().childCount(), 0);
}

TEST_F(PageStackTest, BackKeyCancelsOnlyTheUpperDialogCancelBeforeClose) {
    UIDialog* lower = OpenDialog();
    UIDialog* upper = OpenDialog();
    ASSERT_TRUE(lower && upper);
    // The upper dialog gets its callbacks in the reverse order, close first, so the
    // cancel-before-close result cannot come from the order in which they were set.
    std::vector<std::string> calls;
    lower->SetCancelCallback([&] { calls.push_back("lower cancel"); });
    lower->SetCloseCallback([&] { calls.push_back("lower close"); });
    upper->SetCloseCallback([&] { calls.push_back("upper close"); });
    upper->SetCancelCallback([&] { calls.push_back("upper cancel"); });
    Frames(2);

    PressKey(Key::Back);
    EXPECT_EQ(calls, (std::vector<std::string>{"upper cancel", "upper close"}));
    ASSERT_EQ(UIPage::m_pageStack.size(), 1u);
    EXPECT_EQ(UIPage::TopPage(), lower);

    PressKey(Key::Back);
    EXPECT_EQ(calls.back(), "lower close");
}

TEST_F(PageStackTest, CloseCallbacksRunOnceEach) {
    OpenDialog();  // keeps the stack from emptying
    UIDialog* dialog = OpenDialog();
    int first = 0, second = 0;
    dialog->SetCloseCallback([&] { ++first; });
    // A second close callback joins the first instead of replacing it. Both are used up by the
    // first Close, so showing the dialog and closing it again runs neither.
    dialog->SetCloseCallback([&] { ++second; });
    dialog->Close();
    dialog->Close();
    dialog->Show();
    dialog->Close();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PageStackTest, AttachedPageIgnoresCloseAndTheBackKey) {
    UIDialog* host = OpenDialog();
    UIDialog* embedded = OpenDialog();
    int closes = 0;
    embedded->SetCloseCallback([&] { ++closes; });
    // Attaching makes the dialog a part of its host: it leaves the stack and its mask goes
    // dark-free, so closing and cancelling must no longer touch it.
    embedded->AttachTo(&host->m_dialog->transform());
    EXPECT_TRUE(embedded->m_attached);
    EXPECT_FALSE(embedded->IsOnStack());
    EXPECT_FALSE(embedded->m_mask->gameObject().activeSelf());

    embedded->Close();
    embedded->CancelPage();
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(embedded->gameObject().activeInHierarchy());

    // The back key goes past it to the host.
    bool hostCancelled = false;
    host->SetCancelCallback([&] { hostCancelled = true; });
    PressKey(Key::Back);
    EXPECT_TRUE(hostCancelled);
    EXPECT_EQ(closes, 0);
}

TEST_F(PageStackTest, ClosingTheLastPageLoadsTheMainScene) {
    UIDialog* first = OpenDialog();
    UIDialog* second = OpenDialog();
    second->Close();
    Frame();
    EXPECT_EQ(mainSceneLoads, 0);  // a page is still up
    first->Close();
    Frame();
    EXPECT_EQ(mainSceneLoads, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), UIPage::MainScene);
}

TEST_F(PageStackTest, ClosedDialogIsDestroyedATenthOfASecondLater) {
    OpenDialog();
    UIDialog* dialog = OpenDialog();
    // References are kept to the dialog and its canvas because both turn empty on destruction.
    // After 0.05 s the canvas must still be there; 0.06 s more makes 0.11 s, past the tenth of a
    // second, and one further frame lets the destruction take effect.
    Ref<GameObject> canvas(dialog->gameObject().parent());
    Ref<UIDialog> ref(dialog);
    dialog->Close();
    Frame(0.05f);
    EXPECT_TRUE(canvas);
    Frame(0.06f);
    Frame();
    EXPECT_FALSE(canvas);
    EXPECT_FALSE(ref);
}

TEST_F(PageStackTest, CloseButtonCancelsTheDialog) {
    OpenDialog();
    UIDialog* dialog = OpenDialog();
    int cancels = 0;
    dialog->SetCancelCallback([&] { ++cancels; });
    // Waits for the pop-up to finish growing, so the centre of the button is taken where it will
    // stay.
    Frames(30);
    Tap(CenterOf(dialog->m_titlebar->m_btnX->gameObject()));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ui_dismiss"), 1);
}

TEST_F(PageStackTest, TitlesGoUpperCaseInThePageAndAsGivenInTheTitleBar) {
    UIDialog* dialog = OpenDialog();
    dialog->SetText("Level 3 – façade", "body text");
    // Upper-casing must reach beyond ASCII: the ç becomes Ç, while the dash and the digit stay as
    // they are.
    EXPECT_EQ(dialog->m_title->text(), "LEVEL 3 – FAÇADE");
    EXPECT_EQ(dialog->m_titlebar->m_title->text(), "Level 3 – façade");
    EXPECT_EQ(dialog->m_text->text(), "body text");
    // An empty title clears the old one instead of leaving it up.
    dialog->SetText("", "x");
    EXPECT_EQ(dialog->m_title->text(), "");
}

TEST_F(PageStackTest, PopupSpringsThePanelBackToItsScale) {
    UIDialog* dialog = OpenDialog();
    Transform& panel = dialog->m_dialog->transform();
    // Popup sets the small starting scale within the call, before a frame has run.
    EXPECT_FLOAT_EQ(panel.localScale().x, 0.8f);
    Frames(3);
    EXPECT_GT(panel.localScale().x, 0.8f);
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.f);
    // Popping up again mid-way never takes the half-grown scale for the real one.
    dialog->Popup();
    Frames(2);
    dialog->Popup();
    Seconds(0.35f);
    EXPECT_FLOAT_EQ(panel.localScale().x, 1.f);
}

TEST_F(PageStackTest, FadeOutCancelsThePageAlsoWhilePaused) {
    OpenDialog();
    UIDialog* dialog = OpenDialog();
    bool cancelled = false;
    dialog->SetCancelCallback([&] { cancelled = true; });
    // With game time stopped, the fade can end only if it counts real time. The scale is static,
    // so it is put back to 1 before the test ends.
    Time::SetTimeScale(0.f);
    dialog->FadeOut(0.2f);
    Seconds(0.3f);
    Time::SetTimeScale(1.f);
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
}

TEST_F(PageStackTest, TemplateOnlyForTheSmallScreenIsScaledUp) {
    GameObject* go = UIPage::CreateFromPrefab("SmallOnly", true);
    ASSERT_NE(go, nullptr);
    auto* scaler = go->GetComponent<UIScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_TRUE(scaler->m_Scale);
    EXPECT_TRUE(scaler->m_SafeArea);
    EXPECT_EQ(scaler->m_DesignedResolution, 640);
    Frame();
    // The page is designed 640 wide on a canvas of 1080, so it grows by 1080 / 640 = 1.6875. To
    // cover the canvas and no more, its own height has to be 1920 / 1.6875, about 1138, and that
    // is what the screen rectangle below confirms.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1080.f / 640.f);
    // Scaled, it still covers the canvas exactly.
    auto* rt = dynamic_cast<RectTransform*>(&go->transform());
    ScreenRect r = rt->GetScreenRect();
    EXPECT_NEAR(r.width, 1080.f, 2.f);
    EXPECT_NEAR(r.height, 1920.f, 2.f);
    EXPECT_NEAR(r.x, 0.f, 2.f);
}

TEST_F(PageStackTest, DialogMaskSwallowsPressesMeantForTheBoard) {
    int boardTaps = 0;
    Input::Gestures().OnGesture.Add([&](const Gesture& g) { boardTaps += g.type == GestureType::SimpleTap; });
    OpenDialog("PlainPage");  // a page under the dialog keeps the scene from changing
    UIDialog* dialog = OpenDialog();
    Frames(2);
    Vector2 outsidePanel(100.f, 200.f);  // on the mask, far from the panel
    Tap(outsidePanel);
    Frames(2);
    EXPECT_EQ(boardTaps, 0);

    // The same tap at the same point now reaches the board, which shows that the mask was what
    // held it back before.
    dialog->Close();
    Frames(2);
    Tap(outsidePanel);
    Frames(2);
    EXPECT_EQ(boardTaps, 1);
}

TEST_F(PageStackTest, BackKeyFirstLeavesAFocusedFieldThenClosesTheDialog) {
    OpenDialog("PlainPage");
    UIDialog* dialog = OpenDialog();
    // A name field on the panel.
    GameObject& fieldGo = GameObject::Create("Name", &dialog->m_dialog->transform());
    fieldGo.AddComponent<RectTransform>().SetSizeDelta({400.f, 80.f});
    GameObject& labelGo = GameObject::Create("Text", &fieldGo.transform());
    labelGo.AddComponent<RectTransform>().StretchToParent();
    auto& field = fieldGo.AddComponent<InputField>();
    field.SetTextComponent(&labelGo.AddComponent<Text>());
    Frames(2);
    // The field has the focus when the key comes, so the first press is spent on leaving it and
    // the dialog stays. The second press finds no focused field and goes on to the page stack.
    field.ActivateInputField();
    PressKey(Key::Back);
    EXPECT_FALSE(field.isFocused());
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    PressKey(Key::Back);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
}

}  // namespace
