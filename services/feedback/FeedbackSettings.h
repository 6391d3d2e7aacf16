// Where the feedback form goes: the feedback server's address, a setting that comes with the build
// and is never shown or logged. The form is posted to "feedback.php" under it.
//
//   KNOTWELL_FEEDBACK_SETTINGS=FILE   a JSON object: {"feedbackServer": "https://..."}
//   KNOTWELL_FEEDBACK_SERVER=URL      beats the file
//
// Only HTTPS addresses are taken, and plain http to this machine (127.0.0.1, localhost) for tests; any
// other value is refused with an error line naming where it came from, and the one below it is kept.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct FeedbackSettings {
    static constexpr std::string_view LogModule = "FeedbackSettings";
    static constexpr const char* SettingsFileVariable = "KNOTWELL_FEEDBACK_SETTINGS";
    static constexpr const char* ServerVariable = "KNOTWELL_FEEDBACK_SERVER";
    static constexpr std::string_view ServerKey = "feedbackServer";
    static constexpr std::string_view EndpointPath = "feedback.php";
    // A build that supplies no server: the address never resolves, so a send reports a failure.
    static constexpr std::string_view DefaultServer = "https://feedback.knotwell.invalid/";

    std::string server{DefaultServer};

    // The form's address on the server.
    std::string EndpointUrl() const;

    // https:// with a host, or http:// to 127.0.0.1 or localhost (any port).
    static bool IsAllowedAddress(std::string_view url);

    using Environment = std::function<std::optional<std::string>(const char* name)>;
    static FeedbackSettings Load();
    static FeedbackSettings Load(const Environment& environment);

    // What Load gives unless a test sets another (tests point the form at their own server); null
    // goes back to Load.
    static FeedbackSettings Current();
    static void SetOverride(std::optional<FeedbackSettings> settings);
};
