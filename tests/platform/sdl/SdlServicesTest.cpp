/*
 * Checks what the SDL platform tells the game about its surroundings: locales, network, folders,
 * screen and safe area. Some tests call static functions of SdlServices with made-up input, such
 * as a scratch folder laid out like Linux's list of network interfaces. The others open a headless
 * platform and ask the services it hands out. Those call Open themselves, since options, and in
 * one case the environment, must be set before it.
 */
#include "SdlTestSupport.h"

#include <fstream>

namespace platform {
namespace {

// "C" and "POSIX" name no language and are dropped, underscores become dashes, and repeats go
// while the order stays. English is added when nothing is left, not to a list that has entries:
// pt-BR and de stay two.
TEST(SdlServices, LocalesAreNormalizedWithEnglishAsTheLastResort) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        Pairs in;
        std::vector<std::string> out;
    } cases[] = {
        {{}, {"en"}},
        {{{"C", ""}}, {"en"}},
        {{{"POSIX", ""}}, {"en"}},
        {{{"pt", "BR"}, {"de", ""}}, {"pt-BR", "de"}},
        {{{"zh_Hant", "TW"}}, {"zh-Hant-TW"}},
        {{{"ru", "RU"}, {"ru", "RU"}, {"en", ""}}, {"ru-RU", "en"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlServices::NormalizeLocales(c.in), c.out);
}

TEST(SdlServices, NetworkStateReadsTheInterfacesThatAreUp) {
    using engine::NetworkReachability;
    // An empty operstate or uevent means that file is not written, which is how the last case gets
    // an interface without a state.
    struct Interface {
        std::string name, operstate, uevent;
    };
    struct Case {
        const char* what;
        std::vector<Interface> interfaces;
        NetworkReachability expected;
    } cases[] = {
        {"only loopback", {{"lo", "unknown", ""}}, NetworkReachability::NotReachable},
        {"cable unplugged", {{"lo", "unknown", ""}, {"eth0", "down", ""}}, NetworkReachability::NotReachable},
        {"wired up", {{"eth0", "up\n", "INTERFACE=eth0"}}, NetworkReachability::ViaLocalAreaNetwork},
        {"mobile broadband", {{"wwan0", "up", ""}}, NetworkReachability::ViaCarrierDataNetwork},
        {"modem by its uevent", {{"usb0", "up", "DEVTYPE=wwan"}}, NetworkReachability::ViaCarrierDataNetwork},
        {"wifi beats the carrier", {{"wwan0", "up", ""}, {"wlan0", "up", "DEVTYPE=wlan"}},
         NetworkReachability::ViaLocalAreaNetwork},
        {"no operstate file", {{"eth1", "", ""}}, NetworkReachability::NotReachable},
    };
    // Numbers the scratch folders, so the cases don't share interfaces.
    int n = 0;
    for (const Case& c : cases) {
        const std::filesystem::path root = testing::ScratchDir("net_" + std::to_string(n++));
        for (const Interface& i : c.interfaces) {
            std::filesystem::create_directories(root / i.name);
            if (!i.operstate.empty()) std::ofstream(root / i.name / "operstate") << i.operstate;
            if (!i.uevent.empty()) std::ofstream(root / i.name / "uevent") << i.uevent << "\n";
        }
        EXPECT_EQ(SdlServices::NetworkState(root.string()), c.expected) << c.what;
    }
    // A folder that doesn't exist counts as no network.
    EXPECT_EQ(SdlServices::NetworkState("/nonexistent/net"), NetworkReachability::NotReachable);
}

class SdlServicesTest : public ::testing::Test {
protected:
    void Open(SdlPlatformOptions options) {
        options.audio = false;
        ASSERT_TRUE(m_platform.Init(options)) << m_platform.Error();
    }
    void TearDown() override { m_platform.Shutdown(); }
    SdlPlatform m_platform;
};

TEST_F(SdlServicesTest, FoldersFactsAndSafeArea) {
    SdlPlatformOptions options = testing::HeadlessOptions("services");
    // Two levels that don't exist yet, so Init has to create the whole path.
    options.dataDir = (testing::ScratchDir("services_data") / "nested" / "saves").string();
    options.safeArea = {0, 0, 60, 30};
    Open(options);
    engine::PlatformServices& s = m_platform.Services();
    EXPECT_EQ(s.DataFolder(), options.dataDir);
    EXPECT_TRUE(std::filesystem::is_directory(s.DataFolder())) << "the data folder is created";
    EXPECT_EQ(s.ResourcesFolder(), SDL_TEST_FIXTURES);
    EXPECT_TRUE(std::filesystem::is_directory(s.InstallFolder()));
    EXPECT_EQ(s.OsName(), "Linux");
    EXPECT_FALSE(s.DeviceModel().empty());
    EXPECT_EQ(s.ScreenSize(), (engine::PixelSize{540, 960}));
    // The insets 60 and 30 come off the top and the bottom: the area starts at y 30 and is 960 -
    // 60 - 30 = 870 high.
    EXPECT_EQ(s.SafeArea(), (engine::ScreenRect{0.f, 30.f, 540.f, 870.f}));
    // Text input can be switched on and off without an input field in sight.
    s.StartTextInput({10.f, 10.f, 200.f, 40.f});
    s.StopTextInput();
}

TEST_F(SdlServicesTest, DefaultDataFolderIsTheUsersPrefPath) {
    std::filesystem::path home = testing::ScratchDir("services_xdg");
    // Set before Open, because SDL builds the user's data path from XDG_DATA_HOME.
    testing::ScopedEnv xdg("XDG_DATA_HOME", home.c_str());
    SdlPlatformOptions options = testing::HeadlessOptions("services_default");
    // With no folder given, Init falls back to the user's own; HeadlessOptions had filled one in.
    options.dataDir.clear();
    Open(options);
    EXPECT_EQ(m_platform.Services().DataFolder(), (home / "Knotwell" / "KnotwellJam").string());
    EXPECT_TRUE(std::filesystem::is_directory(m_platform.Services().DataFolder()));
}

TEST_F(SdlServicesTest, PreferredLocalesFollowTheEnvironment) {
    Open(testing::HeadlessOptions("services_locale"));
    {
        // Changed after Open, so the locales must be read at the call and not kept from Init.
        testing::ScopedEnv language("LANGUAGE", "ru_RU:en");
        auto locales = m_platform.Services().PreferredLocales();
        ASSERT_FALSE(locales.empty());
        EXPECT_EQ(locales.front(), "ru-RU");
    }
    {
        // The other three variables are unset so that LANG alone decides. Its "C" is dropped along
        // with the charset, which leaves English.
        testing::ScopedEnv language("LANGUAGE", nullptr);
        testing::ScopedEnv all("LC_ALL", nullptr);
        testing::ScopedEnv messages("LC_MESSAGES", nullptr);
        testing::ScopedEnv lang("LANG", "C.UTF-8");
        EXPECT_EQ(m_platform.Services().PreferredLocales(), (std::vector<std::string>{"en"}));
    }
}

TEST(SdlServicesFolders, ResourcesAreFoundNextToOrAboveTheExecutable) {
    std::filesystem::path root = testing::ScratchDir("services_resources");
    std::filesystem::create_directories(root / "resources");
    std::filesystem::create_directories(root / "build" / "app");
    // The search starts in build/app and finds the folder two levels up.
    EXPECT_EQ(SdlServices::FindResourcesFolder("", (root / "build" / "app").string()), (root / "resources").string());
    // A folder that is given wins over the search and comes back without its trailing slash.
    EXPECT_EQ(SdlServices::FindResourcesFolder("/custom/res/", (root / "build" / "app").string()), "/custom/res");
    // The climb has to end at the root, with an empty result when nothing was found.
    EXPECT_EQ(SdlServices::FindResourcesFolder("", "/"), "");
    std::string error;
    // Folders can't be made under /proc, not even by root, so this fails for any user. The result
    // is empty and the reason goes into error.
    EXPECT_EQ(SdlServices::MakeDataFolder("/proc/forbidden/data", "o", "a", error), "");
    EXPECT_NE(error.find("cannot use the data folder /proc/forbidden/data"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
