// The knotwell-nrbf executable: its dump of every fixture is the fixture's .json; help, bad input and
// bad usage get their exit codes and a message.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "tests/formats/nrbf/NrbfTestSupport.h"

namespace nrbf_test {
namespace {

// An exitCode of -1 means there is no exit status to report: the pipe could not be opened or the
// process did not exit normally.
struct ToolRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr
};

// Runs the tool through the shell and collects its output. The args are pasted in as shell text,
// so callers must quote paths themselves.
ToolRun RunTool(const std::string& args, bool withStderr) {
    // Messages on stderr are either merged into the output or dropped; a caller that parses the
    // JSON needs them dropped.
    const std::string command = std::string("'") + KNOTWELL_NRBF_TOOL + "' " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buffer;
    // Each read appends exactly n bytes, so zero bytes in the output survive; a read of 0 ends the
    // loop.
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    // pclose waits for the shell and returns a wait status, not an exit code: an exit with 2 has
    // to be unpacked with WEXITSTATUS.
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class NrbfDumpTool : public ::testing::TestWithParam<std::string> {};

TEST_P(NrbfDumpTool, PrintsTheFixtureJson) {
    const ToolRun run = RunTool("dump '" + FixturePath(GetParam() + ".bytes") + "'", false);
    // ASSERT rather than EXPECT, since the output of a failed run is not worth parsing.
    ASSERT_EQ(run.exitCode, 0);
    std::ifstream in(FixturePath(GetParam() + ".json"));
    // ordered_json keeps members in the order they were read, where the plain json type would sort
    // them by key.
    EXPECT_EQ(JsonDifference(nlohmann::ordered_json::parse(run.out), nlohmann::ordered_json::parse(in)), "");
}

// Each fixture name becomes a test name and must also have a .bytes and a .json file behind it.
INSTANTIATE_TEST_SUITE_P(Fixtures, NrbfDumpTool, ::testing::ValuesIn(GoodFixtures()),
                         [](const auto& info) { return info.param; });

// One command line with the exit code it must give and a piece of text its output must contain.
struct Misuse {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Misuse& x, std::ostream* os) { *os << x.name; }
    const char* name;
    std::string args;
    int exitCode;
    const char* message;
};

// A class of its own, because a parameterized fixture has a single parameter type and this one
// takes Misuse.
class NrbfDumpToolMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(NrbfDumpToolMisuse, ExitsWithACodeAndAMessage) {
    const ToolRun run = RunTool(GetParam().args, true);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    // Only a part of the output is matched, so the surrounding wording may change; on failure the
    // whole output is printed.
    EXPECT_NE(run.out.find(GetParam().message), std::string::npos) << run.out;
}

// The expected codes form three groups: 0 when help is asked for, 2 when the command line is
// wrong, and 1 when the command is fine but the file cannot be opened or decoded.
INSTANTIATE_TEST_SUITE_P(
    Cli, NrbfDumpToolMisuse,
    ::testing::Values(Misuse{"help", "--help", 0, "usage: knotwell-nrbf dump FILE"},
                      Misuse{"help_after_the_command", "dump --help", 0, "usage: knotwell-nrbf dump FILE"},
                      Misuse{"unknown_option", "--verbose", 2, "unknown option --verbose"},
                      Misuse{"unknown_option_of_dump", "dump --pretty", 2, "unknown option --pretty"},
                      Misuse{"no_arguments", "", 2, "usage: knotwell-nrbf dump FILE"},
                      Misuse{"unknown_command", "show x", 2, "usage:"},
                      Misuse{"extra_argument", "dump a b", 2, "usage:"},
                      Misuse{"missing_file", "dump /nonexistent/level.bytes", 1, "cannot open /nonexistent/level.bytes"},
                      Misuse{"truncated_file", "dump '" + FixturePath("bad_truncated.bytes") + "'", 1, "runs past the end"},
                      Misuse{"wrong_header", "dump '" + FixturePath("bad_header.bytes") + "'", 1, "version 2.0"},
                      Misuse{"empty_file", "dump '" + FixturePath("bad_empty.bytes") + "'", 1, "empty input"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nrbf_test
