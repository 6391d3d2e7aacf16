/*
 * Builds widget trees from JSON templates with Template::FromJson and Instantiate, then reads the
 * values back from the live components. The fixture registers the UI component types and gathers
 * log messages that are not of level Info, so a test can demand a silent build or count the
 * complaints. One test follows a full dialog from its JSON through references, layout and a copy
 * of the live tree; the other feeds malformed fields and checks that they cost neither the
 * component nor its good fields.
 */
#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RegisterUiComponents.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiTest;

namespace {

class UiTemplateTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        RegisterUiComponents();
        // The sink captures this, so it must be gone before the fixture is; TearDown removes it by
        // the id kept here.
        m_sink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level != LogLevel::Info) logged.emplace_back(text);
        });
    }
    void TearDown() override {
        Log::RemoveSink(m_sink);
        UiTest::TearDown();
    }
    std::vector<std::string> logged;

private:
    int m_sink = 0;
};

TEST_F(UiTemplateTest, DialogTemplateBuildsWorkingWidgets) {
    Json dialog = Json::parse(R"({
      "name": "SettingsDialog",
      "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]},
      "components": [
        {"type": "Canvas", "fields": {"sortingOrder": 6}},
        {"type": "CanvasScaler", "fields": {"matchWidthOrHeight": 1}},
        {"type": "CanvasGroup", "fields": {"alpha": 0.5}}
      ],
      "children": [
        {"name": "Panel",
         "rectTransform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [800, 600],
                           "anchoredPosition": [0, 100]},
         "components": [{"type": "Image", "fields": {
            "color": "#FFFFFFFF", "type": 1, "cornerRadius": 24,
            "shadow": {"color": "#00000080", "offset": [0, -8], "blur": 16}}}],
         "children": [
           {"name": "Close",
            "rectTransform": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [96, 96]},
            "components": [
              {"type": "Image", "fields": {"sprite": "Sprite/close"}},
              {"type": "Button", "fields": {"pressScale": 0.9, "targetGraphic": "Panel/Close",
                                            "colors": {"pressedColor": "#808080FF", "fadeDuration": 0}}}
            ]},
           {"name": "Volume",
            "rectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [-100, 40],
                              "anchoredPosition": [0, 80]},
            "components": [{"type": "Slider", "fields": {
               "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 7,
               "fillRect": "Panel/Volume/Fill"}}],
            "children": [{"name": "Fill", "rectTransform": {}, "components": [{"type": "Image"}]}]},
           {"name": "Title",
            "rectTransform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 80]},
            "components": [{"type": "Text", "fields": {"text": "<b>Settings</b>", "fontSize": 48, "alignment": 4}}]}
         ]}
      ]
    })");
    GameObject& root = Instantiate(Template::FromJson(dialog, "SettingsDialog"));
    // A field the template could not apply would leave a message here. The first one is streamed
    // into the failure text, guarded because front() on an empty vector is undefined.
    EXPECT_TRUE(logged.empty()) << (logged.empty() ? "" : logged.front());

    auto* canvas = root.GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder(), 6);
    EXPECT_FLOAT_EQ(root.GetComponent<CanvasScaler>()->matchWidthOrHeight(), 1.f);
    EXPECT_FLOAT_EQ(root.GetComponent<CanvasGroup>()->alpha(), 0.5f);

    GameObject* close = root.transform().Find("Panel/Close") ? &root.transform().Find("Panel/Close")->gameObject() : nullptr;
    ASSERT_NE(close, nullptr);
    auto* button = close->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    // The template names the target as "Panel/Close", a path counted from the dialog's root and
    // not from the button that holds the field. It has to resolve to the Image on the button's own
    // object.
    EXPECT_EQ(button->targetGraphic(), close->GetComponent<Image>());
    EXPECT_FLOAT_EQ(button->pressScale(), 0.9f);
    EXPECT_EQ(button->colors().pressedColor, Color::FromHex("#808080FF"));
    EXPECT_EQ(button->colors().normalColor, Color::White());  // keys not given keep their defaults

    auto* slider = root.transform().Find("Panel/Volume")->gameObject().GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 7.f);
    auto& fill = *slider->fillRect();
    // The slider drives the right anchor of its fill by the share of the range: (7 - 0) / (10 - 0)
    // = 0.7. The template gives Fill an empty rectTransform, so this value comes from the slider.
    EXPECT_EQ(fill.anchorMax(), Vector2(0.7f, 1.f));

    // Screen rectangles are read next, so the layout has to be brought up to date first; no frame
    // is ticked in this test.
    UISystem::Current().UpdateLayout();
    // The panel sits 100 units above the centre of the canvas; the close button in its top-right corner.
    auto& closeRect = static_cast<RectTransform&>(close->transform());
    ScreenRect r = closeRect.GetScreenRect();
    // The canvas centre is (540, 960) and the panel measures 800 x 600. Close has its anchors and
    // pivot at (1, 1), so its corner meets the panel's: 540 + 400 = 940 across and 960 + 100 + 300
    // = 1360 up.
    EXPECT_NEAR(r.Right(), 540.f + 400.f, 0.01f);
    EXPECT_NEAR(r.Top(), 960.f + 100.f + 300.f, 0.01f);

    // A copy of the live dialog carries the same values.
    GameObject& copy = Instantiate(root);
    auto* copiedButton = copy.transform().Find("Panel/Close")->gameObject().GetComponent<Button>();
    ASSERT_NE(copiedButton, nullptr);
    EXPECT_EQ(copiedButton->colors().pressedColor, button->colors().pressedColor);
    // The reference must be remapped into the copied tree. A copy still pointing at the source's
    // Image would tint the wrong dialog.
    EXPECT_EQ(copiedButton->targetGraphic(), copy.transform().Find("Panel/Close")->gameObject().GetComponent<Image>());
    auto* copiedPanel = copy.transform().Find("Panel")->gameObject().GetComponent<Image>();
    ASSERT_TRUE(copiedPanel->shadow().has_value());
    EXPECT_EQ(copiedPanel->shadow()->offset, Vector2(0.f, -8.f));
}

TEST_F(UiTemplateTest, BadUiValuesAreLoggedAndLeftAtTheirDefaults) {
    // Two fields are malformed in different ways: shadow is an object with the key "colour"
    // instead of "color", and colors is a string where an object belongs. The valid cornerRadius
    // beside the bad shadow shows whether one failure spoils its neighbours.
    Json bad = Json::parse(R"({
      "rectTransform": {"sizeDelta": [10, 10]},
      "components": [
        {"type": "Image", "fields": {"shadow": {"colour": "#000000"}, "cornerRadius": 4}},
        {"type": "Button", "fields": {"colors": "red"}}
      ]
    })");
    GameObject& go = Instantiate(Template::FromJson(bad, "Bad"));
    // One message for each bad field, and none for cornerRadius or sizeDelta.
    EXPECT_EQ(logged.size(), 2u);
    auto* image = go.GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    // A rejected shadow leaves the optional empty, not holding a half-filled shadow.
    EXPECT_FALSE(image->shadow().has_value());
    EXPECT_FLOAT_EQ(image->cornerRadius(), 4.f);
    ASSERT_NE(go.GetComponent<Button>(), nullptr);
    EXPECT_EQ(go.GetComponent<Button>()->colors().normalColor, Color::White());
}

}  // namespace
