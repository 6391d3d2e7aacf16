// Dialogs and tips over the game: answering them never leaves the scene while its base page is there,
// and their dimming mask covers the whole screen, the strip under a notch included.
#include "UiFrameworkTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/input/Gesture.h"
#include "engine/ui/EventSystem.h"
#include "ui/MessageBox.h"
#include "ui/MessageTips.h"
#include "ui/UIBackKey.h"

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

class PageOverGameTest : public UiFrameworkTest {
public:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        GameObject::Create("Boot").AddComponent<UIBackKey>();
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
    }

    // The game page: stretched over the main canvas, marked as the scene's own.
    UIPage& AddGamePage() {
        GameObject& go = GameObject::Create("GamePage", &GameObject::Find("/Canvas/UIPages")->transform());
        go.AddComponent<RectTransform>().StretchToParent();
        auto& page = go.AddComponent<UIPage>();
        page.m_isScenePage = true;
        return page;
    }

    MessageBox* OpenBox() {
        MessageBox* box = MessageBox::AskYesNo("Restart level?", "Your boosters stay.", [] {}, [] {});
        Frames(30);  // the pop-up settles
        return box;
    }

    int mainSceneLoads = 0;
};

TEST_F(PageOverGameTest, BoxesAndTipsOverTheBasePageNeverReloadTheScene) {
    enum class Base { None, OnStack, OffStack, Hidden };
    enum class Over { BoxAnswered, BoxCancelled, TipTimedOut };
    struct Case {
        const char* what;
        Base base;
        Over over;
        int loads;  // of the main scene
    };
    const Case cases[] = {
        {"box answered over the game page", Base::OnStack, Over::BoxAnswered, 0},
        {"box cancelled by the back key over the game page", Base::OnStack, Over::BoxCancelled, 0},
        {"tip timed out over the game page", Base::OnStack, Over::TipTimedOut, 0},
        // A loading page emptying the stack as it starts, after the game page came up.
        {"box answered, game page off the stack", Base::OffStack, Over::BoxAnswered, 0},
        {"tip timed out, game page off the stack", Base::OffStack, Over::TipTimedOut, 0},
        {"box answered while the game page is hidden", Base::Hidden, Over::BoxAnswered, 0},
        // A scene with no page of its own keeps the rule: its last page closed goes back to the main scene.
        {"box answered, no base page", Base::None, Over::BoxAnswered, 1},
        {"tip timed out, no base page", Base::None, Over::TipTimedOut, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.Clear();
        UIPage::ResetPageStack();
        BuildScene();
        GameObject::Create("Boot").AddComponent<UIBackKey>();
        mainSceneLoads = 0;
        Ref<UIPage> game;
        if (c.base != Base::None) game = &AddGamePage();
        if (c.base == Base::OffStack) UIPage::ResetPageStack();
        if (c.base == Base::Hidden) game->gameObject().SetActive(false);
        Frame();

        if (c.over == Over::TipTimedOut) {
            ASSERT_NE(MessageTips::Show("Not enough coins!", Color::White(), 200.f, 2.f), nullptr);
            Seconds(2.2f);
        } else {
            Ref<MessageBox> box(OpenBox());
            ASSERT_TRUE(box);
            if (c.over == Over::BoxAnswered) Tap(CenterOf(*box->Buttons[0]->gameObject().parent()));
            else PressKey(Key::Back);
            EXPECT_FALSE(box && box->gameObject().activeSelf());
        }
        Frames(2);

        EXPECT_EQ(mainSceneLoads, c.loads);
        if (c.base == Base::None) continue;
        ASSERT_TRUE(game) << "the game page went with the scene";
        EXPECT_EQ(game->gameObject().activeSelf(), c.base != Base::Hidden);
        if (c.base == Base::OnStack) { EXPECT_EQ(UIPage::TopPage(), game.Get()); }
    }
}

// Leaving the base page itself (the back key with nothing above it) still leaves the scene.
TEST_F(PageOverGameTest, ClosingTheBasePageItselfGoesBackToTheMainScene) {
    UIPage& game = AddGamePage();
    Frame();
    ASSERT_EQ(UIPage::TopPage(), &game);
    PressKey(Key::Back);
    Frame();
    EXPECT_EQ(mainSceneLoads, 1);
}

// A 540 x 960 phone with a notch: 60 px on top, 24 px at either side. The page's content keeps out of
// it, but the mask darkens the whole screen and the strips take their presses away from the board.
TEST_F(PageOverGameTest, DialogMaskCoversTheNotchStripsAndTakesTheirPresses) {
    Screen::SetSize(540, 960);
    Screen::SetSafeArea({24.f, 0.f, 492.f, 900.f});
    AddGamePage();
    int boardTaps = 0;
    Input::Gestures().OnGesture.Add([&](const Gesture& g) { boardTaps += g.type == GestureType::SimpleTap; });
    MessageBox* box = OpenBox();
    ASSERT_NE(box, nullptr);

    // The content is inset (that is what the safe area is for) ...
    auto* page = dynamic_cast<RectTransform*>(&box->transform());
    ScreenRect content = page->GetScreenRect();
    EXPECT_NEAR(content.Top(), 900.f, 1.f);
    EXPECT_NEAR(content.x, 24.f, 1.f);
    // ... the mask is not.
    ScreenRect mask = box->m_mask->rectTransform()->GetScreenRect();
    EXPECT_NEAR(mask.x, 0.f, 0.5f);
    EXPECT_NEAR(mask.y, 0.f, 0.5f);
    EXPECT_NEAR(mask.width, 540.f, 0.5f);
    EXPECT_NEAR(mask.height, 960.f, 0.5f);

    for (Vector2 strip : {Vector2(270.f, 940.f), Vector2(8.f, 480.f), Vector2(532.f, 300.f)}) {
        SCOPED_TRACE(testing::Message() << "press at " << strip.x << ", " << strip.y);
        auto hits = EventSystem::Current().RaycastAll(strip);
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits.front().gameObject.Get(), &box->m_mask->gameObject());
        Tap(strip);
        Frames(2);
    }
    EXPECT_EQ(boardTaps, 0);
    EXPECT_TRUE(box->gameObject().activeSelf());

    // The safe area changes (the phone turns): the mask follows within the frame.
    Screen::SetSafeArea({0.f, 0.f, 540.f, 880.f});
    Frame();
    mask = box->m_mask->rectTransform()->GetScreenRect();
    EXPECT_NEAR(mask.height, 960.f, 0.5f);
    EXPECT_NEAR(page->GetScreenRect().Top(), 880.f, 1.f);
}

}  // namespace
