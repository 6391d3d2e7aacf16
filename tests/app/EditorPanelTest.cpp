// The editor panel in the game binary, headless, driven the way a designer's script drives it: the
// game starts in the editor on level 2, a scripted tap (through the window's event queue) lands on
// the panel's Save button, and the level file appears in the level folder, holding level 2's board.
#include "puzzle/board/LevelFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int RunGame(const std::string& args) {
    // Mesa leaves allocations behind at exit that the leak checker would pin on us.
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true ") +
                            KNOTWELL_GAME_BINARY + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EditorPanelRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("knotwell_editor_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Common(const std::string& name) const {
        return "--headless --size 540x960 --fixed-dt 0.0166667 --editor --level 2 --data-dir " +
               (dir / (name + "-data")).string() + " --level-dir " + (dir / "levels").string() + " --log " +
               (dir / (name + ".log")).string();
    }

    fs::path dir;
};

TEST_F(EditorPanelRun, AScriptedTapOnSaveWritesTheLevelIntoTheLevelFolder) {
    // A first run shows the panel and logs where its buttons are (in script coordinates).
    ASSERT_EQ(RunGame(Common("look") + " --frames 30"), 0);
    const std::string look = ReadText(dir / "look.log");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(look, m, std::regex("editor panel: button \"Save\" at (-?[0-9]+) (-?[0-9]+)")))
        << "the panel never showed its Save button:\n" << look;
    const fs::path level = dir / "levels" / "KnotwellMapData2.bytes";
    ASSERT_FALSE(fs::exists(level)) << "nothing is saved before Save is pressed";

    std::ofstream(dir / "save.txt") << "frame 40 tap " << m[1] << " " << m[2] << "\n";
    ASSERT_EQ(RunGame(Common("save") + " --frames 70 --script " + (dir / "save.txt").string()), 0);
    ASSERT_TRUE(fs::exists(level)) << ReadText(dir / "save.log");

    std::ifstream in(level, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = LevelFile::Decode(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorMessage();
    // Level 2's board: six rings around six pins.
    EXPECT_EQ(decoded.Value().cables.size(), 6u);
    EXPECT_EQ(decoded.Value().pins.size(), 6u);
    EXPECT_EQ(ReadText(dir / "save.log").find("error:"), std::string::npos) << ReadText(dir / "save.log");
}

}  // namespace
