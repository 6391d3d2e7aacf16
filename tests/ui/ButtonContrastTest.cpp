// Button captions must stay readable at arm's length and in sunlight: white on a pale candy colour
// washes out. Every caption keeps a contrast of at least 3:1 (WCAG, relative luminance) with its button's
// fill, in the shipped templates and in the palette code-built buttons use.
#include "UiFrameworkTestSupport.h"

#include "engine/resources/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UIStyle.h"

#include <cmath>
#include <filesystem>

using namespace engine;
using uifw::UiFrameworkTest;

namespace {

constexpr double kMinimum = 3.0;

double Channel(float c) {
    const double v = c;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c) { return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b); }

// A see-through colour counts as what it shows over the colour below it.
Color Over(const Color& top, const Color& below) {
    const float a = top.a;
    return {top.r * a + below.r * (1.f - a), top.g * a + below.g * (1.f - a), top.b * a + below.b * (1.f - a), 1.f};
}

double Contrast(const Color& a, const Color& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string Hex(const Color& c) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", static_cast<int>(std::lround(c.r * 255.f)),
                  static_cast<int>(std::lround(c.g * 255.f)), static_cast<int>(std::lround(c.b * 255.f)));
    return buffer;
}

// The measure itself, against the values WCAG publishes.
TEST(ContrastRatio, MatchesTheKnownValues) {
    EXPECT_NEAR(Contrast(Color::White(), Color::Black()), 21.0, 1e-6);
    EXPECT_NEAR(Contrast(Color::FromHex("#777777"), Color::White()), 4.48, 0.01);
    EXPECT_NEAR(Contrast(Color::FromHex("#767676"), Color::White()), 4.54, 0.01);
    EXPECT_NEAR(Contrast(Color::FromHex("#3DBE6B"), Color::FromHex("#3DBE6B")), 1.0, 1e-6);
}

class ButtonContrastTest : public UiFrameworkTest {};

TEST_F(ButtonContrastTest, EveryTemplateCaptionStandsOutFromItsButton) {
    const std::filesystem::path folder = std::filesystem::path(KNOTWELL_RESOURCES_DIR) / "UI" / "1080";
    int buttons = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::string name = std::filesystem::relative(entry.path(), folder).replace_extension().generic_string();
        GameObject* root = TryInstantiate(UIPage::LoadUIPrefab(name), &mainCanvas->transform());
        ASSERT_NE(root, nullptr) << name;
        for (Button* button : root->GetComponentsInChildren<Button>(true)) {
            Graphic* fill = button->targetGraphic();
            if (!fill) fill = button->GetComponent<Image>();
            ASSERT_NE(fill, nullptr) << name << ": " << button->gameObject().name();
            const Color back = Over(fill->color(), UIStyle::Panel);
            for (Text* caption : button->gameObject().GetComponentsInChildren<Text>(true)) {
                ++buttons;
                // A caption on a plate of its own inside the button (a label pill on a card) is read
                // against that plate: the nearest picture between it and the button.
                // The plate may be an ancestor, or a sibling drawn before it (or before an ancestor) that
                // lies under the caption's middle. A picture's colour only tints it; a plain plate is the
                // colour it shows.
                Color under = back;
                const auto corners = caption->GetComponent<RectTransform>()->GetWorldCorners();
                const Vector3 middle = 0.5f * (corners[0] + corners[2]);
                auto plainPlate = [](Transform& t) -> Image* {
                    Image* plate = t.gameObject().GetComponent<Image>();
                    return plate && plate->enabled() && plate->sprite().empty() ? plate : nullptr;
                };
                auto covers = [&middle](Transform& t) {
                    const RectTransform* rect = t.gameObject().GetComponent<RectTransform>();
                    if (!rect) return false;
                    const auto c = rect->GetWorldCorners();
                    return middle.x >= c[0].x && middle.x <= c[2].x && middle.y >= c[0].y && middle.y <= c[2].y;
                };
                bool found = false;
                for (Transform* t = &caption->transform(); t && t != &button->transform() && !found; t = t->parent()) {
                    Transform* parent = t->parent();
                    for (int i = t->GetSiblingIndex() - 1; parent && i >= 0 && !found; --i) {
                        Transform* sibling = parent->GetChild(i);
                        if (Image* plate = plainPlate(*sibling); plate && covers(*sibling)) {
                            under = Over(plate->color(), back);
                            found = true;
                        }
                    }
                    if (!found && parent && parent != &button->transform()) {
                        if (Image* plate = plainPlate(*parent)) {
                            under = Over(plate->color(), back);
                            found = true;
                        }
                    }
                }
                const Color ink = Over(caption->color(), under);
                EXPECT_GE(Contrast(ink, under), kMinimum)
                    << name << ": " << button->gameObject().name() << " caption " << caption->gameObject().name() << " "
                    << Hex(ink) << " on " << Hex(under);
            }
        }
        DestroyImmediate(*root);
    }
    EXPECT_GT(buttons, 0) << "no captioned buttons found under " << folder;
}

// The palette the gallery and code-built buttons take their colours from: white captions on each.
TEST(ButtonPalette, WhiteCaptionsStandOutFromEveryButtonColour) {
    const struct {
        const char* name;
        Color fill;
    } colours[] = {{"Green", UIStyle::Green}, {"Blue", UIStyle::Blue}, {"Red", UIStyle::Red},
                   {"Orange", UIStyle::Orange}, {"TitleBar", UIStyle::TitleBar}};
    for (const auto& c : colours) {
        EXPECT_GE(Contrast(Color::White(), c.fill), kMinimum) << c.name << " " << Hex(c.fill);
    }
}

}  // namespace
