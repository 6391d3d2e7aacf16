// The praise that springs in letter by letter, the sentence told word by word, the stream of small
// rewards and the object that goes when its animation has played: where each letter stands and when
// it grows, what the sentence shows at each step, how many copies stream and when they go.
#include "UiFrameworkTestSupport.h"

#include "config/TextCase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tween.h"
#include "ui/AnimatedText.h"
#include "ui/AnimationAutoDestroy.h"
#include "ui/FlyReward.h"
#include "ui/GreatText.h"
#include "ui/SpinAnimation.h"

#include <string>
#include <vector>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

using RewardTextTest = UiFrameworkTest;

std::vector<float> LetterX(const GreatText& g) {
    std::vector<float> xs;
    for (const auto& l : g.Letters()) xs.push_back(l ? l->transform().localPosition().x : -1e9f);
    return xs;
}

// The fixed-width measurer makes every glyph half the font size wide (75 at 150): five letters are
// 375 wide, centred, 75 apart; the first grows at once and the last after four letter delays.
TEST_F(RewardTextTest, AGreatTextSpringsItsLettersSideBySideOneAfterTheOther) {
    GreatText* g = GreatText::Create("GREAT", Vector3(540.f, 960.f, 0.f));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Letters().size(), 5u);
    EXPECT_EQ(g->GetComponent<engine::Text>()->text(), "");  // the word is in its letters now
    const std::vector<float> expect = {-150.f, -75.f, 0.f, 75.f, 150.f};
    const std::vector<float> xs = LetterX(*g);
    for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expect[i], 0.01f) << i;
    std::string spelled;
    for (const auto& l : g->Letters()) {
        EXPECT_EQ(l->GetComponent<GreatText>(), nullptr);  // a letter springs nothing of its own
        spelled += l->GetComponent<engine::Text>()->text();
        EXPECT_EQ(l->transform().Find("Face")->gameObject().GetComponent<engine::Text>()->text(),
                  l->GetComponent<engine::Text>()->text());  // the shade and the face show the same letter
    }
    EXPECT_EQ(spelled, "GREAT");

    Frames(2);
    GameObject& first = *g->Letters().front();
    GameObject& last = *g->Letters().back();
    EXPECT_GT(first.transform().localScale().x, 0.f);
    EXPECT_FLOAT_EQ(last.transform().localScale().x, 0.f);
    Seconds(g->m_letterDelay * 4 + g->m_letterDuration + 0.05f);
    for (const auto& l : g->Letters()) EXPECT_NEAR(l->transform().localScale().x, 1.f, 1e-4f);

    // Again: the earlier letters go, the new ones stand for the new word.
    std::vector<Ref<GameObject>> old = g->Letters();
    g->Show("WOW");
    Frame();
    for (auto& o : old) EXPECT_FALSE(o);
    EXPECT_EQ(g->Letters().size(), 3u);
}

// A word wider than the label shrinks to it, letters and gaps alike; the plain Show replays the
// growth of the letters there are.
TEST_F(RewardTextTest, AWordWiderThanItsLabelShrinksToIt) {
    GreatText* g = GreatText::Create("WONDERFULLY", Vector3(540.f, 960.f, 0.f));  // 11 x 75 = 825
    ASSERT_NE(g, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(&g->transform());
    ASSERT_NE(rt, nullptr);
    rt->SetSizeDelta({600.f, 200.f});
    g->Show("WONDERFULLY");
    EXPECT_NEAR(g->LetterScale(), 600.f / 825.f, 1e-4f);
    const std::vector<float> xs = LetterX(*g);
    EXPECT_NEAR(xs.back() - xs.front(), 750.f * g->LetterScale(), 0.01f);
    Seconds(2.f);
    for (const auto& l : g->Letters()) EXPECT_NEAR(l->transform().localScale().x, g->LetterScale(), 1e-4f);
    g->Show();
    EXPECT_FLOAT_EQ(g->Letters().back()->transform().localScale().x, 0.f);
    Seconds(2.f);
    EXPECT_NEAR(g->Letters().back()->transform().localScale().x, g->LetterScale(), 1e-4f);
}

// A letter is what a reader sees as one: an accent or a vowel sign stays with its letter.
TEST(GraphemesTest, AccentsAndVowelSignsStayWithTheirLetter) {
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"GUT", {"G", "U", "T"}},
        {"E\xCC\x81t\xC3\xA9", {"E\xCC\x81", "t", "\xC3\xA9"}},                      // E + combining acute
        {"\xE0\xA4\x95\xE0\xA4\xBF", {"\xE0\xA4\x95\xE0\xA4\xBF"}},                  // Devanagari ki
        {"\xE3\x81\x99\xE3\x81\x94", {"\xE3\x81\x99", "\xE3\x81\x94"}},              // two kana
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TextCase::Graphemes(c.text), c.pieces) << c.text;
}

