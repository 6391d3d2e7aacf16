// The reward item from its template: what picture and count text each kind of item shows, an item the
// table does not know, and its pop-in, fade, count and jump.
#include "UiFrameworkTestSupport.h"

#include "config/NumericManager.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/DebugLog.h"
#include "ui/UIItemCount.h"

#include <map>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

// Spelled as UTF-8 bytes, so the expected texts don't depend on the encoding the compiler assumes
// for the source.
const std::string kTimes = "\xC3\x97";  // ×

// Each test runs against a props table of four known rows instead of the game's own. The table
// belongs to a singleton, so SetUp copies it away and TearDown puts it back; otherwise these rows
// would leak into later tests in the same process.
class UIItemCountTest : public UiFrameworkTest {
protected:
    void SetUp() override {
        UiFrameworkTest::SetUp();
        // The copy has to come before the clear below, as it is the only record of the old rows.
        m_saved = NumericManager::Instance().mGamePropsDict;
        auto& props = NumericManager::Instance().mGamePropsDict;
        props.clear();
        props[1] = Row(1, 0, "ui2/gold", 0);
        props[102] = Row(102, 0, "props/scissors", 0);
        props[40] = Row(40, 1, "ui2/star", 0);     // counted in metres
        props[41] = Row(41, 2, "ui2/star", 7);     // doubled, drawn from its element
        DebugLog::SetEchoToStderr(false);
    }
    void TearDown() override {
        NumericManager::Instance().mGamePropsDict = m_saved;
        DebugLog::SetEchoToStderr(true);
        UiFrameworkTest::TearDown();
    }
    // Fields not set here keep the defaults of GamePropsItem.
    static GamePropsItem Row(int id, int type, std::string sprite, int element) {
        GamePropsItem row;
        row.mID = id;
        row.mType = type;
        row.mSprite = std::move(sprite);
        row.mElementId = element;
        return row;
    }
    // A gtest ASSERT can't be used in a function that returns a value, so a failure is only
    // recorded here and each caller asserts again before using the pointer.
    UIItemCount* Make() {
        UIItemCount* item = UIItemCount::Create(&mainCanvas->transform());
        EXPECT_NE(item, nullptr);
        return item;
    }

private:
    std::map<int, GamePropsItem> m_saved;
};

// A count of 1 hides the text for plain item 102, yet item 40, of type 1, still shows "1m".
TEST_F(UIItemCountTest, EachKindOfItemShowsItsPictureAndCount) {
    const struct {
        ItemCount item;
        std::string text;  // empty: no count text shown
        std::string sprite;
        bool doubled;
    } cases[] = {
        {{102, 1}, "", "Sprite/props/scissors", false},
        {{102, 2}, kTimes + "2", "Sprite/props/scissors", false},
        {{1, 50}, kTimes + "50", "Sprite/ui2/gold", false},
        {{40, 15}, "15m", "Sprite/ui2/star", false},
        {{40, 1}, "1m", "Sprite/ui2/star", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.item.id << " x " << c.item.count);
        UIItemCount* item = Make();
        ASSERT_NE(item, nullptr);
        item->Init(c.item);
        EXPECT_EQ(item->ItemCount(), c.item);
        EXPECT_EQ(item->Count(), c.item.count);
        EXPECT_EQ(item->m_countText->gameObject().activeSelf(), !c.text.empty());
        // The text is compared only when it is shown; what a hidden label holds is left open.
        if (!c.text.empty()) {
            EXPECT_EQ(item->m_countText->text(), c.text);
        }
        EXPECT_EQ(item->m_icon->sprite(), c.sprite);
        EXPECT_EQ(item->m_doubleObj->activeSelf(), c.doubled);
    }
}

// A doubled item carries the marker and is drawn as its board element, "block/item{0}".
TEST_F(UIItemCountTest, ADoubledItemShowsTheMarkerAndItsElementPicture) {
    UIItemCount* item = Make();
    ASSERT_NE(item, nullptr);
    // Row 41 has type 2 and element 7, so the picture asked for is block/item7 rather than the
    // row's own ui2/star, and a count of 3 reads "3m".
    item->Init(ItemCount{41, 3});
    EXPECT_TRUE(item->m_doubleObj->activeSelf());
    EXPECT_EQ(item->m_countText->text(), "3m");
    // The game ships no element pictures under block/: the lookup names the one it wanted.
    const auto& logs = DebugLog::Logs("UIItemCount");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("block/item7"), std::string::npos) << logs.back();
}

