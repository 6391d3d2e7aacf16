// The localized label: which text it shows, how it follows language changes, how its font fits.
#include "config/RegisterConfigComponents.h"
#include "config/UILocText.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMeasurer.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/config/LocTestSupport.h"

namespace {

using namespace engine;

// Every character is half the font size wide, every line one font size tall.
class FixedWidthMeasurer : public TextMeasurer {
public:
    // Places glyphs one by one and breaks the line, even inside a word, when the next glyph would
    // pass maxWidth. At size 20 a glyph is 10 wide, so a width of 200 holds 20 of them, and 30
    // glyphs give two lines with a height of 40. Empty text still counts as one line.
    TextLayout Layout(const std::vector<TextRun>& runs, const TextFormat& format, float maxWidth) override {
        const float glyph = static_cast<float>(format.fontSize) * 0.5f;
        TextLayout layout;
        float line = 0.f;
        int lines = 1;
        for (const TextRun& run : runs) {
            for (unsigned char c : run.text) {
                if ((c & 0xC0) == 0x80) continue;  // one glyph per code point
                // A line that exactly fills maxWidth is kept whole. A maxWidth of 0 or less turns
                // wrapping off.
                if (format.wrap && maxWidth > 0.f && line + glyph > maxWidth) {
                    layout.width = std::max(layout.width, line);
                    line = 0.f;
                    ++lines;
                }
                line += glyph;
            }
        }
        // The last line never reaches the break above, so its width is taken into account here.
        layout.width = std::max(layout.width, line);
        layout.height = static_cast<float>(lines * format.fontSize);
        return layout;
    }
};

// Runs real labels on a canvas against two small languages, with German as the starting one and
// text sizes that can be worked out by hand.
class UILocTextTest : public loctest::LocFixture {
protected:
    void SetUp() override {
        LocFixture::SetUp();
        UISystem::Current().SetTextMeasurer(&m_measurer);
        WriteLanguages({{1, "KEY_EN", "English"}, {5, "KEY_DE", "Deutsch"}});
        // The tables differ on purpose: 700 exists only in English and 900 only in German, while
        // 552 reads the same in both.
        WriteTexts("KEY_EN", {{1, "Yes"}, {16, "Ok"}, {552, "Level"}, {700, "Straight"}});
        WriteTexts("KEY_DE", {{1, "Ja"}, {16, "Straße"}, {552, "Level"}, {900, std::string(30, 'x')}});
        // Stored before Initlize so that the manager comes up in German; the tests expect "Ja" and
        // "Straße" without any switch.
        StoreLanguage(5);
        LocManager::Instance().Initlize(m_res);
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        m_canvas = &canvas.transform();
    }
    void TearDown() override {
        // The labels go first, while the manager they listen to still has its tables.
        m_engine.Clear();
        // The manager is a singleton that outlives the test, so its tables are emptied by hand.
        LocManager::Instance().mLocDic.clear();
        LocManager::Instance().mLangDic.clear();
        LocFixture::TearDown();
    }

    // A label of `size` canvas units at font size 40, with the localized text component configured by
    // `setup` before it comes to life.
    template <class Setup>
    UILocText& MakeLabel(Vector2 size, Setup setup, bool wrap = true) {
        GameObject& go = GameObject::Create("Label", m_canvas);
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        auto& text = go.AddComponent<Text>();
        text.SetFontSize(40);
        text.SetWrap(wrap);
        // Switched off before UILocText is added, so that the component first takes its text with
        // the fields from setup already in place.
        go.SetActive(false);
        auto& loc = go.AddComponent<UILocText>();
        setup(loc);
        go.SetActive(true);
        return loc;
    }
    UILocText& MakeLabel(int id) {
        // Roomy enough that best fit has nothing to do: "Straight" at size 40 is 8 x 20 = 160
        // wide.
        return MakeLabel({400.f, 100.f}, [id](UILocText& l) { l.locID = id; });
    }
    static Text& LabelOf(UILocText& loc) { return *loc.GetComponent<Text>(); }

    void SwitchTo(int language) {
        // Read before SetLanguage replaces it, because LanguageConfigChange is given both the old
        // and the new language.
        const int before = LocManager::Instance().GetLanguage();
        LocManager::Instance().SetLanguage(language);
        LocManager::Instance().LanguageConfigChange(before, language);
    }

