// The fixtures from a standard .NET writer: each decodes to exactly its .json, is written back byte for
// byte, and survives a write and read; the corrupt ones give errors.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/NrbfTestSupport.h"
#include "tools/nrbf/JsonDump.h"

namespace nrbf_test {
namespace {

// The cases below are made from the folder's files; without them they would silently be none.
TEST(FixtureFolder, HoldsTheFixtures) {
    // An empty name gives the folder itself, since FixturePath joins the root and the name with a
    // slash.
    const std::string folder = FixturePath("");
    ASSERT_TRUE(std::filesystem::is_directory(folder))
        << "the NRBF fixture folder " << folder << " is missing: it belongs in the repository";
    const auto names = GoodFixtures();
    // GoodFixtures counts a .bytes file just when its .json twin is there, so a lost twin lowers
    // this number as well as a lost stream.
    EXPECT_GE(names.size(), 20u) << "expected the .bytes files with their .json twins in " << folder;
    for (const char* name : {"level_basic", "level_elements", "profile_named", "gameprops", "timer"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is missing";
    }
}

// The parameter is a bare fixture name; LoadFixture adds .bytes to it and DecodesToItsJson adds
// .json.
class NrbfFixture : public ::testing::TestWithParam<std::string> {};

TEST_P(NrbfFixture, DecodesToItsJson) {
    const auto bytes = LoadFixture(GetParam());
    const nrbf::ReadResult root = nrbf::Read(bytes);
    ASSERT_TRUE(root) << root.ErrorMessage();
    std::ifstream in(FixturePath(GetParam() + ".json"));
    const auto expected = nlohmann::ordered_json::parse(in);
    // Just the "root" entry of the .json is compared, and at() throws when the entry is absent.
    // Key order counts, because both sides are ordered_json.
    EXPECT_EQ(JsonDifference(nrbf::ToJson(root.Value()), expected.at("root")), "");
}

TEST_P(NrbfFixture, WritesBackTheSameBytes) {
    const auto bytes = LoadFixture(GetParam());
    const nrbf::ReadResult root = nrbf::Read(bytes);
    ASSERT_TRUE(root) << root.ErrorMessage();
    const nrbf::WriteResult written = nrbf::Write(root.Value());
    ASSERT_TRUE(written) << written.ErrorMessage();
    const auto& out = written.Value();
    // The four-iterator form stops at the end of the shorter range. Output with extra bytes at its
    // end would therefore show no mismatch, which is why the sizes are compared too.
    const auto mismatch = std::mismatch(bytes.begin(), bytes.end(), out.begin(), out.end());
    EXPECT_EQ(out.size(), bytes.size());
    EXPECT_TRUE(mismatch.first == bytes.end()) << "first difference at offset " << (mismatch.first - bytes.begin());
}

TEST_P(NrbfFixture, KeepsTheGraphThroughWriteAndRead) {
    // The input vector is a temporary that dies with this statement, so the result must own
    // whatever the later steps use.
    const nrbf::ReadResult first = nrbf::Read(LoadFixture(GetParam()));
    ASSERT_TRUE(first) << first.ErrorMessage();
    const nrbf::WriteResult written = nrbf::Write(first.Value());
    ASSERT_TRUE(written) << written.ErrorMessage();
    const nrbf::ReadResult second = nrbf::Read(written.Value());
    ASSERT_TRUE(second) << second.ErrorMessage();
    EXPECT_EQ(GraphDifference(first.Value(), second.Value()), "");
}

// GoodFixtures runs while the tests are being registered, and each file stem becomes part of a
// test name. GoogleTest accepts letters, digits and underscores there, so fixture files must be
// named accordingly.
INSTANTIATE_TEST_SUITE_P(Fixtures, NrbfFixture, ::testing::ValuesIn(GoodFixtures()),
                         [](const auto& info) { return info.param; });

// The message is a fragment that the full error text must contain, so wording around it may
// change.
struct BadFixture {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const BadFixture& x, std::ostream* os) { *os << x.name; }
    const char* name;
    const char* message;
};

class NrbfBadFixture : public ::testing::TestWithParam<BadFixture> {};

TEST_P(NrbfBadFixture, GivesAnError) {
    const nrbf::ReadResult root = nrbf::Read(LoadFixture(GetParam().name));
    ASSERT_FALSE(root);
    EXPECT_NE(root.ErrorMessage().find(GetParam().message), std::string::npos) << root.ErrorMessage();
}

// These files must have no .json twin, or GoodFixtures would also list them as decodable.
INSTANTIATE_TEST_SUITE_P(Fixtures, NrbfBadFixture,
                         ::testing::Values(BadFixture{"bad_truncated", "offset 0x348: a class name of 128 bytes runs past the end"},
                                           BadFixture{"bad_header", "version 2.0"},
                                           BadFixture{"bad_empty", "empty input"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nrbf_test
