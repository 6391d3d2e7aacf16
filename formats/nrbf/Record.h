// Our record classes to and from the object model. A record class states its stored layout once, in
// a static Members() function: the stored class name and one Field per member (stored member name and
// member pointer; the member's C++ type says how it is stored):
//
//     struct PinData {
//         float fX = 0, fY = 0, fZ = 0;
//         int32_t iType = 0;
//         static constexpr auto Members() {
//             return nrbf::ClassLayout("PinData", nrbf::Field("fX", &PinData::fX), nrbf::Field("fY", &PinData::fY),
//                                      nrbf::Field("fZ", &PinData::fZ), nrbf::Field("iType", &PinData::iType));
//         }
//     };
//
// C++ type                       stored as
// int32_t, int64_t, float, ...   the primitive (Int32, Int64, Single, Double, Boolean, Byte, Char, ...)
// enum (4 bytes)                 Int32
// nrbf::DateTime                 DateTime, kind bits as they are
// std::string                    String (null reads as "")
// record class R                 a class record of R (null reads as a default R)
// std::optional<X>               X or null
// std::shared_ptr<R>             R or null; one object stays one object both ways
// std::vector<E>                 E[] (null reads as empty)
// nrbf::List<E>                  List<E> with `_items`, `_size`, `_version`
// std::map<K, V>                 Dictionary<K, V> with `Version`, `Comparer`, `HashSize`, `KeyValuePairs`
// std::variant<...>              an object member: the first alternative that fits the stored value
//                                (std::monostate for null, a primitive for a boxed value, a record by class name)
// nrbf::Value                    an object member, kept as decoded
//
// Record classes go to the game's library (kRecordLibrary); reading matches classes by name only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "formats/nrbf/Graph.h"
#include "formats/nrbf/NodePool.h"
#include "formats/nrbf/Reader.h"
#include "formats/nrbf/Result.h"
#include "formats/nrbf/TypeNames.h"
#include "formats/nrbf/Value.h"
#include "formats/nrbf/Writer.h"

namespace nrbf {

inline constexpr std::string_view kRecordLibrary = "GameRecords, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A list as the core library stores it; in C++ simply a vector.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;
};

template <class C, class M>
struct Field {
    constexpr Field(std::string_view storedName, M C::*memberPointer) : name(storedName), member(memberPointer) {}
    std::string_view name;
    M C::*member;
};

template <class C, class... M>
struct ClassLayout {
    constexpr ClassLayout(std::string_view storedClassName, Field<C, M>... members)
        : className(storedClassName), fields(members...) {}
    std::string_view className;
    std::tuple<Field<C, M>...> fields;
};

template <class T>
concept Record = requires { T::Members().className; };

// What the reader passes to a record's constructor when the record has one taking it. The reader
// assigns every member from the stream right after, so such a constructor can skip defaults that
// cost something (reading the clock, say); callers keep the default constructor and its defaults.
struct ForReading {
    explicit constexpr ForReading() = default;
};
inline constexpr ForReading kForReading{};

namespace detail {

// A T about to be read into.
template <class T>
T NewForReading() {
    if constexpr (std::is_constructible_v<T, ForReading>) {
        return T(kForReading);
    } else {
        return T{};
    }
}

template <class T>
std::shared_ptr<T> NewSharedForReading() {
    // From the decoder's pool: a level's pins and rings come by the dozen, in a few sizes.
    if constexpr (std::is_constructible_v<T, ForReading>) {
        return std::allocate_shared<T>(PoolAllocator<T>(), kForReading);
    } else {
        return std::allocate_shared<T>(PoolAllocator<T>());
    }
}

// One distinct address per C++ type, so the contexts below tell types apart without RTTI.
template <class T>
const void* TypeTag() {
    static char tag;  // not const: constants may be merged, and then two types would share a tag
    return &tag;
}

}  // namespace detail

// The error comes with the path of the member that failed, built on the way out: "$.cables[1].mPins: ...".
class ReadContext {
public:
    bool Fail(std::string message) {
        m_error = ": " + std::move(message);
        return false;
    }
    bool Prefix(std::string_view step) {
        m_error.insert(0, step);
        return false;
    }
    const std::string& Error() const { return m_error; }

