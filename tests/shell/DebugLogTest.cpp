/*
 * Sends lines through DebugLog and looks at the places they end up: the recent lines held per
 * module, the listeners, stderr and the log file. All of that state is static and shared by the
 * whole process, so the fixture empties it before and after each case and mutes the echo to
 * stderr. The fixture's own listener records level, module and text, and the tests compare these
 * with the stored lines. Listeners and the store get the bare line, while stderr and the file put
 * a time stamp before it.
 */
#include "shell/DebugLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

// Holds copies of what a listener was given, as the references passed to it need not outlive the
// call.
struct Captured {
    DebugLog::Level level;
    std::string module;
    std::string line;
};

// Every case starts from an empty store and captures what is written meanwhile.
class DebugLogTest : public testing::Test {
protected:
    void SetUp() override {
        DebugLog::ClearLogs();
        DebugLog::SetEchoToStderr(false);
    }
    // Runs even when an ASSERT leaves a test early, so a log file still open or an echo setting
    // changed halfway does not leak into the next test.
    void TearDown() override {
        DebugLog::SetEchoToStderr(true);
        DebugLog::CloseLogFile();
        DebugLog::ClearLogs();
    }

    // Must be declared before m_listener. Members are destroyed in reverse order, so the lambda
    // that pushes into this vector is gone before the vector is.
    std::vector<Captured> m_captured;
    DebugLog::ScopedListener m_listener{[this](DebugLog::Level level, const std::string& module, const std::string& line) {
        m_captured.push_back({level, module, line});
    }};
};

TEST_F(DebugLogTest, LineFormatsPerLevel) {
    DebugLog::Log("Loading resources ...", "AppInit");
    DebugLog::LogWarning("full but not fail?", "JamCollectModel");
    DebugLog::LogError("table Item does not decode", "GameRes");

    // An ASSERT and not an EXPECT, because the lines below index the vector and would read past
    // its end if a line were missing.
    ASSERT_EQ(m_captured.size(), 3u);
    EXPECT_EQ(m_captured[0].line, "[AppInit] Loading resources ...");
    EXPECT_EQ(m_captured[0].level, DebugLog::Level::Info);
    EXPECT_EQ(m_captured[1].line, "[JamCollectModel] warning: full but not fail?");
    EXPECT_EQ(m_captured[1].level, DebugLog::Level::Warning);
    EXPECT_EQ(m_captured[2].line, "[GameRes] error: table Item does not decode");
    EXPECT_EQ(m_captured[2].level, DebugLog::Level::Error);
    EXPECT_EQ(m_captured[2].module, "GameRes");

    // A module name limits the result to that module, no argument returns the lines of all of
    // them, and an unknown name gives an empty list.
    EXPECT_EQ(DebugLog::Logs("GameRes"), std::vector<std::string>{"[GameRes] error: table Item does not decode"});
    EXPECT_EQ(DebugLog::Logs().size(), 3u);
    EXPECT_TRUE(DebugLog::Logs("Nobody").empty());
}

// Oldest lines go while more than 20 are held, then the new one is added: at most 21 remain.
TEST_F(DebugLogTest, KeepsAtMostTwentyOneRecentLinesPerModule) {
    struct Case {
        int written;
        size_t kept;
    };
    for (const Case c : {Case{1, 1}, Case{20, 20}, Case{21, 21}, Case{22, 21}, Case{50, 21}}) {
        DebugLog::ClearLogs();
        DebugLog::Log("other module", "Other");
        for (int i = 1; i <= c.written; ++i) {
            DebugLog::Log(std::to_string(i), "Busy");
        }
        const std::vector<std::string> kept = DebugLog::Logs("Busy");
        ASSERT_EQ(kept.size(), c.kept) << c.written << " written";
        // With 50 written and 21 kept, the first survivor is 50 - 21 + 1 = 30, so the list must
        // read 30 to 50 in order.
        const int firstKept = c.written - static_cast<int>(c.kept) + 1;
        for (size_t k = 0; k < kept.size(); ++k) {
            EXPECT_EQ(kept[k], "[Busy] " + std::to_string(firstKept + static_cast<int>(k)));
        }
        EXPECT_EQ(DebugLog::Logs("Other").size(), 1u) << "modules are kept apart";
    }
}

TEST_F(DebugLogTest, WritesToStderrUnlessSwitchedOff) {
    DebugLog::SetEchoToStderr(true);
    testing::internal::CaptureStderr();
    DebugLog::LogError("no save folder", "DataManager");
    // regex_match has to cover the whole text, so this also proves that exactly one line with one
    // newline was written. The stamp may be padded with spaces and has three decimals.
    EXPECT_TRUE(std::regex_match(testing::internal::GetCapturedStderr(),
                                 std::regex(R"(\[ *[0-9]+\.[0-9]{3}\] \[DataManager\] error: no save folder\n)")));

    DebugLog::SetEchoToStderr(false);
    testing::internal::CaptureStderr();
    DebugLog::Log("quiet", "DataManager");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DebugLogTest, LogFileReceivesEveryLineUntilClosed) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "debuglog_test.log";
    // A file left by an earlier run could add lines to the count below.
    std::filesystem::remove(path);
    ASSERT_TRUE(DebugLog::OpenLogFile(path));
    DebugLog::Log("one", "AppInit");
    DebugLog::LogWarning("two", "AppInit");
    // Closing comes before reading so that buffered lines are on disk, and before the third
    // message, which must not reach the file.
    DebugLog::CloseLogFile();
    DebugLog::Log("after close", "AppInit");

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Each line in the file begins with the seconds since the start.
    ASSERT_EQ(lines.size(), 2u);
    // The group takes everything after the stamp, so the texts can be compared without knowing the
    // time.
    const std::regex stamped(R"(\[ *[0-9]+\.[0-9]{3}\] (.*))");
    std::vector<std::string> texts;
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, stamped)) << line;
        texts.push_back(m[1]);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"[AppInit] one", "[AppInit] warning: two"}));
    std::filesystem::remove(path);
}

TEST_F(DebugLogTest, UnopenableLogFileIsRefused) {
    // The parent folders do not exist, and opening a file for writing does not create them.
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "no_such_dir_kw" / "x" / "a.log";
    // The fixture has switched the echo off, yet the complaint about the file is still expected on
    // stderr.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DebugLog::OpenLogFile(path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open log file"), std::string::npos);
    DebugLog::Log("still fine", "AppInit");
    EXPECT_EQ(DebugLog::Logs("AppInit").size(), 1u);
}

TEST_F(DebugLogTest, ListenerMayLogAndRemovedListenerHearsNothing) {
    std::vector<std::string> echoed;
    const int id = DebugLog::AddListener([&echoed](DebugLog::Level, const std::string& module, const std::string& line) {
        echoed.push_back(line);
        // Stops the recursion: the line logged here comes back to this same listener with module
        // "Echo" and is recorded but not answered.
        if (module != "Echo") {
            DebugLog::Log("saw " + line, "Echo"); // must not deadlock
        }
    });
    DebugLog::Log("ping", "Source");
    DebugLog::RemoveListener(id);
    DebugLog::Log("unheard", "Source");

    EXPECT_EQ(echoed, (std::vector<std::string>{"[Source] ping", "[Echo] saw [Source] ping"}));
    EXPECT_EQ(DebugLog::Logs("Echo"), std::vector<std::string>{"[Echo] saw [Source] ping"});
    // The three are "ping", the nested "saw" line and "unheard".
    EXPECT_EQ(m_captured.size(), 3u) << "the fixture's listener is still there";
}

} // namespace