// Id 999 has no row. Picture and text are read before Init to compare with afterwards, while the
// count is still taken over.
TEST_F(UIItemCountTest, AnItemTheTableDoesNotKnowKeepsTheTemplatesPictureAndText) {
    UIItemCount* item = Make();
    ASSERT_NE(item, nullptr);
    const std::string sprite = item->m_icon->sprite();
    const std::string text = item->m_countText->text();
    // Two empty names would compare equal and prove nothing.
    ASSERT_FALSE(sprite.empty());
    item->Init(ItemCount{999, 5});
    EXPECT_EQ(item->m_icon->sprite(), sprite);
    EXPECT_EQ(item->m_countText->text(), text);
    EXPECT_EQ(item->Count(), 5);
}

TEST_F(UIItemCountTest, PictureWithACountOrAText) {
    UIItemCount* item = Make();
    ASSERT_NE(item, nullptr);
    // Given a picture and a number, a count of 1 is written out, unlike a plain table item with
    // count 1.
    item->Init(std::string("props/scissors"), 1);
    EXPECT_EQ(item->m_icon->sprite(), "Sprite/props/scissors");
    EXPECT_EQ(item->m_countText->text(), kTimes + "1");
    item->Init(SpriteManager::GetSprite("ui2/star"), std::string("FREE"));
    EXPECT_EQ(item->m_icon->sprite(), "Sprite/ui2/star");
    EXPECT_EQ(item->m_countText->text(), "FREE");
    EXPECT_EQ(item->Count(), 1) << "a text leaves the count as it was";
    // A wide picture keeps its shape: the fitter takes its width over its height.
    item->Init(std::string("collect/chassis"), 2);
    EXPECT_FLOAT_EQ(item->m_fitter->aspectRatio(), 4.f);
}

TEST_F(UIItemCountTest, ComesAndGoesWithAScaleOrAFade) {
    UIItemCount* item = Make();
    ASSERT_NE(item, nullptr);
    item->gameObject().SetActive(false);
    item->ShowWithScale(1.2f, 0.3f);
    EXPECT_TRUE(item->gameObject().activeSelf());
    // Checked before any frame runs, so the call itself must set the starting scale.
    EXPECT_FLOAT_EQ(item->transform().localScale().x, 0.f);
    Seconds(0.4f);
    EXPECT_NEAR(item->transform().localScale().x, 1.2f, 1e-4f);
    item->DisWithScale(0.3f);
    Seconds(0.4f);
    EXPECT_NEAR(item->transform().localScale().x, 0.f, 1e-4f);

    item->gameObject().SetActive(false);
    item->ShowWithFade(0.5f);
    auto* group = item->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha(), 0.f);
    // Seconds steps one frame more than asked: 16 frames, about 0.27 s of the 0.5 s fade. The wide
    // bounds leave room for easing.
    Seconds(0.25f);
    EXPECT_GT(group->alpha(), 0.2f);
    EXPECT_LT(group->alpha(), 0.8f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.f);
}

TEST_F(UIItemCountTest, TheNumberCountsUpAndJumps) {
    UIItemCount* item = Make();
    ASSERT_NE(item, nullptr);
    // The test adds the counter itself and hooks it to m_number before NumAnim runs, starting from
    // a known 0.
    auto& number = item->m_countText->gameObject().AddComponent<AnimatedNumber>();
    item->m_number = Ref<AnimatedNumber>(&number);
    number.SetValue(0);
    item->NumAnim(100);
    // 31 frames, about 0.52 s, must fall inside the count; the next 37 bring it to about 1.13 s,
    // when it must be over.
    Seconds(0.5f);
    EXPECT_GT(number.Value(), 0);
    EXPECT_LT(number.Value(), 100);
    Seconds(0.6f);
    EXPECT_EQ(item->m_countText->text(), "100");
    EXPECT_EQ(item->Count(), 100);

    Transform& text = item->m_countText->transform();
    item->NumJump(0.5f);
    // The delay is 0.5 s. The checks fall at about 0.47 s, before the jump, at 0.73 s, while the
    // text is enlarged, and at 1.05 s, when it is back to its size.
    Seconds(0.45f);
    EXPECT_FLOAT_EQ(text.localScale().x, 1.f) << "still waiting";
    Seconds(0.25f);
    EXPECT_GT(text.localScale().x, 1.3f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(text.localScale().x, 1.f);
}

TEST_F(UIItemCountTest, WithoutAParentItGoesUnderTheTopCanvas) {
    UIItemCount* item = UIItemCount::Create();
    ASSERT_NE(item, nullptr);
    // The parent is the canvas itself, not its UIPages child; the scene's other canvas,
    // CanvasPrefab, is inactive.
    EXPECT_EQ(item->transform().parent(), &mainCanvas->transform());
}

}  // namespace
