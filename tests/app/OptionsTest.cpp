#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

using namespace app;

namespace {

ParseResult Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "knotwell");
    return ParseOptions(static_cast<int>(args.size()), args.data());
}

TEST(OptionsTest, ReadsEveryFlag) {
    auto r = Parse({"--headless", "--size", "720x1280", "--fixed-dt", "0.016", "--seed", "7", "--frames", "120",
                    "--screenshot", "a.png", "--screenshot-at", "10", "--screenshot", "b%d.png", "--screenshot-at",
                    "20", "--data-dir", "/tmp/x", "--log", "l.txt", "--test-scene"});
    ASSERT_EQ(r.exitCode, -1) << r.message;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    ASSERT_TRUE(o.fixedDt);
    EXPECT_FLOAT_EQ(*o.fixedDt, 0.016f);
    EXPECT_EQ(o.seed.value_or(0), 7u);
    EXPECT_EQ(o.frames, 120);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[1].file, "b%d.png");
    EXPECT_EQ(o.screenshots[1].frame, 20);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_TRUE(o.testScene);
}

TEST(OptionsTest, ScreenshotWithoutFrameMeansLastFrame) {
    auto r = Parse({"--frames", "5", "--screenshot", "out.png"});
    ASSERT_EQ(r.exitCode, -1);
    EXPECT_EQ(r.options.screenshots.at(0).frame, -1);
}

TEST(OptionsTest, BadInputStopsWithCodeTwo) {
    const std::vector<std::vector<const char*>> cases = {
        {"--bogus"},
        {"--size", "540"},
        {"--size", "540x"},
        {"--size", "10x10"},
        {"--fixed-dt", "-1"},
        {"--frames", "many"},
        {"--screenshot-at", "3"},
        {"--test-scene", "--gallery"},
        {"--languages", "--level", "3"},
    };
    for (auto& c : cases) {
        auto r = Parse(c);
        EXPECT_EQ(r.exitCode, 2) << c[0];
        EXPECT_FALSE(r.message.empty());
    }
}

TEST(OptionsTest, ScreenshotFileNameTakesFrame) {
    EXPECT_EQ(ScreenshotFileName("shot_%d.png", 42), "shot_42.png");
    EXPECT_EQ(ScreenshotFileName("shot.png", 42), "shot.png");
}

}  // namespace
