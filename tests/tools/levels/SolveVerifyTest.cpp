// knotwell-levels solve and verify: a winning order printed as pins, the reason of a level that
// cannot be won, and verify failing a folder with a level that cannot be won or does not fit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Ring 1 (blue, on top) lies over ring 0 (red) on pin 1; the one transporter wants blue, then red.
std::string Level(const std::string& pins, const std::string& targets) {
    return R"({"cables": [{"mPins": [0, 1], "mPinTorsionalLevel": 0, "mPinPutLevel": 0, "mColor": 0},
                          {"mPins": [1, 2], "mPinTorsionalLevel": 0, "mPinPutLevel": 1, "mColor": 1}],
               "pins": )" + pins + R"(, "mElements": null, "targetList": )" + targets + R"(, "fCameraSize": 8})";
}
const std::string kPins = R"([{"fX": -1.5, "fY": 0, "fZ": 0, "iType": 0}, {"fX": 0, "fY": 0, "fZ": 0, "iType": 0},
                              {"fX": 1.5, "fY": 0, "fZ": 0, "iType": 1}])";
const std::string kOffScreen = R"([{"fX": -1.5, "fY": 0, "fZ": 0, "iType": 0}, {"fX": 0, "fY": 0, "fZ": 0, "iType": 0},
                                   {"fX": 9, "fY": 0, "fZ": 0, "iType": 1}])";
const std::string kWinnable = Level(kPins, "[[1, 0]]");
const std::string kTooManyReds = Level(kPins, "[[0, 0, 1]]");

class SolveVerify : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("knotwell_levels_solve_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "levels");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& data) {
        std::ofstream(m_dir / name, std::ios::binary) << data;
        return (m_dir / name).string();
    }
    struct Run {
        int status = -1;
        std::string out;
    };
    Run Tool(const std::string& args) {
        const fs::path out = m_dir / "stdout.txt";
        const std::string command = std::string(KNOTWELL_LEVELS_EXE) + " " + args + " >" + out.string() + " 2>&1";
        const int raw = std::system(command.c_str());
        Run run;
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(out);
        std::ostringstream s;
        s << in.rdbuf();
        run.out = s.str();
        return run;
    }
    fs::path m_dir;
};

TEST_F(SolveVerify, SolvePrintsTheOrderAsPinsAndALineOfFigures) {
    const Run won = Tool("solve " + Write("won.json", kWinnable));
    EXPECT_EQ(won.status, 0) << won.out;
    // The blue ring on top first (its first pin), then the red ring (its first pin).
    EXPECT_EQ(won.out.substr(0, won.out.find('\n')), "1 0");
    EXPECT_NE(won.out.find("pulls 2, safe share 1.00, fewest boxes 0"), std::string::npos) << won.out;

    const Run lost = Tool("solve " + Write("lost.json", kTooManyReds));
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.out.find("unwinnable: the targets ask for 2 red rings; the board has 1"), std::string::npos) << lost.out;
}

TEST_F(SolveVerify, VerifyFailsAFolderWithALevelThatCannotBeWonOrDoesNotFit) {
    struct Case {
        const char* name;
        std::string second;
        int status;
        const char* says;
    };
    const Case cases[] = {
        {"all good", kWinnable, 0, "2 levels, 0 failing"},
        {"unwinnable", kTooManyReds, 1, "KnotwellMapData2.json: UNWINNABLE: the targets ask for 2 red rings"},
        {"off screen", Level(kOffScreen, "[[1, 0]]"), 1, "KnotwellMapData2.json: wins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_dir / "levels");
        fs::create_directories(m_dir / "levels");
        Write("levels/KnotwellMapData1.json", kWinnable);
        Write("levels/KnotwellMapData2.json", c.second);
        Write("levels/notes.txt", "not a level");
        const Run run = Tool("verify " + (m_dir / "levels").string());
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("KnotwellMapData1.json: wins, pulls 2"), std::string::npos) << run.out;
    }
    const Run offScreen = Tool("verify " + (m_dir / "levels").string());
    EXPECT_NE(offScreen.out.find("DOES NOT FIT: pin 2 at (8.87, 0.00) is outside the board area"), std::string::npos)
        << offScreen.out;
    // Without the figures the same level fails the same way, and a winning one still says so.
    const Run quick = Tool("verify --no-figures " + (m_dir / "levels").string());
    EXPECT_EQ(quick.status, 1);
    EXPECT_NE(quick.out.find("DOES NOT FIT: pin 2 at (8.87, 0.00)"), std::string::npos) << quick.out;
    EXPECT_NE(quick.out.find("KnotwellMapData1.json: wins, pulls 2,"), std::string::npos) << quick.out;
    EXPECT_EQ(quick.out.find("safe share"), std::string::npos) << quick.out;

    EXPECT_EQ(Tool("verify " + (m_dir / "nowhere").string()).status, 1);
}

TEST_F(SolveVerify, TheShippedLevelsAllVerify) {
    // Winnable and on screen is what counts here; the difficulty figures would cost most of the time.
    const Run run = Tool(std::string("verify --no-figures ") + KNOTWELL_SOURCE_ROOT + "/data/levels");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find(" 0 failing"), std::string::npos) << run.out;
}

}  // namespace
