// Every text of the lives refill dialog and of the house ad, in all twelve languages and upper-cased
// where the game upper-cases it, laid out in the shipped templates with the real fonts on a small and a
// tall phone: it fits its label whole at or above the label's smallest size, with no word cut in two.
#include "TextFitSupport.h"

#include "config/TextCase.h"
#include "meta/RegisterMetaComponents.h"

#include <optional>
#include <string>

namespace {

using namespace engine;
using platform::testing::Reveal;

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

class AdsTextFit : public platform::testing::TextFitTest {
protected:
    AdsTextFit() : TextFitTest("meta_ads_text_fit", RegisterMetaComponents) {}
};

TEST_F(AdsTextFit, EveryRefillAndHouseAdTextFitsItsLabelInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    for (const auto& screen : platform::testing::kPhoneScreens) {
        for (const AdsSlot& slot : kSlots) {
            Text* label = OpenLabel(screen, slot.templateName, slot.label, Reveal::AsShipped);
            ASSERT_NE(label, nullptr) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                const std::optional<std::string> text = Find(language.mID, slot.id);
                ASSERT_TRUE(text) << language.mLanguage << " " << static_cast<int>(slot.id);
                // The countdown's widest number.
                std::string shown = LocManager::FormatList(*text, {std::string("120")});
                if (slot.upper) shown = TextCase::ToUpper(shown);
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                ExpectFits(*label, shown,
                           platform::testing::Where(screen, slot.templateName, slot.label, language.mLanguage),
                           {slot.whole, !label->wrap()});
            }
        }
    }
}

}  // namespace
