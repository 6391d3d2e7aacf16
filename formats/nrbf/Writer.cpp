/*
 * Serializes a value graph to the .NET binary object format, breadth first. Write runs an Emitter,
 * which numbers the root, writes the header and then drains a queue of objects and arrays. A
 * reference met inside a record is written as an id, and its target joins the queue when first
 * seen; strings and unboxed value types are written in place. Objects, strings and libraries draw
 * ids from one counter in lookup order, so moving a lookup changes the output. The first error
 * ends the run and is returned instead of the bytes.
 */
#include "formats/nrbf/Writer.h"

#include <bit>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nrbf {

namespace {

// Raw copies numbers straight from memory, so the host's byte order becomes the stream's.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

// Longest chain of value types stored inside one another. Only this nesting recurses, as other
// objects go through the queue, so the limit also bounds the stack.
constexpr int kMaxInlineDepth = 64;

// Wording for error messages, such as "Int32" or "an array".
std::string TypeLabel(const Value& v) {
    if (auto p = v.Primitive()) return std::string(PrimitiveName(*p));
    switch (v.Kind()) {
        case ValueKind::Null: return "null";
        case ValueKind::String: return "a string";
        case ValueKind::Object: return "an object of " + v.AsObject()->ClassName();
        case ValueKind::Array: return "an array";
        default: return "?";
    }
}

class Emitter {
public:
    WriteResult Run(const Value& root);

private:
    // Keeps the first message and returns false, so a caller can write "return Fail(...)" and the
    // failure passes up to Run unchanged.
    bool Fail(std::string what) {
        if (m_error.empty()) m_error = std::move(what);
        return false;
    }

    void U8(uint8_t v) { m_out.push_back(v); }
    void I32(int32_t v) { Raw(&v, 4); }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    void String(std::string_view s);
    void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }
    bool Primitive(PrimitiveType type, const Value& v, const char* where);

    // The standard writer's id counter: every lookup of a reference-type object takes a number, also
    // when the object already has an id; only a lookup of the very object looked up last does not.
    int32_t ObjectId(const void* p, bool& isNew);
    // Counts like ObjectId, but compares text instead of addresses: equal strings held by
    // different values share an id.
    int32_t StringId(std::string_view s, bool& isNew);
    // Writes a BinaryLibrary record when the name is new, so call it between records, never after
    // a record has been started.
    int32_t LibraryId(const LibraryName& library);

    // Writes the class part and then the member values. The id is positive for a queued object and
    // negative for an inline value type.
    bool ObjectRecord(const Object& object, int32_t id);
    bool ArrayRecord(const Array& array, int32_t id);
    // declaredObject says that the member or element is declared as Object, or has no declared
    // type; it decides whether a value type is boxed.
    bool ValueRecord(const Value& v, bool declaredObject);
    bool Elements(const Array& array);
    void TypeInfoBytes(const TypeInfo& type);

    std::vector<uint8_t> m_out;
    std::string m_error;
    int32_t m_counter = 1;
    int m_inlineDepth = 0;

    // Which kind of lookup came last. Library matches neither ObjectId nor StringId, so after a
    // new library record even a repeated object or string takes a number.
    enum class Last : uint8_t { None, Pointer, String, Library };
    Last m_lastKind = Last::None;
    const void* m_lastPointer = nullptr;
    std::string_view m_lastString;
    int32_t m_lastId = 0;

    // The maps and the queue hold views and raw pointers into the graph under the root, so it must
    // stay alive and unchanged until Run returns.
    std::unordered_map<const void*, int32_t> m_objectIds;
    std::unordered_map<std::string_view, int32_t> m_stringIds;
    std::unordered_map<std::string_view, int32_t> m_libraryIds;
    struct Layout {
        int32_t id;
        const ClassInfo* info;
    };
    // By class name, the first layout written under it and the id of the object that carried it;
    // later objects name that id instead of repeating the layout.
    std::unordered_map<std::string_view, Layout> m_layouts;
    struct Pending {
        const Object* object;
        const Array* array;
        int32_t id;
    };
    std::deque<Pending> m_queue;
};

