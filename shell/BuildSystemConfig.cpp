/*
 * Answers questions about this build: whether its phase turns the test tools on, and which
 * application id and configuration address apply. The last two come from the environment, with
 * compiled-in defaults behind them.
 */
#include "shell/BuildSystemConfig.h"

#include "shell/BuildSettingsDefaults.h"
#include "shell/DebugLog.h"

#include <cstdlib>

namespace {

std::string FromEnvironment(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    // Unset and empty are treated alike, so a variable can't be used to blank out a default.
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    return value;
}

bool IsHttpAddress(std::string_view url) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            return true;
        }
    }
    return false;
}

} // namespace

bool BuildSystemConfig::IsTestToolsOn() {
    return IsTestToolsOn(BUILD_PHASE);
}

bool BuildSystemConfig::IsTestToolsOn(std::string_view phase) {
    return phase == "alpha" || phase == "beta";
}

std::string BuildSystemConfig::AppId() {
    return FromEnvironment(BuildSettingsDefaults::AppIdVariable, BuildSettingsDefaults::AppId);
}

std::string BuildSystemConfig::BuildConfigUrl() {
    std::string url = FromEnvironment(BuildSettingsDefaults::BuildConfigUrlVariable, BuildSettingsDefaults::BuildConfigUrl);
    // Empty is a valid answer meaning no endpoint, so it is returned without an error line.
    if (url.empty() || IsHttpAddress(url)) {
        return url;
    }
    DebugLog::LogError(std::string(BuildSettingsDefaults::BuildConfigUrlVariable) + " is not an http(s) address: \"" +
                           url + "\"; using the default",
                       "BuildSystemConfig");
    return BuildSettingsDefaults::BuildConfigUrl;
}
