// --autoplay through the real game, headless: from level 1 it wins the first ten levels in turn,
// pressing Next on each win dialog, and the log shows each tap and each win. (Every shipped level is
// proved winnable by the solver in SolveVerify and played to an empty board in DevelopmentLevel; ten
// in a row are enough to show the autoplay itself, and keep this run short under the sanitizers.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLevelsInARow = 10;

int CountLevels() {
    int n = 0;
    while (n < kLevelsInARow &&
           fs::exists(fs::path(KNOTWELL_SOURCE_ROOT) / "data" / "levels" / ("KnotwellMapData" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

TEST(Autoplay, WinsTheFirstLevelsOneAfterAnother) {
    const int levels = CountLevels();
    ASSERT_GT(levels, 0);
    const fs::path dir = fs::temp_directory_path() / ("knotwell_autoplay_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "autoplay.log";
    // Coarse steps keep the run short: frames of 0.1 s press Next on the tenth development level at about
    // frame 2690; the cap leaves a tenth more for a slower win sequence.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") + KNOTWELL_GAME_BINARY +
                            " --headless --size 270x480 --level 1 --autoplay --fixed-dt 0.1 --frames 2950 --data-dir " +
                            (dir / "data").string() + " --log " + log.string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(log);
    ASSERT_TRUE(in) << "no log written";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto has = [&](const std::string& what) {
        for (const auto& l : lines) {
            if (l.find(what) != std::string::npos) return true;
        }
        return false;
    };
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // The game's own word for the win, and the autoplay's taps before it.
        EXPECT_TRUE(has("level " + std::to_string(level) + " won, next " + std::to_string(level + 1)));
        EXPECT_TRUE(has(": level " + std::to_string(level) + ", pull 1/"));
        EXPECT_TRUE(has(": level " + std::to_string(level) + ": Next"));
    }
    EXPECT_FALSE(has("cannot be won")) << "every development level can be won";
    EXPECT_FALSE(has(" lost, again")) << "a level was lost";
    fs::remove_all(dir);
}

}  // namespace
