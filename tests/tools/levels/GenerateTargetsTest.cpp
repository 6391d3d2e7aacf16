// knotwell-levels generate and targets: a generated level lands in the folder as JSON and .bytes and
// verifies; targets from the pins are written only when the rings can meet them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Three rings in a triangle over three pins; the pins are red, the rings `ring` coloured.
std::string Triangle(int ring) {
    const std::string c = std::to_string(ring);
    return R"({"cables": [{"mPins": [0, 1], "mPinTorsionalLevel": 0, "mPinPutLevel": 0, "mColor": )" + c + R"(},
                          {"mPins": [1, 2], "mPinTorsionalLevel": 0, "mPinPutLevel": 1, "mColor": )" + c + R"(},
                          {"mPins": [2, 0], "mPinTorsionalLevel": 0, "mPinPutLevel": 2, "mColor": )" + c + R"(}],
               "pins": [{"fX": -1, "fY": 0, "fZ": 0, "iType": 0}, {"fX": 1, "fY": 0, "fZ": 0, "iType": 0},
                        {"fX": 0, "fY": 1.5, "fZ": 0, "iType": 0}],
               "mElements": null, "targetList": null, "fCameraSize": 8})";
}

// Gives each test a scratch folder of its own and runs the tool as a separate process. The process
// id and the test's name are part of the folder name, so tests running side by side do not share
// files.
class GenerateTargets : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("knotwell_levels_generate_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run with the same process id could have left files behind; removing a folder
        // that does not exist is no error.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "levels");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Write(const std::string& name, const std::string& data) {
        // The temporary stream is closed at the end of this statement, so the data is on disk
        // before the caller hands the returned path to the tool.
        std::ofstream(m_dir / name, std::ios::binary) << data;
        return (m_dir / name).string();
    }
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    struct Run {
        // Stays -1 when the tool was ended by a signal, so a crash cannot pass for an exit status
        // a test expects.
        int status = -1;
        std::string out, err;
    };
    Run Tool(const std::string& args) {
        const fs::path out = m_dir / "stdout.txt", err = m_dir / "stderr.txt";
        // The shell splits this line, and the paths go in unquoted, so neither they nor the
        // temporary folder may contain spaces.
        const std::string command = std::string(KNOTWELL_LEVELS_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int raw = std::system(command.c_str());
        Run run;
        // std::system returns a wait status, not the exit code; on Linux an exit with 2 arrives as
        // 512 and WEXITSTATUS gets the 2 back.
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.out = Read(out);
        run.err = Read(err);
        return run;
    }

    fs::path m_dir;
};

TEST_F(GenerateTargets, AGeneratedLevelIsWrittenByNumberAndVerifies) {
    const std::string dir = (m_dir / "levels").string();
    Run run = Tool("generate 7 --seed 7 --dir " + dir);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("level 7:"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(m_dir / "levels" / "KnotwellMapData7.json"));
    EXPECT_TRUE(fs::exists(m_dir / "levels" / "KnotwellMapData7.bytes"));
    Run verify = Tool("verify " + dir);
    EXPECT_EQ(verify.status, 0) << verify.out;
    // The same seed draws the same level.
    const std::string first = Read(m_dir / "levels" / "KnotwellMapData7.json");
    // Level 8 is drawn with the seed of level 7, and the files must match byte for byte: the
    // number may show in the file name but not in the content.
    ASSERT_EQ(Tool("generate 8 --seed 7 --dir " + dir).status, 0);
    EXPECT_EQ(Read(m_dir / "levels" / "KnotwellMapData8.json"), first);

    // Level numbers out of range end with status 2, as bad usage does, not with the 1 of a level
    // that fails.
    for (const char* number : {"0", "-3", "1000001"}) {
        EXPECT_EQ(Tool(std::string("generate ") + number + " --dir " + dir).status, 2) << number;
    }
}

TEST_F(GenerateTargets, TargetsFromPinsAreWrittenOnlyWhenTheRingsMeetThem) {
    const std::string fits = Write("fits.json", Triangle(0));
    Run run = Tool("targets " + fits + " --seed 1");
    ASSERT_EQ(run.status, 0) << run.err;
    // Three red pins make one target of three reds, colour 0 each, and the three red rings can
    // fill it.
    EXPECT_EQ(run.out, "[0,0,0]\n");
    // Without -o the targets go into the input file itself, in place of its null targetList.
    EXPECT_NE(Read(fits).find("\"targetList\": [[0,0,0]]"), std::string::npos) << Read(fits);

    // Same red pins, but blue rings (colour 1): the pins still ask for three reds and the board
    // has none.
    const std::string lacks = Write("lacks.json", Triangle(1));
    const std::string before = Read(lacks);
    run = Tool("targets " + lacks + " -o " + (m_dir / "out.json").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the targets ask for red x3 but the rings are blue x3; not written"), std::string::npos) << run.err;
    // A refusal must leave the input as it was and must not create the -o file either.
    EXPECT_EQ(Read(lacks), before);
    EXPECT_FALSE(fs::exists(m_dir / "out.json"));
}

}  // namespace
