// The work of the staged initialisation's steps, one function per step, each calling the entry point
// of the managers it brings up. GlobalStatus runs them one per frame and issues the progress messages.
#pragma once

#include <string>

class AppInit {
public:
    static constexpr const char* LogModule = "AppInit";

    // Config tables (GameRes), texts upper-cased. A table that does not decode is logged and counts as
    // missing; the sequence goes on.
    static void LoadTables();
    // The numeric tables (NumericManager).
    static void LoadNumericTables();
    // The save store with the profile (a new player gets a name) and the timers.
    static void LoadSavedData();
    // The install ticket, analytics with its one-time registration and the login.
    static void PrepareAnalytics();
    // Activates the app on the social SDK, initialising the SDK first when needed.
    static void StartSocialSdk();

    // "City_" + the first six hexadecimal digits of a new GUID.
    static std::string NewPlayerName();
};
