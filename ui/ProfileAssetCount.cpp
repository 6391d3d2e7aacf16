/*
 * Shows one number of the player's profile and keeps it current. While enabled it listens for
 * profile changes and counts to the new value; on enabling it sets the value outright, less any
 * amount still stored as a pending delta. A press on the plus icon, or on the counter itself, asks
 * the hub for the shop when the counter is a shop entry.
 */
#include "ui/ProfileAssetCount.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "persistence/DataManager.h"
#include "persistence/PrefStore.h"
#include "shell/EventBus.h"
#include "ui/UISound.h"

// Looks on this object first, then among its children, inactive ones included, and keeps the
// result. It can still be null, so callers test it.
AnimatedNumber* ProfileAssetCount::AnimatedText() {
    if (!m_number) {
        m_number = GetComponent<AnimatedNumber>();
        if (!m_number) m_number = gameObject().GetComponentInChildren<AnimatedNumber>(true);
    }
    return m_number.Get();
}

// These names are also the stems of the stored delta keys (see DeltaName), so changing one cuts it
// off from amounts already saved.
std::string ProfileAssetCount::AssetName(ProfileAssetType type) {
    switch (type) {
        case ProfileAssetType::Gem: return "Gem";
        case ProfileAssetType::Coin: return "Coin";
        case ProfileAssetType::Hp: return "Hp";
        case ProfileAssetType::Build: return "Build";
        case ProfileAssetType::Grade: return "Grade";
        case ProfileAssetType::Life: return "Life";
        case ProfileAssetType::Energy: return "Energy";
        case ProfileAssetType::Credit: return "Credit";
        case ProfileAssetType::Level: return "Level";
        case ProfileAssetType::Star: return "Star";
        case ProfileAssetType::Cup: return "Cup";
        case ProfileAssetType::UsedStar: return "UsedStar";
        case ProfileAssetType::MAX: return "MAX";
    }
    // Reached by values outside the enum, which give their number as text: 99 becomes "99".
    return std::to_string(static_cast<int>(type));
}

// For example, Coin gives "CoinDelta".
std::string ProfileAssetCount::DeltaName(ProfileAssetType type) { return AssetName(type) + "Delta"; }

bool ProfileAssetCount::ShownValue(ProfileAssetType type, int& value) {
    const PlayerProfile& p = DataManager::Instance().GetProfile();
    switch (type) {
        case ProfileAssetType::Gem: value = p.gems; return true;
        case ProfileAssetType::Coin: value = p.coins; return true;
        case ProfileAssetType::Hp: value = p.hp; return true;
        case ProfileAssetType::Build: value = p.build; return true;
        case ProfileAssetType::Grade: value = p.grade; return true;
        case ProfileAssetType::Life: value = p.life; return true;
        case ProfileAssetType::Energy: value = p.energy; return true;
        case ProfileAssetType::Credit: value = p.credit; return true;
        // Shows the stars left to spend: with 12 stars and 5 used, the value is 7.
        case ProfileAssetType::UsedStar: value = p.star - p.usedStar; return true;
        // Level, Star, Cup and MAX end here; `value` is left untouched and callers must go by the
        // result.
        default: return false;
    }
}

int ProfileAssetCount::ShownValue() { return DataManager::Instance().GetProfile().coins; }

void ProfileAssetCount::OnEnable() {
    // The flag keeps the handler from being added twice and tells OnDisable whether there is one
    // to remove.
    if (!m_listening) {
        EventBus::ProfileChange.Add(this, &ProfileAssetCount::On_ProfileChange);
        m_listening = true;
    }
    if (engine::GameObject* plus = m_plusIcon.Get()) plus->SetActive(m_shopEntry);
    AnimatedNumber* n = AnimatedText();
    if (!n) return;
    int value = 0;
    if (ShownValue(m_type, value)) n->SetValue(value);
    const int delta = PrefStore::Instance().GetInt(DeltaName(m_type), 0);
    // Holds back the part not yet shown as received: a value of 100 with a delta of 30 starts at
    // 70.
    if (delta > 0) n->SetValue(n->Value() - delta);
}

void ProfileAssetCount::Start() {
    // The plus icon (or the counter itself) is the shop's door.
    engine::Button* button = nullptr;
    if (engine::GameObject* plus = m_plusIcon.Get()) button = plus->GetComponent<engine::Button>();
    // Falls back to a button on the counter when there is no plus icon or the icon has no button.
    if (!button) button = GetComponent<engine::Button>();
    if (!button) return;
    // Kept with the listener id so that OnDestroy can take the listener off the same button.
    m_button = *button;
    m_clickId = button->onClick.Add(this, &ProfileAssetCount::On_ClickMe);
}

// Changes made while disabled are not heard; OnEnable catches up by reading the profile again.
void ProfileAssetCount::OnDisable() {
    if (m_listening) EventBus::ProfileChange.Remove(this, &ProfileAssetCount::On_ProfileChange);
    m_listening = false;
}

void ProfileAssetCount::OnDestroy() {
    // Safe to repeat after an ordinary disable, since m_listening is false by then.
    OnDisable();
    if (auto* button = static_cast<engine::Button*>(m_button.Get()); button && m_clickId) button->onClick.Remove(m_clickId);
    m_clickId = 0;
}

void ProfileAssetCount::On_ProfileChange() {
    AnimatedNumber* n = AnimatedText();
    int value = 0;
    // Counts from the number on show to the new one; types without a profile value stay as they
    // are.
    if (n && ShownValue(m_type, value)) n->Animate(value, CountSeconds);
}

void ProfileAssetCount::On_ClickMe() {
    // Tested at each press, because Start adds the listener whether or not this is a shop entry.
    if (!m_shopEntry) return;
    UISound::Click();
    // On the hub this brings the shop in; elsewhere nobody listens.
    EventBus::Navigate.Invoke(0, 0, 0);
}
