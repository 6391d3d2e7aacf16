/*
 * Builds the settings in layers, where each later source overwrites a value only if its own passes
 * the form check. Take is the gate that file, variables and Check all go through. No failure here
 * stops the load: it is logged, and the values gathered so far stand.
 */
#include "services/AnalyticsSettings.h"

#include "shell/DebugLog.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Sets `target` to `value` when it passes `valid`; otherwise logs where the bad value came from.
void Take(std::string& target, const std::string& value, bool (*valid)(std::string_view), std::string_view what,
          std::string_view source, std::string_view form) {
    // On refusal the target is left as it was, so the last valid source wins. With "123456" from
    // the file and "12345" from the variable, the five-digit code fails and "123456" stays.
    if (valid(value)) {
        target = value;
        return;
    }
    DebugLog::LogError(std::string(what) + " from " + std::string(source) + " is not " + std::string(form) + ": \"" +
                           value + "\"; keeping \"" + target + "\"",
                       AnalyticsSettings::LogModule);
}

// These texts complete the "is not" of Take's error line and must agree with the validators. The
// space counts: 32 digits without it are refused.
constexpr std::string_view kAppIdForm = "32 upper-case hexadecimal digits followed by one space";
constexpr std::string_view kCodeForm = "six digits";

void ReadFile(AnalyticsSettings& settings, const std::string& path) {
    const std::string source = "the settings file " + path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DebugLog::LogError("cannot read " + source + "; using the other settings", AnalyticsSettings::LogModule);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed text yields a discarded value, which is not an object, so the
    // test below catches broken JSON, an empty file and a bare array alike.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        DebugLog::LogError(source + " is not a JSON object; using the other settings", AnalyticsSettings::LogModule);
        return;
    }
    for (const auto& [key, value] : json.items()) {
        const bool known = key == AnalyticsSettings::AppIdKey || key == AnalyticsSettings::InvitationCodeKey;
        if (!known) {
            DebugLog::LogWarning(source + " has the unknown key \"" + key + "\"", AnalyticsSettings::LogModule);
            continue;
        }
        // Needed before get<std::string>(), which throws on any other JSON type. Only this entry
        // is skipped; the rest of the file still counts.
        if (!value.is_string()) {
            DebugLog::LogError(source + ": \"" + key + "\" is not text", AnalyticsSettings::LogModule);
            continue;
        }
        if (key == AnalyticsSettings::AppIdKey)
            Take(settings.talkingDataAppId, value.get<std::string>(), AnalyticsSettings::IsValidAppId,
                 "the TalkingData app id", source, kAppIdForm);
        else
            Take(settings.invitationCode, value.get<std::string>(), AnalyticsSettings::IsValidInvitationCode,
                 "the invitation code", source, kCodeForm);
    }
}

}  // namespace

void AnalyticsSettings::Check(std::string_view source) {
    const AnalyticsSettings defaults;
    // Take starts from the default rather than from the member, since it keeps its target on
    // refusal: given the member as target, it would keep the bad value.
    std::string appId = defaults.talkingDataAppId;
    Take(appId, talkingDataAppId, IsValidAppId, "the TalkingData app id", source, kAppIdForm);
    talkingDataAppId = appId;
    std::string code = defaults.invitationCode;
    Take(code, invitationCode, IsValidInvitationCode, "the invitation code", source, kCodeForm);
    invitationCode = code;
}

AnalyticsSettings AnalyticsSettings::Load() {
    return Load([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        // Building a std::string from a null pointer is undefined, so an unset variable has to
        // leave here.
        if (!value) return std::nullopt;
        return std::string(value);
    });
}

// The lookup must hold a callable, as calling an empty std::function throws.
AnalyticsSettings AnalyticsSettings::Load(const Environment& environment) {
    AnalyticsSettings settings;
    auto variable = [&environment](const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = environment(name);
        // Treating empty as unset keeps it from Take, which would log it as a malformed value.
        if (!value || value->empty()) return std::nullopt;
        return value;
    };
    // The file comes first so that the two variables below can overwrite what it set.
    if (auto path = variable(SettingsFileVariable)) ReadFile(settings, *path);
    if (auto appId = variable(AppIdVariable))
        Take(settings.talkingDataAppId, *appId, IsValidAppId, "the TalkingData app id", AppIdVariable, kAppIdForm);
    if (auto code = variable(InvitationCodeVariable))
        Take(settings.invitationCode, *code, IsValidInvitationCode, "the invitation code", InvitationCodeVariable,
             kCodeForm);
    return settings;
}
