/*
 * Builds the ads settings in layers: a struct of defaults, then the JSON file if one is named,
 * then the single environment variables. Each later layer overwrites only the fields it has a good
 * value for, so the order of the calls in Load is what decides which source wins. File and
 * variables pass through the same AdsTake helpers, which check a value before storing it and
 * otherwise log an error and leave the target alone. A bad value therefore costs only itself, and
 * loading still returns a complete struct.
 */
#include "services/ads/AdsSettings.h"

#include "shell/DebugLog.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

void AdsSettingsError(const std::string& text) { DebugLog::LogError(text, AdsSettings::LogModule); }

// A secret: the log says where a refused value came from, never what it was.
void AdsTakeSecret(std::string& target, const std::string& value, bool (*valid)(std::string_view), std::string_view what,
                std::string_view source, std::string_view form) {
    // The check comes before the assignment, so an 85-character SDK key leaves the whole earlier
    // key in place.
    if (valid(value)) {
        target = value;
        return;
    }
    AdsSettingsError(std::string(what) + " from " + std::string(source) + " is not " + std::string(form) +
                     "; keeping the one before");
}

// Both bounds are inclusive: a fill rate of 0 or 1 is taken, 1.01 is refused rather than clamped.
// The test is written so that NaN, which fails every comparison, ends up refused too.
void AdsTakeNumber(double& target, double value, double lo, double hi, std::string_view what, std::string_view source) {
    if (value >= lo && value <= hi) {
        target = value;
        return;
    }
    AdsSettingsError(std::string(what) + " from " + std::string(source) + " is outside " + std::to_string(lo) + " to " +
                     std::to_string(hi) + "; keeping " + std::to_string(target));
}

// The whole text must be the number: "1.5" gives 1.5, while "1.5s" stops before the end and gives
// nothing. from_chars ignores the locale, so the decimal sign is a point on every machine. It also
// accepts "inf" and "nan", which the range check in AdsTakeNumber then turns away.
std::optional<double> AdsParseNumber(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// These put into words what IsValidSdkKey and IsValidUnitId test, for the refusal messages; change
// them together with those checks.
constexpr std::string_view kKeyForm = "86 letters, digits and underscores";
constexpr std::string_view kUnitForm = "16 lower-case hexadecimal digits";

void ReadAdsFile(AdsSettings& s, const std::string& path) {
    const std::string source = "the settings file " + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        AdsSettingsError("cannot read " + source + "; using the other settings");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so
    // broken JSON and a valid array both end in the error below.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        AdsSettingsError(source + " is not a JSON object; using the other settings");
        return;
    }
    // Entries are handled one by one, and a wrong type skips only its own entry.
    for (const auto& item : json.items()) {
        const std::string key = item.key();
        const nlohmann::json& value = item.value();
        auto wrongType = [&](const char* type) { AdsSettingsError(source + ": \"" + key + "\" is not " + type); };
        if (key == AdsSettings::SdkKeyKey || key == AdsSettings::RewardUnitKey || key == AdsSettings::InterstitialUnitKey) {
            if (!value.is_string()) {
                wrongType("text");
                continue;
            }
            const std::string v = value.get<std::string>();
            if (key == AdsSettings::SdkKeyKey) AdsTakeSecret(s.sdkKey, v, AdsSettings::IsValidSdkKey, "the SDK key", source, kKeyForm);
            else if (key == AdsSettings::RewardUnitKey)
                AdsTakeSecret(s.rewardUnitId, v, AdsSettings::IsValidUnitId, "the rewarded unit id", source, kUnitForm);
            else
                AdsTakeSecret(s.interstitialUnitId, v, AdsSettings::IsValidUnitId, "the interstitial unit id", source, kUnitForm);
        } else if (key == AdsSettings::EnabledKey) {
            if (!value.is_boolean()) wrongType("true or false");
            else s.enabled = value.get<bool>();
        } else if (key == AdsSettings::FillRateKey || key == AdsSettings::LoadSecondsKey ||
                   key == AdsSettings::HouseAdSecondsKey) {
            // Whole numbers count as well, so 2 is as good as 2.0 for the load time.
            if (!value.is_number()) {
                wrongType("a number");
                continue;
            }
            const double v = value.get<double>();
            if (key == AdsSettings::FillRateKey) AdsTakeNumber(s.fillRate, v, 0, 1, "the fill rate", source);
            else if (key == AdsSettings::LoadSecondsKey) AdsTakeNumber(s.loadSeconds, v, 0, 60, "the load time", source);
            else AdsTakeNumber(s.houseAdSeconds, v, 1, 120, "the house ad's length", source);
        } else if (key == AdsSettings::ConsentRulesKey) {
            // A value that is not text matches none of the three words and so falls through to the
            // error, leaving consentRules as it was. The numbers are those of
            // AdsSdk::ConsentDialogState.
            const std::string v = value.is_string() ? value.get<std::string>() : std::string();
            if (v == "unknown") s.consentRules = 0;
            else if (v == "apply") s.consentRules = 1;
            else if (v == "doNotApply") s.consentRules = 2;
            else AdsSettingsError(source + ": \"consentRules\" is not \"unknown\", \"apply\" or \"doNotApply\"");
        } else {
            DebugLog::LogWarning(source + " has the unknown key \"" + key + "\"", AdsSettings::LogModule);
        }
    }
}

}  // namespace

AdsSettings AdsSettings::Load() {
    // The text is copied at once because the buffer getenv returns may change with later changes
    // to the environment.
    return Load([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

AdsSettings AdsSettings::Load(const Environment& environment) {
    AdsSettings s;
    // A variable set to nothing counts as unset, so it neither overrides the file nor logs an
    // error.
    auto variable = [&environment](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = environment(name);
        if (!value || value->empty()) return std::nullopt;
        return value;
    };
    // The file has to be read before the other variables for them to beat it. The enabled flag and
    // the consent rules have no variable, so only the file can change them.
    if (auto path = variable(SettingsFileVariable)) ReadAdsFile(s, *path);
    if (auto v = variable(SdkKeyVariable)) AdsTakeSecret(s.sdkKey, *v, IsValidSdkKey, "the SDK key", SdkKeyVariable, kKeyForm);
    if (auto v = variable(RewardUnitVariable))
        AdsTakeSecret(s.rewardUnitId, *v, IsValidUnitId, "the rewarded unit id", RewardUnitVariable, kUnitForm);
    if (auto v = variable(InterstitialUnitVariable))
        AdsTakeSecret(s.interstitialUnitId, *v, IsValidUnitId, "the interstitial unit id", InterstitialUnitVariable, kUnitForm);
    // Each row points at its field in s, with the same limits ReadAdsFile uses; keep the two in
    // step.
    const struct {
        const char* name;
        double* target;
        double lo, hi;
        const char* what;
    } numbers[] = {{FillRateVariable, &s.fillRate, 0, 1, "the fill rate"},
                   {LoadSecondsVariable, &s.loadSeconds, 0, 60, "the load time"},
                   {HouseAdSecondsVariable, &s.houseAdSeconds, 1, 120, "the house ad's length"}};
    for (const auto& n : numbers) {
        auto v = variable(n.name);
        if (!v) continue;
        if (auto number = AdsParseNumber(*v)) AdsTakeNumber(*n.target, *number, n.lo, n.hi, n.what, n.name);
        else AdsSettingsError(std::string(n.name) + " is not a number: \"" + *v + "\"");
    }
    return s;
}
