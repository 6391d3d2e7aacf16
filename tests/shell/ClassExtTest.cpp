/*
 * Feeds fixed inputs to the ClassExt helpers and compares the results with values worked out by
 * hand. The text and clock helpers run from tables: each row is a small struct, handed to one
 * parameterised test body and printed by its own PrintTo when a case fails. Timestamps and
 * shuffling use plain tests, with seeded generators so that a run can be repeated. The last two
 * tests need a live engine: they start a beat on a transform and move time forward by calling
 * Tick, since nothing advances between ticks.
 */
#include "shell/ClassExt.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// --- number parsing ---

struct NumberCase {
    std::string text;
    // None of the texts stands for -99, so a refused text can be told apart from one that was
    // really read, which a default of 0 would not show as clearly.
    int asInt;        // with default -99
    int64_t asLong;   // with default -99
    float asFloat;    // with default -99
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Without it a failing case would be listed as the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << "text '" << c.text << "'"; }

class NumberParseTest : public testing::TestWithParam<NumberCase> {};

// One text goes through all three parsers, because they may rightly disagree: "1.5" gives -99 as
// int and as long, but 1.5 as float.
TEST_P(NumberParseTest, WholeTextOrDefault) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(ClassExt::ToInt(c.text, -99), c.asInt) << '"' << c.text << '"';
    EXPECT_EQ(ClassExt::ToLong(c.text, -99), c.asLong) << '"' << c.text << '"';
    EXPECT_FLOAT_EQ(ClassExt::ToFloat(c.text, -99.f), c.asFloat) << '"' << c.text << '"';
}

// Spaces around a number are accepted, but anything else left over makes the whole text fail, so
// "12abc" gives the default and not 12. One sign is allowed, "+-3" has two. "2147483648" is one
// more than a 32-bit int can hold, so only ToInt falls back. "nan" and "inf" are refused even
// though the standard parsers read them as floats.
INSTANTIATE_TEST_SUITE_P(Texts, NumberParseTest,
                         testing::Values(NumberCase{"42", 42, 42, 42.f}, NumberCase{" 7 ", 7, 7, 7.f},
                                         NumberCase{"+5", 5, 5, 5.f}, NumberCase{"-3", -3, -3, -3.f},
                                         NumberCase{"+-3", -99, -99, -99.f}, NumberCase{"", -99, -99, -99.f},
                                         NumberCase{"   ", -99, -99, -99.f}, NumberCase{"12abc", -99, -99, -99.f},
                                         NumberCase{"1.5", -99, -99, 1.5f}, NumberCase{"-2e3", -99, -99, -2000.f},
                                         NumberCase{"2147483648", -99, 2147483648LL, 2147483648.f},
                                         NumberCase{"1e40", -99, -99, -99.f}, // beyond float
                                         NumberCase{"nan", -99, -99, -99.f}, NumberCase{"inf", -99, -99, -99.f},
                                         NumberCase{"1,5", -99, -99, -99.f}));

TEST(NumberParseDefaultTest, DefaultIsZeroWhenNotGiven) {
    EXPECT_EQ(ClassExt::ToInt("x"), 0);
    EXPECT_EQ(ClassExt::ToLong("x"), 0);
    EXPECT_EQ(ClassExt::ToFloat("x"), 0.f);
}

// --- CharCount ---

struct CharCountCase {
    std::string text;
    int count;
};

// Texts hold raw UTF-8 and stray bytes, so they are shown as hex.
void PrintTo(const CharCountCase& c, std::ostream* os) {
    *os << "bytes";
    // The loop variable must be unsigned: where char is signed, 0xE4 would be negative and print
    // as ffffffe4. std::dec puts the stream back, as the hex setting would otherwise stick to
    // later output.
    for (const unsigned char byte : c.text) {
        *os << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    }
}

class CharCountTest : public testing::TestWithParam<CharCountCase> {};

TEST_P(CharCountTest, WeighsIdeographsTwice) {
    EXPECT_EQ(ClassExt::CharCount(GetParam().text), GetParam().count);
}

