// Every text the corner dialogs show (settings, language list, nickname), in all twelve languages and
// upper-cased where the game upper-cases it, laid out in the shipped templates with the real fonts on
// a small and a tall phone: it fits its label whole at or above the label's smallest size, with no
// word cut in two, and a title keeps on its ribbon.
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
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"
#include "ui/UICanvasAutoFit.h"
#include "ui/UIPage.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

using namespace engine;

// What a label is given in one language.
using Texts = std::function<std::vector<std::string>(const LocManager&, const LocalizationItem&)>;

Texts Key(enLanguage id, bool upper) {
    return [id, upper](const LocManager& loc, const LocalizationItem& language) {
        const auto& table = loc.mLangDic.at(language.mID);
        auto row = table.find(static_cast<int>(id));
        std::string text = row == table.end() ? std::string() : row->second.mValue;
        text = LocManager::FormatList(text, {std::string(BuildSystemConfig::BUILD_VERSION)});
        return std::vector<std::string>{upper ? TextCase::ToUpper(text) : text};
    };
}
// Every language's own name, whatever the player's language: the entry and the list show them.
std::vector<std::string> LanguageNames(const LocManager& loc, const LocalizationItem&) {
    std::vector<std::string> names;
    for (const auto& l : loc.GetAllLanguageList()) names.push_back(TextCase::ToUpper(l.mLanguageDes));
    return names;
}

struct Slot {
    const char* templateName;
    const char* label;  // path from the template's root
    Texts texts;
    bool whole;         // a title or caption: no word or CJK phrase split, captions on one line
};

std::vector<Slot> Slots() {
    return {
        {"SettingsDialog", "Dialog/TitleBar/Title", Key(enLanguage::KEY_SETTINGS, true), true},
        {"SettingsDialog", "Dialog/Switches/Music/Label", Key(enLanguage::KEY_MUSIC, true), true},
        {"SettingsDialog", "Dialog/Switches/Sound/Label", Key(enLanguage::KEY_SOUND, true), true},
        {"SettingsDialog", "Dialog/Language/Entry/Label", LanguageNames, true},
        {"SettingsDialog", "Dialog/Name/Button/Label", Key(enLanguage::KEY_CHANGE_NAME, true), true},
        {"SettingsDialog", "Dialog/Links/Feedback/Label", Key(enLanguage::KEY_FEEDBACK, true), true},
        {"SettingsDialog", "Dialog/Links/Privacy/Label", Key(enLanguage::KEY_PRIVACY, true), true},
        {"SettingsDialog", "Dialog/Home/Label", Key(enLanguage::KEY_HOME, true), true},
        {"SettingsDialog", "Dialog/Version/Text", Key(enLanguage::KEY_VERSION_N, false), true},
        {"LanguageDialog", "Dialog/TitleBar/Title", Key(enLanguage::KEY_LANGUAGE, true), true},
        {"LanguageDialog", "ButtonPrefab/Text", LanguageNames, true},
        {"NickNameDialog", "Dialog/TitleBar/Title", Key(enLanguage::KEY_NICKNAME, true), true},
        {"NickNameDialog", "Dialog/Content/Tip", Key(enLanguage::KEY_NICKNAME_TEXT, false), false},
        {"NickNameDialog", "Dialog/Buttons/Ok/Label", Key(enLanguage::KEY_OK, true), true},
        {"MessageTipsBubble", "Bubble/Text", Key(enLanguage::KEY_NAME_RANGE, false), false},
        {"MessageTips", "Pill/Text", Key(enLanguage::KEY_COMING_SOON, false), false},
    };
}

class MetaTextFit : public ::testing::Test {
protected:
    void SetUp() override {
        SdlPlatformOptions options = testing::HeadlessOptions("meta_text_fit");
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

TEST_F(MetaTextFit, EveryCornerDialogTextFitsItsLabelWholeInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    const struct {
        int width, height;
    } screens[] = {{540, 960}, {1080, 2520}};
    for (const auto& screen : screens) {
        for (const Slot& slot : Slots()) {
            Transform& pages = BuildCanvas(screen.width, screen.height);
            GameObject* go = UIPage::CreateFromPrefab(slot.templateName, false, &pages);
            ASSERT_NE(go, nullptr) << slot.templateName;
            Transform* found = go->transform().Find(slot.label);
            ASSERT_NE(found, nullptr) << slot.templateName << ": " << slot.label;
            found->gameObject().SetActive(true);
            if (Transform* parent = found->parent()) parent->gameObject().SetActive(true);
            m_engine.Tick(1.f / 60.f);
            Text* label = found->gameObject().GetComponent<Text>();
            ASSERT_NE(label, nullptr) << slot.label;
            EXPECT_TRUE(label->bestFit()) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                for (const std::string& shown : slot.texts(m_loc, language)) {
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
                    if (!label->wrap()) EXPECT_EQ(layout.lines.size(), 1u) << shown;
                    EXPECT_FALSE(TextFitter::CutsAWord(drawn, layout, false)) << language.mLanguage << " \"" << shown << "\"";
                }
            }
        }
    }
}

// A label given its text from code (the language entry) shrinks like a localized one and, past its
// smallest size, ends in an ellipsis instead of running out of its button.
TEST_F(MetaTextFit, ALongNameInACodeSetLabelEndsInAnEllipsis) {
    Transform& pages = BuildCanvas(540, 960);
    GameObject* go = UIPage::CreateFromPrefab("SettingsDialog", false, &pages);
    ASSERT_NE(go, nullptr);
    m_engine.Tick(1.f / 60.f);
    Text* label = go->transform().Find("Dialog/Language/Entry/Label")->gameObject().GetComponent<Text>();
    label->SetText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const ScreenRect box = label->rectTransform()->GetScreenRect();
    const TextFitResult fit = label->FitIn({box.width, box.height}, Graphic::PixelScaleOf(label->LocalToScreenMatrix()));
    EXPECT_TRUE(fit.ellipsized());
}

}  // namespace
}  // namespace platform
