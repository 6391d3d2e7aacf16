// Every text of the lives refill dialog and of the house ad, in all twelve languages and upper-cased
// where the game upper-cases it, laid out in the shipped templates with the real fonts on a small and a
// tall phone: it fits its label whole at or above the label's smallest size, with no word cut in two.
#include "SdlTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextFitter.h"
#include "engine/ui/UISystem.h"
#include "meta/RegisterMetaComponents.h"
#include "platform/sdl/SdlRenderer.h"
#include "shell/DebugLog.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"

#include <string>
#include <vector>

namespace {

using namespace engine;

struct AdsSlot {
    const char* templateName;
    const char* label;  // path from the template's root
    enLanguage id;
    bool upper;
    bool whole;  // a title or caption: no word or CJK phrase split, one line where the label does not wrap
};

const AdsSlot kSlots[] = {
    {"GetMoreLivesDialog", "Dialog/TitleBar/Title", enLanguage::KEY_MORE_LIVES, true, true},
    {"GetMoreLivesDialog", "Dialog/Content/Text", enLanguage::KEY_REFILL_LIVES_TEXT, false, false},
    {"GetMoreLivesDialog", "Dialog/Buttons/Refill/Label", enLanguage::KEY_REFILL, true, true},
    {"GetMoreLivesDialog", "Dialog/Buttons/WatchAd/Label", enLanguage::KEY_WATCH_AD, true, true},
    {"HouseAdPage", "Safe/Badge/Text", enLanguage::KEY_AD_BADGE, true, true},
    {"HouseAdPage", "Safe/Countdown/Text", enLanguage::KEY_AD_REWARD_IN, false, true},
    {"HouseAdPage", "Safe/Countdown/Text", enLanguage::KEY_AD_REWARD_EARNED, false, true},
    {"HouseAdPage", "Safe/Title", enLanguage::KEY_HOUSE_AD_TITLE, true, true},
    {"HouseAdPage", "Safe/Body", enLanguage::KEY_HOUSE_AD_TEXT, false, false},
};

class AdsTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SdlPlatformOptions options = platform::testing::HeadlessOptions("meta_ads_text_fit");
        options.audio = false;
        options.width = 540;
        options.height = 960;
        options.resourcesDir = KNOTWELL_RESOURCES_DIR;
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_loc.Initlize(m_res);
        DebugLog::SetEchoToStderr(true);
        RegisterMetaComponents();
        m_engine.System<UISystem>().SetTextMeasurer(&m_platform.TextMeasurer());
        UIPage::ResetPageStack();
    }
    void TearDown() override {
        UIPage::ResetPageStack();
        m_engine.Clear();
        Screen::Reset();
        Resources::SetRoot("resources");
        m_platform.Shutdown();
    }
    Transform& BuildCanvas(int width, int height) {
        m_engine.Clear();
        Screen::SetSize(width, height);
        GameObject& canvasGo = GameObject::Create("Canvas");
        canvasGo.AddComponent<RectTransform>();
        canvasGo.AddComponent<CanvasScaler>().SetReferenceResolution({1080.f, 1920.f});
        canvasGo.AddComponent<UICanvasAutoFit>();
        canvasGo.AddComponent<Canvas>();
        GameObject& pages = GameObject::Create("UIPages", &canvasGo.transform());
        pages.AddComponent<RectTransform>().StretchToParent();
        m_engine.Tick(1.f / 60.f);
        return pages.transform();
    }

    platform::SdlPlatform m_platform;
    GameRes m_res;
    LocManager m_loc;
    Engine m_engine;
};

TEST_F(AdsTextFit, EveryRefillAndHouseAdTextFitsItsLabelInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1080, 2520}};
    for (const auto& screen : screens) {
        for (const AdsSlot& slot : kSlots) {
            Transform& pages = BuildCanvas(screen.width, screen.height);
            GameObject* go = UIPage::CreateFromPrefab(slot.templateName, false, &pages);
            ASSERT_NE(go, nullptr) << slot.templateName;
            Transform* found = go->transform().Find(slot.label);
            ASSERT_NE(found, nullptr) << slot.templateName << ": " << slot.label;
            m_engine.Tick(1.f / 60.f);
            Text* label = found->gameObject().GetComponent<Text>();
            ASSERT_NE(label, nullptr) << slot.label;
            EXPECT_TRUE(label->bestFit()) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                const auto& table = m_loc.mLangDic.at(language.mID);
                auto row = table.find(static_cast<int>(slot.id));
                ASSERT_NE(row, table.end()) << language.mLanguage << " " << static_cast<int>(slot.id);
                // The countdown's widest number.
                std::string shown = LocManager::FormatList(row->second.mValue, {std::string("120")});
                if (slot.upper) shown = TextCase::ToUpper(shown);
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                label->SetText(shown);
                if (label->wrap()) m_engine.Tick(1.f / 60.f);
                const ScreenRect box = label->rectTransform()->GetScreenRect();
                const float scale = Graphic::PixelScaleOf(label->LocalToScreenMatrix());
                const TextFitResult fit = label->FitIn({box.width, box.height}, scale);
                EXPECT_TRUE(fit.fits && !fit.ellipsized())
                    << screen.width << "x" << screen.height << " " << slot.templateName << " (" << slot.label << "), "
                    << language.mLanguage << " \"" << shown << "\": " << (fit.ellipsized() ? "cut off" : "a word cut in two")
                    << " at " << fit.fontSize << " px in " << box.width << " x " << box.height;
                if (!slot.whole) continue;
                TextFormat format = label->Format(fit.fontSize);
                const auto drawn = TextFitter::Cut(label->Runs(), fit.keep);
                const TextLayout layout = m_platform.TextMeasurer().Layout(drawn, format, format.wrap ? box.width : 0.f);
                if (!label->wrap()) EXPECT_EQ(layout.lines.size(), 1u) << shown;
                EXPECT_FALSE(TextFitter::CutsAWord(drawn, layout, false)) << language.mLanguage << " \"" << shown << "\"";
            }
        }
    }
}

}  // namespace
