// Every text the challenge and the discovery book show, in all twelve languages and upper-cased where
// they are, laid out in the shipped templates with the real fonts on a small and a tall phone: it fits
// its label whole at or above the label's smallest size, and titles and captions cut no word in two.
#include "TextFitSupport.h"

#include "config/TextCase.h"
#include "meta/RegisterMetaComponents.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;
using platform::testing::Open;
using platform::testing::Reveal;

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

class ChallengeTextFit : public platform::testing::TextFitTest {
protected:
    ChallengeTextFit() : TextFitTest("challenge_text_fit", RegisterMetaComponents, /*quietWhileRunning=*/true) {}
};

TEST_F(ChallengeTextFit, EveryTextFitsItsLabelInEveryLanguage) {
    const auto languages = m_loc.GetAllLanguageList();
    ASSERT_EQ(languages.size(), 12u);
    for (const auto& screen : platform::testing::kPhoneScreens) {
        for (const Slot& slot : Slots()) {
            Text* label = OpenLabel(screen, slot.templateName, slot.label, Reveal::WholePath, Open::AsTemplate);
            ASSERT_NE(label, nullptr) << slot.templateName << ": " << slot.label;
            for (const LocalizationItem& language : languages) {
                label->SetLanguage(LocManager::LanguageTag(language.mID));
                const std::string shown = slot.text(m_loc, language.mID);
                ASSERT_FALSE(shown.empty()) << language.mLanguage << " " << slot.label;
                ExpectFits(*label, shown,
                           platform::testing::Where(screen, slot.templateName, slot.label, language.mLanguage),
                           {slot.whole, !label->wrap()});
            }
        }
    }
}

}  // namespace