    // Objects already read into a shared_ptr, so a shared object stays shared. Each remembers the C++
    // type it was read as: a second reference may only take it as that same type, since a member of
    // another type would reinterpret the object (a PinData read through an ElementData pointer).
    struct SharedEntry {
        const void* type = nullptr;  // detail::TypeTag<T>() of the record it was read into
        std::shared_ptr<void> object;
    };
    std::unordered_map<const void*, SharedEntry> shared;

private:
    std::string m_error;
};

class WriteContext {
public:
    // Objects already written from a shared_ptr, by address and C++ type: a record and its first
    // member share an address, and an aliasing pointer to the member must not write the record.
    struct Key {
        const void* object = nullptr;
        const void* type = nullptr;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.object) ^ (std::hash<const void*>()(k.type) * 31);
        }
    };
    std::unordered_map<Key, Value, KeyHash> shared;
};

// "Int32", "a string", "an object of PinData", ...
std::string Describe(const Value& v);
std::string Describe(const detail::GraphView& v);

// Each storable type specializes Stored<T> with:
//   kPrimitive                 stored inline as a primitive
//   Type()                     the declared type of a member of this type
//   FullName(), Library()      the .NET type name and its library (for generic arguments and array names)
//   Accepts(value)             whether a stored value can be read as T (picks variant alternatives)
//   Read(value, out, context)  false with context.Fail(...) on a mismatch
// Accepts and Read take a Value of the object model or a detail::GraphView of a decoded stream (what
// ReadRecord reads from); the helpers below give both one interface.
//   Write(x, context)          the value to store
template <class T>
struct Stored;

namespace detail {

template <class T>
struct PrimitiveOf;
template <> struct PrimitiveOf<bool> { static constexpr PrimitiveType kType = PrimitiveType::Boolean; };
template <> struct PrimitiveOf<uint8_t> { static constexpr PrimitiveType kType = PrimitiveType::Byte; };
template <> struct PrimitiveOf<int8_t> { static constexpr PrimitiveType kType = PrimitiveType::SByte; };
template <> struct PrimitiveOf<char16_t> { static constexpr PrimitiveType kType = PrimitiveType::Char; };
template <> struct PrimitiveOf<int16_t> { static constexpr PrimitiveType kType = PrimitiveType::Int16; };
template <> struct PrimitiveOf<uint16_t> { static constexpr PrimitiveType kType = PrimitiveType::UInt16; };
template <> struct PrimitiveOf<int32_t> { static constexpr PrimitiveType kType = PrimitiveType::Int32; };
template <> struct PrimitiveOf<uint32_t> { static constexpr PrimitiveType kType = PrimitiveType::UInt32; };
template <> struct PrimitiveOf<int64_t> { static constexpr PrimitiveType kType = PrimitiveType::Int64; };
template <> struct PrimitiveOf<uint64_t> { static constexpr PrimitiveType kType = PrimitiveType::UInt64; };
template <> struct PrimitiveOf<float> { static constexpr PrimitiveType kType = PrimitiveType::Single; };
template <> struct PrimitiveOf<double> { static constexpr PrimitiveType kType = PrimitiveType::Double; };
template <> struct PrimitiveOf<Decimal> { static constexpr PrimitiveType kType = PrimitiveType::Decimal; };
template <> struct PrimitiveOf<TimeSpan> { static constexpr PrimitiveType kType = PrimitiveType::TimeSpan; };
template <> struct PrimitiveOf<DateTime> { static constexpr PrimitiveType kType = PrimitiveType::DateTime; };

template <class T>
concept StoredPrimitive = requires { PrimitiveOf<T>::kType; };

template <class T>
std::string QualifiedNameOf() {
    return QualifiedName(Stored<T>::FullName(), Stored<T>::Library());
}

// The declared type of a member holding an array of elements declared as `element`.
TypeInfo ArrayMemberType(const TypeInfo& element);

// The member of a stored object by name, trying the expected position first.
const Value* FindMember(const Object& object, size_t index, std::string_view name);
std::optional<GraphView> FindMember(const ObjectView& object, size_t index, std::string_view name);

inline size_t MemberCount(const Object& object) { return std::min(object.Values().size(), object.Info().memberNames.size()); }
inline size_t MemberCount(const ObjectView& object) { return std::min(object.Size(), object.Info().memberNames.size()); }
inline const Value& MemberAt(const Object& object, size_t i) { return object.Values()[i]; }
inline GraphView MemberAt(const ObjectView& object, size_t i) { return object.At(i); }

template <class T>
bool GetPrimitive(const Value& v, T& out) {
    if (const T* p = v.As<T>()) {
        out = *p;
        return true;
    }
    return false;
}
template <class T>
bool GetPrimitive(const GraphView& v, T& out) {
    return v.Get(out);
}

inline bool GetText(const Value& v, std::string& out) {
    if (const std::string* s = v.AsString()) {
        out = *s;
        return true;
    }
    return false;
}
inline bool GetText(const GraphView& v, std::string& out) {
    if (const auto s = v.Text()) {
        out.assign(s->data(), s->size());
        return true;
    }
    return false;
}

// The identity of an object or array (nullptr otherwise), and whether another reference to it may
// follow. The object model does not know; a decoded stream counts its references.
inline const void* Identity(const Value& v) {
    return v.AsObject() ? static_cast<const void*>(v.AsObject()) : static_cast<const void*>(v.AsArray());
}
inline bool MayRecur(const Value&) { return true; }
inline const void* Identity(const GraphView& v) { return v.Identity(); }
inline bool MayRecur(const GraphView& v) { return v.Shared(); }

inline Value ToModel(const Value& v) { return v; }
inline Value ToModel(const GraphView& v) { return v.ToValue(); }

template <class T>
Value UnusedSlot(WriteContext& context) {
    if constexpr (Stored<T>::kPrimitive) {
        return Stored<T>::Write(T{}, context);
    } else {
        return Value();
    }
}

template <class V>
bool IsObjectOf(const V& v, std::string_view genericType) {
    const auto object = v.AsObject();
    return object && GenericTypeOf(object->ClassName()) == genericType;
}

}  // namespace detail

