// The hub played by its script through the real game, headless: the boot ends on the hub, a level is
// started from it, won, and the game comes back; a second level is left through the settings' Home.
// Without the flag, the stored preference alone makes the hub the main scene.
#include "meta/hub/HubScene.h"
#include "persistence/PrefStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    int exitCode = -1;
    std::vector<std::string> lines;

    // Index of the first line at or after `from` holding `what`, or -1.
    int At(const std::string& what, int from = 0) const {
        for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines.size(); ++i) {
            if (lines[i].find(what) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(what) != std::string::npos;
        return n;
    }
};

GameRun RunGame(const fs::path& dir, const std::string& flags) {
    const fs::path log = dir / "game.log";
    fs::remove(log);
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") + KNOTWELL_GAME_BINARY +
                            " --headless --size 540x960 --fixed-dt 0.0166667 " + flags + " --data-dir " +
                            (dir / "data").string() + " --log " + log.string() + " >/dev/null 2>&1";
    GameRun run;
    const int status = std::system(cmd.c_str());
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

class HubScript : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("knotwell_hub_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

constexpr const char* kHubLoaded = "SceneManager: scene \"MergeMain\" loaded";
constexpr const char* kGameLoaded = "SceneManager: scene \"KnotwellJam\" loaded";

TEST_F(HubScript, TheTourPlaysALevelFromTheHubAndComesBackTwice) {
    const std::string script = std::string(KNOTWELL_SOURCE_ROOT) + "/data/scripts/hub-tour.txt";
    const GameRun run = RunGame(dir, "--hub --frames 1760 --script " + script);
    ASSERT_EQ(run.exitCode, 0);
    const int hub = run.At(kHubLoaded);
    ASSERT_GE(hub, 0) << "the boot did not end on the hub";
    EXPECT_GT(run.At(kGameLoaded), run.At("play level 1")) << "the jam scene came up before the play button";
    const int play1 = run.At("play level 1", hub);
    ASSERT_GE(play1, 0);
    const int game1 = run.At(kGameLoaded, play1);
    const int won = run.At("level 1 won: a star, 1 in all", game1);
    ASSERT_GE(won, 0) << "level 1 was not won, or gave no star";
    const int back = run.At(kHubLoaded, won);
    ASSERT_GE(back, 0) << "the win did not go back to the hub";
    const int play2 = run.At("play level 2", back);
    ASSERT_GE(play2, 0) << "the hub did not start the next level";
    EXPECT_GE(run.At(kHubLoaded, play2), 0) << "the settings' Home did not go back to the hub";
    EXPECT_EQ(run.Count("level 2 won"), 0);
    EXPECT_EQ(run.Count(kHubLoaded), 3);
}

// The game playing itself from the hub: each won level comes back to the hub, whose popups (the
// chests' and the discovery book's news) are dealt with before play is pressed again.
TEST_F(HubScript, AutoplayPlaysLevelAfterLevelFromTheHub) {
    const GameRun run = RunGame(dir, "--hub --autoplay --frames 1300");
    ASSERT_EQ(run.exitCode, 0);
    const int won1 = run.At("level 1 won (1 win so far)");
    ASSERT_GE(won1, 0);
    const int back = run.At(kHubLoaded, won1);
    ASSERT_GE(back, 0) << "the win did not go back to the hub";
    const int play = run.At("play from the hub", back);
    ASSERT_GE(play, 0) << "nothing pressed play on the hub";
    EXPECT_GE(run.At("level 2 won (2 wins so far)", play), 0);
}

// The preference, stored before the run, does what --hub does; without either the boot ends on the
// jam scene as it always has.
TEST_F(HubScript, ThePreferenceAloneBootsIntoTheHub) {
    const struct {
        bool preference;
        const char* endsOn;
    } cases[] = {{true, kHubLoaded}, {false, kGameLoaded}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preference ? "preference on" : "preference off");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        ASSERT_TRUE(PrefStore::Instance().Open(dir / "data"));
        HubSettings::SetPreference(c.preference);
        PrefStore::Instance().Close();
        const GameRun run = RunGame(dir, "--frames 150");
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_GE(run.At(c.endsOn), 0);
        EXPECT_EQ(run.Count(c.preference ? kGameLoaded : kHubLoaded), 0);
    }
}

}  // namespace
