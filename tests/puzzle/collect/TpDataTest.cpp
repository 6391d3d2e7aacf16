/*
 * Checks TpData, a row of slots that each want one ring id and can be marked filled. A target set
 * with SetCurrentTpID creates the slots, SetTpID then marks them, and the queries and entry keys
 * show the result. The target has to come first, since a mark only takes on a slot that exists and
 * wants that id. Two table-driven suites cover key parsing and the queries; plain tests cover key
 * order, replacement and copying.
 */
#include "puzzle/collect/TpData.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> Keys(const TpData& tp) {
    std::vector<std::string> keys;
    for (const TpData::Entry& entry : tp.Entries()) {
        keys.push_back(entry.key);
    }
    return keys;
}

TEST(TpDataKeyTest, OneUnfilledKeyPerSlotInSlotOrder) {
    TpData tp;
    tp.SetCurrentTpID({2, 2, 104});
    // A key is the slot, an underscore and the wanted id, so the repeated colour 2 still gives two
    // distinct keys.
    EXPECT_EQ(Keys(tp), (std::vector<std::string>{"0_2", "1_2", "2_104"}));
    for (const TpData::Entry& entry : tp.Entries()) {
        EXPECT_FALSE(entry.filled) << entry.key;
    }

    // Slot 10 comes after slot 9, not after slot 1 as it would in a sorted map of strings.
    const std::vector<int> longTarget{5, 4, 3, 2, 1, 0, 5, 4, 3, 2, 1, 0};
    tp.SetCurrentTpID(longTarget);
    EXPECT_EQ(tp.GetTpIDList(), longTarget);
    EXPECT_EQ(tp.Entries()[10].key, "10_1");
}

TEST(TpDataKeyTest, SetCurrentTpIdReplacesOldSlotsAndMarks) {
    TpData tp;
    tp.SetCurrentTpID({1, 1});
    // Marks the very slot and id that the next target has again. If the mark survived,
    // GetNullIndex(1) would answer -1 instead of 0.
    tp.SetTpID(1, 0);
    tp.SetCurrentTpID({1});
    EXPECT_EQ(Keys(tp), std::vector<std::string>{"0_1"});
    EXPECT_EQ(tp.GetNullIndex(1), 0);
}

// The slot and colour of a row count only when ok is true; rejected rows just carry zeros.
struct KeyCase {
    std::string key;
    bool ok;
    int slot;
    int colour;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << "key '" << c.key << "'"; }

class TpDataParseKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TpDataParseKeyTest, SplitsAtUnderscore) {
    const KeyCase& c = GetParam();
    // No row uses -7, so finding it afterwards proves that a rejected key left both outputs
    // untouched.
    int slot = -7;
    int colour = -7;
    EXPECT_EQ(TpData::ParseKey(c.key, slot, colour), c.ok) << c.key;
    EXPECT_EQ(slot, c.ok ? c.slot : -7) << c.key;
    EXPECT_EQ(colour, c.ok ? c.colour : -7) << c.key;
    if (c.ok) {
        EXPECT_EQ(TpData::MakeKey(c.slot, c.colour), c.key);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, TpDataParseKeyTest,
                         testing::Values(KeyCase{"0_2", true, 0, 2}, KeyCase{"2_104", true, 2, 104},
                                         KeyCase{"11_5", true, 11, 5}, KeyCase{"3", false, 0, 0},
                                         KeyCase{"a_1", false, 0, 0}, KeyCase{"1_", false, 0, 0},
                                         KeyCase{"_1", false, 0, 0}, KeyCase{"1_2_3", false, 0, 0},
                                         KeyCase{"", false, 0, 0}));

// A target, then SetTpID calls (id, slot), then what the queries answer.
struct QueryCase {
    // Also becomes the test's name suffix, so it must be unique and alphanumeric.
    const char* name;
    std::vector<int> target;
    std::vector<std::pair<int, int>> fills;
    int query;
    // The first open slot that wants the queried id, or -1. nullId instead is the id wanted by the
    // first open slot of all: {2, 2, 5} with both 2s filled gives -1 and 5.
    int nullIndex;
    int nullId;
    bool full;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

class TpDataQueryTest : public testing::TestWithParam<QueryCase> {};

TEST_P(TpDataQueryTest, Answers) {
    const QueryCase& c = GetParam();
    TpData tp;
    tp.SetCurrentTpID(c.target);
    for (const auto& [id, slot] : c.fills) {
        tp.SetTpID(id, slot);
    }
    EXPECT_EQ(tp.GetNullIndex(c.query), c.nullIndex);
    EXPECT_EQ(tp.GetNullId(), c.nullId);
    EXPECT_EQ(tp.IsFull(), c.full);
    // Empty means having no slots, not having no marks.
    EXPECT_EQ(tp.IsEmpty(), c.target.empty());
    EXPECT_EQ(tp.GetTpIDList(), c.target) << "filling never changes the slots";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TpDataQueryTest,
    testing::Values(QueryCase{"RepeatedColourFirstSlot", {2, 2, 5}, {}, 2, 0, 2, false},
                    QueryCase{"RepeatedColourSecondSlot", {2, 2, 5}, {{2, 0}}, 2, 1, 2, false},
                    QueryCase{"RepeatedColourUsedUp", {2, 2, 5}, {{2, 0}, {2, 1}}, 2, -1, 5, false},
                    QueryCase{"LaterSlotFilledFirst", {2, 2, 5}, {{2, 1}}, 2, 0, 2, false},
                    QueryCase{"SpecialSlotForSpecialRing", {3, 103}, {}, 103, 1, 3, false},
                    QueryCase{"PlainSlotForPlainRing", {103, 3}, {}, 3, 1, 103, false},
                    QueryCase{"SpecialSlotRefusesPlain", {103}, {}, 3, -1, 103, false},
                    QueryCase{"WrongColourForSlotFillsNothing", {1, 2, 3}, {{2, 0}}, 1, 0, 1, false},
                    QueryCase{"MissingSlotFillsNothing", {1, 2, 3}, {{1, 5}}, 1, 0, 1, false},
                    QueryCase{"AllFilled", {1, 2, 3}, {{1, 0}, {2, 1}, {3, 2}}, 1, -1, -1, true},
                    QueryCase{"NoSlotsCountsAsFull", {}, {}, 1, -1, -1, true}),
    [](const testing::TestParamInfo<QueryCase>& info) { return info.param.name; });

TEST(TpDataSetDataTest, CopiesSlotsAndMarksButNotTheDepartureFlag) {
    TpData source;
    source.SetCurrentTpID({4, 104, 4});
    source.SetTpID(104, 1);
    source.isTransmission = true;

    TpData copy;
    // Starts with four slots against the source's three, so leftovers would show up in the key
    // comparison.
    copy.SetCurrentTpID({0, 0, 0, 0});
    copy.SetData(source);
    EXPECT_EQ(Keys(copy), Keys(source));
    EXPECT_EQ(copy.GetNullIndex(104), -1);
    EXPECT_EQ(copy.GetNullIndex(4), 0);
    EXPECT_FALSE(copy.isTransmission);

    // The copy is its own: filling it leaves the source as it was.
    copy.SetTpID(4, 0);
    EXPECT_EQ(source.GetNullIndex(4), 0);

    // Copying onto itself must keep the three slots; clearing the destination before reading the
    // source would lose them.
    copy.SetData(copy);
    EXPECT_EQ(copy.Entries().size(), 3u);
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(copy.IsFull());
}

} // namespace
