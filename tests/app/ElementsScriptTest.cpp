// The key's level played by its script through the real game, headless: the blue band comes off, its
// key flies to one of the locks on the red band and opens it, and the level is won. The log tells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(ElementsScript, TheKeyOpensItsLockAndLevel14IsWon) {
    const fs::path dir = fs::temp_directory_path() / ("knotwell_elements_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "key.log";
    const std::string script = std::string(KNOTWELL_SOURCE_ROOT) + "/data/scripts/elements-key.txt";
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") + KNOTWELL_GAME_BINARY +
                            " --headless --size 270x480 --level 14 --fixed-dt 0.0166667 --frames 750 --script " + script +
                            " --data-dir " + (dir / "data").string() + " --log " + log.string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(log);
    ASSERT_TRUE(in) << "no log written";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto at = [&](const std::string& what) {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(what) != std::string::npos) return static_cast<int>(i);
        }
        return -1;
    };
    // The locks sit on pins 2 and 3; the key opens one of them, before the win.
    const int opened = at("[KeyScript] opened the lock on pin ");
    ASSERT_GE(opened, 0) << "the key opened no lock";
    const std::string& line = lines[static_cast<size_t>(opened)];
    const char pin = line.back();
    EXPECT_TRUE(pin == '2' || pin == '3') << line;
    const int won = at("level 14 won, next 15");
    ASSERT_GE(won, 0) << "level 14 was not won";
    EXPECT_LT(opened, won);
    EXPECT_LT(at("level 14 lost"), 0);
    fs::remove_all(dir);
}

// Level 59's key may open the lock on pin 2 or on pin 3, and only pin 2 leaves a win; with seed 4 the
// draw says pin 3. The game asks the solver instead, once the board is still, so the key takes the lock
// that keeps the level winnable and autoplay wins it.
TEST(ElementsScript, TheKeyTakesTheLockThatKeepsLevel59Winnable) {
    const fs::path dir = fs::temp_directory_path() / ("knotwell_lockchoice_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path log = dir / "autoplay.log";
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") + KNOTWELL_GAME_BINARY +
                            " --headless --size 270x480 --level 59 --autoplay --seed 4 --fixed-dt 0.0166667 --frames 1900" +
                            " --data-dir " + (dir / "data").string() + " --log " + log.string() + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log);
    ASSERT_TRUE(in) << "no log written";
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[KeyScript] opened the lock on pin 2"), std::string::npos);
    EXPECT_EQ(all.find("[KeyScript] opened the lock on pin 3"), std::string::npos);
    EXPECT_EQ(all.find("level 59 cannot be won"), std::string::npos);
    EXPECT_NE(all.find("level 59 won, next 60"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
