// The guide page and the element info page from their shipped templates, in a scene of pages as the
// game has it: one guide page however often it is asked for, the lifted control the only thing to
// press, and the info card that waits out its fade before a release closes it.
#include "UiFrameworkTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "ui/ElementInfoPage.h"
#include "ui/GuidePage.h"

#include <algorithm>

namespace {

using namespace uifw;

class GuidePageTest : public UiFrameworkTest {
protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        SceneManager::RegisterScene(UIPage::MainScene, [this](Scene&) { ++mainSceneLoads; });
        // The page the guide stands over, with a control of its own that counts its presses.
        GameObject& base = GameObject::Create("Base", &GameObject::Find("/Canvas/UIPages")->transform());
        base.AddComponent<RectTransform>().StretchToParent();
        base.AddComponent<UIPage>().m_isScenePage = true;
        target = MakeButton(base, "Target", {-200.f, -600.f}, [this] { ++ownPresses; });
        other = MakeButton(base, "Other", {250.f, -600.f}, [this] { ++otherPresses; });
        Frames(2);
    }

    GameObject* MakeButton(GameObject& parent, const std::string& name, Vector2 at, std::function<void()> action) {
        GameObject& go = GameObject::Create(name, &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta({220.f, 200.f});
        rt.SetAnchoredPosition(at);
        go.AddComponent<Image>().SetColor(Color(0.3f, 0.5f, 0.9f, 1.f));
        go.AddComponent<Button>().onClick.Add(std::move(action));
        return &go;
    }

    static bool Shown(GuidePage* g) { return g && g->gameObject().activeInHierarchy(); }

    GameObject* target = nullptr;
    GameObject* other = nullptr;
    int ownPresses = 0, otherPresses = 0, mainSceneLoads = 0;
};

// Asking again gives the same page (and no second canvas), whether it is up or was put away.
TEST_F(GuidePageTest, AskingAgainReusesTheOnePage) {
    GuidePage* first = GuidePage::Create(0.f);
    ASSERT_NE(first, nullptr);
    Frames(2);
    EXPECT_EQ(GuidePage::Create(0.f), first);
    GuidePage::Create(false);
    Frames(2);
    EXPECT_FALSE(Shown(first));
    EXPECT_EQ(GuidePage::Create(true), first);
    EXPECT_TRUE(Shown(first));
    EXPECT_EQ(FindObjectsOfType<GuidePage>(true).size(), 1u);
    EXPECT_EQ(GameObject::Find("/UIPages")->transform().childCount(), 1) << "a canvas per request";
    EXPECT_EQ(mainSceneLoads, 0);
}

// A guide asked for a second goes away after that second, pressed or not; asked for again with no
// time, the earlier deadline no longer hides it.
TEST_F(GuidePageTest, ADurationHidesItWhenItRunsOut) {
    GuidePage* guide = GuidePage::Create(1.f);
    ASSERT_TRUE(Shown(guide));
    Seconds(0.9f);
    EXPECT_TRUE(Shown(guide));
    Seconds(0.2f);
    EXPECT_FALSE(Shown(guide));
    EXPECT_FALSE(guide->IsOnStack());

    GuidePage::Create(1.f);
    Seconds(0.5f);
    GuidePage::Create(0.f);
    Seconds(1.f);
    EXPECT_TRUE(Shown(guide)) << "the old deadline hid the new guide";
}

// Shown, the mask darkens to 0.7 over half a second; the arrow points down at the lifted copy, which
// sits where the control is, as big.
TEST_F(GuidePageTest, TheArrowPointsAtACopyWhereTheControlIs) {
    GuidePage* guide = GuidePage::Create(0.f);
    auto& rt = dynamic_cast<RectTransform&>(target->transform());
    guide->SetArrow(*target, guide->ArrowPosFor(rt, GuidePage::ArrowDirct::Down, 10.f), GuidePage::ArrowDirct::Down, [] {});
    guide->SetTextByArrow("<b>Box</b> - an extra place");
    guide->Show();
    EXPECT_FLOAT_EQ(guide->m_maskImg->color().a, 0.f);
    Seconds(0.6f);
    EXPECT_NEAR(guide->m_maskImg->color().a, GuidePage::MaskAlpha, 0.01f);

    GameObject* copy = guide->InteractableObj();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, target);
    const ScreenRect a = rt.GetScreenRect();
    const ScreenRect b = dynamic_cast<RectTransform&>(copy->transform()).GetScreenRect();
    EXPECT_NEAR(a.x, b.x, 1.f);
    EXPECT_NEAR(a.y, b.y, 1.f);
    EXPECT_NEAR(a.width, b.width, 1.f);
    EXPECT_NEAR(a.height, b.height, 1.f);

    ASSERT_TRUE(guide->IsArrowShowing());
    auto& arrow = dynamic_cast<RectTransform&>(guide->m_arrowObj->transform());
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 60; ++i) {
        Frame();
        const ScreenRect r = arrow.GetScreenRect();
        EXPECT_NEAR(r.x + r.width * 0.5f, a.x + a.width * 0.5f, 1.f);
        EXPECT_GT(r.y, a.y + a.height) << "the arrow covers the control";
        low = std::min(low, r.y);
        high = std::max(high, r.y);
    }
    EXPECT_GT(high - low, 5.f) << "the arrow does not shake";
    EXPECT_LE(high - low, 2.f * GuidePage::ShakeStrength * arrow.lossyScale().y + 1.f);
    EXPECT_NEAR(arrow.localEulerAngles().z, 0.f, 0.5f) << "the arrow's picture already points down";

    ASSERT_TRUE(guide->IsTextShowing());
    const ScreenRect bubble = dynamic_cast<RectTransform&>(guide->m_textObj->transform()).GetScreenRect();
    EXPECT_GT(bubble.y, arrow.GetScreenRect().y + arrow.GetScreenRect().height) << "the bubble sits on the arrow";
    EXPECT_GE(bubble.x, 0.f) << "the bubble runs off the screen";
    EXPECT_LE(bubble.x + bubble.width, static_cast<float>(Screen::width()));
    EXPECT_EQ(guide->m_bubbleText->text(), "<b>Box</b> - an extra place");
}

