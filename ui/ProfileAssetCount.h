// One of the player's assets on a label (coins, gems, stars still to spend ...): shown at once when
// the counter comes up, then counted (over 1 s) to the profile's value on every
// EventBus::ProfileChange, so a reward flight that lands makes the number follow it.
//
// A reward already credited but not yet shown waits in the integer preference named after the asset
// type plus "Delta" ("CoinDelta"): a counter that comes up while it is positive starts that much lower,
// and the next profile change counts it in.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "ui/AnimatedNumber.h"

#include <string>

// The asset a counter shows; the values are the item ids of the same assets.
enum class ProfileAssetType : int {
    Gem = 0,
    Coin = 1,
    Hp = 2,
    Build = 3,
    Grade = 4,
    Life = 5,
    Energy = 6,
    Credit = 8,
    Level = 9,     // not shown: the counter keeps its number
    Star = 10,     // not shown
    Cup = 11,      // not shown
    UsedStar = 12, // the stars still to spend: star - usedStar
    MAX = 13,
};

class ProfileAssetCount : public engine::Component {
public:
    static constexpr float CountSeconds = 1.f;

    // ---- template-set ----
    engine::Ref<engine::Image> m_icon;
    engine::Ref<AnimatedNumber> m_number;        // the object's own (or its children's) when not set
    engine::Ref<engine::GameObject> m_plusIcon;  // shown only with the shop entry
    ProfileAssetType m_type = ProfileAssetType::Coin;
    bool m_shopEntry = false;

    AnimatedNumber* AnimatedText();
    // The enumeration name ("Coin"), and the preference of what is still to be shown ("CoinDelta").
    static std::string AssetName(ProfileAssetType type);
    static std::string DeltaName(ProfileAssetType type);
    // The profile's value for the type; false for the types a counter does not show.
    static bool ShownValue(ProfileAssetType type, int& value);
    // The profile's coins.
    static int ShownValue();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void On_ProfileChange();
    // The plus icon's tap: the click sound with the shop entry, nothing without.
    void On_ClickMe();
    const char* TypeName() const override { return "ProfileAssetCount"; }

private:
    engine::Ref<engine::Component> m_button;  // the button whose tap is On_ClickMe
    int m_clickId = 0;
    bool m_listening = false;
};