// The length counts bytes and goes out in groups of 7 bits, lowest first, with the high bit set
// while more follow. 300 becomes AC 02; an empty string still gets one 00 byte.
void Emitter::String(std::string_view s) {
    auto length = static_cast<uint32_t>(s.size());
    do {
        uint8_t b = length & 0x7F;
        length >>= 7;
        if (length) b |= 0x80;
        U8(b);
    } while (length);
    Raw(s.data(), s.size());
}

int32_t Emitter::ObjectId(const void* p, bool& isNew) {
    if (m_lastKind == Last::Pointer && m_lastPointer == p) {
        isNew = false;
        return m_lastId;
    }
    // The counter advances even when the object is known. Looking up A, B, A, C gives 1, 2, 1, 4:
    // the second A uses up 3.
    auto [it, inserted] = m_objectIds.try_emplace(p, m_counter);
    ++m_counter;
    isNew = inserted;
    m_lastKind = Last::Pointer;
    m_lastPointer = p;
    m_lastId = it->second;
    return it->second;
}

int32_t Emitter::StringId(std::string_view s, bool& isNew) {
    if (m_lastKind == Last::String && m_lastString == s) {
        isNew = false;
        return m_lastId;
    }
    auto [it, inserted] = m_stringIds.try_emplace(s, m_counter);
    ++m_counter;
    isNew = inserted;
    m_lastKind = Last::String;
    m_lastString = s;
    m_lastId = it->second;
    return it->second;
}

int32_t Emitter::LibraryId(const LibraryName& library) {
    auto it = m_libraryIds.find(library.View());
    if (it != m_libraryIds.end()) return it->second;
    const int32_t id = m_counter++;
    m_lastKind = Last::Library;
    m_libraryIds.emplace(library.View(), id);
    Record(RecordType::BinaryLibrary);
    I32(id);
    String(library.View());
    return id;
}

// Writes the bare value without a type byte; the reader knows the type from the class, the array
// header or the boxed record. `where` only names the place in errors.
bool Emitter::Primitive(PrimitiveType type, const Value& v, const char* where) {
    // Null, strings, objects and arrays have no primitive type and fail here as well, so the
    // As<T>() pointers below are not null.
    if (v.Primitive() != type) {
        return Fail(std::string(where) + ": declared " + std::string(PrimitiveName(type)) + ", the value is " +
                    TypeLabel(v));
    }
    switch (type) {
        case PrimitiveType::Boolean: U8(*v.As<bool>() ? 1 : 0); return true;
        case PrimitiveType::Byte: U8(*v.As<uint8_t>()); return true;
        case PrimitiveType::SByte: Raw(v.As<int8_t>(), 1); return true;
        case PrimitiveType::Char: {
            // Chars are stored as UTF-8, one to three bytes: 0x20AC becomes E2 82 AC. The largest
            // char16_t, 0xFFFF, still fits in three.
            const auto c = static_cast<uint32_t>(*v.As<char16_t>());
            if (c < 0x80) {
                U8(static_cast<uint8_t>(c));
            } else if (c < 0x800) {
                U8(static_cast<uint8_t>(0xC0 | (c >> 6)));
                U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            } else {
                U8(static_cast<uint8_t>(0xE0 | (c >> 12)));
                U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
            }
            return true;
        }
        case PrimitiveType::Decimal: String(v.As<Decimal>()->text); return true;
        case PrimitiveType::Double: Raw(v.As<double>(), 8); return true;
        case PrimitiveType::Int16: Raw(v.As<int16_t>(), 2); return true;
        case PrimitiveType::Int32: Raw(v.As<int32_t>(), 4); return true;
        case PrimitiveType::Int64: Raw(v.As<int64_t>(), 8); return true;
        case PrimitiveType::Single: Raw(v.As<float>(), 4); return true;
        case PrimitiveType::TimeSpan: Raw(&v.As<TimeSpan>()->ticks, 8); return true;
        case PrimitiveType::DateTime: Raw(&v.As<DateTime>()->raw, 8); return true;
        case PrimitiveType::UInt16: Raw(v.As<uint16_t>(), 2); return true;
        case PrimitiveType::UInt32: Raw(v.As<uint32_t>(), 4); return true;
        case PrimitiveType::UInt64: Raw(v.As<uint64_t>(), 8); return true;
        case PrimitiveType::Null:
        case PrimitiveType::String: break;
    }
    return Fail(std::string(where) + ": invalid primitive type");
}