// Under the guide only the copy takes a press, and it runs the guide's action alone: neither the
// control's own listener nor a tap on the mask or on another control does anything.
TEST_F(GuidePageTest, OnlyTheCopyTakesAPressAndRunsOnlyItsAction) {
    GuidePage* guide = GuidePage::Create(0.f);
    int guided = 0, maskPresses = 0;
    guide->MaskButton()->onClick.Add([&] { ++maskPresses; });
    guide->SetMaskClickable(false);
    guide->SetFinger(*target, [&] { ++guided; });
    guide->Show();
    Seconds(0.6f);
    EXPECT_TRUE(guide->IsFingerShowing());

    Tap(CenterOf(*other));
    Tap({40.f, static_cast<float>(Screen::height()) - 40.f});
    EXPECT_EQ(otherPresses, 0) << "a control under the mask took a press";
    EXPECT_EQ(maskPresses, 0) << "the mask answered while not clickable";
    EXPECT_EQ(guided, 0);

    Tap(CenterOf(*guide->InteractableObj()));
    EXPECT_EQ(guided, 1);
    EXPECT_EQ(ownPresses, 0) << "the control's own action ran";

    guide->SetMaskClickable(true);
    Tap({40.f, static_cast<float>(Screen::height()) - 40.f});
    EXPECT_EQ(maskPresses, 1);
    EXPECT_EQ(otherPresses, 0);
}

// The hand taps in a 1.5 s round: down, up, down, up, a rest; the copy pulses with it and is back to
// its size at the end of the pulse.
TEST_F(GuidePageTest, TheHandTapsInRoundsAndTheCopyPulses) {
    GuidePage* guide = GuidePage::Create(0.f);
    guide->SetFinger(*target, [] {});
    auto* hand = guide->m_handObj->GetComponent<Image>();
    ASSERT_NE(hand, nullptr);
    const std::string press = guide->m_handSprites[1], up = guide->m_handSprites[0];
    std::string seen;
    std::string last;
    float biggest = 0.f;
    for (int i = 0; i < 90; ++i) {  // one round and a half frame short
        Frame();
        const std::string now = hand->sprite() == press ? "P" : hand->sprite() == up ? "u" : "?";
        if (now != last) seen += now;
        last = now;
        biggest = std::max(biggest, guide->InteractableObj()->transform().localScale().x);
    }
    EXPECT_EQ(seen, "PuPuP") << "presses in a round, then the next round";
    EXPECT_GT(biggest, 1.05f);
    EXPECT_NEAR(guide->InteractableObj()->transform().localScale().x, 1.f, 0.02f);
}

// A guide shown again starts clear: the copy, arrow, hand and bubble of the last one are gone.
TEST_F(GuidePageTest, ShownAgainItStartsClear) {
    GuidePage* guide = GuidePage::Create(0.f);
    guide->SetArrow(*target, Vector3(0.f), GuidePage::ArrowDirct::Left, [] {});
    guide->SetText("hello", Vector3(0.f));
    guide->SetFinger(Vector3(0.f));
    Ref<GameObject> copy(guide->InteractableObj());
    GuidePage::Create(false);
    GuidePage::Create(true);
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(guide->InteractableObj(), nullptr);
    EXPECT_FALSE(guide->IsArrowShowing());
    EXPECT_FALSE(guide->IsFingerShowing());
    EXPECT_FALSE(guide->IsTextShowing());
    EXPECT_FLOAT_EQ(guide->m_maskImg->color().a, 0.f);
}

// The info card ignores a tap made while it fades in; the first release after closes it (after its
// own half-second fade), and its close callback runs once.
TEST_F(GuidePageTest, TheInfoPageIgnoresATapDuringItsFadeAndClosesOnTheNextRelease) {
    ElementInfoPage* info = ElementInfoPage::Open(2);
    ASSERT_NE(info, nullptr);
    Ref<ElementInfoPage> ref(*info);
    int closed = 0;
    info->SetCloseCallback([&] { ++closed; });
    info->FadeIn(0.5f);
    Seconds(0.2f);
    Tap(CenterOf(*target));
    Seconds(0.4f);
    EXPECT_TRUE(ref && ref->gameObject().activeInHierarchy()) << "a tap during the fade closed it";
    EXPECT_EQ(ownPresses, 0) << "the tap went through the card";

    Input::FeedPointerDown(0, CenterOf(*target));
    Seconds(0.3f);
    EXPECT_TRUE(ref->gameObject().activeInHierarchy()) << "a press alone closed it";
    Input::FeedPointerUp(0, CenterOf(*target));
    Frame();
    EXPECT_FALSE(ref->IsTouchable());
    EXPECT_EQ(closed, 0);
    Seconds(0.6f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ref && ref->gameObject().activeInHierarchy());
    EXPECT_EQ(ownPresses, 0);
    EXPECT_EQ(mainSceneLoads, 0);
}

}  // namespace
