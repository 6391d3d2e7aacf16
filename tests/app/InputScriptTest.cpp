/*
 * Feeds whole scripts as text to ParseInputScript, with no game running, and looks at the result,
 * which carries a list of actions and an error text. A good script leaves the error empty and
 * gives its actions in the order written; a bad one gives an error that starts with the source
 * name and line number. The last test runs the same parser over the script files on disk, so a
 * change to the format that breaks one shows up here.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace app;

namespace {

TEST(InputScriptTest, ParsesEveryAction) {
    auto r = ParseInputScript(
        "# a level run\n"
        "frame 10 tap 270 480\n"
        "time 1.5 tap world 0 1.2   # on the board\n"
        "\n"
        "frame 20 drag 100 100 300 100 0.5\n"
        "frame 21 drag 1 2 3 4\n"
        "frame 30 wheel -2 200 300\n"
        "frame 40 key back\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    auto& a = r.script.actions;
    ASSERT_EQ(a.size(), 6u);
    EXPECT_EQ(a[0].kind, ScriptAction::Kind::Tap);
    EXPECT_EQ(a[0].frame, 10);
    EXPECT_EQ(a[1].due, ScriptAction::Due::Time);
    EXPECT_DOUBLE_EQ(a[1].time, 1.5);
    EXPECT_TRUE(a[1].world);
    EXPECT_FLOAT_EQ(a[1].y, 1.2f);
    EXPECT_FLOAT_EQ(a[2].duration, 0.5f);
    // The fourth drag names no duration, so it gets the default of 0.2.
    EXPECT_FLOAT_EQ(a[3].duration, 0.2f);
    EXPECT_TRUE(a[4].hasPosition);
    EXPECT_FLOAT_EQ(a[4].wheel, -2.f);
    EXPECT_EQ(a[5].key, "back");
    EXPECT_EQ(a[5].line, 8);
}

TEST(InputScriptTest, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {"frame 1 tap 1\n", "script:1: tap wants X Y"},
        {"\nframe x tap 1 2\n", "script:2: bad due value"},
        {"frame 1.5 tap 1 2\n", "script:1: a frame is a whole number"},
        {"frame 1e30 tap 1 2\n", "script:1: bad due value"},
        {"frame nan tap 1 2\n", "script:1: bad due value"},
        {"time inf tap 1 2\n", "script:1: bad due value"},
        {"frame 1 tap nan 2\n", "script:1: not a number"},
        {"soon 1 tap 1 2\n", "script:1: unknown due kind"},
        {"frame 1 jump 1 2\n", "script:1: unknown action"},
        {"frame 1 drag 1 2 3 4 0\n", "script:1: a drag lasts"},
        {"frame 1 tap 1 two\n", "script:1: not a number"},
        {"frame 1\n", "script:1: expected"},
        {"frame 1 type   # nothing\n", "script:1: type wants the text"},
    };
    for (auto& c : cases) {
        auto r = ParseInputScript(c.text);
        // rfind from position 0 matches only at the start, so each case pins the source name, the
        // line and the first words, and leaves the rest of the message free to change.
        EXPECT_EQ(r.error.rfind(c.expect, 0), 0u) << c.text << " -> " << r.error;
        EXPECT_TRUE(r.script.actions.empty());
    }
}

// Typed text is the rest of the line as written: spaces inside kept, the comment and the line's ends
// dropped, any script (the due value may appear in the text too).
TEST(InputScriptTest, TypeKeepsTheTextAsWritten) {
    auto r = ParseInputScript(
        "frame 7 type Ada  Lovelace   # the new name\n"
        "time 2 type 李小龙 7\n"
        "frame 9 type 9 lives\r\n"
        "frame 10 type world\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    auto& a = r.script.actions;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].kind, ScriptAction::Kind::Type);
    EXPECT_EQ(a[0].text, "Ada  Lovelace");
    EXPECT_EQ(a[1].text, "李小龙 7");
    EXPECT_EQ(a[2].frame, 9);
    // The carriage return of a Windows line end is no part of the text.
    EXPECT_EQ(a[2].text, "9 lives");
    EXPECT_EQ(a[3].text, "world");
    // After type, "world" is plain text, not the word that marks board coordinates in a tap.
    EXPECT_FALSE(a[3].world);
}

// The demonstration scripts in data/scripts must keep parsing as the format grows.
TEST(InputScriptTest, ShippedScriptsParse) {
    const std::filesystem::path dir = std::filesystem::path(KNOTWELL_SOURCE_ROOT) / "data" / "scripts";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    // Guards against an empty folder, where the loop would check nothing and still pass.
    bool any = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        any = true;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        auto r = ParseInputScript(text.str(), entry.path().filename().string());
        EXPECT_TRUE(r.error.empty()) << r.error;
        EXPECT_FALSE(r.script.actions.empty()) << entry.path();
    }
    EXPECT_TRUE(any);
}

}  // namespace