template <class T>
    requires detail::StoredPrimitive<T>
struct Stored<T> {
    static constexpr bool kPrimitive = true;
    static constexpr PrimitiveType kType = detail::PrimitiveOf<T>::kType;
    static TypeInfo Type() { return TypeInfo::Primitive(kType); }
    static std::string FullName() { return PrimitiveFullName(kType); }
    static std::string_view Library() { return kCoreLibrary; }
    template <class V>
    static bool Accepts(const V& v) {
        return v.Primitive() == kType;
    }
    template <class V>
    static bool Read(const V& v, T& out, ReadContext& context) {
        if (detail::GetPrimitive(v, out)) return true;
        return context.Fail("expected " + std::string(PrimitiveName(kType)) + ", found " + Describe(v));
    }
    static Value Write(const T& x, WriteContext&) { return Value(x); }
};

template <class T>
    requires std::is_enum_v<T>
struct Stored<T> {
    static_assert(sizeof(T) == 4, "enums are stored as Int32");
    static constexpr bool kPrimitive = true;
    static TypeInfo Type() { return TypeInfo::Primitive(PrimitiveType::Int32); }
    static std::string FullName() { return PrimitiveFullName(PrimitiveType::Int32); }
    static std::string_view Library() { return kCoreLibrary; }
    template <class V>
    static bool Accepts(const V& v) {
        return v.Primitive() == PrimitiveType::Int32;
    }
    template <class V>
    static bool Read(const V& v, T& out, ReadContext& context) {
        int32_t stored = 0;
        if (detail::GetPrimitive(v, stored)) {
            out = static_cast<T>(stored);
            return true;
        }
        return context.Fail("expected Int32, found " + Describe(v));
    }
    static Value Write(const T& x, WriteContext&) { return Value(static_cast<int32_t>(x)); }
};

