// The writer: every kind of value survives a write and a read; nulls, shapes and value types are laid
// out as the standard writer lays them out; graphs that contradict their layout give errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Writer.h"
#include "tests/formats/nrbf/EveryKind.h"
#include "tests/formats/nrbf/NrbfTestSupport.h"

namespace nrbf_test {
namespace {

using namespace nrbf;

// A failed step is reported with ADD_FAILURE, because the fatal ASSERT macros need a function that
// returns void. The calling test then goes on with a null value.
Value RoundTrip(const Value& v) {
    const WriteResult written = Write(v);
    if (!written) {
        ADD_FAILURE() << written.ErrorMessage();
        return {};
    }
    // Left non-const so that the decoded value can be moved out on return.
    ReadResult back = Read(written.Value());
    if (!back) {
        ADD_FAILURE() << back.ErrorMessage();
        return {};
    }
    return std::move(back).Value();
}

TEST(NrbfWriter, EveryKindOfValueSurvivesWriteAndRead) {
    const Value original = MakeEveryKind();
    const Value back = RoundTrip(original);
    EXPECT_EQ(GraphDifference(original, back), "");
    // The struct member went inline and comes back as a value type; the boxed one is an object.
    EXPECT_TRUE(back.AsObject()->Member("point")->AsObject()->IsValueType());
    EXPECT_FALSE(back.AsObject()->Member("oPoint")->AsObject()->IsValueType());
    // This compares addresses, not content: the two members must come back as one shared object,
    // and two equal copies would fail here.
    EXPECT_EQ(back.AsObject()->Member("first")->AsObject(), back.AsObject()->Member("second")->AsObject());
}

// One parameter of the suite below. The name also becomes the suffix of the test name, so it must
// be unique among the cases.
struct Shape {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Shape& x, std::ostream* os) { *os << x.name; }
    const char* name;
    ArrayPtr array;
};

class NrbfArrayShape : public ::testing::TestWithParam<Shape> {};

TEST_P(NrbfArrayShape, SurvivesWriteAndRead) {
    const Value original(GetParam().array);
    EXPECT_EQ(GraphDifference(original, RoundTrip(original)), "");
}

// Builds the elements from int32_t, so their kind matches the Int32 element type the arrays here
// declare; the writer refuses elements of another kind.
std::vector<Value> Ints(std::initializer_list<int32_t> v) {
    std::vector<Value> out;
    for (int32_t i : v) out.emplace_back(i);
    return out;
}

// The arguments after the shape are the lengths, the lower bounds, the element type and the
// elements as one flat list. The lengths multiply to the number of elements: {1, 2, 2} goes with
// four values. Shapes with an offset give one lower bound per dimension, which may be negative,
// and the plain rectangular shape gives none.
INSTANTIATE_TEST_SUITE_P(
    Writer, NrbfArrayShape,
    ::testing::Values(
        Shape{"single_offset", std::make_shared<Array>(ArrayShape::SingleOffset, std::vector<int32_t>{3}, std::vector<int32_t>{1},
                                                       TypeInfo::Primitive(PrimitiveType::Int32), Ints({1, 2, 3}))},
        Shape{"rectangular_offset",
              std::make_shared<Array>(ArrayShape::RectangularOffset, std::vector<int32_t>{2, 2}, std::vector<int32_t>{1, -1},
                                      TypeInfo::String(),
                                      std::vector<Value>{Value("a"), Value(), Value(), Value("d")})},
        Shape{"rectangular_of_objects",
              std::make_shared<Array>(ArrayShape::Rectangular, std::vector<int32_t>{1, 2, 2}, std::vector<int32_t>{},
                                      TypeInfo::Object(), std::vector<Value>{Value(1.5), Value(), Value("x"), Value(true)})},
        Shape{"jagged_offset",
              std::make_shared<Array>(ArrayShape::JaggedOffset, std::vector<int32_t>{2}, std::vector<int32_t>{5},
                                      TypeInfo::StringArray(),
                                      std::vector<Value>{Value(MakeArray(TypeInfo::String(), {Value("in")})), Value()})},
        Shape{"empty_object_array", MakeArray(TypeInfo::Object(), {})}),
    [](const auto& info) { return std::string(info.param.name); });

// A count of consecutive nulls and the bytes they must take. Reading the array back could not tell
// a compact encoding from a wasteful one, so this suite compares bytes.
struct NullRun {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const NullRun& x, std::ostream* os) { *os << x.count; }
    size_t count;
    std::vector<uint8_t> encoding;  // what follows the array header
};

class NrbfNullRun : public ::testing::TestWithParam<NullRun> {};

TEST_P(NrbfNullRun, IsWrittenAsTheStandardWriterWritesIt) {
    // A vector built from a count alone holds that many default values, and a default Value is
    // null.
    const WriteResult written = Write(Value(MakeArray(TypeInfo::String(), std::vector<Value>(GetParam().count))));
    // Fatal, since the slice below needs the written bytes.
    ASSERT_TRUE(written) << written.ErrorMessage();
    // Header (17), ArraySingleString record type, id and length (9), then the elements, then MessageEnd.
    const std::vector<uint8_t> elements(written.Value().begin() + 26, written.Value().end() - 1);
    EXPECT_EQ(elements, GetParam().encoding);
}