// The weight is 2 from U+4E00 to U+9FA5 and 1 for other characters, so "a", U+4E2D, "b" gives 1 +
// 2 + 1 = 4. Some literals are split in two because a hex escape takes in every hex digit that
// follows: "\xADb" would be read as one oversized escape, as b is a hex digit too.
INSTANTIATE_TEST_SUITE_P(Texts, CharCountTest,
                         testing::Values(CharCountCase{"", 0}, CharCountCase{"abc", 3},
                                         CharCountCase{"\xE4\xB8\x80", 2},         // U+4E00, first of the range
                                         CharCountCase{"\xE9\xBE\xA5", 2},         // U+9FA5, last of the range
                                         CharCountCase{"\xE9\xBE\xA6", 1},         // U+9FA6, just after
                                         CharCountCase{"\xE4\xB7\xBF", 1},         // U+4DFF, just before
                                         CharCountCase{"a\xE4\xB8\xAD" "b", 4},    // a, U+4E2D, b
                                         CharCountCase{"caf\xC3\xA9", 4},          // two-byte e acute is one
                                         CharCountCase{"\xF0\x9F\x98\x80", 1},     // four-byte emoji is one
                                         CharCountCase{"\xEA\xB0\x80", 1},         // Hangul is outside the range
                                         CharCountCase{"\xFF" "a", 2},             // stray byte counts as one
                                         CharCountCase{"\xE4\xB8", 2}));           // cut-off sequence: two bytes

// --- ToTimeClock ---

struct ClockCase {
    int64_t seconds;
    bool withHour;
    std::string text;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.seconds << " s" << (c.withHour ? " with hours" : ""); }

class TimeClockTest : public testing::TestWithParam<ClockCase> {};

TEST_P(TimeClockTest, ZeroPaddedFields) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(ClassExt::ToTimeClock(c.seconds, c.withHour), c.text) << c.seconds << " s";
}

// Without hours the minutes run on past 59: 3700 s is 61 * 60 + 40, so "61:40", while with hours
// it is "01:01:40". Two digits are a minimum width and not a limit, as 360000 s shows with
// "100:00:00". Negative times are shown as zero.
INSTANTIATE_TEST_SUITE_P(Times, TimeClockTest,
                         testing::Values(ClockCase{0, false, "00:00"}, ClockCase{59, false, "00:59"},
                                         ClockCase{61, false, "01:01"}, ClockCase{600, false, "10:00"},
                                         ClockCase{3700, false, "61:40"}, ClockCase{0, true, "00:00:00"},
                                         ClockCase{3700, true, "01:01:40"}, ClockCase{86399, true, "23:59:59"},
                                         ClockCase{360000, true, "100:00:00"}, ClockCase{-5, false, "00:00"},
                                         ClockCase{-5, true, "00:00:00"}));

// --- timestamps ---

TEST(TimestampTest, EpochAndKnownDates) {
    EXPECT_EQ(ClassExt::ToDateTime(0), sys_days{1970y / January / 1});
    EXPECT_EQ(ClassExt::ToUnixTimestamp(sys_days{2000y / January / 1}), 946684800);
    // The date is a leap day, so a wrong leap year rule would move the result by a whole day. The
    // time of day adds 12 * 3600 + 34 * 60 + 56 = 45296 seconds to midnight.
    EXPECT_EQ(ClassExt::ToDateTime(1709210096), sys_days{2024y / February / 29} + 12h + 34min + 56s);
}

TEST(TimestampTest, RoundTripsWholeSeconds) {
    // -86400 is one day before the epoch, and 4102444800 is above the largest signed 32-bit value,
    // so the trip fails if either direction narrows the count to 32 bits.
    for (const int64_t seconds : {int64_t{0}, int64_t{1}, int64_t{-86400}, int64_t{946684800}, int64_t{4102444800}}) {
        EXPECT_EQ(ClassExt::ToUnixTimestamp(ClassExt::ToDateTime(seconds)), seconds);
    }
}

TEST(TimestampTest, DropsPartsOfASecondTowardThePast) {
    EXPECT_EQ(ClassExt::ToUnixTimestamp(sys_seconds{10s} + 999ms), 10);
    // Half a second before the epoch must round down to -1. Plain integer division would cut
    // toward zero and give 0, which the positive case above cannot reveal.
    EXPECT_EQ(ClassExt::ToUnixTimestamp(sys_seconds{0s} - 500ms), -1);
}

// --- Shuffle ---