void Emitter::TypeInfoBytes(const TypeInfo& type) {
    switch (type.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<uint8_t>(type.primitive)); break;
        case BinaryType::SystemClass: String(type.className); break;
        case BinaryType::Class:
            String(type.className);
            // at() throws for an unknown library. Callers register it with LibraryId before
            // starting their record, because registering here would put a library record in the
            // middle of this one.
            I32(m_libraryIds.at(type.library.View()));
            break;
        default: break;
    }
}

// Names are not compared, as the caller found `a` under the name of `b`. Objects sharing one
// ClassInfo are settled by the address alone.
bool SameLayout(const ClassInfo& a, const ClassInfo& b) {
    return &a == &b || (a.library == b.library && a.hasMemberTypes == b.hasMemberTypes &&
                        a.memberNames == b.memberNames && a.memberTypes == b.memberTypes);
}

bool Emitter::ObjectRecord(const Object& object, int32_t id) {
    const ClassInfo& info = object.Info();
    const size_t count = info.memberNames.size();
    if (object.Values().size() != count) {
        return Fail("class " + info.name + ": " + std::to_string(count) + " members but " +
                    std::to_string(object.Values().size()) + " values");
    }
    if (info.hasMemberTypes && info.memberTypes.size() != count) {
        return Fail("class " + info.name + ": " + std::to_string(count) + " members but " +
                    std::to_string(info.memberTypes.size()) + " member types");
    }
    // Checked before any byte of the record goes out, since TypeInfoBytes writes the primitive
    // type without looking at it.
    for (const auto& type : info.memberTypes) {
        if ((type.binaryType == BinaryType::Primitive || type.binaryType == BinaryType::PrimitiveArray) &&
            !IsValuePrimitive(type.primitive)) {
            return Fail("class " + info.name + ": a member has no valid primitive type");
        }
    }
    // The library record has to precede the class record that refers to it. The 0 for system
    // classes is never written.
    const int32_t libraryId = info.IsSystem() ? 0 : LibraryId(info.library);
    auto known = m_layouts.find(info.name);
    if (known != m_layouts.end() && SameLayout(*known->second.info, info)) {
        Record(RecordType::ClassWithId);
        I32(id);
        I32(known->second.id);
    } else {
        // A standard reader takes the member types of an untyped record from the class itself and
        // reads primitives raw, so a layout without types is written with every member typed Object.
        for (const auto& type : info.memberTypes) {
            if (type.binaryType == BinaryType::Class) LibraryId(type.library);
        }
        Record(info.IsSystem() ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        I32(id);
        String(info.name);
        I32(static_cast<int32_t>(count));
        for (const auto& name : info.memberNames) String(name);
        if (info.hasMemberTypes) {
            // The format wants the type bytes of all members first and their additional info after
            // that, hence two passes.
            for (const auto& type : info.memberTypes) U8(static_cast<uint8_t>(type.binaryType));
            for (const auto& type : info.memberTypes) TypeInfoBytes(type);
        } else {
            for (size_t i = 0; i < count; ++i) U8(static_cast<uint8_t>(BinaryType::Object));
        }
        if (!info.IsSystem()) I32(libraryId);
        // The first layout of a name stays the one that can be referred to. An object of the same
        // name with another layout is written in full each time.
        if (known == m_layouts.end()) m_layouts.emplace(info.name, Layout{id, &info});
    }
    for (size_t i = 0; i < count; ++i) {
        const Value& v = object.Values()[i];
        // Without member types each value is treated as declared Object, matching the type bytes
        // written above: primitives are boxed and value types referenced.
        const TypeInfo* type = info.hasMemberTypes ? &info.memberTypes[i] : nullptr;
        if (type && type->binaryType == BinaryType::Primitive) {
            const std::string where = info.name + "." + info.memberNames[i];
            if (!Primitive(type->primitive, v, where.c_str())) return false;
        } else if (!ValueRecord(v, !type || type->binaryType == BinaryType::Object)) {
            return false;
        }
    }
    return true;
}

bool Emitter::ValueRecord(const Value& v, bool declaredObject) {
    if (v.IsNull()) {
        Record(RecordType::ObjectNull);
        return true;
    }
    if (auto type = v.Primitive()) {
        Record(RecordType::MemberPrimitiveTyped);
        U8(static_cast<uint8_t>(*type));
        return Primitive(*type, v, "a boxed value");
    }
    if (const std::string* s = v.AsString()) {
        bool isNew = false;
        const int32_t id = StringId(*s, isNew);
        if (isNew) {
            Record(RecordType::BinaryObjectString);
            I32(id);
            String(*s);
        } else {
            Record(RecordType::MemberReference);
            I32(id);
        }
        return true;
    }
    if (const Object* object = v.AsObject(); object && object->IsValueType() && !declaredObject) {
        // Value types go inline; in a member declared as object they are boxed and referenced instead.
        if (++m_inlineDepth > kMaxInlineDepth) return Fail("value types nested too deeply (a cycle?)");
        // Inline values take the next number negated: with the counter at 5 the id is -5 and the
        // counter moves to 6. No lookup map records it, so a value type used in two places is
        // written twice.
        const bool ok = ObjectRecord(*object, -m_counter++);
        --m_inlineDepth;
        return ok;
    }
    const Object* object = v.AsObject();
    const Array* array = v.AsArray();
    bool isNew = false;
    const int32_t id = ObjectId(object ? static_cast<const void*>(object) : array, isNew);
    // Only the first sighting is queued, so shared objects are written once and cycles end. The
    // record itself follows later, at top level.
    if (isNew) m_queue.push_back({object, array, id});
    Record(RecordType::MemberReference);
    I32(id);
    return true;
}

bool Emitter::Elements(const Array& array) {
    const auto& elements = array.Elements();
    const TypeInfo& type = array.ElementType();
    // Primitive elements are packed without records, so a null among them is an error rather than
    // a null record.
    if (type.binaryType == BinaryType::Primitive) {
        for (const auto& v : elements) {
            if (!Primitive(type.primitive, v, "an array element")) return false;
        }
        return true;
    }
    for (size_t i = 0; i < elements.size();) {
        if (!elements[i].IsNull()) {
            if (!ValueRecord(elements[i], type.binaryType == BinaryType::Object)) return false;
            ++i;
            continue;
        }
        // Neighbouring nulls collapse into one record: a, null, null, null, b gives a, a count of
        // 3, b. One null needs no count, 2 to 255 fit a byte, and longer runs take four bytes.
        size_t run = 1;
        while (i + run < elements.size() && elements[i + run].IsNull()) ++run;
        if (run == 1) {
            Record(RecordType::ObjectNull);
        } else if (run < 256) {
            Record(RecordType::ObjectNullMultiple256);
            U8(static_cast<uint8_t>(run));
        } else {
            Record(RecordType::ObjectNullMultiple);
            I32(static_cast<int32_t>(run));
        }
        i += run;
    }
    return true;
}

bool Emitter::ArrayRecord(const Array& array, int32_t id) {
    const TypeInfo& type = array.ElementType();
    const auto& elements = array.Elements();
    if (elements.size() > INT32_MAX) return Fail("an array with more than 2^31 elements");
    const auto length = static_cast<int32_t>(elements.size());
    if ((type.binaryType == BinaryType::Primitive || type.binaryType == BinaryType::PrimitiveArray) &&
        !IsValuePrimitive(type.primitive)) {
        return Fail("an array without a valid primitive element type");
    }
    // Primitive, string and object elements have compact records when the shape is Single. Other
    // element types, and the other shapes, fall through to BinaryArray.
    if (array.Shape() == ArrayShape::Single) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
                Record(RecordType::ArraySinglePrimitive);
                I32(id);
                I32(length);
                U8(static_cast<uint8_t>(type.primitive));
                return Elements(array);
            case BinaryType::String:
            case BinaryType::Object:
                Record(type.binaryType == BinaryType::String ? RecordType::ArraySingleString
                                                             : RecordType::ArraySingleObject);
                I32(id);
                I32(length);
                return Elements(array);
            default: break;
        }
    }
    // One dimension unless the shape is rectangular, in which case the array's own lengths replace
    // this.
    std::vector<int32_t> lengths{length};
    const ArrayShape shape = array.Shape();
    const bool offset = shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
                        shape == ArrayShape::RectangularOffset;
    if (shape == ArrayShape::Rectangular || shape == ArrayShape::RectangularOffset) {
        lengths = array.Lengths();
        int64_t total = lengths.empty() ? 0 : 1;
        for (int32_t l : lengths) {
            if (l < 0) return Fail("an array with a negative length");
            // Checking after each factor keeps the product within 64 bits. Lengths 2 and 3 give 6,
            // which must equal the number of elements.
            total *= l;
            if (total > INT32_MAX) return Fail("an array with more than 2^31 elements");
        }
        if (total != length) return Fail("a rectangular array whose lengths do not match its elements");
    }
    if (offset && array.LowerBounds().size() != lengths.size()) {
        return Fail("an offset array needs one lower bound per dimension");
    }
    // Must come before the BinaryArray record, whose type info refers to this library by id.
    if (type.binaryType == BinaryType::Class) LibraryId(type.library);
    Record(RecordType::BinaryArray);
    I32(id);
    U8(static_cast<uint8_t>(shape));
    I32(static_cast<int32_t>(lengths.size()));
    for (int32_t l : lengths) I32(l);
    if (offset) {
        for (int32_t b : array.LowerBounds()) I32(b);
    }
    U8(static_cast<uint8_t>(type.binaryType));
    TypeInfoBytes(type);
    return Elements(array);
}

