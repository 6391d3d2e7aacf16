/*
 * Feeds hand-written argument lists to ParseOptions and checks both outcomes. An accepted list
 * gives exit code -1 and filled options; a refused one gives exit code 2 and a message that points
 * at the trouble. The accepting tests check the exit code first and print the message on failure,
 * because the options mean little after a refusal. The refusals are one table run through a single
 * parameterised test. ScreenshotFileName is checked both directly and on the entries that parsing
 * produced.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

using namespace app;

namespace {

// ParseOptions takes an argc/argv pair, where entry 0 is the program's own name, so one is put in
// front and the tests list flags only. The vector is taken by value because of that insertion; the
// caller's list stays as it was.
ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "knotwell");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(OptionsTest, ReadsEveryFlag) {
    // Two files, each followed by its own frame: the second pair must come out as entry 1 with
    // b%d.png and frame 20, not mixed with a.png or frame 10.
    auto r = Parse({"--headless", "--size", "720x1280", "--fixed-dt", "0.016", "--seed", "7", "--frames", "120",
                    "--screenshot", "a.png", "--screenshot-at", "10", "--screenshot", "b%d.png", "--screenshot-at",
                    "20", "--data-dir", "/tmp/x", "--level-dir", "/tmp/lv", "--log", "l.txt", "--test-scene", "--offline"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // An assertion rather than an expectation, since the next check dereferences the optional.
    ASSERT_TRUE(o.fixedDt);
    EXPECT_FLOAT_EQ(*o.fixedDt, 0.016f);
    // The fallback 0 differs from the 7 given, so a seed that was never stored fails here without
    // reading an empty optional.
    EXPECT_EQ(o.seed.value_or(0), 7u);
    EXPECT_EQ(o.frames, 120);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].file, "b%d.png");
    EXPECT_EQ(o.screenshots[1].frame, 20);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.levelDir, "/tmp/lv");
    EXPECT_TRUE(o.testScene);
    EXPECT_TRUE(o.offline);
}

TEST(OptionsTest, AutoplayGoesWithALevelOrTheDefaultStart) {
    // Autoplay is accepted both with a level named and with no start flag at all.
    for (auto args : {std::vector<const char*>{"--autoplay", "--level", "4"}, std::vector<const char*>{"--autoplay"}}) {
        auto r = Parse(args);
        ASSERT_EQ(r.exitCode, -1) << r.message;
        EXPECT_TRUE(r.options.autoplay);
    }
    // Naming a level must not switch autoplay on by itself.
    EXPECT_FALSE(Parse({"--level", "4"}).options.autoplay);
}

TEST(OptionsTest, ScreenshotWithoutFrameMeansLastFrame) {
    auto r = Parse({"--frames", "5", "--screenshot", "out.png"});
    ASSERT_EQ(r.exitCode, -1);
    // -1 marks a shot with no frame of its own; the parser keeps the marker and does not turn it
    // into the 5 of --frames. at() throws on an empty list, which fails the test cleanly.
    EXPECT_EQ(r.options.screenshots.at(0).frame, -1);
}

TEST(OptionsTest, OneScreenshotWithPercentDServesEveryFrame) {
    // The README's own example.
    auto r = Parse({"--frames", "480", "--screenshot", "pull_%d.png", "--screenshot-at", "192", "--screenshot-at",
                    "282", "--screenshot-at", "405"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    // One file with three frames becomes three entries, each with the pattern still unexpanded.
    // The number goes in only through ScreenshotFileName: pull_%d.png with 192 gives pull_192.png.
    // The size is asserted because entry 2 is read below.
    ASSERT_EQ(r.options.screenshots.size(), 3u);
    EXPECT_EQ(ScreenshotFileName(r.options.screenshots[0].file, r.options.screenshots[0].frame), "pull_192.png");
    EXPECT_EQ(ScreenshotFileName(r.options.screenshots[2].file, r.options.screenshots[2].frame), "pull_405.png");
}

// One refused command line. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct BadFlags {
    const char* name;
    std::vector<const char*> args;
    const char* says;  // a piece of the message the player gets
};

class OptionsRefuse : public ::testing::TestWithParam<BadFlags> {};

TEST_P(OptionsRefuse, WithCodeTwoAndAShortMessage) {
    auto r = Parse(GetParam().args);
    EXPECT_EQ(r.exitCode, 2);
    // Only a fragment is compared, so the wording can change as long as the flag or the key phrase
    // stays in it.
    EXPECT_NE(r.message.find(GetParam().says), std::string::npos) << r.message;
    // No 300-digit ranges: a message fits on a couple of lines.
    EXPECT_LT(r.message.size(), 220u) << r.message;
}

// Several rows sit just past a limit. 18446744073709551616 is 2 to the 64th, one more than an
// unsigned 64-bit number holds; frame 11 is one past a run of 10; frame 0 is one before the first.
// Two frames for plain a.png would both go to the same file, hence the demand for %d. Other rows
// combine flags that are refused only together.
INSTANTIATE_TEST_SUITE_P(Flags, OptionsRefuse, ::testing::Values(
    BadFlags{"UnknownFlag", {"--bogus"}, "--bogus"},
    BadFlags{"SizeWithoutHeight", {"--size", "540"}, "--size"},
    BadFlags{"SizeCutShort", {"--size", "540x"}, "--size"},
    BadFlags{"SizeTooSmall", {"--size", "10x10"}, "--size"},
    BadFlags{"NegativeStep", {"--fixed-dt", "-1"}, "--fixed-dt"},
    BadFlags{"ZeroStep", {"--fixed-dt", "0"}, "--fixed-dt"},
    BadFlags{"NanStep", {"--fixed-dt", "nan"}, "--fixed-dt"},
    BadFlags{"HugeStep", {"--fixed-dt", "1e30"}, "--fixed-dt"},
    BadFlags{"WordFrames", {"--frames", "many"}, "--frames"},
    BadFlags{"NegativeFrames", {"--frames", "-1"}, "--frames"},
    BadFlags{"LevelZero", {"--level", "0"}, "--level"},
    BadFlags{"LevelNegative", {"--level", "-1"}, "--level"},
    BadFlags{"LevelWord", {"--level", "abc"}, "--level"},
    BadFlags{"LevelHuge", {"--level", "99999999999999999999999"}, "--level"},
    BadFlags{"SeedNegative", {"--seed", "-5"}, "--seed"},
    BadFlags{"SeedTooBig", {"--seed", "18446744073709551616"}, "--seed"},
    BadFlags{"ShotWithoutFile", {"--screenshot-at", "3"}, "--screenshot"},
    BadFlags{"ShotAtFrameZero", {"--screenshot", "a.png", "--screenshot-at", "0"}, "frames count from 1"},
    BadFlags{"ShotAfterLastFrame", {"--frames", "10", "--screenshot", "a.png", "--screenshot-at", "11"}, "never be taken"},
    BadFlags{"FramesWithoutPercentD", {"--screenshot", "a.png", "--screenshot-at", "3", "--screenshot-at", "4"}, "%d"},
    BadFlags{"TwoStarts", {"--test-scene", "--gallery"}, "give one of them"},
    BadFlags{"LanguagesAndLevel", {"--languages", "--level", "3"}, "give one of them"},
    BadFlags{"AutoplayWithScript", {"--autoplay", "--script", KNOTWELL_SOURCE_ROOT "/README.md"}, "--autoplay and --script"},
    BadFlags{"AutoplayOnTestScene", {"--autoplay", "--test-scene"}, "--autoplay plays levels"},
    BadFlags{"EditorWithoutLevel", {"--editor"}, "--level N"},
    BadFlags{"DateThatDoesNotExist", {"--date", "2027-02-30"}, "--date"},
    BadFlags{"DateBeforeTheClocksZero", {"--date", "1999-12-31"}, "--date"},
    BadFlags{"DateWithHour25", {"--date", "2027-01-04T25:00"}, "--date"},
    BadFlags{"DateWithTrailingText", {"--date", "2027-01-04T09:30:15Z"}, "--date"},
    BadFlags{"DateInAnotherOrder", {"--date", "04.01.2027"}, "--date"},
    BadFlags{"EditorWithAutoplay", {"--editor", "--autoplay", "--level", "2"}, "give one of them"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsTest, DateGivesTheTicksOfThatLocalTime) {
    // .NET ticks: 2000-01-01 is 630822816000000000; a day is 864000000000.
    struct Case {
        const char* text;
        long long ticks;
    };
    // March 1 is 60 days after January 1 because 2000 is a leap year: 31 + 29. The time 01:02:03
    // is 3600 + 120 + 3 = 3723 seconds, at 10,000,000 ticks each. The three rows also cover the
    // three accepted forms: date alone, with minutes, with seconds.
    for (const Case& c : {Case{"2000-01-01", 630'822'816'000'000'000LL},
                          Case{"2000-01-02T00:00", 630'822'816'000'000'000LL + 864'000'000'000LL},
                          Case{"2000-03-01T01:02:03", 630'822'816'000'000'000LL + 60 * 864'000'000'000LL +
                                                          (3600 + 120 + 3) * 10'000'000LL}}) {
        auto r = Parse({"--date", c.text});
        ASSERT_EQ(r.exitCode, -1) << c.text << ": " << r.message;
        EXPECT_EQ(r.options.startDateTicks.value_or(-1), c.ticks) << c.text;
    }
    // Without the flag the start date stays unset, which is different from a date of zero ticks.
    EXPECT_FALSE(Parse({}).options.startDateTicks);
}

TEST(OptionsTest, ScreenshotFileNameTakesFrame) {
    EXPECT_EQ(ScreenshotFileName("shot_%d.png", 42), "shot_42.png");
    // A name without %d comes back unchanged, whatever the frame.
    EXPECT_EQ(ScreenshotFileName("shot.png", 42), "shot.png");
}

}  // namespace
