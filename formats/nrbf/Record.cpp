/*
 * Helpers behind the Stored<T> templates: wording for mismatch errors, the declared type of array
 * members, and member lookup. Describe and FindMember come in two overloads, one for the object
 * model and one for the decoded stream's views, so a single Read template serves both sources.
 * ArrayMemberType is used when class layouts are built for writing.
 */
#include "formats/nrbf/Record.h"

namespace nrbf {

// Primitives are named before the switch, which has no case for them, so a wrong number type reads
// as "found" plus its primitive name.
std::string Describe(const detail::GraphView& v) {
    if (auto p = v.Primitive()) return std::string(PrimitiveName(*p));
    switch (v.Kind()) {
        case ValueKind::Null: return "null";
        case ValueKind::String: return "a string";
        case ValueKind::Object: return "an object of " + v.AsObject()->ClassName();
        case ValueKind::Array: return "an array";
        default: return "?";
    }
}

std::string Describe(const Value& v) {
    if (auto p = v.Primitive()) return std::string(PrimitiveName(*p));
    switch (v.Kind()) {
        case ValueKind::Null: return "null";
        case ValueKind::String: return "a string";
        case ValueKind::Object: return "an object of " + v.AsObject()->ClassName();
        case ValueKind::Array: return "an array";
        default: return "?";
    }
}

namespace detail {

TypeInfo ArrayMemberType(const TypeInfo& element) {
    switch (element.binaryType) {
        case BinaryType::Primitive:
            // The standard writer declares arrays of these three as system classes.
            if (element.primitive == PrimitiveType::Decimal || element.primitive == PrimitiveType::TimeSpan ||
                element.primitive == PrimitiveType::DateTime) {
                return TypeInfo::SystemClass(PrimitiveFullName(element.primitive) + "[]");
            }
            return TypeInfo::PrimitiveArray(element.primitive);
        case BinaryType::String: return TypeInfo::StringArray();
        case BinaryType::Object: return TypeInfo::ObjectArray();
        // The array keeps its element's library: elements of class PinData give a member declared
        // as PinData[] in that same library.
        case BinaryType::Class: return TypeInfo::Class(element.className + "[]", element.library);
        case BinaryType::SystemClass: return TypeInfo::SystemClass(element.className + "[]");
        default: break;
    }
    // Arrays of arrays are not stored by our records.
    return TypeInfo::Object();
}

// The result points into the object's own values, so it must not outlive them.
const Value* FindMember(const Object& object, size_t index, std::string_view name) {
    const ClassInfo& info = object.Info();
    // The index is only a hint; the name must match too, so reordered members are still found by
    // the search below.
    if (index < info.memberNames.size() && index < object.Values().size() && info.memberNames[index] == name) {
        return &object.Values()[index];
    }
    return object.Member(name);
}

std::optional<GraphView> FindMember(const ObjectView& object, size_t index, std::string_view name) {
    const ClassInfo& info = object.Info();
    // An empty dictionary stores three members, so asking for KeyValuePairs at index 3 fails the
    // bounds test and ends as nullopt, which the map reader takes as empty.
    if (index < info.memberNames.size() && index < object.Size() && info.memberNames[index] == name) return object.At(index);
    const int i = info.MemberIndex(name);
    if (i >= 0 && static_cast<size_t>(i) < object.Size()) return object.At(static_cast<size_t>(i));
    return std::nullopt;
}

}  // namespace detail

}  // namespace nrbf