TEST(ShuffleTest, KeepsTheElementsAndRepeatsForASeed) {
    std::vector<int> first(20);
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second = first;
    // Two generators with the same seed are needed. A single shared one would have moved on after
    // the first shuffle, and the second list would get another order.
    std::mt19937 rngA(7);
    std::mt19937 rngB(7);
    ClassExt::Shuffle(first, rngA);
    ClassExt::Shuffle(second, rngB);
    EXPECT_EQ(first, second);
    // Sorting a copy and getting 0 to 19 back shows that no element was lost or doubled, whatever
    // order the shuffle chose.
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> original(20);
    std::iota(original.begin(), original.end(), 0);
    EXPECT_EQ(sorted, original);
    // Guards against a shuffle that does nothing, which would pass both checks above.
    EXPECT_NE(first, original);

    // Lists of zero and one element have nothing to swap, and a loop bound of size minus one would
    // wrap around for the empty one.
    std::vector<int> empty;
    std::vector<int> single{3};
    ClassExt::Shuffle(empty, rngA);
    ClassExt::Shuffle(single, rngA);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(single, std::vector<int>{3});
}

// Every value must be able to land in every place, its own included; an off-by-one in the swap
// range never leaves an element where it was.
TEST(ShuffleTest, EveryPlaceIsReachedEvenly) {
    constexpr int runs = 4000;
    std::array<std::array<int, 4>, 4> seen{};
    // The generator lives outside the loop so that each run continues its sequence. Made anew
    // inside, it would give the same order 4000 times.
    std::mt19937 rng(12345);
    for (int run = 0; run < runs; ++run) {
        std::vector<int> list{0, 1, 2, 3};
        ClassExt::Shuffle(list, rng);
        for (size_t place = 0; place < list.size(); ++place) {
            // The first index is the place and the second the value found there, which works
            // because the list holds exactly the values 0 to 3.
            ++seen[place][static_cast<size_t>(list[place])];
        }
    }
    for (const auto& place : seen) {
        for (const int count : place) {
            // Each of the 16 cells expects 4000 / 4 = 1000 hits and must lie strictly between 800
            // and 1200. The division comes first, so the integer arithmetic stays exact.
            EXPECT_GT(count, runs / 4 * 8 / 10);
            EXPECT_LT(count, runs / 4 * 12 / 10);
        }
    }
}

} // namespace

#include "engine/core/Engine.h"

namespace {

TEST(ClassExtDoBeatTest, SqueezesForAThirdThenOvershootsBackToRest) {
    engine::Engine engine;
    auto& go = engine::GameObject::Create("Coin");
    // A resting scale other than 1 shows that the beat works relative to the scale it finds:
    // squeezed it is 2 / 1.25 = 1.6, and at the end it is 2 again.
    go.transform().SetLocalScale({2.f, 2.f, 2.f});
    ClassExt::DoBeat(go.transform(), 1.25f, 0.6f);
    engine.Tick(0.2f);  // a third: fully squeezed
    EXPECT_NEAR(go.transform().localScale().x, 2.f / 1.25f, 1e-3f);
    float peak = 0.f;
    // Forty steps of 0.01 s cover the 0.4 s left of the 0.6 s beat. The steps are small because
    // the overshoot lies between the squeeze and the end, and one large tick would jump over it.
    for (int i = 0; i < 40; ++i) {
        engine.Tick(0.01f);
        peak = std::max(peak, go.transform().localScale().x);
    }
    EXPECT_GT(peak, 2.f) << "the spring back overshoots";
    EXPECT_NEAR(go.transform().localScale().x, 2.f, 1e-3f);
}

TEST(ClassExtDoBeatTest, NoSqueezeForForceZeroAndNothingAfterTheObjectDies) {
    engine::Engine engine;
    auto& go = engine::GameObject::Create("Coin");
    // The other test divides the scale by the force, which cannot be done with zero. The check
    // comes at 0.1 s, a third of the beat, where a squeeze would be deepest.
    ClassExt::DoBeat(go.transform(), 0.f, 0.3f);
    engine.Tick(0.1f);
    EXPECT_NEAR(go.transform().localScale().x, 1.f, 1e-3f);
    auto& other = engine::GameObject::Create("Gone");
    // The beat has to be running before its object is destroyed, so that the next tick meets a
    // beat whose target is gone.
    ClassExt::DoBeat(other.transform(), 2.f, 0.3f);
    engine::DestroyImmediate(other);
    engine.Tick(0.1f);  // the killed beat must not touch the freed transform (ASan watches)
}

}  // namespace