template <>
struct Stored<std::string> {
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return TypeInfo::String(); }
    static std::string FullName() { return "System.String"; }
    static std::string_view Library() { return kCoreLibrary; }
    template <class V>
    static bool Accepts(const V& v) {
        return v.Kind() == ValueKind::String;
    }
    template <class V>
    static bool Read(const V& v, std::string& out, ReadContext& context) {
        if (detail::GetText(v, out)) return true;
        if (v.IsNull()) {
            out.clear();
            return true;
        }
        return context.Fail("expected a string, found " + Describe(v));
    }
    static Value Write(const std::string& x, WriteContext&) { return Value(x); }
};

template <>
struct Stored<Value> {
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return TypeInfo::Object(); }
    static std::string FullName() { return "System.Object"; }
    static std::string_view Library() { return kCoreLibrary; }
    template <class V>
    static bool Accepts(const V&) {
        return true;
    }
    template <class V>
    static bool Read(const V& v, Value& out, ReadContext&) {
        out = detail::ToModel(v);
        return true;
    }
    static Value Write(const Value& x, WriteContext&) { return x; }
};

template <Record T>
struct Stored<T> {
    static constexpr bool kPrimitive = false;
    static std::string FullName() { return std::string(T::Members().className); }
    static std::string_view Library() { return kRecordLibrary; }
    static TypeInfo Type() { return TypeInfo::Class(FullName(), std::string(kRecordLibrary)); }

    static const ClassInfoPtr& Info() {
        static const ClassInfoPtr info = [] {
            std::vector<std::string> names;
            std::vector<TypeInfo> types;
            std::apply(
                [&](const auto&... field) {
                    (names.emplace_back(field.name), ...);
                    (types.push_back(Stored<MemberType<decltype(field)>>::Type()), ...);
                },
                T::Members().fields);
            return MakeClassInfo(FullName(), std::string(kRecordLibrary), std::move(names), std::move(types));
        }();
        return info;
    }

    template <class V>
    static bool Accepts(const V& v) {
        const auto object = v.AsObject();
        return object && object->ClassName() == T::Members().className;
    }

    template <class V>
    static bool Read(const V& v, T& out, ReadContext& context) {
        if (v.IsNull()) {
            out = T{};
            return true;
        }
        const auto object = v.AsObject();
        const auto layout = T::Members();
        if (!object || object->ClassName() != layout.className) {
            return context.Fail("expected " + std::string(layout.className) + ", found " + Describe(v));
        }
        size_t index = 0;
        if (InOrder(*object)) {
            return std::apply(
                [&](const auto&... field) {
                    return (ReadPositional(*object, index++, field, out, context) && ...);
                },
                layout.fields);
        }
        return std::apply(
            [&](const auto&... field) {
                return (ReadField(*object, index++, field, out, context) && ...);
            },
            layout.fields);
    }

    static Value Write(const T& x, WriteContext& context) {
        std::vector<Value> values;
        values.reserve(std::tuple_size_v<decltype(T::Members().fields)>);
        std::apply([&](const auto&... field) { (values.push_back(Stored<MemberType<decltype(field)>>::Write(x.*(field.member), context)), ...); },
                   T::Members().fields);
        return Value(MakeObject(Info(), std::move(values)));
    }

private:
    template <class F>
    struct MemberOf;
    template <class C, class M>
    struct MemberOf<Field<C, M>> {
        using Type = M;
    };
    template <class F>
    using MemberType = typename MemberOf<std::remove_cvref_t<F>>::Type;

    // Whether the stored class has our members first, in our order: then each field is the member
    // at its position, and no names need comparing. The answer is kept for the last class seen
    // (a stream names the same few classes each time); the pointer held keeps that class alive, so
    // its address cannot come back as another class.
    template <class O>
    static bool InOrder(const O& object) {
        thread_local ClassInfoPtr known;
        const ClassInfo& info = object.Info();
        constexpr size_t kFields = std::tuple_size_v<decltype(T::Members().fields)>;
        if (detail::MemberCount(object) < kFields) return false;
        if (known.get() == &info) return true;
        size_t i = 0;
        const bool same = std::apply(
            [&](const auto&... field) { return ((info.memberNames[i++] == field.name) && ...); }, T::Members().fields);
        if (same) known = object.InfoPtr();
        return same;
    }

