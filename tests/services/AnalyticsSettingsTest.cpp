/*
 * Checks how the analytics settings are put together from the defaults, an optional JSON file and
 * environment variables, each later source winning over the one before. The loader asks for
 * variables through a function, so the tests answer from a map or a lambda and the real
 * environment plays no part. Every case checks the resulting values and the exact number of errors
 * and warnings. A value of the wrong form must cost one error and leave whatever the earlier
 * source gave.
 */
#include "services/AnalyticsSettings.h"
#include "tests/services/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using servicestest::LogLines;
using servicestest::TempFolder;

// Two ids of the accepted form, 32 upper-case hexadecimal digits and one trailing space. They
// differ so that a test can tell which source supplied the result.
constexpr const char* A = "0123456789ABCDEF0123456789ABCDEF ";
constexpr const char* B = "FEDCBA9876543210FEDCBA9876543210 ";
const std::string kDefaultId(AnalyticsSettings::DefaultTalkingDataAppId);
const std::string kDefaultCode(AnalyticsSettings::DefaultInvitationCode);

TEST(AnalyticsSettings, DefaultsThenTheFileThenTheVariablesAndOnlyValuesOfTheRightForm) {
    // The counts default to zero, so a case that names none also asserts that loading logged no
    // error and no warning.
    struct Case {
        const char* what;
        std::map<std::string, std::string> variables;
        std::optional<std::string> file;  // the settings file's text; the variable names it
        std::string appId, code;
        int errors = 0, warnings = 0;
    };
    const std::string appIdVar = AnalyticsSettings::AppIdVariable, codeVar = AnalyticsSettings::InvitationCodeVariable;
    // With A in the file and B in the variable, B wins, and the code, given by neither, stays at
    // the default. With "nonsense" in the variable the result is A, not the default, at the cost
    // of one error. An empty variable counts as not given and logs nothing. The misspelt key
    // differs only in the case of one letter: it gives a warning, not an error, and the valid code
    // beside it still applies.
    const std::vector<Case> cases = {
        {"nothing supplied", {}, std::nullopt, kDefaultId, kDefaultCode},
        {"variables", {{appIdVar, A}, {codeVar, "123456"}}, std::nullopt, A, "123456"},
        {"empty variables change nothing", {{appIdVar, ""}, {codeVar, ""}}, std::nullopt, kDefaultId, kDefaultCode},
        {"the file", {}, std::string(R"({"talkingDataAppId": ")") + A + R"(", "invitationCode": "654321"})", A, "654321"},
        {"a variable beats the file", {{appIdVar, B}}, std::string(R"({"talkingDataAppId": ")") + A + R"("})", B,
         kDefaultCode},
        {"a bad variable keeps the file's value", {{appIdVar, "nonsense"}},
         std::string(R"({"talkingDataAppId": ")") + A + R"("})", A, kDefaultCode, 1},
        {"lower-case digits", {{appIdVar, "0123456789abcdef0123456789ABCDEF "}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"no trailing space", {{appIdVar, "0123456789ABCDEF0123456789ABCDEF"}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"two trailing spaces", {{appIdVar, "0123456789ABCDEF0123456789ABCDEF  "}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"a leading space", {{appIdVar, " 0123456789ABCDEF0123456789ABCDE"}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"31 digits", {{appIdVar, "0123456789ABCDEF0123456789ABCDE "}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"not hexadecimal", {{appIdVar, "0123456789ABCDEG0123456789ABCDEF "}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"a short code", {{codeVar, "12345"}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"a long code", {{codeVar, "1234567"}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"a code with a letter", {{codeVar, "12a456"}}, std::nullopt, kDefaultId, kDefaultCode, 1},
        {"a file that is not JSON", {}, std::string("talkingDataAppId=") + A, kDefaultId, kDefaultCode, 1},
        {"a file that is not an object", {}, std::string("[\"") + A + "\"]", kDefaultId, kDefaultCode, 1},
        {"a number for the code", {}, std::string(R"({"invitationCode": 654321})"), kDefaultId, kDefaultCode, 1},
        {"a misspelt key is named and skipped", {},
         std::string(R"({"talkingdataAppId": ")") + B + R"(", "invitationCode": "111111"})", kDefaultId, "111111", 0, 1},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // A copy, because the case is const and the path of the settings file is known only once
        // the scratch folder exists.
        std::map<std::string, std::string> variables = c.variables;
        if (c.file) {
            const std::filesystem::path path = folder.Path() / "analytics-settings.json";
            // The temporary stream closes at the end of the statement, so the text is on disk
            // before Load opens the file.
            std::ofstream(path) << *c.file;
            variables[AnalyticsSettings::SettingsFileVariable] = path.string();
        }
        LogLines log;
        // nullopt means the variable is not set; an empty string means set but empty. Load is
        // handed both kinds by the cases above.
        const AnalyticsSettings settings = AnalyticsSettings::Load([&variables](const char* name) -> std::optional<std::string> {
            auto it = variables.find(name);
            if (it == variables.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(settings.talkingDataAppId, c.appId) << c.what;
        EXPECT_EQ(settings.invitationCode, c.code) << c.what;
        EXPECT_EQ(log.Errors(), c.errors) << c.what;
        EXPECT_EQ(log.Warnings(), c.warnings) << c.what;
    }
}

TEST(AnalyticsSettings, AMissingSettingsFileIsAnErrorAndTheOtherSettingsStand) {
    TempFolder folder;
    const std::string missing = (folder.Path() / "none.json").string();
    LogLines log;
    // The names arrive as C strings, so they are turned into std::string to compare the text and
    // not the pointers.
    const AnalyticsSettings settings = AnalyticsSettings::Load([&](const char* name) -> std::optional<std::string> {
        if (std::string(name) == AnalyticsSettings::SettingsFileVariable) return missing;
        if (std::string(name) == AnalyticsSettings::InvitationCodeVariable) return "222222";
        return std::nullopt;
    });
    EXPECT_EQ(settings.talkingDataAppId, kDefaultId);
    // The missing file must not stop the loading: the variable is still applied, and only the app
    // id falls back to its default.
    EXPECT_EQ(settings.invitationCode, "222222");
    EXPECT_EQ(log.Errors(), 1);
    // The path has to appear in the log, in one line only, so that the error tells which file was
    // not found.
    EXPECT_EQ(log.Count(missing), 1);
}

}  // namespace
