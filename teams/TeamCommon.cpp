/*
 * Reads the player's state from DataManager's cache and turns raw values into label text and
 * sprite paths. Nothing is stored here, so a page has to call again after the data changes. Labels
 * and images are set through their Refs, and an empty Ref is skipped, so a template may leave one
 * out. Captions are upper-cased and then pass through SetLine, which also tags the label's
 * language.
 */
#include "teams/TeamCommon.h"

#include "config/LocManager.h"
#include "config/NumericManager.h"
#include "persistence/DataManager.h"
#include "shell/ClassExt.h"
#include "shell/GameConst.h"
#include "ui/UIText.h"

namespace Team {

int PlayerLevel() { return DataManager::Instance().GetProfile().level; }

bool HasTeam() { return DataManager::Instance().GetGroupInfo().HasTeam(); }

std::string MyId() { return DataManager::Instance().GetAccountInfo().Id.value_or(""); }

std::string CountText(int count) { return std::to_string(count) + "/" + std::to_string(GameConst::TeamMemberMaxCount); }

std::string BadgeSprite(int badge) {
    const auto& table = NumericManager::Instance().mTeamBadgeDict;
    auto it = table.find(badge);
    // An unknown id takes the table's first entry. With an empty table, or an entry without a
    // picture, the path is built from the id: 5 gives badge5, 12 gives badge0.
    if (it == table.end()) it = table.begin();
    if (it != table.end() && !it->second.mImage.empty()) return "Sprite/" + it->second.mImage;
    // The table is not loaded (a page opened before the boot's feature step): the shipped pictures
    // are named after their ids.
    return "Sprite/team/badge" + std::to_string(badge >= 0 && badge < 12 ? badge : 0);
}

void SetBadge(const engine::Ref<engine::Image>& image, int badge) {
    if (engine::Image* img = image.Get()) img->SetSprite(BadgeSprite(badge));
}

int CharCount(std::string_view text) { return ClassExt::CharCount(text); }

// Division drops the remainder: 119 minutes reads as 1 hour, 2879 as 47 hours and 2880 as 2 days.
std::string AgeText(int64_t minutes) {
    if (minutes <= 0) return LocManager::t(enLanguage::KEY_JUST_NOW);
    if (minutes < 60) return LocManager::Format(LocManager::t(enLanguage::KEY_MINUTES_AGO), minutes);
    if (minutes < 120) return LocManager::Format(LocManager::t(enLanguage::KEY_HOUR_AGO), minutes / 60);
    if (minutes < 2880) return LocManager::Format(LocManager::t(enLanguage::KEY_HOURS_AGO), minutes / 60);
    return LocManager::Format(LocManager::t(enLanguage::KEY_DAYS_AGO), minutes / 1440);
}

void SetLine(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.Get()) {
        t->SetText(text);
        UIText::TagLanguage(*t);
    }
}

void SetCaption(const engine::Ref<engine::Text>& label, const std::string& text) { SetLine(label, UIText::ToUpper(text)); }

void SetCaption(const engine::Ref<engine::Text>& label, enLanguage id) { SetCaption(label, LocManager::t(id)); }

}  // namespace Team
