// The game ending itself: the hub preview's back key quits, the main loop ends after that frame, and a
// save queued a frame earlier (still inside its half-second wait) is on disk when the process is gone.
#include "persistence/DataManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int RunGame(const std::string& args) {
    std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") + KNOTWELL_GAME_BINARY +
                      " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Lines(const fs::path& file) {
    std::ifstream in(file);
    return static_cast<int>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

TEST(QuitTest, BackOnTheHubEndsTheLoopAfterThatFrameWithTheSavesWritten) {
    fs::path dir = fs::temp_directory_path() / ("knotwell_quit_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Open the hub preview, tap "+10 coins" (saves the profile), press back two frames later.
    {
        std::ofstream script(dir / "quit.txt");
        script << "frame 3 key p\nframe 10 tap 270 285\nframe 13 key back\n";
    }
    const fs::path frames = dir / "frames.txt";
    const fs::path log = dir / "run.log";
    int rc = RunGame("--headless --gallery --size 540x960 --fixed-dt 0.0166667 --frames 600 --script " +
                     (dir / "quit.txt").string() + " --data-dir " + (dir / "data").string() + " --frame-times " +
                     frames.string() + " --log " + log.string());
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(Lines(frames), 13);  // the back key's frame was the last
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Application: quit requested"), std::string::npos);

    DataManager store(dir / "data");
    store.Init();
    EXPECT_EQ(store.GetProfile().coins, 210);
    fs::remove_all(dir);
}

}  // namespace
