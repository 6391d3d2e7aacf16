/*
 * Checks how a bottle id is taken apart and compared. In the table the hundreds mark a special
 * bottle and the rest is the base colour, and each row states all three answers for one id. A
 * separate test covers matching, which looks at the whole id and not at the colour.
 */
#include "shell/EnBottleType.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct BottleCase {
    int id;
    int base;
    bool special;
    bool valid;
};

void PrintTo(const BottleCase& c, std::ostream* os) { *os << "id " << c.id; }

class BottleIdTest : public testing::TestWithParam<BottleCase> {};

TEST_P(BottleIdTest, BaseColourSpecialAndValidity) {
    const BottleCase& c = GetParam();
    EXPECT_EQ(BottleType::BaseColour(c.id), c.base);
    EXPECT_EQ(BottleType::IsSpecial(c.id), c.special);
    EXPECT_EQ(BottleType::IsValid(c.id), c.valid);
}

// 103 is special with base 3. 203 also gives base 3 and counts as special, but is not valid, so
// validity has to be asked separately. Bases end at 5, which makes 6 and 106 invalid. Negative ids
// come back unchanged as their own base.
INSTANTIATE_TEST_SUITE_P(Ids, BottleIdTest,
                         testing::Values(BottleCase{0, 0, false, true}, BottleCase{5, 5, false, true},
                                         BottleCase{6, 6, false, false}, BottleCase{100, 0, true, true},
                                         BottleCase{103, 3, true, true}, BottleCase{105, 5, true, true},
                                         BottleCase{106, 6, true, false}, BottleCase{203, 3, true, false},
                                         BottleCase{-1, -1, false, false}, BottleCase{-2, -2, false, false}));

TEST(BottleMatchTest, SpecialIdMatchesOnlyItself) {
    const int orange = BottleType::ToInt(EnBottleType::orange);
    const int orangeSpecial = BottleType::ToInt(EnBottleType::orange_special);
    EXPECT_TRUE(BottleType::IsMatch(orange, orange));
    EXPECT_TRUE(BottleType::IsMatch(orangeSpecial, orangeSpecial));
    // Both orders are tried because sharing a base colour is not enough, whichever side is the
    // special one.
    EXPECT_FALSE(BottleType::IsMatch(orange, orangeSpecial));
    EXPECT_FALSE(BottleType::IsMatch(orangeSpecial, orange));
    EXPECT_FALSE(BottleType::IsMatch(orange, BottleType::ToInt(EnBottleType::red)));
}

} // namespace
