// The level tool as the build and a level designer run it: help and bad usage, levels it must refuse
// with the member named, the same verdict on the JSON and the binary form of one level.
#include "puzzle/board/LevelFile.h"
#include "puzzle/board/StageDataJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One blue ring over two pins, about the least that passes check. The out-of-bounds test starts
// from it and moves pin 1, so it needs at least two pins.
constexpr const char* kSoundLevel =
    R"({"cables": [{"mPins": [0, 1], "mPinTorsionalLevel": 0, "mPinPutLevel": 0, "mColor": 1}],
        "pins": [{"fX": -1, "fY": 0, "fZ": 0, "iType": 0}, {"fX": 1, "fY": 0, "fZ": 0, "iType": 0}],
        "mElements": null, "targetList": null, "fCameraSize": 8})";

// Runs the real executable, so exit statuses and messages are tested as a shell or a build step
// sees them; the folder is made anew for each test.
class KnotwellLevelsTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("knotwell_levels_tool_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& data) {
        // Opening the stream truncates the file, so a test may write the same name again and
        // again. Binary mode keeps the bytes of a .bytes level as given.
        std::ofstream(m_dir / name, std::ios::binary) << data;
        return (m_dir / name).string();
    }
    std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    struct Run {
        int status = -1;
        std::string out, err;
    };
    // Both streams go to files that each run overwrites; the texts are copied into the Run, so
    // earlier results stay valid after a later call.
    Run Tool(const std::string& args) {
        const fs::path out = m_dir / "stdout.txt", err = m_dir / "stderr.txt";
        const std::string command = std::string(KNOTWELL_LEVELS_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int raw = std::system(command.c_str());
        Run run;
        // Only a normal exit has a status to unpack; anything else is reported as -1.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }

    fs::path m_dir;
};

TEST_F(KnotwellLevelsTool, AnswersHelpAndRefusesWhatItDoesNotKnow) {
    struct Case {
        const char* args;
        int status;
        const char* says;  // in stdout or stderr
    };
    // Help ends with 0 and bad usage with 2, which leaves 1 for a level that was read and refused.
    const Case cases[] = {
        {"--help", 0, "to-json"},
        {"check --help", 0, "files"},
        {"", 2, "a command is required"},
        {"--verbose", 2, "not expected: --verbose"},
        {"check --strict level.json", 2, "not expected: --strict"},
        {"convert level.json", 2, "convert"},
        {"to-bytes level.json", 2, "--output is required"},
    };
    for (const Case& c : cases) {
        const Run run = Tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args;
        // The streams are joined because help and errors need not use the same one; the table only
        // says that the text appears.
        EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << c.args << ": " << run.out << run.err;
    }
}

TEST_F(KnotwellLevelsTool, ChecksASoundLevelAndRefusesWhatIsNoLevel) {
    struct Case {
        const char* what;
        std::string json;
        const char* says;  // nullptr: the level is sound
    };
    // In the bracket case the text before the brackets is 9 characters long and its brace is level
    // 1. Bracket 63 reaches level 64, so bracket 64, at column 9 + 64 = 73, is the first one too
    // deep.
    const Case cases[] = {
        {"sound", kSoundLevel, nullptr},
        {"empty object", "{}", "$: member cables is missing"},
        {"a pin index past 32 bits", R"({"cables": [{"mPins": [0, 1e20]}]})", "$.cables[0].mPins[1]: 1e+20 does not fit 32 bits"},
        {"200000 brackets", "{\"pins\": " + std::string(200000, '['), "line 1, column 73: nested deeper than 64 levels"},
        {"a pin with no ring", R"({"cables": [], "pins": [null], "mElements": null, "targetList": null, "fCameraSize": 0})",
         "$.pins[0] is null"},
    };
    for (const Case& c : cases) {
        const Run run = Tool("check " + Write("level.json", c.json));
        // The sound case has no message to look for and must leave here, before the checks for a
        // refusal.
        if (!c.says) {
            EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err.substr(0, 300);
        // Keeps messages short whatever the input: the 200000 brackets must not be echoed back.
        EXPECT_LT(run.err.size(), 400u) << c.what;
    }
}

// One level out of bounds, as JSON and as a level file (written without the check, as a broken editor
// would): check refuses both with the member named, and to-bytes writes nothing even when forced.
TEST_F(KnotwellLevelsTool, JsonAndBinaryAgreeOnALevelOutOfBounds) {
    StageData level;
    std::string error;
    ASSERT_TRUE(StageDataFromText(kSoundLevel, level, error)) << error;
    // 10000 is far past the limit of 100 and exact as a float, so both forms of the level give the
    // same number in the message.
    level.pins[1]->fX = 1e4f;
    // Encoding must succeed here although the pin is out of bounds; otherwise there would be no
    // binary file for check to refuse.
    auto bytes = LevelFile::Encode(level);
    ASSERT_TRUE(bytes.Ok()) << bytes.ErrorMessage();
    // Built from a pair of iterators, the string keeps zero bytes, where a C string would end at
    // the first one.
    const std::string binary = Write("far.bytes", std::string(bytes.Value().begin(), bytes.Value().end()));
    const std::string json = Write("far.json", StageDataToText(level));

    const char* problem = "$.pins[1].fX: 10000 is outside -100 to 100";
    for (const std::string& file : {binary, json}) {
        const Run run = Tool("check " + file);
        EXPECT_EQ(run.status, 1) << file;
        EXPECT_NE(run.err.find(problem), std::string::npos) << file << ": " << run.err;
    }
    // Forcing does not lift the bounds: the same member is named and no output file appears.
    const Run forced = Tool("to-bytes --force " + json + " -o " + (m_dir / "out.bytes").string());
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find(problem), std::string::npos) << forced.err;
    EXPECT_FALSE(fs::exists(m_dir / "out.bytes"));
    // Converting the other way is refused too, and stdout stays empty, so output redirected to a
    // file would not hold half a level.
    const Run toJson = Tool("to-json " + binary);
    EXPECT_EQ(toJson.status, 1);
    EXPECT_TRUE(toJson.out.empty()) << toJson.out;
}

}  // namespace