    template <class O, class F>
    static bool ReadPositional(const O& object, size_t index, const F& field, T& out, ReadContext& context) {
        if (Stored<MemberType<F>>::Read(detail::MemberAt(object, index), out.*(field.member), context)) return true;
        return context.Prefix("." + std::string(field.name));
    }

    template <class O, class F>
    static bool ReadField(const O& object, size_t index, const F& field, T& out, ReadContext& context) {
        const auto v = detail::FindMember(object, index, field.name);
        if (!v) return context.Fail("member " + std::string(field.name) + " is missing");
        if (Stored<MemberType<F>>::Read(*v, out.*(field.member), context)) return true;
        return context.Prefix("." + std::string(field.name));
    }
};

template <class T>
struct Stored<std::optional<T>> {
    static_assert(!Stored<T>::kPrimitive, "a primitive member is never null");
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return Stored<T>::Type(); }
    static std::string FullName() { return Stored<T>::FullName(); }
    static std::string_view Library() { return Stored<T>::Library(); }
    template <class V>
    static bool Accepts(const V& v) {
        return v.IsNull() || Stored<T>::Accepts(v);
    }
    template <class V>
    static bool Read(const V& v, std::optional<T>& out, ReadContext& context) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        // In place: on a failure the whole read is thrown away.
        if (!out) {
            if constexpr (std::is_constructible_v<T, ForReading>) {
                out.emplace(kForReading);
            } else {
                out.emplace();
            }
        }
        return Stored<T>::Read(v, *out, context);
    }
    static Value Write(const std::optional<T>& x, WriteContext& context) {
        return x ? Stored<T>::Write(*x, context) : Value();
    }
};

template <class T>
struct Stored<std::shared_ptr<T>> {
    static_assert(!Stored<T>::kPrimitive, "a primitive member is never null");
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return Stored<T>::Type(); }
    static std::string FullName() { return Stored<T>::FullName(); }
    static std::string_view Library() { return Stored<T>::Library(); }
    template <class V>
    static bool Accepts(const V& v) {
        return v.IsNull() || Stored<T>::Accepts(v);
    }
    template <class V>
    static bool Read(const V& v, std::shared_ptr<T>& out, ReadContext& context) {
        if (v.IsNull()) {
            out.reset();
            return true;
        }
        // Only an object that is met again needs to be remembered.
        const void* key = detail::MayRecur(v) ? detail::Identity(v) : nullptr;
        if (key) {
            if (auto it = context.shared.find(key); it != context.shared.end()) {
                if (it->second.type == detail::TypeTag<T>()) {
                    out = std::static_pointer_cast<T>(it->second.object);
                    return true;
                }
                // Read as something else before. Another stored class gets the message any misfit
                // gets; the same class under two C++ types cannot be one shared object either.
                if (!Stored<T>::Accepts(v)) return context.Fail("expected " + FullName() + ", found " + Describe(v));
                return context.Fail(Describe(v) + " is shared with a member of another record type");
            }
        }
        auto value = detail::NewSharedForReading<T>();
        if (!Stored<T>::Read(v, *value, context)) return false;
        if (key) context.shared.emplace(key, ReadContext::SharedEntry{detail::TypeTag<T>(), value});
        out = std::move(value);
        return true;
    }
    static Value Write(const std::shared_ptr<T>& x, WriteContext& context) {
        if (!x) return Value();
        const WriteContext::Key key{x.get(), detail::TypeTag<T>()};
        if (auto it = context.shared.find(key); it != context.shared.end()) return it->second;
        Value v = Stored<T>::Write(*x, context);
        context.shared.emplace(key, v);
        return v;
    }
};

