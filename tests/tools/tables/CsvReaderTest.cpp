/*
 * Feeds short CSV texts to the reader and checks the fields it returns and the line and column it
 * gives for each. Well-formed texts go through a helper that reports the reader's own error if
 * parsing fails, while malformed ones call the reader directly and compare the place and message
 * of the error. Lines and columns count from 1, and columns count bytes.
 */
#include "tools/tables/CsvReader.h"

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT cannot return from a function with a value. After a failure the
// records may be incomplete, so callers assert their number before indexing.
std::vector<CsvRecord> ParseOk(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvError error;
    EXPECT_TRUE(CsvReader::Parse(text, records, error)) << error.line << ":" << error.column << " " << error.message;
    return records;
}

std::vector<std::string> Texts(const CsvRecord& record) {
    std::vector<std::string> texts;
    for (const CsvField& f : record.fields) texts.push_back(f.text);
    return texts;
}

TEST(CsvReader, QuotedFieldsHoldCommasQuotesAndLineEnds) {
    auto records = ParseOk("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\nlines\",,x\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(Texts(records[0]), (std::vector<std::string>{"a", "b,c", "say \"hi\""}));
    EXPECT_EQ(Texts(records[1]), (std::vector<std::string>{"two\nlines", "", "x"}));
    EXPECT_TRUE(records[0].fields[1].quoted);
    EXPECT_FALSE(records[0].fields[0].quoted);
    // The record after a quoted line end starts on the next line; its fields are placed where they start.
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].fields[1].line, 3);
    EXPECT_EQ(records[1].fields[1].column, 8);
}

TEST(CsvReader, PositionsAreLineAndByteColumnAfterTheByteOrderMark) {
    auto records = ParseOk("\xEF\xBB\xBFid,name\n10,\"x\"\r12,y");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].fields[0].text, "id");
    // The mark's three bytes are not counted; id is at column 1 and name at 4.
    EXPECT_EQ(records[0].fields[0].column, 1);
    EXPECT_EQ(records[0].fields[1].column, 4);
    EXPECT_EQ(records[1].fields[1].line, 2);
    // A quoted field is placed at its opening quote, not at its first character.
    EXPECT_EQ(records[1].fields[1].column, 4);
    EXPECT_EQ(records[2].line, 3);  // a lone \r ends a line too
    // One past the last byte: 12,y fills columns 1 to 4.
    EXPECT_EQ(records[2].endColumn, 5);
}

TEST(CsvReader, BlankLinesAreKeptButMarked) {
    auto records = ParseOk("a,b\n\n,\n\"\",\n");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_FALSE(records[0].IsBlank());
    EXPECT_TRUE(records[1].IsBlank());
    // Two fields, both empty and unquoted, still count as blank.
    EXPECT_TRUE(records[2].IsBlank());
    EXPECT_FALSE(records[3].IsBlank());  // an empty quoted field is a deliberate value
}

TEST(CsvReader, MalformedQuotingStopsWithThePlace) {
    struct Case {
        const char* text;
        int line, column;
        const char* message;
    };
    // The first two cases point at the offending character. An unclosed quote is placed where it
    // opened, since the reader notices it only at the end of the text.
    const Case cases[] = {
        {"a,b\nx,y\"z\n", 2, 4, "quote inside an unquoted field"},
        {"a,\"b\"c\n", 1, 6, "after the closing quote"},
        {"a,b\n1,\"open\n2,3\n", 2, 3, "not closed"},
    };
    for (const Case& c : cases) {
        std::vector<CsvRecord> records;
        CsvError error;
        EXPECT_FALSE(CsvReader::Parse(c.text, records, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    }
}

} // namespace
