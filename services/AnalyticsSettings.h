// The analytics settings that come with a build rather than with the code: the TalkingData app id and
// the invitation code sent at registration. The defaults below stand in for a build that supplies
// none (they name no account of ours); a build or a launcher supplies its own, by a settings file or
// by environment variables, read when the manager starts:
//
//   KNOTWELL_ANALYTICS_SETTINGS=FILE       a JSON object: {"talkingDataAppId": "...", "invitationCode": "..."}
//   KNOTWELL_TALKINGDATA_APP_ID=VALUE      beats the file
//   KNOTWELL_ANALYTICS_INVITATION_CODE=VALUE
//
// An unset or empty variable changes nothing. A value of the wrong form is refused with an error line
// naming where it came from, and the value below it (the file's, else the default) is kept, so a typo
// never reaches the service.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct AnalyticsSettings {
    static constexpr std::string_view LogModule = "AnalyticsSettings";

    static constexpr const char* SettingsFileVariable = "KNOTWELL_ANALYTICS_SETTINGS";
    static constexpr const char* AppIdVariable = "KNOTWELL_TALKINGDATA_APP_ID";
    static constexpr const char* InvitationCodeVariable = "KNOTWELL_ANALYTICS_INVITATION_CODE";
    static constexpr std::string_view AppIdKey = "talkingDataAppId";
    static constexpr std::string_view InvitationCodeKey = "invitationCode";

    // As the service issues it and we store it: 32 upper-case hexadecimal digits and a trailing space.
    static constexpr std::string_view DefaultTalkingDataAppId = "00000000000000000000000000000000 ";
    // Six digits.
    static constexpr std::string_view DefaultInvitationCode = "000000";
    // Every build of the game reports under this channel.
    static constexpr std::string_view TalkingDataChannel = "Android";

    std::string talkingDataAppId{DefaultTalkingDataAppId};
    std::string invitationCode{DefaultInvitationCode};

    static constexpr bool IsValidAppId(std::string_view appId) {
        if (appId.size() != 33 || appId.back() != ' ') return false;
        for (char c : appId.substr(0, 32))
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
        return true;
    }
    static constexpr bool IsValidInvitationCode(std::string_view code) {
        if (code.size() != 6) return false;
        for (char c : code)
            if (c < '0' || c > '9') return false;
        return true;
    }

    // The value of an environment variable, or nothing when it is unset.
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // Refuses (with an error line naming `source`) a value of the wrong form and puts the default in
    // its place; for settings made in code rather than loaded.
    void Check(std::string_view source);

    // The defaults, then the settings file, then the variables, from the process environment.
    static AnalyticsSettings Load();
    static AnalyticsSettings Load(const Environment& environment);
};

// A default of the wrong form would be refused by nobody and sent as it is.
static_assert(AnalyticsSettings::IsValidAppId(AnalyticsSettings::DefaultTalkingDataAppId));
static_assert(AnalyticsSettings::IsValidInvitationCode(AnalyticsSettings::DefaultInvitationCode));
