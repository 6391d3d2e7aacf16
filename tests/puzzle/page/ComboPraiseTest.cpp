// The praise for a quick run of rings: the third ring within a second of the one before springs the
// great text over the board; slower rings, or a run broken by a pause, praise nothing; a run starts
// again after its praise.
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "puzzle/page/ComboPraise.h"
#include "puzzle/page/RegisterPuzzlePageComponents.h"
#include "shell/DebugLog.h"
#include "shell/EventBus.h"
#include "ui/GreatText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace engine;

class ComboPraiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        RegisterPuzzlePageComponents();
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
        canvas.AddComponent<Canvas>();
        praise = &GameObject::Create("Page").AddComponent<ComboPraise>();
    }
    void TearDown() override {
        engine.Clear();
        DebugLog::SetEchoToStderr(true);
        Screen::Reset();
    }
    void Wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine.Tick(1.f / 60.f);
    }
    // Rings leaving the board at these gaps (seconds after the one before).
    void Rings(const std::vector<float>& gaps) {
        for (float gap : gaps) {
            Wait(gap);
            EventBus::CollectRing.Invoke(nullptr);
        }
    }

    Engine engine;
    ComboPraise* praise = nullptr;
};

TEST_F(ComboPraiseTest, TheThirdRingOfAQuickRunSpringsTheGreatText) {
    const struct {
        const char* what;
        std::vector<float> gaps;
        bool praised;
    } cases[] = {
        {"three quick rings", {0.f, 0.5f, 0.9f}, true},
        {"two quick rings", {0.f, 0.5f}, false},
        {"a pause breaks the run", {0.f, 0.5f, 1.2f, 0.5f}, false},
        {"slow rings", {0.f, 1.2f, 1.2f, 1.2f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wait(3.f);  // whatever came before is over
        Rings(c.gaps);
        GameObject* shown = praise->Shown();
        EXPECT_EQ(shown != nullptr, c.praised);
        if (shown) {
            auto* text = shown->GetComponent<GreatText>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Content(), TextCase::ToUpper(LocManager::t(enLanguage::KEY_WIN_WELL_DONE)));
            EXPECT_EQ(praise->Run(), 0);  // a new run starts after the praise
            Ref<GameObject> ref(*shown);
            Wait(ComboPraise::StaySeconds + ComboPraise::ShrinkSeconds + 0.2f);
            EXPECT_FALSE(ref);  // and the praise goes by itself
        }
    }
}

}  // namespace
