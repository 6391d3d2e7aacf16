/*
 * Builds and reads the decoded object model: tagged values, objects whose member values run
 * parallel to the member names of their class, and arrays. A lookup by name goes from
 * Object::Member through ClassInfo::MemberIndex to a position, and that position picks the value.
 * The Make functions move their arguments into shared instances, so one class layout can serve
 * many objects. Counts of names, types and values are not compared here; Write reports a mismatch
 * as an error.
 */
#include "formats/nrbf/Value.h"

namespace nrbf {

// Linear scan with an exact, case-sensitive comparison; if a name occurs twice, the first position
// wins.
int ClassInfo::MemberIndex(std::string_view member) const {
    for (size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

// A null pointer leaves the variant at monostate, so Kind() says Null and code that sees Kind
// Object can dereference AsObject().
Value::Value(ObjectPtr v) {
    if (v) m_v = std::move(v);
}

Value::Value(ArrayPtr v) {
    if (v) m_v = std::move(v);
}

// A cast between the enumerations would not do, because their orders differ: SByte is 3 in
// ValueKind and 10 in PrimitiveType.
std::optional<PrimitiveType> Value::Primitive() const {
    switch (Kind()) {
        case ValueKind::Boolean: return PrimitiveType::Boolean;
        case ValueKind::Byte: return PrimitiveType::Byte;
        case ValueKind::SByte: return PrimitiveType::SByte;
        case ValueKind::Char: return PrimitiveType::Char;
        case ValueKind::Int16: return PrimitiveType::Int16;
        case ValueKind::UInt16: return PrimitiveType::UInt16;
        case ValueKind::Int32: return PrimitiveType::Int32;
        case ValueKind::UInt32: return PrimitiveType::UInt32;
        case ValueKind::Int64: return PrimitiveType::Int64;
        case ValueKind::UInt64: return PrimitiveType::UInt64;
        case ValueKind::Single: return PrimitiveType::Single;
        case ValueKind::Double: return PrimitiveType::Double;
        case ValueKind::Decimal: return PrimitiveType::Decimal;
        case ValueKind::TimeSpan: return PrimitiveType::TimeSpan;
        case ValueKind::DateTime: return PrimitiveType::DateTime;
        case ValueKind::Null:
        case ValueKind::String:
        case ValueKind::Object:
        case ValueKind::Array: return std::nullopt;
    }
    return std::nullopt;
}

const Object* Value::AsObject() const {
    const auto* p = As<ObjectPtr>();
    return p ? p->get() : nullptr;
}

Object* Value::AsObject() {
    auto* p = As<ObjectPtr>();
    return p ? p->get() : nullptr;
}

const Array* Value::AsArray() const {
    const auto* p = As<ArrayPtr>();
    return p ? p->get() : nullptr;
}

Array* Value::AsArray() {
    auto* p = As<ArrayPtr>();
    return p ? p->get() : nullptr;
}

// The index is also checked against the values, since an object can be built with fewer values
// than its class has names; such a member gives nullptr too.
const Value* Object::Member(std::string_view name) const {
    const int i = m_info->MemberIndex(name);
    const auto values = m_values.Span();
    return i >= 0 && static_cast<size_t>(i) < values.size() ? &values[static_cast<size_t>(i)] : nullptr;
}

Value* Object::Member(std::string_view name) {
    const int i = m_info->MemberIndex(name);
    const auto values = m_values.Span();
    return i >= 0 && static_cast<size_t>(i) < values.size() ? &values[static_cast<size_t>(i)] : nullptr;
}

// Shape stays Single, and lengths and lower bounds stay empty.
Array::Array(TypeInfo elementType, std::vector<Value> elements)
    : m_elementType(std::move(elementType)), m_elements(std::move(elements)) {}

Array::Array(ArrayShape shape, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds, TypeInfo elementType,
             std::vector<Value> elements)
    : m_shape(shape),
      m_lengths(std::move(lengths)),
      m_lowerBounds(std::move(lowerBounds)),
      m_elementType(std::move(elementType)),
      m_elements(std::move(elements)) {}

Array::Array(ArrayShape shape, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds, TypeInfo elementType,
             size_t count)
    : m_shape(shape),
      m_lengths(std::move(lengths)),
      m_lowerBounds(std::move(lowerBounds)),
      m_elementType(std::move(elementType)),
      m_elements(count) {}

// An empty library makes this a system class. Pass one type per name: hasMemberTypes is set even
// when memberTypes is empty.
ClassInfoPtr MakeClassInfo(std::string name, LibraryName library, std::vector<std::string> memberNames,
                           std::vector<TypeInfo> memberTypes) {
    auto info = std::make_shared<ClassInfo>();
    info->name = std::move(name);
    info->library = std::move(library);
    info->memberNames = std::move(memberNames);
    info->memberTypes = std::move(memberTypes);
    info->hasMemberTypes = true;
    return info;
}

ObjectPtr MakeObject(ClassInfoPtr info, std::vector<Value> values, bool valueType) {
    return std::make_shared<Object>(std::move(info), std::move(values), valueType);
}

ArrayPtr MakeArray(TypeInfo elementType, std::vector<Value> elements) {
    return std::make_shared<Array>(std::move(elementType), std::move(elements));
}

}  // namespace nrbf
