// The counting number on a label in a running engine: its steps, their size, and where it ends.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/AnimatedNumber.h"
#include "ui/RegisterGameUi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// 0 to 100 in twenty steps of 5, 0 to 3 in single steps, 100 to 40 in steps of -6, no count to itself.
TEST(AnimatedNumberTest, CountsInEvenStepsEveryTwentiethOfASecondAndEndsExactly) {
    struct Case {
        int from, to;
        float duration;
        std::vector<int> shown;  // every value written after the start, in order
    };
    const Case cases[] = {
        {0, 100, 1.f, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}},
        {0, 3, 1.f, {1, 2, 3}},
        {100, 40, 0.5f, {94, 88, 82, 76, 70, 64, 58, 52, 46, 40}},
        {7, 7, 1.f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        engine::Engine engine;
        RegisterGameUiComponents();
        auto& go = engine::GameObject::Create("Number");
        go.AddComponent<engine::RectTransform>();
        auto& label = go.AddComponent<engine::Text>();
        auto& number = go.AddComponent<AnimatedNumber>();
        number.SetValue(c.from);
        number.Animate(c.to, c.duration);
        std::vector<int> shown;
        std::string last = label.text();
        for (int i = 0; i < 240; ++i) {
            engine.Tick(1.f / 60.f);
            if (label.text() != last) {
                last = label.text();
                shown.push_back(std::stoi(last));
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(number.Value(), c.to);
        EXPECT_FALSE(number.IsCounting());
    }
}

// Hidden, there is nothing to watch: the value is there at once.
TEST(AnimatedNumberTest, AnInactiveNumberShowsTheTargetAtOnce) {
    engine::Engine engine;
    RegisterGameUiComponents();
    auto& parent = engine::GameObject::Create("Hidden");
    auto& go = engine::GameObject::Create("Number", &parent.transform());
    auto& label = go.AddComponent<engine::Text>();
    auto& number = go.AddComponent<AnimatedNumber>();
    parent.SetActive(false);
    number.Animate(0, 250, 1.f);
    EXPECT_EQ(number.Value(), 250);
    EXPECT_EQ(label.text(), "250");
}

}  // namespace
