// The game binary, run the way CI and a reviewer run it: headless, a few frames, a screenshot.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <set>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

int RunGame(const std::string& args) {
    // Mesa leaves allocations behind at exit that the leak checker would pin on us.
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") +
                      KNOTWELL_GAME_BINARY + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("knotwell_smoke_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Each start page that is built for looking at: the backend test scene and the languages page.
class SmokeStart : public ::testing::TestWithParam<const char*> {};

TEST_P(SmokeStart, HeadlessRunWritesANonBlankScreenshot) {
    fs::path dir = TempDir(std::string("shot") + (GetParam() + 2));
    fs::path png = dir / "frame_%d.png";
    int rc = RunGame(std::string("--headless ") + GetParam() + " --fixed-dt 0.016 --frames 6 --screenshot " + png.string() +
                 " --screenshot-at 3 --screenshot " + (dir / "last.png").string() + " --data-dir " +
                 (dir / "data").string());
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(fs::exists(dir / "frame_3.png"));
    ASSERT_TRUE(fs::exists(dir / "last.png"));

    SDL_Surface* loaded = IMG_Load((dir / "last.png").c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 540);
    EXPECT_EQ(img->h, 960);
    std::set<uint32_t> colours;
    for (int y = 0; y < img->h; y += 7) {
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(img->pixels) + y * img->pitch);
        for (int x = 0; x < img->w; x += 7) colours.insert(row[x]);
    }
    SDL_FreeSurface(img);
    // A blank or single-colour frame means nothing was drawn.
    EXPECT_GT(colours.size(), 20u);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pages, SmokeStart, ::testing::Values("--test-scene", "--languages"),
                         [](const auto& info) { return std::string(info.param + 2) == "test-scene" ? "TestScene" : "Languages"; });

// The default start, as a player's first run: through the boot and the loading page into a level, and
// not one error on the way (a missing table or text, a template, a sound, a save).
TEST(SmokeTest, TheDefaultBootLogsNoErrorLine) {
    fs::path dir = TempDir("boot");
    const fs::path log = dir / "boot.log";
    ASSERT_EQ(RunGame("--headless --fixed-dt 0.0166667 --frames 200 --data-dir " + (dir / "data").string() + " --log " +
                      log.string()),
              0);
    std::ifstream in(log);
    ASSERT_TRUE(in) << "no log written";
    std::string line;
    std::vector<std::string> errors;
    bool reachedMain = false;
    while (std::getline(in, line)) {
        std::string lower = line;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("error") != std::string::npos) errors.push_back(line);
        if (line.find("Initializing task done") != std::string::npos) reachedMain = true;
    }
    EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(reachedMain) << "the boot did not finish in 200 frames";
    fs::remove_all(dir);
}

// A player's evening in one run: level 2 won by taps, Continue on the win dialog, level 3 won too, and
// every level event in the analytics record.
TEST(SmokeTest, TheShippedScriptWinsALevelPressesContinueAndWinsTheNext) {
    fs::path dir = TempDir("next");
    const fs::path log = dir / "next.log";
    const fs::path script = fs::path(KNOTWELL_SOURCE_ROOT) / "data" / "scripts" / "level2-win-next.txt";
    ASSERT_EQ(RunGame("--headless --level 2 --fixed-dt 0.0166667 --frames 1700 --script " + script.string() +
                      " --data-dir " + (dir / "data").string() + " --log " + log.string()),
              0);
    auto contains = [](const fs::path& file, const std::string& what) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.find(what) != std::string::npos) return true;
        }
        return false;
    };
    EXPECT_TRUE(contains(log, "level 2 won, next 3"));
    EXPECT_TRUE(contains(log, "level 3 won, next 4"));
    const fs::path analytics = dir / "data" / "analytics.jsonl";
    for (const char* label : {"\"label\":\"-begin\"", "\"label\":\"-pass-star:1\""}) {
        EXPECT_TRUE(contains(analytics, label)) << label;
    }
    EXPECT_TRUE(contains(analytics, "\"name\":\"level3\"")) << "the second level is reported too";
    fs::remove_all(dir);
}

// The settings tour as a player plays it: the switches, the language there and back and then German from
// the list, a refused one-letter name and an accepted typed one (through the platform's text events), and
// the developer page on the fifth tap of the version line only.
TEST(SmokeTest, TheSettingsTourSwitchesRenamesAndOpensTheDeveloperPage) {
    fs::path dir = TempDir("settings");
    const fs::path log = dir / "settings.log";
    const fs::path script = fs::path(KNOTWELL_SOURCE_ROOT) / "data" / "scripts" / "settings-tour.txt";
    ASSERT_EQ(RunGame("--headless --level 2 --fixed-dt 0.0166667 --frames 800 --script " + script.string() +
                      " --data-dir " + (dir / "data").string() + " --log " + log.string()),
              0);
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto count = [&](const std::string& what) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_EQ(count("[SettingsDialog] music off"), 1);
    EXPECT_EQ(count("[SettingsDialog] sound off"), 1);
    EXPECT_EQ(count("[SettingsDialog] language 1 -> 2"), 1);
    EXPECT_EQ(count("[SettingsDialog] language 2 -> 1"), 1);
    EXPECT_EQ(count("[LanguageDialog] language 1 -> 5"), 1);
    EXPECT_EQ(count("player name: "), 1) << "the one-letter name is refused";
    EXPECT_EQ(count("[NickNameDialog] player name: Ada Lovelace"), 1);
    EXPECT_EQ(count("[DebugPage] developer page"), 1);
    EXPECT_EQ(count("error"), 0);
    fs::remove_all(dir);
}

// A shot asked for a frame the run never reaches, or a data folder that cannot be, ends the run with 1.
TEST(SmokeTest, RequestsThatCannotBeMetExitWithOne) {
    fs::path dir = TempDir("unmet");
    std::ofstream(dir / "a_file") << "x";
    EXPECT_EQ(RunGame("--headless --frames 3 --data-dir " + (dir / "a_file").string()), 1);
    EXPECT_TRUE(fs::is_regular_file(dir / "a_file")) << "the file stays as it was";
    EXPECT_EQ(RunGame("--headless --frames 3 --data-dir " + (dir / "data").string() + " --screenshot " +
                      (dir / "unwritable" / "x.png").string()),
              1);
    fs::remove_all(dir);
}

TEST(SmokeTest, BadFlagsExitWithTwo) {
    EXPECT_EQ(RunGame("--no-such-flag"), 2);
    EXPECT_EQ(RunGame("--headless --size 12"), 2);
}

}  // namespace
