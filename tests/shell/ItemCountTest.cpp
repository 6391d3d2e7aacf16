#include "shell/ClassExt.h"
#include "shell/ItemCount.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

struct ParseCase {
    std::string text;
    std::vector<ItemCount> items;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "text '" << c.text << "'"; }

class ItemCountParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ItemCountParseTest, ParsesTextForm) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(ItemCount::ParseList(c.text), c.items) << "text: \"" << c.text << "\"";
    EXPECT_EQ(ClassExt::ToItemCount(c.text), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ItemCountParseTest,
    testing::Values(ParseCase{"", {}}, ParseCase{"1#50", {{1, 50}}}, ParseCase{"1#50#101#2", {{1, 50}, {101, 2}}},
                    ParseCase{"1#50#3", {}},              // odd number of fields
                    ParseCase{"1#2#", {}},                // a trailing "#" makes a third, empty field
                    ParseCase{"#", {{0, 0}}},             // two empty fields read as 0
                    ParseCase{"coin#5", {{0, 5}}},        // a field that is not a number reads as 0
                    ParseCase{"1#5x", {{1, 0}}},          // trailing junk is not a number either
                    ParseCase{"-1#-5", {{-1, -5}}},       // signed 32-bit
                    ParseCase{"1#2147483647", {{1, 2147483647}}},
                    ParseCase{"1#2147483648", {{1, 0}}},  // does not fit
                    ParseCase{"1#1#1#1#1#1", {{1, 1}, {1, 1}, {1, 1}}}));

TEST(ItemCountFormatTest, FormatsAndReadsBack) {
    const std::vector<ItemCount> items{{enGameProps::COIN, 50}, {enGameProps::CELL, 2}, {-1, -7}};
    const std::string text = ItemCount::FormatList(items);
    EXPECT_EQ(text, "1#50#101#2#-1#-7");
    EXPECT_EQ(ItemCount::ParseList(text), items);
    EXPECT_EQ(ItemCount::FormatList({}), "");
}

} // namespace
