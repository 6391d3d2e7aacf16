// The player's three privacy choices as the consent and privacy pages read and write them. They belong
// to the ads SDK: once the ad manager is connected (Connect), every call goes to it. Until then they
// are kept in the preference store under "HasUserConsent" and "PersonalInformation" (both false on a
// fresh install), so the pages work and the choices survive a restart.
//
// Personal information true means the player allows the use of their data. The SDK's flag is the
// opposite, "do not sell": the ad manager must hand it the inverted value (and invert what it reads
// back); Connect's setter receives our meaning and is where that happens.
#pragma once

#include <functional>
#include <string_view>

struct ConsentFlags {
    static constexpr std::string_view KEY_HAS_USER_CONSENT = "HasUserConsent";
    static constexpr std::string_view KEY_PERSONAL_INFORMATION = "PersonalInformation";

    static bool GetHasUserConsent();
    static void SetHasUserConsent(bool value);
    // The age restriction is not asked of the SDK: always true, and setting it does nothing.
    static bool GetIsAgeRestrictedUser() { return true; }
    static void SetIsAgeRestrictedUser(bool) {}
    static bool GetPersonalInformation();
    static void SetPersonalInformation(bool value);

    // All three getters true.
    static bool AllAccepted();

    struct Backend {
        std::function<bool()> getHasUserConsent;
        std::function<void(bool)> setHasUserConsent;
        std::function<bool()> getPersonalInformation;
        std::function<void(bool)> setPersonalInformation;
    };
    // Hands the flags to another keeper (the ad manager); an empty backend goes back to the preferences.
    static void Connect(Backend backend);
};