    Engine m_engine;
    FixedWidthMeasurer m_measurer;
    // Not owned. It points into the Canvas object, which goes away with m_engine.Clear().
    Transform* m_canvas = nullptr;
};

TEST_F(UILocTextTest, IdComesFromLocIdElseLocType) {
    // KEY_OK leads to text 16, which is "Straße" in German.
    UILocText& byType = MakeLabel({400.f, 100.f}, [](UILocText& l) { l.locType = enLanguage::KEY_OK; });
    EXPECT_EQ(LabelOf(byType).text(), "Straße");
    UILocText& byDefault = MakeLabel({400.f, 100.f}, [](UILocText&) {});
    EXPECT_EQ(LabelOf(byDefault).text(), "Ja");  // locType starts at KEY_YES
    UILocText& byId = MakeLabel({400.f, 100.f}, [](UILocText& l) {
        l.locID = 552;
        l.locType = enLanguage::KEY_OK;
    });
    EXPECT_EQ(LabelOf(byId).text(), "Level");
    // A negative locID counts as not set, just like 0, so locType decides.
    UILocText& negative = MakeLabel({400.f, 100.f}, [](UILocText& l) {
        l.locID = -4;
        l.locType = enLanguage::KEY_OK;
    });
    EXPECT_EQ(LabelOf(negative).text(), "Straße");
}

TEST_F(UILocTextTest, CaseFlags) {
    struct Case {
        bool upperCase, noUpperCase, alwaysUpper;
        const char* text;
    };
    // "Straße" is used because its upper case "STRASSE" has another length, so a plain
    // letter-by-letter change would not pass.
    const Case cases[] = {
        {false, false, false, "Straße"},
        {false, false, true, "STRASSE"},
        {true, false, false, "STRASSE"},
        {false, true, true, "Straße"},
        {true, true, false, "STRASSE"},  // upperCase is asked first
    };
    for (const Case& c : cases) {
        // AlwaysUpper is shared by all labels and keeps its value between rows, so each row sets
        // it before its label is created.
        LocManager::AlwaysUpper = c.alwaysUpper;
        UILocText& label = MakeLabel({400.f, 100.f}, [&](UILocText& l) {
            l.locID = 16;
            l.upperCase = c.upperCase;
            l.noUpperCase = c.noUpperCase;
        });
        EXPECT_EQ(LabelOf(label).text(), c.text) << c.upperCase << c.noUpperCase << c.alwaysUpper;
    }
}

TEST_F(UILocTextTest, FollowsLanguageChangesWhileActive) {
    UILocText& shown = MakeLabel(16);
    UILocText& hidden = MakeLabel(16);
    hidden.gameObject().SetActive(false);

    SwitchTo(1);
    EXPECT_EQ(LabelOf(shown).text(), "Ok");
    EXPECT_EQ(LabelOf(hidden).text(), "Straße") << "an inactive label does not listen";
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(LabelOf(hidden).text(), "Ok") << "it catches up when it comes back";

    // A text the new language lacks empties the label instead of keeping the old language's text.
    UILocText& englishOnly = MakeLabel(700);
    EXPECT_EQ(LabelOf(englishOnly).text(), "Straight");
    SwitchTo(5);
    EXPECT_EQ(LabelOf(englishOnly).text(), "");
}

// Han characters are drawn in the reader's regional form, so the label carries its language's tag; a
// language without a table shows English and says so.
TEST_F(UILocTextTest, LabelCarriesTheTagOfTheLanguageItShows) {
    UILocText& label = MakeLabel(1);
    EXPECT_EQ(LabelOf(label).language(), "de");
    SwitchTo(1);
    EXPECT_EQ(LabelOf(label).language(), "en");
    SwitchTo(3);  // Traditional Chinese: no table here
    EXPECT_EQ(LabelOf(label).text(), "Yes");
    EXPECT_EQ(LabelOf(label).language(), "en");
}

TEST_F(UILocTextTest, DestroyedLabelsStopListening) {
    // Counts are compared with the number before the label, so listeners that were already there
    // do not matter.
    const size_t before = LocManager::onLangChanged.Count();
    UILocText& label = MakeLabel(16);
    EXPECT_EQ(LocManager::onLangChanged.Count(), before + 1);
    DestroyImmediate(label.gameObject());
    EXPECT_EQ(LocManager::onLangChanged.Count(), before);
    SwitchTo(1);  // nothing left to call
}

TEST_F(UILocTextTest, WithoutLabelNothingHappens) {
    GameObject& go = GameObject::Create("Bare", m_canvas);
    // There is no Text beside this component. Both a direct Refresh and a language change must
    // pass quietly, and _fontSize stays 0 because there was no size to take over.
    auto& loc = go.AddComponent<UILocText>();
    loc.locID = 16;
    loc.Refresh();
    SwitchTo(1);
    EXPECT_EQ(loc._fontSize, 0);
}

TEST_F(UILocTextTest, BestFitShrinksOnlyWhatOverflowsBothWays) {
    struct Case {
        const char* what;
        Vector2 size;
        int id;
        bool wrap;
        bool bestFit;
        int fontSize;
    };
    const Case cases[] = {
        {"fits: keeps the label's size", {200.f, 40.f}, 16, true, true, 40},
        // 30 glyphs in 200 x 40: at 20 they wrap into two lines of 20 px, at 21 into two of 21 px.
        {"wrapping text shrinks to the largest size that fits", {200.f, 40.f}, 900, true, true, 20},
        {"never below 4", {10.f, 3.f}, 900, true, true, 4},
        {"too wide but not too tall keeps its size", {100.f, 60.f}, 900, false, true, 40},
        {"without bestFit nothing changes", {200.f, 40.f}, 900, true, false, 40},
    };
    // All labels start at 40. Text 900 then wraps to ten glyphs a line, three lines and a height
    // of 120, so it must shrink. In the 10 x 3 box it still needs six lines at size 4, 24 high,
    // and stays at 4 although it overflows. Without wrapping it is 600 wide but only 40 high, so
    // in a height of 60 it keeps its size.
    for (const Case& c : cases) {
        UILocText& label = MakeLabel(c.size, [&](UILocText& l) {
            l.locID = c.id;
            l.bestFit = c.bestFit;
        }, c.wrap);
        EXPECT_EQ(LabelOf(label).fontSize(), c.fontSize) << c.what;
        // _fontSize keeps the starting size even when the shown size has shrunk; the next refresh
        // depends on it.
        EXPECT_EQ(label._fontSize, 40) << c.what;
    }
}

TEST_F(UILocTextTest, EveryRefreshFitsFromTheLargestSize) {
    UILocText& label = MakeLabel({200.f, 40.f}, [](UILocText& l) { l.locID = 900; });
    EXPECT_EQ(LabelOf(label).fontSize(), 20);
    // The short text must return to 40. Fitting that started from the last shown size would stay
    // at 20.
    label.locID = 16;
    label.Refresh();
    EXPECT_EQ(LabelOf(label).fontSize(), 40);

    // A size set in the template wins over the label's own.
    UILocText& preset = MakeLabel({200.f, 40.f}, [](UILocText& l) {
        l.locID = 16;
        // A value other than 0 set before activation is kept instead of the Text's 40. "Straße" at
        // 30 is 90 wide and 30 high, so best fit leaves it alone.
        l._fontSize = 30;
    });
    EXPECT_EQ(LabelOf(preset).fontSize(), 30);
}

TEST_F(UILocTextTest, BuiltFromATemplateByTextName) {
    // Both registrations come before Instantiate, which has to find the components by the type
    // names in the JSON.
    engine::RegisterUiComponents();
    RegisterConfigComponents();
    Json json = Json::parse(R"({
      "name": "Button",
      "rectTransform": {"sizeDelta": [300, 80]},
      "components": [
        {"type": "Text", "fields": {"fontSize": 36}},
        {"type": "UILocText", "fields": {"locType": "KEY_OK", "noUpperCase": true, "bestFit": false}}
      ]
    })");
    // With upper case forced everywhere, the unchanged "Straße" below shows that noUpperCase from
    // the JSON took effect.
    LocManager::AlwaysUpper = true;
    GameObject& button = Instantiate(Template::FromJson(json, "Button"), m_canvas);
    auto* loc = button.GetComponent<UILocText>();
    ASSERT_NE(loc, nullptr);
    EXPECT_EQ(loc->locType, enLanguage::KEY_OK);
    EXPECT_EQ(button.GetComponent<Text>()->text(), "Straße");
    // The size comes from the Text component's 36 and is recorded even with bestFit off.
    EXPECT_EQ(loc->_fontSize, 36);
}

} // namespace
