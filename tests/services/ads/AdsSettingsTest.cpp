// The ads settings: defaults, a settings file, variables over the file, and refused values that keep
// the one before without ever naming the value.
#include "services/ads/AdsSettings.h"
#include "tests/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// Both keys are 86 characters long: 40 + 40 + 6 here, and 10 + 76 for the bad one. The bad key
// therefore can't be refused for its length, only for the hyphens in it.
const std::string kGoodKey = std::string(40, 'A') + std::string(40, 'b') + "_12345";
const std::string kBadKey = "not-a-key-" + std::string(76, 'q');

// Runs the loader against a map in place of the process environment, so no real variable can leak
// into a test. A name missing from the map reads as unset.
AdsSettings LoadWith(const std::map<std::string, std::string>& env) {
    return AdsSettings::Load([&env](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    });
}

TEST(AdsSettingsTest, FileThenVariablesAndRefusedValuesKeepTheOneBefore) {
    servicestest::TempFolder folder;
    const auto file = folder.Path() / "ads.json";
    std::ofstream(file) << R"({"sdkKey": ")" << kGoodKey
                        << R"(", "rewardUnitId": "00112233aabbccdd", "fillRate": 0.25, "loadSeconds": 3,
                             "houseAdSeconds": 30, "enabled": false, "consentRules": "apply", "interstitialUnitId": 7})";
    servicestest::LogLines log;
    const AdsSettings s = LoadWith({{AdsSettings::SettingsFileVariable, file.string()},
                                    {AdsSettings::RewardUnitVariable, "ffeeddccbbaa9988"},
                                    {AdsSettings::SdkKeyVariable, kBadKey},
                                    {AdsSettings::FillRateVariable, "1.5"},
                                    {AdsSettings::LoadSecondsVariable, "soon"}});
    EXPECT_EQ(s.sdkKey, kGoodKey);                 // the variable's bad key is refused: the file's stays
    EXPECT_EQ(s.rewardUnitId, "ffeeddccbbaa9988");  // the variable beats the file
    EXPECT_EQ(s.interstitialUnitId, AdsSettings::DefaultInterstitialUnitId);  // not text in the file
    EXPECT_DOUBLE_EQ(s.fillRate, 0.25);             // 1.5 is out of range
    EXPECT_DOUBLE_EQ(s.loadSeconds, 3.0);           // "soon" is not a number
    EXPECT_DOUBLE_EQ(s.houseAdSeconds, 30.0);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.consentRules, 1);
    // One error for each refused value: the file's numeric unit id, then the variables' key, fill
    // rate and load seconds.
    EXPECT_EQ(log.Errors(), 4);
    // The refused key and the accepted one are both searched for, since an error line could quote
    // either.
    for (const std::string& line : log.Lines()) {
        EXPECT_EQ(line.find(kBadKey), std::string::npos) << line;
        EXPECT_EQ(line.find(kGoodKey), std::string::npos) << line;
    }
}

// A key is 86 characters without a hyphen: dropping one character leaves 85, and 85 letters plus
// "-" has the right length but a wrong character. A unit id is 16 lower-case hex digits, so the
// upper-case form and the 15-digit one both fail. No value passes as both.
TEST(AdsSettingsTest, KeyAndUnitForms) {
    const struct {
        std::string value;
        bool key, unit;
    } cases[] = {{kGoodKey, true, false},
                 {kGoodKey.substr(1), false, false},
                 {std::string(85, 'a') + "-", false, false},
                 {"0123456789abcdef", false, true},
                 {"0123456789ABCDEF", false, false},
                 {"0123456789abcde", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(AdsSettings::IsValidSdkKey(c.value), c.key);
        EXPECT_EQ(AdsSettings::IsValidUnitId(c.value), c.unit);
    }
}

TEST(AdsSettingsTest, AnUnreadableFileKeepsTheDefaults) {
    servicestest::LogLines log;
    const AdsSettings s = LoadWith({{AdsSettings::SettingsFileVariable, "/nonexistent/ads.json"}});
    EXPECT_EQ(s.sdkKey, AdsSettings::DefaultSdkKey);
    EXPECT_TRUE(s.enabled);
    // The whole unreadable file costs a single error, not one for each setting it could have held.
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
