// Every text of the star match's dialogs, rows and entry, in all twelve languages and upper-cased where
// the game upper-cases it, laid out in the shipped templates with the real fonts on a small and a tall
// phone: it fits its label whole at or above the label's smallest size, and a caption keeps to one line
// with no word cut in two.
#include "TextFitSupport.h"

#include "config/TextCase.h"
#include "meta/RegisterMetaComponents.h"

#include <string>
#include <vector>

namespace {

using namespace engine;
using platform::testing::Reveal;

struct Slot {
    const char* templateName;
    const char* label;  // path from the template's root
    std::vector<enLanguage> ids;
    bool upper;
    bool whole;  // a caption: one line, no word split
};

std::vector<Slot> Slots() {
    using L = enLanguage;
    return {
        {"StarMatchDialog", "Dialog/TitleBar/Title", {L::KEY_STAR_MATCH}, true, true},
        {"StarMatchDialog", "Dialog/Timer/Pill/Text", {L::KEY_MATCH_FINSHED}, true, true},
        {"StarMatchDialog", "Dialog/TipPanel/Tip", {L::KEY_STAR_MATCH_INTRO, L::KEY_NO_INTERNET_TIP}, false, false},
        {"StarMatchSimpleDialog", "Dialog/TitleBar/Title", {L::KEY_STAR_MATCH}, true, true},
        {"StarMatchSimpleDialog", "Dialog/Timer/Pill/Text", {L::KEY_MATCH_FINSHED}, true, true},
        {"StarMatchSimpleDialog", "Dialog/TipPanel/Tip", {L::KEY_STAR_MATCH_INTRO, L::KEY_NO_INTERNET_TIP}, false, false},
        {"StarMatchSimpleDialog", "Dialog/Buttons/Start/Label", {L::KEY_PLAY}, true, true},
        {"Entry/StarMatchEntry", "Label", {L::KEY_STAR_MATCH}, true, true},
    };
}

class StarMatchTextFit : public platform::testing::TextFitTest {
protected:
    StarMatchTextFit() : TextFitTest("starmatch_text_fit", RegisterMetaComponents) {}
};

TEST_F(StarMatchTextFit, EveryTextFitsItsLabelWholeInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    for (const auto& screen : platform::testing::kPhoneScreens) {
        for (const Slot& slot : Slots()) {
            // The row and its claim mark are inactive in the template.
            Text* label = OpenLabel(screen, slot.templateName, slot.label, Reveal::WholePath);
            ASSERT_NE(label, nullptr) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                for (enLanguage id : slot.ids) {
                    const std::string text = Raw(language.mID, id);
                    const std::string shown = slot.upper ? TextCase::ToUpper(text) : text;
                    ASSERT_FALSE(shown.empty()) << language.mLanguage << " " << slot.label;
                    ExpectFits(*label, shown,
                               platform::testing::Where(screen, slot.templateName, slot.label, language.mLanguage),
                               {slot.whole, !label->wrap()});
                }
            }
        }
    }
}

}  // namespace
