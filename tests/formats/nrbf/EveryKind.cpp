/*
 * Builds one object graph whose root has a member for each primitive type, an array of each, and
 * then the harder shapes: boxed values, runs of nulls, rectangular and jagged arrays, structs and
 * a shared object. Members are declared through a small lambda that records name, type and value
 * together. At the end they are split into a class description and a value list, which must agree
 * in order. The values are picked near limits or where a conversion would show.
 */
#include "tests/formats/nrbf/EveryKind.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "formats/nrbf/Record.h"

namespace nrbf_test {

using namespace nrbf;

namespace {

// Wraps values in a one-type array; each Value has to hold the C++ type matching the given
// primitive type.
ArrayPtr Primitives(PrimitiveType type, std::vector<Value> values) {
    return MakeArray(TypeInfo::Primitive(type), std::move(values));
}

}  // namespace

Value MakeEveryKind() {
    const std::string lib(kRecordLibrary);
    using P = PrimitiveType;

    // One class description serves every point below, inline or boxed.
    const ClassInfoPtr point = MakeClassInfo("Point2", lib, {"x", "y"}, {TypeInfo::Primitive(P::Int32), TypeInfo::Primitive(P::Int32)});
    // The final true marks the object as stored in place, inside the member or array element that
    // holds it.
    auto pointValue = [&](int32_t x, int32_t y) { return Value(MakeObject(point, {Value(x), Value(y)}, true)); };
    // A struct in an object slot is boxed: a record of its own, referenced like any object.
    auto boxedPoint = [&](int32_t x, int32_t y) { return Value(MakeObject(point, {Value(x), Value(y)}, false)); };
    const ClassInfoPtr tag = MakeClassInfo("Tag", lib, {"label"}, {TypeInfo::String()});
    // Made once and kept in a pointer, so two members can later refer to the very same object.
    const ObjectPtr sharedTag = MakeObject(tag, {Value("shared")});

    std::vector<std::pair<std::string, TypeInfo>> members;
    std::vector<Value> values;
    // Appends to both lists in one step, so index i in members always belongs to index i in
    // values.
    auto add = [&](std::string name, TypeInfo type, Value v) {
        members.emplace_back(std::move(name), std::move(type));
        values.push_back(std::move(v));
    };

    // The three dates differ in kind: UTC, local, and one made without naming a kind or a time of
    // day.
    const DateTime utc = DateTime::FromParts(2026, 12, 22, 10, 30, 0, DateTimeKind::Utc);
    const DateTime local = DateTime::FromParts(2026, 12, 20, 8, 15, 0, DateTimeKind::Local);
    const DateTime unspecified = DateTime::FromParts(2000, 1, 1);

    add("bBoolean", TypeInfo::Primitive(P::Boolean), Value(true));
    // 200 is above 127, so reading the byte as signed would turn it into -56.
    add("bByte", TypeInfo::Primitive(P::Byte), Value(uint8_t{200}));
    add("bChar", TypeInfo::Primitive(P::Char), Value(char16_t{0x00E9}));
    add("bDecimal", TypeInfo::Primitive(P::Decimal), Value(Decimal{"-123.4567"}));
    add("bDouble", TypeInfo::Primitive(P::Double), Value(0.1));
    add("bInt16", TypeInfo::Primitive(P::Int16), Value(int16_t{-3}));
    // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit
    // in a 32-bit int.
    add("bInt32", TypeInfo::Primitive(P::Int32), Value(int32_t{-2147483647 - 1}));
    // This is -1099511627776, which needs more than 32 bits, so a reader that drops the upper half
    // is caught.
    add("bInt64", TypeInfo::Primitive(P::Int64), Value(int64_t{-1} << 40));
    add("bSByte", TypeInfo::Primitive(P::SByte), Value(int8_t{-5}));
    // Negative zero compares equal to zero; only its sign bit tells them apart, so it has to
    // survive as bits or as text.
    add("bSingle", TypeInfo::Primitive(P::Single), Value(-0.0f));
    add("bTimeSpan", TypeInfo::Primitive(P::TimeSpan), Value(TimeSpan{-123456789}));
    add("bDateTime", TypeInfo::Primitive(P::DateTime), Value(local));
    add("bUInt16", TypeInfo::Primitive(P::UInt16), Value(uint16_t{65000}));
    add("bUInt32", TypeInfo::Primitive(P::UInt32), Value(uint32_t{4000000000u}));
    // 2^64 - 1 fits neither a signed 64-bit integer nor, exactly, a double.
    add("bUInt64", TypeInfo::Primitive(P::UInt64), Value(std::numeric_limits<uint64_t>::max()));

    add("aBoolean", TypeInfo::PrimitiveArray(P::Boolean), Primitives(P::Boolean, {Value(true), Value(false)}));
    add("aByte", TypeInfo::PrimitiveArray(P::Byte), Primitives(P::Byte, {Value(uint8_t{0}), Value(uint8_t{255})}));
    // In UTF-8 these three characters take one, two and three bytes, so byte counts and character
    // counts differ.
    add("aChar", TypeInfo::PrimitiveArray(P::Char),
        Primitives(P::Char, {Value(char16_t{'a'}), Value(char16_t{0x00E9}), Value(char16_t{0x4E2D})}));
    // The member is declared by its system class name, unlike the primitive arrays around it,
    // while the elements still have the primitive type Decimal. TimeSpan and DateTime arrays are
    // declared the same way. The second value has 29 digits, far more than a double can hold.
    add("aDecimal", TypeInfo::SystemClass("System.Decimal[]"),
        Primitives(P::Decimal, {Value(Decimal{"1.5"}), Value(Decimal{"79228162514264337593543950335"})}));
    // JSON has no numbers for infinity and NaN, and NaN is not equal even to itself, so a plain
    // comparison of the values cannot confirm it.
    add("aDouble", TypeInfo::PrimitiveArray(P::Double),
        Primitives(P::Double, {Value(-std::numeric_limits<double>::infinity()), Value(std::nan("")), Value(1e300)}));
    add("aInt16", TypeInfo::PrimitiveArray(P::Int16), Primitives(P::Int16, {Value(int16_t{-32768}), Value(int16_t{32767})}));
    add("aInt32", TypeInfo::PrimitiveArray(P::Int32), Primitives(P::Int32, {Value(int32_t{7}), Value(int32_t{-7})}));
    // 5000000000 is beyond even the unsigned 32-bit range, which ends at 4294967295.
    add("aInt64", TypeInfo::PrimitiveArray(P::Int64), Primitives(P::Int64, {Value(int64_t{5000000000})}));
    add("aSByte", TypeInfo::PrimitiveArray(P::SByte), Primitives(P::SByte, {Value(int8_t{-128})}));
    // The second value is the smallest positive float, a subnormal that turns into 0 if such
    // numbers are flushed.
    add("aSingle", TypeInfo::PrimitiveArray(P::Single),
        Primitives(P::Single, {Value(0.1f), Value(std::numeric_limits<float>::denorm_min()), Value(9.5f)}));
    add("aTimeSpan", TypeInfo::SystemClass("System.TimeSpan[]"), Primitives(P::TimeSpan, {Value(TimeSpan{0}), Value(TimeSpan{600000000})}));
    add("aDateTime", TypeInfo::SystemClass("System.DateTime[]"),
        Primitives(P::DateTime, {Value(utc), Value(unspecified), Value(DateTime{})}));
    add("aUInt16", TypeInfo::PrimitiveArray(P::UInt16), Primitives(P::UInt16, {Value(uint16_t{1})}));
    add("aUInt32", TypeInfo::PrimitiveArray(P::UInt32), Primitives(P::UInt32, {Value(uint32_t{2})}));
    add("aUInt64", TypeInfo::PrimitiveArray(P::UInt64), Primitives(P::UInt64, {Value(uint64_t{3})}));

    // Boxed values of every type.
    add("boxes", TypeInfo::ObjectArray(),
        MakeArray(TypeInfo::Object(),
                  {Value(int32_t{1}), Value(int64_t{2}), Value(char16_t{'c'}), Value(Decimal{"1.5"}), Value(2.5),
                   Value(uint8_t{3}), Value("s"), Value(), Value(unspecified), boxedPoint(1, 2), Value(false),
                   Value(0.25f), Value(int16_t{4}), Value(int8_t{5}), Value(uint16_t{6}), Value(uint32_t{7}),
                   Value(uint64_t{8}), Value(TimeSpan{9})}));
    // The text "a" comes twice, with a run of two empty values in between.
    std::vector<Value> strings{Value("a"), Value(), Value(), Value("a")};
    // A run of 300 is longer than a one-byte count can express, so it needs a wider count than the
    // short runs beside it.
    strings.insert(strings.end(), 300, Value());
    strings.push_back(Value(""));
    // Two characters of three UTF-8 bytes each, followed by quotes and a backslash, which JSON
    // output has to escape.
    strings.push_back(Value("\xE6\xB5\x8B\xE8\xAF\x95 \"q\" \\"));
    strings.push_back(Value());
    add("strings", TypeInfo::StringArray(), MakeArray(TypeInfo::String(), std::move(strings)));
    // Built directly because a rectangular array needs its lengths as well: 2 and 3, so exactly 2
    // * 3 = 6 values must follow.
    add("grid", TypeInfo::SystemClass("System.Int32[,]"),
        std::make_shared<Array>(ArrayShape::Rectangular, std::vector<int32_t>{2, 3}, std::vector<int32_t>{},
                                TypeInfo::Primitive(P::Int32),
                                std::vector<Value>{Value(1), Value(2), Value(3), Value(4), Value(5), Value(6)}));
    // Only the outer length of 3 is given here. The rows are arrays of their own and may differ:
    // one element, no array at all, then two.
    add("jagged", TypeInfo::SystemClass("System.Int32[][]"),
        std::make_shared<Array>(ArrayShape::Jagged, std::vector<int32_t>{3}, std::vector<int32_t>{},
                                TypeInfo::PrimitiveArray(P::Int32),
                                std::vector<Value>{Value(Primitives(P::Int32, {Value(1)})), Value(),
                                                   Value(Primitives(P::Int32, {Value(2), Value(3)}))}));
    add("point", TypeInfo::Class("Point2", lib), pointValue(5, 6));
    add("points", TypeInfo::Class("Point2[]", lib),
        MakeArray(TypeInfo::Class("Point2", lib), {pointValue(1, 1), pointValue(0, 0), pointValue(-1, -1)}));
    // Declared as a plain object, so the struct goes in boxed, in contrast to "point" above, which
    // holds it inline.
    add("oPoint", TypeInfo::Object(), boxedPoint(9, 9));
    add("first", TypeInfo::Class("Tag", lib), Value(sharedTag));
    // The same pointer as in "first": a reader must end up with one object reached twice, not two
    // equal copies.
    add("second", TypeInfo::Class("Tag", lib), Value(sharedTag));
    // Equal in text to the label inside the shared Tag, though here it is a plain string member.
    add("label", TypeInfo::String(), Value("shared"));

    std::vector<std::string> names;
    std::vector<TypeInfo> types;
    // Splits the pairs in the order they were added, which is also the order of values.
    for (auto& [name, type] : members) {
        names.push_back(name);
        types.push_back(type);
    }
    return Value(MakeObject(MakeClassInfo("EveryKind", lib, std::move(names), std::move(types)), std::move(values)));
}

}  // namespace nrbf_test