WriteResult Emitter::Run(const Value& root) {
    m_out.reserve(1024);
    const Object* object = root.AsObject();
    const Array* array = root.AsArray();
    const std::string* text = root.AsString();
    if (!object && !array && !text) return MakeError("the root must be an object, an array or a string, not " + TypeLabel(root));
    bool isNew = false;
    // The first lookup of the run, so the root gets id 1. A root object that refers to itself in
    // its first member finds itself as the last lookup and takes no new number.
    const int32_t rootId = text ? StringId(*text, isNew) : ObjectId(object ? static_cast<const void*>(object) : array, isNew);
    Record(RecordType::SerializedStreamHeader);
    I32(rootId);
    // After the root id come the header id and the format version, 1.0.
    I32(-1);
    I32(1);
    I32(0);
    // A string root is complete with this one record; the queue stays empty and the end marker
    // follows.
    if (text) {
        Record(RecordType::BinaryObjectString);
        I32(rootId);
        String(*text);
    } else {
        m_queue.push_back({object, array, rootId});
    }
    // Writing a record may append to the queue, so the entry is copied and removed first. The loop
    // ends when no unwritten object or array is left.
    while (!m_queue.empty()) {
        const Pending next = m_queue.front();
        m_queue.pop_front();
        const bool ok = next.object ? ObjectRecord(*next.object, next.id) : ArrayRecord(*next.array, next.id);
        if (!ok) return MakeError(m_error);
    }
    Record(RecordType::MessageEnd);
    // Moves the buffer out, so an Emitter serves for one run.
    return std::move(m_out);
}

}  // namespace

// A new Emitter per call starts the ids at 1 again and carries no layouts or strings over from an
// earlier stream.
WriteResult Write(const Value& root) {
    Emitter emitter;
    return emitter.Run(root);
}

}  // namespace nrbf