// The counts sit on both sides of the change of form. One null is the single byte 0A; 2 to 255
// nulls take 0D and a one-byte count; from 256 on it is 0E and a four-byte count, low byte first.
// So 300, which is 0x12C, gives 2C 01 00 00.
INSTANTIATE_TEST_SUITE_P(Writer, NrbfNullRun,
                         ::testing::Values(NullRun{1, {0x0A}}, NullRun{2, {0x0D, 0x02}}, NullRun{255, {0x0D, 0xFF}},
                                           NullRun{256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
                                           NullRun{300, {0x0E, 0x2C, 0x01, 0x00, 0x00}}));

TEST(NrbfWriter, RootStringIsItsOwnRecord) {
    EXPECT_EQ(GraphDifference(Value("root"), RoundTrip(Value("root"))), "");
}

// The message is a fragment that must occur somewhere in the error text, so a case can name just
// the part that identifies its rule.
struct Broken {
    // Names the case in test listings instead of dumping its bytes.
    friend void PrintTo(const Broken& x, std::ostream* os) { *os << x.name; }
    const char* name;
    Value graph;
    const char* message;
};

// A function instead of an inline list, so that several cases can share one class description. It
// declares two members, a Single and an Int32, and the cases then break that promise.
std::vector<Broken> BrokenGraphs() {
    const std::string lib = "GameRecords";
    const auto pin = MakeClassInfo("PinData", lib, {"fX", "iType"},
                                   {TypeInfo::Primitive(PrimitiveType::Single), TypeInfo::Primitive(PrimitiveType::Int32)});
    // A value must match its declared kind exactly: the Int32 1 is not converted for the Single
    // member fX. The last case has no elements, so its error can come from nothing but the
    // declared element type.
    return {
        {"null_root", Value(), "the root must be an object, an array or a string, not null"},
        {"primitive_root", Value(int32_t{5}), "not Int32"},
        {"fewer_values_than_members", Value(MakeObject(pin, {Value(1.0f)})), "PinData: 2 members but 1 values"},
        {"value_of_another_type", Value(MakeObject(pin, {Value(int32_t{1}), Value(int32_t{2})})),
         "PinData.fX: declared Single, the value is Int32"},
        {"null_in_a_primitive_member", Value(MakeObject(pin, {Value(), Value(int32_t{2})})), "the value is null"},
        {"string_in_an_int_array", Value(MakeArray(TypeInfo::Primitive(PrimitiveType::Int32), {Value(1), Value("two")})),
         "declared Int32, the value is a string"},
        {"rectangular_lengths_off",
         Value(std::make_shared<Array>(ArrayShape::Rectangular, std::vector<int32_t>{2, 2}, std::vector<int32_t>{},
                                       TypeInfo::Primitive(PrimitiveType::Int32), Ints({1, 2, 3}))),
         "lengths do not match"},
        {"offset_without_bounds",
         Value(std::make_shared<Array>(ArrayShape::SingleOffset, std::vector<int32_t>{1}, std::vector<int32_t>{},
                                       TypeInfo::Primitive(PrimitiveType::Int32), Ints({1}))),
         "one lower bound per dimension"},
        {"no_primitive_type", Value(MakeArray(TypeInfo::Primitive(PrimitiveType::Null), {})), "valid primitive element type"},
    };
}

class NrbfBrokenGraph : public ::testing::TestWithParam<Broken> {};

TEST_P(NrbfBrokenGraph, GivesAnError) {
    const WriteResult written = Write(GetParam().graph);
    // Stops the test if the graph was written after all, as there would be no error message to
    // search.
    ASSERT_FALSE(written);
    EXPECT_NE(written.ErrorMessage().find(GetParam().message), std::string::npos) << written.ErrorMessage();
}

INSTANTIATE_TEST_SUITE_P(Writer, NrbfBrokenGraph, ::testing::ValuesIn(BrokenGraphs()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfWriter, ValueTypeHoldingItselfGivesAnError) {
    // Value types are laid out inline, so one that holds itself has no finite layout.
    const auto info = MakeClassInfo("Loop", "GameRecords", {"next"}, {TypeInfo::Class("Loop", "GameRecords")});
    // The object must exist before it can be its own value, so it starts with a null that is
    // replaced on the next line.
    auto loop = MakeObject(info, {Value()}, true);
    loop->Values()[0] = Value(loop);
    // An ordinary object holds the looping one, so the writer reaches it as an inline member.
    const WriteResult written = Write(Value(MakeObject(MakeClassInfo("Holder", "GameRecords", {"v"}, {TypeInfo::Class("Loop", "GameRecords")}), {Value(loop)})));
    // Cuts the cycle, or the object would keep itself alive and leak. This comes before the
    // assertions because a failed ASSERT_FALSE leaves the test at once.
    loop->Values()[0] = Value();
    ASSERT_FALSE(written);
    EXPECT_NE(written.ErrorMessage().find("nested too deeply"), std::string::npos) << written.ErrorMessage();
}

}  // namespace
}  // namespace nrbf_test
