// The object model a stream decodes into: null, primitives of every stored type, strings, objects
// (a class plus its member values in stored order) and arrays. Objects and arrays are shared: the
// same object met twice in a stream is the same Object here, and the writer keeps it one object.
// Strings are values; the writer stores equal strings once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "formats/nrbf/Types.h"

namespace nrbf {

class Object;
class Array;
using ObjectPtr = std::shared_ptr<Object>;
using ArrayPtr = std::shared_ptr<Array>;

// The stored layout of a class: shared by every object of that class in a stream.
struct ClassInfo {
    std::string name;
    // The library's name; empty for system classes (the core library: lists, dictionaries, ...).
    LibraryName library;
    std::vector<std::string> memberNames;
    // One per member. Records stored without member types (ClassWithMembers) leave this empty and
    // clear hasMemberTypes; their values are then all stored as records (primitives boxed).
    std::vector<TypeInfo> memberTypes;
    bool hasMemberTypes = true;

    bool IsSystem() const { return library.empty(); }
    // Index of the member, or -1.
    int MemberIndex(std::string_view member) const;
};
using ClassInfoPtr = std::shared_ptr<const ClassInfo>;

// Order matches the alternatives of Value's variant.
enum class ValueKind : uint8_t {
    Null,
    Boolean,
    Byte,
    SByte,
    Char,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Decimal,
    TimeSpan,
    DateTime,
    String,
    Object,
    Array,
};

class Value {
public:
    using Storage = std::variant<std::monostate, bool, uint8_t, int8_t, char16_t, int16_t, uint16_t, int32_t, uint32_t,
                                 int64_t, uint64_t, float, double, Decimal, TimeSpan, DateTime, std::string, ObjectPtr,
                                 ArrayPtr>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_v(v) {}
    Value(uint8_t v) : m_v(v) {}
    Value(int8_t v) : m_v(v) {}
    Value(char16_t v) : m_v(v) {}
    Value(int16_t v) : m_v(v) {}
    Value(uint16_t v) : m_v(v) {}
    Value(int32_t v) : m_v(v) {}
    Value(uint32_t v) : m_v(v) {}
    Value(int64_t v) : m_v(v) {}
    Value(uint64_t v) : m_v(v) {}
    Value(float v) : m_v(v) {}
    Value(double v) : m_v(v) {}
    Value(Decimal v) : m_v(std::move(v)) {}
    Value(TimeSpan v) : m_v(v) {}
    Value(DateTime v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(std::string_view v) : m_v(std::string(v)) {}
    Value(const char* v) : m_v(std::string(v)) {}
    // A null pointer gives a null value.
    Value(ObjectPtr v);
    Value(ArrayPtr v);

    // Replaces the value by a T in place, without a temporary Value (the reader fills new objects
    // this way). T is one of the stored alternatives; a null ObjectPtr or ArrayPtr is not allowed.
    template <class T>
    void Emplace(T v) {
        m_v.template emplace<T>(std::move(v));
    }

    ValueKind Kind() const { return static_cast<ValueKind>(m_v.index()); }
    bool IsNull() const { return m_v.index() == 0; }
    // The stored primitive type for Boolean .. DateTime; nothing for null, strings, objects, arrays.
    std::optional<PrimitiveType> Primitive() const;

    // The value as T when it holds a T (T one of the types the constructors take, ObjectPtr, ArrayPtr).
    template <class T>
    const T* As() const { return std::get_if<T>(&m_v); }
    template <class T>
    T* As() { return std::get_if<T>(&m_v); }

    const std::string* AsString() const { return As<std::string>(); }
    const Object* AsObject() const;
    Object* AsObject();
    const Array* AsArray() const;
    Array* AsArray();
    const ObjectPtr* ObjectHandle() const { return As<ObjectPtr>(); }
    const ArrayPtr* ArrayHandle() const { return As<ArrayPtr>(); }

    // Same kind and the same primitive or text; objects and arrays only when they are the same one.
    friend bool operator==(const Value& a, const Value& b) { return a.m_v == b.m_v; }

private:
    Storage m_v;
};

namespace detail {

// A fixed number of values with room for a few inside the owner: most stored objects have a handful
// of members and most arrays a handful of elements, and each saved allocation shows when decoding.
template <size_t N>
class InlineValues {
public:
    explicit InlineValues(size_t count = 0) { Allocate(count); }
    explicit InlineValues(std::vector<Value>&& values) {
        Allocate(values.size());
        for (size_t i = 0; i < m_count; ++i) m_data[i] = std::move(values[i]);
    }
    InlineValues(const InlineValues& other) {
        Allocate(other.m_count);
        for (size_t i = 0; i < m_count; ++i) m_data[i] = other.m_data[i];
    }
    InlineValues& operator=(const InlineValues& other) {
        if (this != &other) {
            std::vector<Value> copy(other.m_data, other.m_data + other.m_count);
            for (auto& v : m_inline) v = Value();
            m_heap.reset();
            Allocate(copy.size());
            for (size_t i = 0; i < m_count; ++i) m_data[i] = std::move(copy[i]);
        }
        return *this;
    }

