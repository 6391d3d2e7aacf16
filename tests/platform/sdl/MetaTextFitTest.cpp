// Every text the corner dialogs show (settings, language list, nickname), in all twelve languages and
// upper-cased where the game upper-cases it, laid out in the shipped templates with the real fonts on
// a small and a tall phone: it fits its label whole at or above the label's smallest size, with no
// word cut in two, and a title keeps on its ribbon.
#include "TextFitSupport.h"

#include "config/TextCase.h"
#include "meta/RegisterMetaComponents.h"
#include "shell/BuildSystemConfig.h"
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

class MetaTextFit : public testing::TextFitTest {
protected:
    MetaTextFit() : TextFitTest("meta_text_fit", RegisterMetaComponents) {}
};

TEST_F(MetaTextFit, EveryCornerDialogTextFitsItsLabelWholeInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    for (const auto& screen : testing::kPhoneScreens) {
        for (const Slot& slot : Slots()) {
            Text* label = OpenLabel(screen, slot.templateName, slot.label, testing::Reveal::LabelAndParent);
            ASSERT_NE(label, nullptr) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                for (const std::string& shown : slot.texts(m_loc, language)) {
                    ASSERT_FALSE(shown.empty()) << language.mLanguage << " " << slot.label;
                    ExpectFits(*label, shown, testing::Where(screen, slot.templateName, slot.label, language.mLanguage),
                               {slot.whole, !label->wrap()});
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
    Frame();
    Text* label = go->transform().Find("Dialog/Language/Entry/Label")->gameObject().GetComponent<Text>();
    label->SetText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const ScreenRect box = label->rectTransform()->GetScreenRect();
    const TextFitResult fit = label->FitIn({box.width, box.height}, Graphic::PixelScaleOf(label->LocalToScreenMatrix()));
    EXPECT_TRUE(fit.ellipsized());
}

}  // namespace
}  // namespace platform
