// The ads settings that come with a build rather than with the code: the ads SDK's key, the unit ids of
// the rewarded video and of the interstitial, whether players get ads at start, and how the local ads
// layer behaves (how long a load takes, how often it fills, how long the house ad runs, which consent
// rules the SDK reports). The defaults below are the one place they live; they name no account of
// ours. A build or a launcher supplies its own, by a settings file or by environment variables, read
// when the ad manager starts:
//
//   KNOTWELL_ADS_SETTINGS=FILE   a JSON object with any of the keys below
//   KNOTWELL_ADS_SDK_KEY=VALUE   beats the file
//   KNOTWELL_ADS_REWARD_UNIT=VALUE, KNOTWELL_ADS_INTERSTITIAL_UNIT=VALUE
//   KNOTWELL_ADS_FILL_RATE=0..1, KNOTWELL_ADS_LOAD_SECONDS=S, KNOTWELL_ADS_HOUSE_AD_SECONDS=S
//
// The key and the unit ids are secrets of the build: a value of the wrong form is refused with an
// error line that names where it came from but never the value, and the value below it is kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct AdsSettings {
    static constexpr std::string_view LogModule = "AdsSettings";

    static constexpr const char* SettingsFileVariable = "KNOTWELL_ADS_SETTINGS";
    static constexpr const char* SdkKeyVariable = "KNOTWELL_ADS_SDK_KEY";
    static constexpr const char* RewardUnitVariable = "KNOTWELL_ADS_REWARD_UNIT";
    static constexpr const char* InterstitialUnitVariable = "KNOTWELL_ADS_INTERSTITIAL_UNIT";
    static constexpr const char* FillRateVariable = "KNOTWELL_ADS_FILL_RATE";
    static constexpr const char* LoadSecondsVariable = "KNOTWELL_ADS_LOAD_SECONDS";
    static constexpr const char* HouseAdSecondsVariable = "KNOTWELL_ADS_HOUSE_AD_SECONDS";

    // Keys of the settings file.
    static constexpr std::string_view SdkKeyKey = "sdkKey";
    static constexpr std::string_view RewardUnitKey = "rewardUnitId";
    static constexpr std::string_view InterstitialUnitKey = "interstitialUnitId";
    static constexpr std::string_view EnabledKey = "enabled";
    static constexpr std::string_view FillRateKey = "fillRate";
    static constexpr std::string_view LoadSecondsKey = "loadSeconds";
    static constexpr std::string_view HouseAdSecondsKey = "houseAdSeconds";
    static constexpr std::string_view ConsentRulesKey = "consentRules";  // "unknown", "apply", "doNotApply"

    // 86 letters, digits and underscores, as the SDK issues it.
    static constexpr std::string_view DefaultSdkKey =
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000";
    // 16 lower-case hexadecimal digits each.
    static constexpr std::string_view DefaultRewardUnitId = "0000000000000000";
    static constexpr std::string_view DefaultInterstitialUnitId = "0000000000000001";

    std::string sdkKey{DefaultSdkKey};
    std::string rewardUnitId{DefaultRewardUnitId};
    std::string interstitialUnitId{DefaultInterstitialUnitId};
    static constexpr double DefaultFillRate = 1.0;
    static constexpr double DefaultLoadSeconds = 1.5;
    static constexpr double DefaultHouseAdSeconds = 25.0;

    // Ads switched on when the game starts (the developer page switches them during a session).
    bool enabled = true;
    // The share of loads that bring an ad, 0 to 1.
    double fillRate = DefaultFillRate;
    // How long a load takes before it reports, 0 to 60 seconds.
    double loadSeconds = DefaultLoadSeconds;
    // How long the house ad runs before its reward is earned, 1 to 120 seconds.
    double houseAdSeconds = DefaultHouseAdSeconds;
    // What the SDK reports at initialisation: 0 not determined, 1 consent rules apply, 2 they do not.
    int consentRules = 0;

    static constexpr bool IsValidSdkKey(std::string_view key) {
        if (key.size() != 86) return false;
        for (char c : key)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')) return false;
        return true;
    }
    static constexpr bool IsValidUnitId(std::string_view id) {
        if (id.size() != 16) return false;
        for (char c : id)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        return true;
    }

    // The value of an environment variable, or nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // The defaults, then the settings file, then the variables, from the process environment.
    static AdsSettings Load();
    static AdsSettings Load(const Environment& environment);
};

static_assert(AdsSettings::IsValidSdkKey(AdsSettings::DefaultSdkKey));
static_assert(AdsSettings::IsValidUnitId(AdsSettings::DefaultRewardUnitId));
static_assert(AdsSettings::IsValidUnitId(AdsSettings::DefaultInterstitialUnitId));