template <class E>
struct Stored<std::vector<E>> {
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return detail::ArrayMemberType(Stored<E>::Type()); }
    static std::string FullName() { return Stored<E>::FullName() + "[]"; }
    static std::string_view Library() { return Stored<E>::Library(); }
    template <class V>
    static bool Accepts(const V& v) {
        return v.IsNull() || v.AsArray();
    }

    // Shared by the list: reads `count` leading elements.
    template <class A>
    static bool ReadElements(const A& array, size_t count, std::vector<E>& out, ReadContext& context) {
        const auto elements = array.Elements();
        if constexpr (detail::StoredPrimitive<E> && !std::is_same_v<E, bool>) {
            // Arrays of numbers (a ring's pins, a target's colours) straight into place.
            out.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (detail::GetPrimitive(elements[i], out[i])) continue;
                if (!Stored<E>::Read(elements[i], out[i], context)) return context.Prefix("[" + std::to_string(i) + "]");
            }
            return true;
        } else {
            out.clear();
            out.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                E element = detail::NewForReading<E>();
                if (!Stored<E>::Read(elements[i], element, context)) return context.Prefix("[" + std::to_string(i) + "]");
                out.push_back(std::move(element));
            }
            return true;
        }
    }

    template <class V>
    static bool Read(const V& v, std::vector<E>& out, ReadContext& context) {
        if (v.IsNull()) {
            out.clear();
            return true;
        }
        const auto array = v.AsArray();
        if (!array) return context.Fail("expected an array, found " + Describe(v));
        return ReadElements(*array, array->Elements().size(), out, context);
    }

    static Value WriteElements(const std::vector<E>& x, size_t capacity, WriteContext& context) {
        std::vector<Value> elements;
        elements.reserve(capacity);
        for (const auto& e : x) elements.push_back(Stored<E>::Write(e, context));
        while (elements.size() < capacity) elements.push_back(detail::UnusedSlot<E>(context));
        return Value(MakeArray(Stored<E>::Type(), std::move(elements)));
    }

    static Value Write(const std::vector<E>& x, WriteContext& context) { return WriteElements(x, x.size(), context); }
};

template <class E>
struct Stored<List<E>> {
    static constexpr bool kPrimitive = false;
    static std::string FullName() { return GenericName(kListType, detail::QualifiedNameOf<E>()); }
    static std::string_view Library() { return kCoreLibrary; }
    static TypeInfo Type() { return TypeInfo::SystemClass(FullName()); }
    template <class V>
    static bool Accepts(const V& v) {
        return v.IsNull() || detail::IsObjectOf(v, kListType);
    }

    static const ClassInfoPtr& Info() {
        static const ClassInfoPtr info =
            MakeClassInfo(FullName(), "", {"_items", "_size", "_version"},
                          {Stored<std::vector<E>>::Type(), TypeInfo::Primitive(PrimitiveType::Int32),
                           TypeInfo::Primitive(PrimitiveType::Int32)});
        return info;
    }

    template <class V>
    static bool Read(const V& v, List<E>& out, ReadContext& context) {
        if (v.IsNull()) {
            out.clear();
            return true;
        }
        if (!detail::IsObjectOf(v, kListType)) return context.Fail("expected a List, found " + Describe(v));
        const auto object = v.AsObject();
        const auto items = detail::FindMember(*object, 0, "_items");
        const auto size = detail::FindMember(*object, 1, "_size");
        if (!items || !size) return context.Fail("a List without _items or _size");
        int32_t count = 0;
        if (!detail::GetPrimitive(*size, count) || count < 0) return context.Fail("a List whose _size is " + Describe(*size));
        const auto array = items->AsArray();
        if (!array && count == 0 && items->IsNull()) {
            out.clear();
            return true;
        }
        if (!array) return context.Fail("a List whose _items is " + Describe(*items));
        if (static_cast<size_t>(count) > array->Elements().size()) {
            return context.Fail("a List whose _size " + std::to_string(count) + " exceeds its " +
                                std::to_string(array->Elements().size()) + " slots");
        }
        if (!Stored<std::vector<E>>::ReadElements(*array, static_cast<size_t>(count), out, context)) {
            return context.Prefix("._items");
        }
        return true;
    }

