// Every text the challenge and the discovery book show, in all twelve languages and upper-cased where
// they are, laid out in the shipped templates with the real fonts on a small and a tall phone: it fits
// its label whole at or above the label's smallest size, and titles and captions cut no word in two.
#include "SdlTestSupport.h"

#include "config/GameRes.h"
#include "config/LocManager.h"
#include "config/TextCase.h"
#include "engine/camera/Screen.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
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

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

std::string Raw(const LocManager& loc, int language, enLanguage id) {
    const auto& table = loc.mLangDic.at(language);
    auto row = table.find(static_cast<int>(id));
    return row == table.end() ? std::string() : row->second.mValue;
}

using Shown = std::function<std::string(const LocManager&, int language)>;

Shown Key(enLanguage id, bool upper) {
    return [id, upper](const LocManager& loc, int language) {
        const std::string text = Raw(loc, language, id);
        return upper ? TextCase::ToUpper(text) : text;
    };
}
// The dialog's title: the item's name and the word for the challenge.
std::string ChallengeTitle(const LocManager& loc, int language) {
    return TextCase::ToUpper(Raw(loc, language, enLanguage::KEY_ITEM_KNOT) + " " + Raw(loc, language, enLanguage::KEY_CHALLENGE));
}
// The bar's line at its longest: three digits missing.
std::string StillNeeded(const LocManager& loc, int language) {
    return LocManager::Format(Raw(loc, language, enLanguage::KEY_COLLECT_TO_UNLOCK), 135, Raw(loc, language, enLanguage::KEY_ITEM_KNOT));
}

struct Slot {
    const char* templateName;
    const char* label;
    Shown text;
    bool whole;
};

std::vector<Slot> Slots() {
    return {
        {"DiscoveryDialog", "Dialog/TitleBar/Title", Key(enLanguage::KEY_DISCOVERY, true), true},
        {"DiscoveryDialog", "Dialog/Tabs/Elements/Label", Key(enLanguage::KEY_DISCOVERY_ELEMENTS, true), true},
        {"DiscoveryDialog", "Dialog/Tabs/Patterns/Label", Key(enLanguage::KEY_DISCOVERY_PATTERNS, true), true},
        {"DiscoveryDialog", "Dialog/Hint", Key(enLanguage::KEY_DISCOVERY_TAP_ITEM, false), false},
        {"DiscoveryPage", "Title", Key(enLanguage::KEY_DISCOVERY_NEW, true), true},
        {"DiscoveryPage", "Continue", Key(enLanguage::KEY_TAP_TO_CONTINUE, false), true},
        {"ChallengeDialog", "Dialog/TitleBar/Title", ChallengeTitle, true},
        {"ChallengeDialog", "Dialog/Text", StillNeeded, false},
        {"ChallengeDialog", "Dialog/Text", Key(enLanguage::KEY_ALL_CHESTS_CLAIMED, false), false},
        {"ChallengeDialog", "Dialog/Bar/Chest0/Get/Label", Key(enLanguage::KEY_COLLECT, true), true},
        {"Entry/DiscoveryEntry", "Plate/Label", Key(enLanguage::KEY_DISCOVERY, true), true},
    };
}

class ChallengeTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SdlPlatformOptions options = platform::testing::HeadlessOptions("challenge_text_fit");
        options.audio = false;
        options.width = 540;
        options.height = 960;
        options.resourcesDir = KNOTWELL_RESOURCES_DIR;
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
        Resources::SetRoot(KNOTWELL_RESOURCES_DIR);
        DebugLog::SetEchoToStderr(false);
        m_loc.Initlize(m_res);
        RegisterMetaComponents();
        m_engine.System<UISystem>().SetTextMeasurer(&m_platform.TextMeasurer());
        UIPage::ResetPageStack();
    }
    void TearDown() override {
        UIPage::ResetPageStack();
        m_engine.Clear();
        Screen::Reset();
        Resources::SetRoot("resources");
        DebugLog::SetEchoToStderr(true);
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

TEST_F(ChallengeTextFit, EveryTextFitsItsLabelInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1080, 2520}};
    for (const auto& screen : screens) {
        for (const Slot& slot : Slots()) {
            Transform& pages = BuildCanvas(screen.width, screen.height);
            GameObject* go = TryInstantiate(UIPage::LoadUIPrefab(slot.templateName), &pages);
            ASSERT_NE(go, nullptr) << slot.templateName;
            Transform* found = go->transform().Find(slot.label);
            ASSERT_NE(found, nullptr) << slot.templateName << ": " << slot.label;
            for (Transform* t = found; t && t != &go->transform(); t = t->parent()) t->gameObject().SetActive(true);
            go->SetActive(true);
            m_engine.Tick(1.f / 60.f);
            Text* label = found->gameObject().GetComponent<Text>();
            ASSERT_NE(label, nullptr) << slot.label;
            EXPECT_TRUE(label->bestFit()) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                const std::string shown = slot.text(m_loc, language.mID);
                ASSERT_FALSE(shown.empty()) << language.mLanguage << " " << slot.label;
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
                if (!label->wrap()) EXPECT_EQ(layout.lines.size(), 1u) << language.mLanguage << " \"" << shown << "\"";
                EXPECT_FALSE(TextFitter::CutsAWord(drawn, layout, false)) << language.mLanguage << " \"" << shown << "\"";
            }
        }
    }
}

}  // namespace