    std::span<Value> Span() { return {m_data, m_count}; }
    std::span<const Value> Span() const { return {m_data, m_count}; }

private:
    void Allocate(size_t count) {
        m_count = count;
        if (count <= N) {
            m_data = m_inline;
        } else {
            m_heap = std::make_unique<Value[]>(count);
            m_data = m_heap.get();
        }
    }

    Value* m_data = m_inline;
    size_t m_count = 0;
    Value m_inline[N];
    std::unique_ptr<Value[]> m_heap;
};

}  // namespace detail

class Object {
public:
    Object(ClassInfoPtr info, std::vector<Value> values, bool valueType = false)
        : m_info(std::move(info)), m_values(std::move(values)), m_valueType(valueType) {}
    // A new object of the class with every member null, to be filled in.
    Object(ClassInfoPtr info, size_t memberCount, bool valueType = false)
        : m_info(std::move(info)), m_values(memberCount), m_valueType(valueType) {}

    const ClassInfo& Info() const { return *m_info; }
    const ClassInfoPtr& InfoPtr() const { return m_info; }
    const std::string& ClassName() const { return m_info->name; }

    // In member order; one per member name of the class.
    std::span<const Value> Values() const { return m_values.Span(); }
    std::span<Value> Values() { return m_values.Span(); }
    // The value of a member by name; nullptr when the class has no such member.
    const Value* Member(std::string_view name) const;
    Value* Member(std::string_view name);

    // Value types (struct instances such as a dictionary's key-value pairs) are stored inline where
    // they are used, not as records of their own.
    bool IsValueType() const { return m_valueType; }
    void SetValueType(bool valueType) { m_valueType = valueType; }

private:
    ClassInfoPtr m_info;
    detail::InlineValues<4> m_values;
    bool m_valueType = false;
};

class Array {
public:
    // A single-dimension, zero-based array.
    Array(TypeInfo elementType, std::vector<Value> elements);
    // Any shape. Rectangular shapes keep their lengths per dimension (elements in row-major order);
    // the other shapes have one dimension, whose length is Elements().size(). The offset shapes keep
    // one lower bound per dimension.
    Array(ArrayShape shape, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds, TypeInfo elementType,
          std::vector<Value> elements);
    // The same with `count` null elements, to be filled in.
    Array(ArrayShape shape, std::vector<int32_t> lengths, std::vector<int32_t> lowerBounds, TypeInfo elementType,
          size_t count);

    ArrayShape Shape() const { return m_shape; }
    // Per dimension for the rectangular shapes; empty for the others.
    const std::vector<int32_t>& Lengths() const { return m_lengths; }
    const std::vector<int32_t>& LowerBounds() const { return m_lowerBounds; }
    const TypeInfo& ElementType() const { return m_elementType; }
    std::span<const Value> Elements() const { return m_elements.Span(); }
    std::span<Value> Elements() { return m_elements.Span(); }

private:
    ArrayShape m_shape = ArrayShape::Single;
    std::vector<int32_t> m_lengths;
    std::vector<int32_t> m_lowerBounds;
    TypeInfo m_elementType;
    detail::InlineValues<4> m_elements;
};

ClassInfoPtr MakeClassInfo(std::string name, LibraryName library, std::vector<std::string> memberNames,
                           std::vector<TypeInfo> memberTypes);
ObjectPtr MakeObject(ClassInfoPtr info, std::vector<Value> values, bool valueType = false);
ArrayPtr MakeArray(TypeInfo elementType, std::vector<Value> elements);

}  // namespace nrbf