    static Value Write(const List<E>& x, WriteContext& context) {
        const auto count = static_cast<int32_t>(x.size());
        std::vector<Value> values;
        values.reserve(3);
        values.push_back(Stored<std::vector<E>>::WriteElements(x, ListCapacity(x.size()), context));
        values.push_back(Value(count));
        values.push_back(Value(count));  // _version: one change per Add
        return Value(MakeObject(Info(), std::move(values)));
    }
};

template <class K, class V>
struct Stored<std::map<K, V>> {
    static_assert(Stored<K>::kPrimitive || std::is_same_v<K, std::string>, "dictionary keys are primitives or strings");
    static constexpr bool kPrimitive = false;
    static std::string FullName() {
        return GenericName(kDictionaryType, detail::QualifiedNameOf<K>(), detail::QualifiedNameOf<V>());
    }
    static std::string_view Library() { return kCoreLibrary; }
    static TypeInfo Type() { return TypeInfo::SystemClass(FullName()); }
    template <class S>
    static bool Accepts(const S& v) {
        return v.IsNull() || detail::IsObjectOf(v, kDictionaryType);
    }

    static std::string PairName() {
        return GenericName(kKeyValuePairType, detail::QualifiedNameOf<K>(), detail::QualifiedNameOf<V>());
    }
    static std::string ComparerName() { return GenericName(kEqualityComparerType, detail::QualifiedNameOf<K>()); }

    // An empty dictionary stores no KeyValuePairs member at all.
    static const ClassInfoPtr& Info(bool empty) {
        static const ClassInfoPtr full = MakeClassInfo(
            FullName(), "", {"Version", "Comparer", "HashSize", "KeyValuePairs"},
            {TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::SystemClass(ComparerName()),
             TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::SystemClass(PairName() + "[]")});
        static const ClassInfoPtr none =
            MakeClassInfo(FullName(), "", {"Version", "Comparer", "HashSize"},
                          {TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::SystemClass(ComparerName()),
                           TypeInfo::Primitive(PrimitiveType::Int32)});
        return empty ? none : full;
    }
    static const ClassInfoPtr& ComparerInfo() {
        static const ClassInfoPtr info = MakeClassInfo(ComparerName(), "", {}, {});
        return info;
    }
    static const ClassInfoPtr& PairInfo() {
        static const ClassInfoPtr info = MakeClassInfo(PairName(), "", {"key", "value"}, {Stored<K>::Type(), Stored<V>::Type()});
        return info;
    }

    template <class S>
    static bool Read(const S& v, std::map<K, V>& out, ReadContext& context) {
        out.clear();
        if (v.IsNull()) return true;
        if (!detail::IsObjectOf(v, kDictionaryType)) return context.Fail("expected a Dictionary, found " + Describe(v));
        const auto pairs = detail::FindMember(*v.AsObject(), 3, "KeyValuePairs");
        if (!pairs || pairs->IsNull()) return true;
        const auto array = pairs->AsArray();
        if (!array) return context.Fail("a Dictionary whose KeyValuePairs is " + Describe(*pairs));
        size_t i = 0;
        for (const auto& element : array->Elements()) {
            const std::string step = ".KeyValuePairs[" + std::to_string(i++) + "]";
            const auto pair = element.AsObject();
            if (!pair) {
                context.Fail("expected a key-value pair, found " + Describe(element));
                return context.Prefix(step);
            }
            const auto key = detail::FindMember(*pair, 0, "key");
            const auto value = detail::FindMember(*pair, 1, "value");
            if (!key || !value) {
                context.Fail("a key-value pair without key or value");
                return context.Prefix(step);
            }
            K k{};
            if (!Stored<K>::Read(*key, k, context)) return context.Prefix(step + ".key");
            V x = detail::NewForReading<V>();
            if (!Stored<V>::Read(*value, x, context)) return context.Prefix(step + ".value");
            if (!out.emplace(std::move(k), std::move(x)).second) {
                context.Fail("a key appears twice");
                return context.Prefix(step);
            }
        }
        return true;
    }

