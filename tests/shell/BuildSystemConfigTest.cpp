/*
 * Checks how environment variables override the built-in app id and build-config address, and
 * which build phases turn the test tools on. The settings are read again at each call, so a test
 * can change a variable and see the effect at once. A refused address falls back to the default
 * and logs an error.
 */
#include "shell/BuildSettingsDefaults.h"
#include "shell/BuildSystemConfig.h"
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The environment belongs to the whole process, so both variables are cleared before and after
// each test. A value from the shell or an earlier test would otherwise decide the result.
class BuildSettingsTest : public testing::Test {
protected:
    void SetUp() override { Unset(); }
    void TearDown() override { Unset(); }
    static void Unset() {
        unsetenv(BuildSettingsDefaults::AppIdVariable);
        unsetenv(BuildSettingsDefaults::BuildConfigUrlVariable);
    }
};

TEST_F(BuildSettingsTest, AppIdFromEnvironmentElseDefault) {
    EXPECT_EQ(BuildSystemConfig::AppId(), BuildSettingsDefaults::AppId);
    setenv(BuildSettingsDefaults::AppIdVariable, "com.example.test", 1);
    EXPECT_EQ(BuildSystemConfig::AppId(), "com.example.test");
    // A variable set to empty text counts as unset.
    setenv(BuildSettingsDefaults::AppIdVariable, "", 1);
    EXPECT_EQ(BuildSystemConfig::AppId(), BuildSettingsDefaults::AppId);
}

TEST_F(BuildSettingsTest, BuildConfigUrlMustBeHttp) {
    EXPECT_EQ(BuildSystemConfig::BuildConfigUrl(), BuildSettingsDefaults::BuildConfigUrl);
    setenv(BuildSettingsDefaults::BuildConfigUrlVariable, "https://config.example.org/build", 1);
    EXPECT_EQ(BuildSystemConfig::BuildConfigUrl(), "https://config.example.org/build");

    std::string logged;
    DebugLog::ScopedListener listener([&logged](DebugLog::Level, const std::string&, const std::string& line) { logged = line; });
    // A wrong scheme, no scheme, and a scheme with no host after it. The captured line is cleared
    // each round so that an earlier error can't satisfy the check.
    for (const char* bad : {"ftp://config.example.org", "config.example.org", "https://"}) {
        logged.clear();
        setenv(BuildSettingsDefaults::BuildConfigUrlVariable, bad, 1);
        EXPECT_EQ(BuildSystemConfig::BuildConfigUrl(), BuildSettingsDefaults::BuildConfigUrl) << bad;
        EXPECT_NE(logged.find("[BuildSystemConfig] error:"), std::string::npos) << bad;
    }
}

TEST(BuildPhaseTest, PreReleasePhasesSwitchOnTestTools) {
    EXPECT_TRUE(BuildSystemConfig::IsTestToolsOn("alpha"));
    EXPECT_TRUE(BuildSystemConfig::IsTestToolsOn("beta"));
    EXPECT_FALSE(BuildSystemConfig::IsTestToolsOn("release"));
    // An empty phase counts as a release, so the tools stay off.
    EXPECT_FALSE(BuildSystemConfig::IsTestToolsOn(""));
}

} // namespace
