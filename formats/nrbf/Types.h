// The enumerations and small value types of the .NET binary object format, as they are stored.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// 4 is unused in the format; 17 (Null) and 18 (String) never describe a stored value.
enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The declared type of a member or of array elements.
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class ArrayShape : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// True for the PrimitiveType values that can hold a stored value (not Null, String or the gap at 4).
bool IsValuePrimitive(PrimitiveType type);
// "Int32", "Single", ...; "?" for values outside the enumeration.
std::string_view PrimitiveName(PrimitiveType type);
std::string_view BinaryTypeName(BinaryType type);
std::string_view RecordTypeName(RecordType type);

// A library's name, shared by every type of that library: a stream names one library for many
// classes, and copying the name per class showed up in decode times.
class LibraryName {
public:
    LibraryName() = default;
    LibraryName(std::string name) {
        if (!name.empty()) m_name = std::make_shared<const std::string>(std::move(name));
    }
    LibraryName(std::string_view name) : LibraryName(std::string(name)) {}
    LibraryName(const char* name) : LibraryName(std::string(name)) {}

    std::string_view View() const { return m_name ? std::string_view(*m_name) : std::string_view(); }
    std::string Str() const { return std::string(View()); }
    bool empty() const { return !m_name; }

    friend bool operator==(const LibraryName& a, const LibraryName& b) { return a.View() == b.View(); }
    friend std::ostream& operator<<(std::ostream& os, const LibraryName& name) { return os << name.View(); }

private:
    std::shared_ptr<const std::string> m_name;
};

// A declared type: the BinaryType plus its additional info. `primitive` is used by Primitive and
// PrimitiveArray; `className` by SystemClass and Class; `library` (the library's name) by Class.
struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;
    std::string className;
    LibraryName library;

    static TypeInfo Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static TypeInfo PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }
    static TypeInfo String() { return {BinaryType::String, PrimitiveType::Null, {}, {}}; }
    static TypeInfo Object() { return {BinaryType::Object, PrimitiveType::Null, {}, {}}; }
    static TypeInfo StringArray() { return {BinaryType::StringArray, PrimitiveType::Null, {}, {}}; }
    static TypeInfo ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}}; }
    static TypeInfo SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}}; }
    static TypeInfo Class(std::string name, LibraryName library) {
        return {BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
    }

    bool operator==(const TypeInfo&) const = default;
};

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A DateTime exactly as stored: bits 0-61 are ticks of 100 ns since 0001-01-01 00:00, bits 62-63
// the kind. Local values keep the local wall-clock ticks; nothing is converted.
struct DateTime {
    uint64_t raw = 0;

    static constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    static DateTime FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) {
        return {(static_cast<uint64_t>(ticks) & kTicksMask) | (static_cast<uint64_t>(kind) << 62)};
    }
    // A valid calendar date and time of the years 1 to 9999 (not checked).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              DateTimeKind kind = DateTimeKind::Unspecified);
    int64_t Ticks() const { return static_cast<int64_t>(raw & kTicksMask); }
    // The stored kind bits; 3 (reserved, read as Local by .NET) is returned as is.
    uint8_t KindBits() const { return static_cast<uint8_t>(raw >> 62); }
    DateTimeKind Kind() const { return KindBits() == 0 ? DateTimeKind::Unspecified : KindBits() == 1 ? DateTimeKind::Utc : DateTimeKind::Local; }
    // "yyyy-MM-ddTHH:mm:ss.fffffff" of the ticks, no time zone conversion.
    std::string Text() const;

    bool operator==(const DateTime&) const = default;
};

std::string_view DateTimeKindName(DateTimeKind kind);

struct TimeSpan {
    int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// Decimal values are stored as their invariant-culture text; we keep the text.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

}  // namespace nrbf