// Word by word: each new word highlighted after the plain words before it, then the sentence plain,
// and the completion raised once.
TEST_F(RewardTextTest, AnAnimatedTextTellsItsSentenceWordByWord) {
    GameObject& go = GameObject::Create("Story", &mainCanvas->transform());
    go.AddComponent<RectTransform>();
    auto& label = go.AddComponent<engine::Text>();
    auto& story = go.AddComponent<AnimatedText>();
    int completed = 0;
    const int handle = AnimatedText::Completed.Add([&](AnimatedText* t) {
        if (t == &story) ++completed;
    });
    story.AnimateText(0.2f, "Tap a pin");
    std::vector<std::string> shown;
    for (int i = 0; i < 90; ++i) {
        if (shown.empty() || shown.back() != label.text()) shown.push_back(label.text());
        Frame();
    }
    AnimatedText::Completed.Remove(handle);
    const std::vector<std::string> expect = {
        "",
        "<i><color=yellow>Tap</color></i>",
        "Tap <i><color=yellow>a</color></i>",
        "Tap a <i><color=yellow>pin</color></i>",
        "Tap a pin",
    };
    EXPECT_EQ(shown, expect);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(story.IsAnimating());
}

// Ten rewards over 0.2 s is four copies, 0.05 s apart; each slides from one end to the other and is
// gone 0.3 s after it set off.
TEST_F(RewardTextTest, ARewardStreamSendsAtMostOneCopyATwentiethOfASecond) {
    GameObject& from = GameObject::Create("From", &mainCanvas->transform());
    from.AddComponent<RectTransform>();
    from.transform().SetPosition({100.f, 100.f, 0.f});
    GameObject& to = GameObject::Create("To", &mainCanvas->transform());
    to.AddComponent<RectTransform>();
    to.transform().SetPosition({700.f, 1500.f, 0.f});
    GameObject& tpl = GameObject::Create("Spark", &mainCanvas->transform());
    tpl.AddComponent<RectTransform>();
    tpl.SetActive(false);
    GameObject& host = GameObject::Create("Stream", &mainCanvas->transform());
    auto& stream = host.AddComponent<FlyReward>();
    stream.m_template = tpl;
    stream.m_from = from.transform();
    stream.m_to = to.transform();
    stream.m_sound = "ui_coin";

    stream.Animate(10, 0.2f);
    Seconds(0.06f);
    ASSERT_EQ(from.transform().childCount(), 1u);
    Ref<GameObject> firstCopy(from.transform().GetChild(0)->gameObject());
    Seconds(0.22f);
    ASSERT_TRUE(firstCopy);
    EXPECT_NEAR(firstCopy->transform().position().x, 700.f, 0.01f);
    EXPECT_NEAR(firstCopy->transform().position().y, 1500.f, 0.01f);
    Seconds(0.1f);
    EXPECT_FALSE(firstCopy);
    Seconds(0.5f);
    EXPECT_EQ(stream.Sent(), 4);
    EXPECT_EQ(sounds, std::vector<std::string>(4, "ui_coin"));
    EXPECT_EQ(from.transform().childCount(), 0u);
}

// When its animation starts a state, the object goes once the state has run: a spin's state is one
// turn.
TEST_F(RewardTextTest, AnAutoDestroyedObjectGoesWhenItsAnimationHasPlayed) {
    GameObject& go = GameObject::Create("Coin", &mainCanvas->transform());
    go.AddComponent<RectTransform>();
    auto& spin = go.AddComponent<SpinAnimation>();
    spin.m_period = 0.5f;
    auto& once = go.AddComponent<AnimationAutoDestroy>();
    Ref<GameObject> ref(go);
    Seconds(1.f);
    ASSERT_TRUE(ref);  // nothing played yet
    ASSERT_TRUE(spin.Play("Coin"));
    EXPECT_TRUE(once.IsScheduled());
    Seconds(0.4f);
    EXPECT_TRUE(ref);
    Seconds(0.2f);
    EXPECT_FALSE(ref);
}

}  // namespace