    static Value Write(const std::map<K, V>& x, WriteContext& context) {
        std::vector<Value> values;
        values.reserve(4);
        values.push_back(Value(static_cast<int32_t>(x.size())));  // Version: one change per insertion
        values.push_back(Value(MakeObject(ComparerInfo(), {})));
        values.push_back(Value(DictionaryHashSize(x.size())));
        if (!x.empty()) {
            std::vector<Value> pairs;
            pairs.reserve(x.size());
            for (const auto& [k, v] : x) {
                std::vector<Value> members;
                members.reserve(2);
                members.push_back(Stored<K>::Write(k, context));
                members.push_back(Stored<V>::Write(v, context));
                pairs.push_back(Value(MakeObject(PairInfo(), std::move(members), true)));
            }
            values.push_back(Value(MakeArray(TypeInfo::SystemClass(PairName()), std::move(pairs))));
        }
        return Value(MakeObject(Info(x.empty()), std::move(values)));
    }
};

template <class... A>
struct Stored<std::variant<A...>> {
    static constexpr bool kPrimitive = false;
    static TypeInfo Type() { return TypeInfo::Object(); }
    static std::string FullName() { return "System.Object"; }
    static std::string_view Library() { return kCoreLibrary; }
    template <class V>
    static bool Accepts(const V& v) {
        return (AltAccepts<A>(v) || ...);
    }

    template <class V>
    static bool Read(const V& v, std::variant<A...>& out, ReadContext& context) {
        bool done = false;
        bool ok = true;
        (TryRead<A>(v, out, context, done, ok), ...);
        if (!done) return context.Fail("no alternative takes " + Describe(v));
        return ok;
    }

    static Value Write(const std::variant<A...>& x, WriteContext& context) {
        return std::visit(
            [&](const auto& alt) -> Value {
                using Alt = std::remove_cvref_t<decltype(alt)>;
                if constexpr (std::is_same_v<Alt, std::monostate>) {
                    return Value();
                } else {
                    return Stored<Alt>::Write(alt, context);
                }
            },
            x);
    }

private:
    template <class Alt, class V>
    static bool AltAccepts(const V& v) {
        if constexpr (std::is_same_v<Alt, std::monostate>) {
            return v.IsNull();
        } else {
            return !v.IsNull() && Stored<Alt>::Accepts(v);
        }
    }
    template <class Alt, class V>
    static void TryRead(const V& v, std::variant<A...>& out, ReadContext& context, bool& done, bool& ok) {
        if (done || !AltAccepts<Alt>(v)) return;
        done = true;
        if constexpr (std::is_same_v<Alt, std::monostate>) {
            out.template emplace<std::monostate>();
        } else {
            Alt value = detail::NewForReading<Alt>();
            ok = Stored<Alt>::Read(v, value, context);
            if (ok) out = std::move(value);
        }
    }
};

// A record (or any storable type) from a decoded value; a root of another class gives an error.
template <class T>
Result<T> FromValue(const Value& v) {
    ReadContext context;
    T out = detail::NewForReading<T>();
    if (!Stored<T>::Read(v, out, context)) return MakeError("$" + context.Error());
    return out;
}

template <class T>
Value ToValue(const T& x) {
    WriteContext context;
    return Stored<T>::Write(x, context);
}

// Decode a stream and map its root to T: the records are filled straight from the decoded stream,
// with no object model in between; the checks, results and errors are those of Read and FromValue.
template <class T>
Result<T> ReadRecord(std::span<const uint8_t> data) {
    const detail::GraphLease graph(data);
    if (!graph.Ok()) return MakeError(graph.Error());
    ReadContext context;
    // Read in place, one object returned on every path, so the record is never moved.
    Result<T> result = [] {
        if constexpr (std::is_constructible_v<T, ForReading>) {
            return Result<T>(std::in_place, kForReading);
        } else {
            return Result<T>(std::in_place);
        }
    }();
    if (!Stored<T>::Read(graph.Get().Root(), result.Value(), context)) result = MakeError("$" + context.Error());
    return result;
}

template <class T>
WriteResult WriteRecord(const T& x) {
    return Write(ToValue(x));
}

}  // namespace nrbf
