// The challenge's stored text, its segments and its three days, as plain values.
#include "meta/challenge/ChallengeStatus.h"

#include <gtest/gtest.h>

namespace {

TEST(ChallengeStatusText, ParsesIdAndPairsAndWritesThemBack) {
    const struct {
        const char* text;
        int id;
        std::vector<ItemCount> targets;
        const char* written;
    } cases[] = {
        {"35#0#20#0#40#0#60", 35, {{0, 20}, {0, 40}, {0, 60}}, "35#0#20#0#40#0#60"},
        {"35#1#20#1#40#0#60", 35, {{1, 20}, {1, 40}, {0, 60}}, "35#1#20#1#40#0#60"},
        {"35#x#20#0#4o", 35, {{0, 20}, {0, 0}}, "35#0#20#0#0"},  // non-numbers read as 0
        {"7#0#20#1", 7, {{0, 20}}, "7#0#20"},                   // a field without its partner is dropped
        {"", 0, {}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ChallengeStatus s = ChallengeStatus::Parse(c.text);
        EXPECT_EQ(s.propsId, c.id);
        EXPECT_EQ(s.targets, c.targets);
        EXPECT_EQ(s.ToString(), c.written);
    }
}

TEST(ChallengeStatusSegments, RemainingAndSegmentFollowTheClaimsAndTheCount) {
    const struct {
        const char* text;
        int current;
        int remaining;
        int index, progress, full;
    } cases[] = {
        // Two chests claimed, 45 held: 15 more for the last target; the entry is 5 into its 20.
        {"35#1#20#1#40#0#60", 45, 15, 2, 5, 20},
        // Nothing claimed, 45 held: still the first stretch, past its end (45 of 20).
        {"35#0#20#0#40#0#60", 45, 15, 0, 45, 20},
        {"35#0#20#0#40#0#60", 0, 20, 0, 0, 20},
        {"35#1#20#0#40#0#60", 20, 20, 1, 0, 20},
        {"35#0#20#0#40#0#60", 60, 0, 0, 60, 20},
        // Every chest claimed: no stretch left.
        {"35#1#20#1#40#1#60", 60, 0, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + std::to_string(c.current));
        const ChallengeStatus s = ChallengeStatus::Parse(c.text);
        EXPECT_EQ(s.Remaining(c.current), c.remaining);
        const ChallengeStatus::Segment seg = s.SegmentOf(c.current);
        EXPECT_EQ(seg.index, c.index);
        EXPECT_EQ(seg.progress, c.progress);
        EXPECT_EQ(seg.full, c.full);
    }
}

TEST(ChallengeDays, AChallengeIsOverOnlyAfterThreeWholeDays) {
    const nrbf::DateTime start = nrbf::DateTime::FromParts(2026, 12, 1, 10, 0, 0);
    const struct {
        nrbf::DateTime now;
        bool over;
        int64_t left;
    } cases[] = {
        {nrbf::DateTime::FromParts(2026, 12, 1, 10, 0, 0), false, 3 * 86400},
        {nrbf::DateTime::FromParts(2026, 12, 4, 9, 59, 59), false, 1},
        {nrbf::DateTime::FromParts(2026, 12, 4, 10, 0, 0), false, 0},
        {nrbf::DateTime::FromParts(2026, 12, 4, 10, 0, 1), true, 0},
        {nrbf::DateTime::FromParts(2026, 12, 5, 10, 0, 0), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.Text());
        EXPECT_EQ(ChallengeIsOver(start, c.now), c.over);
        EXPECT_EQ(ChallengeSecondsLeft(start, c.now), c.left);
    }
    // A start never set is long over.
    EXPECT_TRUE(ChallengeIsOver(nrbf::DateTime::FromParts(2000, 1, 1), start));
}

}  // namespace
