// The addresses the privacy pages show and open: the partners' privacy policies (in the order the
// consent page lists them), our terms of service and privacy policy. They come with the build; a
// launcher may give others in a JSON file:
//
//   KNOTWELL_PRIVACY_SETTINGS=FILE  {"partnerLinks": ["https://...", ...], "termsOfServiceUrl": "...",
//                                    "privacyPolicyUrl": "..."}
//
// Only https addresses are taken; anything else in the file is refused with an error line and the
// built-in value kept. Opening a link goes through SetLinkOpener (the platform's browser); without
// an opener the request is logged and nothing opens.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PrivacySettings {
    static constexpr std::string_view LogModule = "PrivacySettings";
    static constexpr const char* SettingsFileVariable = "KNOTWELL_PRIVACY_SETTINGS";

    std::vector<std::string> partnerLinks;
    std::string termsOfServiceUrl;
    std::string privacyPolicyUrl;

    static PrivacySettings Defaults();
    static PrivacySettings Load();
    static PrivacySettings LoadFile(const std::string& file);

    // Opens `url` outside the game; empty text does nothing. True when an opener took it.
    static bool OpenLink(const std::string& url);
    using LinkOpener = std::function<bool(const std::string& url)>;
    static void SetLinkOpener(LinkOpener opener);
};
