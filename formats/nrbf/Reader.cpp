#include "formats/nrbf/Reader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/nrbf/IdMap.h"
#include "formats/nrbf/NodePool.h"

namespace nrbf {

namespace {

static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

constexpr uint32_t kNoNode = UINT32_MAX;

// What an object id stands for: a node (object or array) or a string, by index.
struct Target {
    enum class Kind : uint8_t { None, Node, String };
    Kind kind = Kind::None;
    uint32_t index = 0;
};

// A slot for a value: in the fixed storage of an object or array, or in the list of top-level
// strings, which grows while the stream is read and so is kept as vector + index.
struct SlotRef {
    std::vector<Value>* elements = nullptr;
    Value* members = nullptr;
    uint32_t index = 0;

    bool Empty() const { return !elements && !members; }
    Value& At() const { return elements ? (*elements)[index] : members[index]; }
};

// A MemberReference waiting for the whole stream: records refer forward all the time.
struct Fixup {
    SlotRef slot;
    int32_t id = 0;
    uint32_t from = kNoNode;
    size_t offset = 0;
    Target target;  // looked up once the stream is read
};

// A record's object or array. The node owns it until its first slot takes it over; later references
// copy from that slot (one reference count change less per shared object).
struct Node {
    ObjectPtr object;
    ArrayPtr array;
    SlotRef home;
    int32_t id = 0;
};

// The library names a layout refers to (owned by the parser's library table); layouts that name
// more are not cached.
class SmallLibraries {
public:
    size_t size() const { return m_size; }
    static constexpr size_t capacity() { return 8; }
    void push_back(const LibraryName* name) { m_names[m_size++] = name; }
    const LibraryName& operator[](size_t i) const { return *m_names[i]; }

private:
    const LibraryName* m_names[8] = {};
    size_t m_size = 0;
};

std::string Hex(size_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zx", value);
    return text;
}

size_t MinSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 1;  // Boolean, Byte, SByte, and the variable-length Char and Decimal
    }
}

bool IsClassRecord(uint8_t rt) { return rt >= 1 && rt <= 5; }

bool IsArrayRecord(uint8_t rt) {
    return rt == static_cast<uint8_t>(RecordType::BinaryArray) ||
           (rt >= static_cast<uint8_t>(RecordType::ArraySinglePrimitive) &&
            rt <= static_cast<uint8_t>(RecordType::ArraySingleString));
}

std::string RecordLabel(uint8_t rt) {
    const std::string_view name = RecordTypeName(static_cast<RecordType>(rt));
    if (name == "?") return "unknown record type " + std::to_string(rt);
    return std::string(name) + " record";
}

// What identifies a layout: the record type, its bytes from the class name through the member
// types, and the names of the libraries it refers to by id.
struct LayoutKey {
    uint8_t recordType = 0;
    std::span<const uint8_t> bytes;
    SmallLibraries libraries;
};

// Layouts seen before, shared between decodes. Streams of one kind name the same few classes every
// time (each level file has the same five), and a layout is a dozen strings to build and free.
// Layouts are immutable, so sharing them never changes a result. One cache per thread, no locks.
class LayoutCache {
public:
    static constexpr size_t kMaxBytes = 4096;
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxLibraries = 16;

    ClassInfoPtr Find(const LayoutKey& key) const {
        for (const auto& entry : m_entries) {
            if (entry.recordType == key.recordType && entry.bytes.size() == key.bytes.size() &&
                std::memcmp(entry.bytes.data(), key.bytes.data(), key.bytes.size()) == 0 &&
                SameLibraries(entry.libraries, key.libraries)) {
                return entry.info;
            }
        }
        return nullptr;
    }

    // Library names are shared the same way: a stream names its library once, most streams the same one.
    LibraryName Library(std::string_view name) {
        for (const auto& known : m_libraries) {
            if (known.View() == name) return known;
        }
        if (m_libraries.size() >= kMaxLibraries) m_libraries.clear();
        m_libraries.emplace_back(name);
        return m_libraries.back();
    }

    void Add(const LayoutKey& key, ClassInfoPtr info) {
        if (m_entries.size() >= kMaxEntries) m_entries.clear();
        std::vector<LibraryName> libraries;
        for (size_t i = 0; i < key.libraries.size(); ++i) libraries.push_back(key.libraries[i]);
        m_entries.push_back({key.recordType, std::vector<uint8_t>(key.bytes.begin(), key.bytes.end()),
                             std::move(libraries), std::move(info)});
    }

private:
    static bool SameLibraries(const std::vector<LibraryName>& a, const SmallLibraries& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i])) return false;
        }
        return true;
    }

    struct Entry {
        uint8_t recordType;
        std::vector<uint8_t> bytes;
        std::vector<LibraryName> libraries;
        ClassInfoPtr info;
    };
    std::vector<Entry> m_entries;
    std::vector<LibraryName> m_libraries;
};

LayoutCache& Layouts() {
    thread_local LayoutCache cache;
    return cache;
}

// The parser's tables, kept from one decode to the next on the same thread so that decoding a
// small file allocates for its graph only. Emptied after every decode; tables that grew large for a
// big input are given back.
struct Scratch {
    static constexpr size_t kKeep = 4096;

    detail::IdTable<Target> ids{0};
    detail::IdTable<ClassInfoPtr> layouts{0};
    detail::IdMap<LibraryName> libraries;
    std::vector<Node> nodes;
    std::vector<SlotRef> strings;
    std::vector<Value> topStrings;
    std::vector<Fixup> fixups;
    std::vector<std::pair<uint32_t, uint32_t>> inlineEdges;

    void Prepare(size_t inputSize) {
        Clear();
        // Ids of a standard stream stay below the number of its bytes.
        ids.Reset(inputSize + 16);
        layouts.Reset(inputSize + 16);
        // Records take 9 bytes and more; a guess that saves regrowing for small files.
        const size_t guess = std::min<size_t>(inputSize / 32 + 8, kKeep);
        nodes.reserve(guess);
        fixups.reserve(guess);
        ids.Reserve(guess);
        layouts.Reserve(guess);
    }

    void Clear() {
        ids.Reset(0);
        layouts.Reset(0);
        libraries.Clear();
        Empty(nodes);
        Empty(strings);
        Empty(topStrings);
        Empty(fixups);
        Empty(inlineEdges);
    }

    template <class T>
    static void Empty(std::vector<T>& v) {
        v.clear();
        if (v.capacity() > kKeep) std::vector<T>().swap(v);
    }
};

class Parser {
public:
    Parser(std::span<const uint8_t> data, Scratch& scratch)
        : m_begin(data.data()),
          m_p(data.data()),
          m_end(data.data() + data.size()),
          m_slotsLeft(data.size() * kSlotsPerByte + 1024),
          m_ids(scratch.ids),
          m_layouts(scratch.layouts),
          m_libraries(scratch.libraries),
          m_nodes(scratch.nodes),
          m_strings(scratch.strings),
          m_topStrings(scratch.topStrings),
          m_fixups(scratch.fixups),
          m_inlineEdges(scratch.inlineEdges) {
        scratch.Prepare(data.size());
    }

    ReadResult Run();

private:
    size_t Offset() const { return static_cast<size_t>(m_p - m_begin); }
    size_t Remaining() const { return static_cast<size_t>(m_end - m_p); }

    bool Fail(size_t offset, const std::string& what) {
        if (m_error.empty()) m_error = "offset " + Hex(offset) + ": " + what;
        return false;
    }
    // Kept out of line so that the checks around every read stay small enough to inline.
    [[gnu::noinline]] bool Truncated(const char* what) { return Fail(Offset(), std::string("data ends inside ") + what); }
    bool Need(size_t n, const char* what) {
        if (Remaining() >= n) [[likely]] return true;
        return Truncated(what);
    }
    template <class T>
    bool Fixed(T& value, const char* what) {
        if (Remaining() < sizeof(T)) [[unlikely]] return Truncated(what);
        std::memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return true;
    }
    bool Count(int32_t& value, const char* what);
    bool String(std::string& out, const char* what);
    // The bytes of a length-prefixed string, in place.
    bool StringView(std::string_view& out, const char* what);
    bool PrimitiveTypeByte(PrimitiveType& out);
    bool Primitive(PrimitiveType type, Value& out);
    bool Char(Value& out);
    bool AdditionalInfo(BinaryType type, TypeInfo& out);
    bool Library(int32_t id, size_t offset, LibraryName& out);

    bool LibraryRecord();
    // Both leave the new record in m_nodes[node].
    bool ClassRecord(uint8_t rt, size_t start, uint32_t parent, uint32_t& node);
    // The class name, members and types of a class record: from the layout cache when the same
    // bytes were seen before, else parsed.
    bool Layout(RecordType type, ClassInfoPtr& out);
    bool Skim(RecordType type, LayoutKey& key);
    bool ArrayRecord(uint8_t rt, size_t start, uint32_t parent, uint32_t& node);
    bool MemberValues(Object& object, uint32_t node);
    bool Elements(Array& array, uint32_t node);
    // One value record into slot; `run` (arrays only) receives the length of a null run.
    bool ValueRecord(SlotRef slot, uint32_t owner, uint32_t* run);
    bool Nested(uint8_t rt, size_t start, uint32_t owner, SlotRef slot);
    // Moves the node's object into the slot on first use, copies from its first slot afterwards.
    void Place(Node& node, SlotRef slot);
    Value NodeValue(const Node& node) const;

    bool AddNode(int32_t id, size_t offset, uint32_t parent, ObjectPtr object, ArrayPtr array, uint32_t& node);
    // Counts `count` new value slots against what the input can hold.
    bool TakeSlots(size_t count, size_t offset) {
        if (count <= m_slotsLeft) [[likely]] {
            m_slotsLeft -= count;
            return true;
        }
        return Fail(offset, std::to_string(count) + " values are more than this input can hold");
    }
    bool AddString(int32_t id, size_t offset, SlotRef slot);
    bool CheckGraph();
    // Depth-first over every edge: finds cycles and measures the longest chain.
    [[gnu::noinline]] bool WalkGraph();
    bool Resolve();

    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    std::string m_error;
    // Value slots (members and array elements) that this input may still allocate.
    size_t m_slotsLeft;
    int m_nesting = 0;

    detail::IdTable<Target>& m_ids;
    detail::IdTable<ClassInfoPtr>& m_layouts;
    detail::IdMap<LibraryName>& m_libraries;
    std::vector<Node>& m_nodes;
    std::vector<SlotRef>& m_strings;
    std::vector<Value>& m_topStrings;
    std::vector<Fixup>& m_fixups;
    std::vector<std::pair<uint32_t, uint32_t>>& m_inlineEdges;
};

bool Parser::Count(int32_t& value, const char* what) {
    const size_t at = Offset();
    if (!Fixed(value, what)) return false;
    if (value < 0) return Fail(at, std::string("negative ") + what + " " + std::to_string(value));
    return true;
}

bool Parser::String(std::string& out, const char* what) {
    std::string_view view;
    if (!StringView(view, what)) return false;
    out = std::string(view);
    return true;
}

bool Parser::StringView(std::string_view& out, const char* what) {
    const size_t at = Offset();
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b = 0;
        if (!Fixed(b, what)) return false;
        if (i == 4 && b > 0x07) return Fail(at, std::string("length of ") + what + " is out of range");
        length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
        if (i == 4) return Fail(at, std::string("length of ") + what + " is out of range");
    }
    if (length > Remaining()) {
        return Fail(at, std::string(what) + " of " + std::to_string(length) + " bytes runs past the end (" +
                            std::to_string(Remaining()) + " bytes left)");
    }
    out = std::string_view(reinterpret_cast<const char*>(m_p), length);
    m_p += length;
    return true;
}

bool Parser::PrimitiveTypeByte(PrimitiveType& out) {
    const size_t at = Offset();
    uint8_t b = 0;
    if (!Fixed(b, "a primitive type")) return false;
    out = static_cast<PrimitiveType>(b);
    if (!IsValuePrimitive(out)) return Fail(at, "invalid primitive type " + std::to_string(b));
    return true;
}

bool Parser::Char(Value& out) {
    // Chars are stored UTF-8 encoded, one to three bytes for a UTF-16 unit.
    const size_t at = Offset();
    uint8_t lead = 0;
    if (!Fixed(lead, "a Char")) return false;
    uint32_t code = lead;
    int more = 0;
    if (lead >= 0xE0 && lead < 0xF0) {
        code = lead & 0x0F;
        more = 2;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        code = lead & 0x1F;
        more = 1;
    } else if (lead >= 0x80) {
        return Fail(at, "invalid UTF-8 in a Char");
    }
    for (int i = 0; i < more; ++i) {
        uint8_t b = 0;
        if (!Fixed(b, "a Char")) return false;
        if ((b & 0xC0) != 0x80) return Fail(at, "invalid UTF-8 in a Char");
        code = (code << 6) | (b & 0x3F);
    }
    out = Value(static_cast<char16_t>(code));
    return true;
}

bool Parser::Primitive(PrimitiveType type, Value& out) {
    switch (type) {
        case PrimitiveType::Boolean: {
            uint8_t v = 0;
            if (!Fixed(v, "a Boolean")) return false;
            out = Value(v != 0);
            return true;
        }
        case PrimitiveType::Byte: {
            uint8_t v = 0;
            if (!Fixed(v, "a Byte")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::SByte: {
            int8_t v = 0;
            if (!Fixed(v, "an SByte")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Char: return Char(out);
        case PrimitiveType::Decimal: {
            Decimal v;
            if (!String(v.text, "a Decimal")) return false;
            out = Value(std::move(v));
            return true;
        }
        case PrimitiveType::Double: {
            double v = 0;
            if (!Fixed(v, "a Double")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Int16: {
            int16_t v = 0;
            if (!Fixed(v, "an Int16")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Int32: {
            int32_t v = 0;
            if (!Fixed(v, "an Int32")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Int64: {
            int64_t v = 0;
            if (!Fixed(v, "an Int64")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Single: {
            float v = 0;
            if (!Fixed(v, "a Single")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::TimeSpan: {
            int64_t v = 0;
            if (!Fixed(v, "a TimeSpan")) return false;
            out = Value(TimeSpan{v});
            return true;
        }
        case PrimitiveType::DateTime: {
            uint64_t v = 0;
            if (!Fixed(v, "a DateTime")) return false;
            out = Value(DateTime{v});
            return true;
        }
        case PrimitiveType::UInt16: {
            uint16_t v = 0;
            if (!Fixed(v, "a UInt16")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::UInt32: {
            uint32_t v = 0;
            if (!Fixed(v, "a UInt32")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::UInt64: {
            uint64_t v = 0;
            if (!Fixed(v, "a UInt64")) return false;
            out = Value(v);
            return true;
        }
        case PrimitiveType::Null:
        case PrimitiveType::String: break;
    }
    return Fail(Offset(), "invalid primitive type " + std::to_string(static_cast<int>(type)));
}

bool Parser::Library(int32_t id, size_t offset, LibraryName& out) {
    const LibraryName* name = m_libraries.Find(id);
    if (!name) return Fail(offset, "unknown library id " + std::to_string(id));
    out = *name;
    return true;
}

bool Parser::AdditionalInfo(BinaryType type, TypeInfo& out) {
    out.binaryType = type;
    switch (type) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: return PrimitiveTypeByte(out.primitive);
        case BinaryType::SystemClass: return String(out.className, "a class name");
        case BinaryType::Class: {
            if (!String(out.className, "a class name")) return false;
            const size_t at = Offset();
            int32_t library = 0;
            return Fixed(library, "a library id") && Library(library, at, out.library);
        }
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray: return true;
    }
    return Fail(Offset(), "invalid binary type " + std::to_string(static_cast<int>(type)));
}

bool Parser::LibraryRecord() {
    const size_t at = Offset();
    int32_t id = 0;
    std::string_view name;
    if (!Fixed(id, "a BinaryLibrary") || !StringView(name, "a library name")) return false;
    bool inserted = false;
    LibraryName& slot = m_libraries.Insert(id, inserted);
    if (!inserted) return Fail(at, "library id " + std::to_string(id) + " defined twice");
    slot = Layouts().Library(name);
    return true;
}

bool Parser::AddNode(int32_t id, size_t offset, uint32_t parent, ObjectPtr object, ArrayPtr array, uint32_t& node) {
    bool inserted = false;
    Target& target = m_ids.Insert(id, inserted);
    // Value types inside arrays carry negative ids that need not be unique; only the last counts.
    if (!inserted && id >= 0) return Fail(offset, "object id " + std::to_string(id) + " defined twice");
    node = static_cast<uint32_t>(m_nodes.size());
    target = {Target::Kind::Node, node};
    m_nodes.push_back({std::move(object), std::move(array), SlotRef{}, id});
    if (parent != kNoNode) m_inlineEdges.emplace_back(parent, node);
    return true;
}

bool Parser::AddString(int32_t id, size_t offset, SlotRef slot) {
    bool inserted = false;
    Target& target = m_ids.Insert(id, inserted);
    if (!inserted && id >= 0) return Fail(offset, "object id " + std::to_string(id) + " defined twice");
    target = {Target::Kind::String, static_cast<uint32_t>(m_strings.size())};
    m_strings.push_back(slot);
    return true;
}

bool Parser::ClassRecord(uint8_t rt, size_t start, uint32_t parent, uint32_t& node) {
    const auto type = static_cast<RecordType>(rt);
    int32_t id = 0;
    ClassInfoPtr layout;
    if (type == RecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!Fixed(id, "a ClassWithId") || !Fixed(metadataId, "a ClassWithId")) return false;
        const ClassInfoPtr* known = m_layouts.Find(metadataId);
        if (!known) return Fail(start, "ClassWithId refers to unknown metadata id " + std::to_string(metadataId));
        layout = *known;
        // Every member takes at least one byte, so the stored layout bounds what we allocate.
        if (layout->memberNames.size() > Remaining()) return Fail(Offset(), "data ends inside the members of " + layout->name);
    } else {
        if (!Fixed(id, "a class record") || !Layout(type, layout)) return false;
        bool inserted = false;
        m_layouts.Insert(id, inserted) = layout;
    }
    const size_t memberCount = layout->memberNames.size();
    if (!TakeSlots(memberCount, start)) return false;
    auto object = std::allocate_shared<Object>(detail::PoolAllocator<Object>(), std::move(layout), memberCount);
    Object& raw = *object;
    if (!AddNode(id, start, parent, std::move(object), nullptr, node)) return false;
    return MemberValues(raw, node);
}

bool Parser::Layout(RecordType type, ClassInfoPtr& out) {
    const uint8_t* begin = m_p;
    LayoutKey key{static_cast<uint8_t>(type), {}, {}};
    const bool cacheable = Skim(type, key);
    if (cacheable) {
        if (ClassInfoPtr known = Layouts().Find(key)) {
            m_p = key.bytes.data() + key.bytes.size();
            out = std::move(known);
            return true;
        }
    }
    m_p = begin;
    auto info = std::make_shared<ClassInfo>();
    int32_t count = 0;
    if (!String(info->name, "a class name") || !Count(count, "member count")) return false;
    if (static_cast<size_t>(count) > Remaining()) {
        return Fail(Offset(), "member count " + std::to_string(count) + " runs past the end");
    }
    info->memberNames.resize(static_cast<size_t>(count));
    for (auto& name : info->memberNames) {
        if (!String(name, "a member name")) return false;
    }
    const bool typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
    info->hasMemberTypes = typed;
    if (typed) {
        if (!Need(static_cast<size_t>(count), "member types")) return false;
        info->memberTypes.resize(static_cast<size_t>(count));
        for (auto& member : info->memberTypes) {
            const uint8_t b = *m_p;
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                return Fail(Offset(), "invalid binary type " + std::to_string(b));
            }
            member.binaryType = static_cast<BinaryType>(b);
            ++m_p;
        }
        for (auto& member : info->memberTypes) {
            if (!AdditionalInfo(member.binaryType, member)) return false;
        }
    }
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        const size_t at = Offset();
        int32_t library = 0;
        if (!Fixed(library, "a library id") || !Library(library, at, info->library)) return false;
    }
    out = std::move(info);
    if (cacheable) Layouts().Add(key, out);
    return true;
}

bool Parser::Skim(RecordType type, LayoutKey& key) {
    // Walks the layout's bytes without building anything; any problem is left to the real parse,
    // which reports it.
    const uint8_t* p = m_p;
    auto skipString = [&]() {
        uint32_t length = 0;
        for (int i = 0; i < 5; ++i) {
            if (p == m_end) return false;
            const uint8_t b = *p++;
            length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) return length <= static_cast<size_t>(m_end - p) && (p += length, true);
        }
        return false;
    };
    auto library = [&]() {
        if (m_end - p < 4) return false;
        int32_t id = 0;
        std::memcpy(&id, p, 4);
        p += 4;
        const LibraryName* name = m_libraries.Find(id);
        if (!name || key.libraries.size() == key.libraries.capacity()) return false;
        key.libraries.push_back(name);
        return true;
    };
    int32_t count = 0;
    if (!skipString() || m_end - p < 4) return false;
    std::memcpy(&count, p, 4);
    p += 4;
    if (count < 0 || static_cast<size_t>(count) > static_cast<size_t>(m_end - p)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!skipString()) return false;
    }
    const bool typed = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
    if (typed) {
        if (m_end - p < count) return false;
        const uint8_t* types = p;
        p += count;
        for (int32_t i = 0; i < count; ++i) {
            switch (static_cast<BinaryType>(types[i])) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    if (p == m_end || !IsValuePrimitive(static_cast<PrimitiveType>(*p))) return false;
                    ++p;
                    break;
                case BinaryType::SystemClass:
                    if (!skipString()) return false;
                    break;
                case BinaryType::Class:
                    if (!skipString() || !library()) return false;
                    break;
                case BinaryType::String:
                case BinaryType::Object:
                case BinaryType::ObjectArray:
                case BinaryType::StringArray: break;
                default: return false;
            }
        }
    }
    if ((type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) && !library()) return false;
    key.bytes = std::span<const uint8_t>(m_p, p);
    return key.bytes.size() <= LayoutCache::kMaxBytes;
}

bool Parser::MemberValues(Object& object, uint32_t node) {
    const ClassInfo& info = object.Info();
    const std::span<Value> values = object.Values();
    for (size_t i = 0; i < values.size(); ++i) {
        if (info.hasMemberTypes && info.memberTypes[i].binaryType == BinaryType::Primitive) {
            if (!Primitive(info.memberTypes[i].primitive, values[i])) return false;
        } else if (!ValueRecord({nullptr, values.data(), static_cast<uint32_t>(i)}, node, nullptr)) {
            return false;
        }
    }
    return true;
}

bool Parser::ArrayRecord(uint8_t rt, size_t start, uint32_t parent, uint32_t& node) {
    const auto type = static_cast<RecordType>(rt);
    int32_t id = 0;
    if (!Fixed(id, "an array record")) return false;
    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;
    TypeInfo element;
    int64_t total = 0;
    if (type == RecordType::BinaryArray) {
        uint8_t shapeByte = 0;
        int32_t rank = 0;
        const size_t shapeAt = Offset();
        if (!Fixed(shapeByte, "a BinaryArray")) return false;
        if (shapeByte > static_cast<uint8_t>(ArrayShape::RectangularOffset)) {
            return Fail(shapeAt, "invalid array type " + std::to_string(shapeByte));
        }
        shape = static_cast<ArrayShape>(shapeByte);
        const size_t rankAt = Offset();
        if (!Fixed(rank, "a BinaryArray")) return false;
        if (rank < 1 || static_cast<size_t>(rank) > Remaining() / 4) {
            return Fail(rankAt, "invalid array rank " + std::to_string(rank));
        }
        const bool rectangular = shape == ArrayShape::Rectangular || shape == ArrayShape::RectangularOffset;
        if (!rectangular && rank != 1) return Fail(rankAt, "a one-dimensional array type with rank " + std::to_string(rank));
        if (rectangular) lengths.reserve(static_cast<size_t>(rank));
        total = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t length = 0;
            if (!Count(length, "array length")) return false;
            if (rectangular) lengths.push_back(length);
            total *= length;
            if (total > INT32_MAX) return Fail(rankAt, "array has more than 2^31 elements");
        }
        if (shape == ArrayShape::SingleOffset || shape == ArrayShape::JaggedOffset ||
            shape == ArrayShape::RectangularOffset) {
            lowerBounds.resize(static_cast<size_t>(rank));
            for (auto& bound : lowerBounds) {
                if (!Fixed(bound, "array lower bounds")) return false;
            }
        }
        const size_t typeAt = Offset();
        uint8_t typeByte = 0;
        if (!Fixed(typeByte, "a BinaryArray")) return false;
        if (typeByte > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
            return Fail(typeAt, "invalid binary type " + std::to_string(typeByte));
        }
        if (!AdditionalInfo(static_cast<BinaryType>(typeByte), element)) return false;
    } else {
        int32_t length = 0;
        if (!Count(length, "array length")) return false;
        total = length;
        if (type == RecordType::ArraySinglePrimitive) {
            element.binaryType = BinaryType::Primitive;
            if (!PrimitiveTypeByte(element.primitive)) return false;
        } else {
            element.binaryType = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
        }
    }
    const auto count = static_cast<size_t>(total);
    if (element.binaryType == BinaryType::Primitive && count > Remaining() / MinSize(element.primitive)) {
        return Fail(Offset(), "array of " + std::to_string(count) + " " + std::string(PrimitiveName(element.primitive)) +
                                  " values runs past the end");
    }
    if (!TakeSlots(count, start)) return false;
    auto array = std::allocate_shared<Array>(detail::PoolAllocator<Array>(), shape, std::move(lengths),
                                             std::move(lowerBounds), std::move(element), count);
    Array& raw = *array;
    if (!AddNode(id, start, parent, nullptr, std::move(array), node)) return false;
    if (raw.ElementType().binaryType == BinaryType::Primitive) {
        const PrimitiveType primitive = raw.ElementType().primitive;
        for (auto& v : raw.Elements()) {
            if (!Primitive(primitive, v)) return false;
        }
        return true;
    }
    return Elements(raw, node);
}

bool Parser::Elements(Array& array, uint32_t node) {
    const std::span<Value> elements = array.Elements();
    for (size_t i = 0; i < elements.size();) {
        const size_t at = Offset();
        uint32_t run = 0;
        if (!ValueRecord({nullptr, elements.data(), static_cast<uint32_t>(i)}, node, &run)) return false;
        if (run == 0) {
            ++i;
            continue;
        }
        if (run > elements.size() - i) {
            return Fail(at, "null run of " + std::to_string(run) + " overruns the array of " + std::to_string(elements.size()));
        }
        i += run;
    }
    return true;
}

bool Parser::Nested(uint8_t rt, size_t start, uint32_t owner, SlotRef slot) {
    if (++m_nesting > kMaxInlineNesting) return Fail(start, "records nested too deeply");
    uint32_t node = kNoNode;
    const bool ok = IsClassRecord(rt) ? ClassRecord(rt, start, owner, node) : ArrayRecord(rt, start, owner, node);
    --m_nesting;
    if (node == kNoNode) return ok;
    if (m_nodes[node].object) m_nodes[node].object->SetValueType(true);
    Place(m_nodes[node], slot);
    return ok;
}

void Parser::Place(Node& node, SlotRef slot) {
    Value& target = slot.At();
    if (!node.home.Empty()) {
        target = node.home.At();
        return;
    }
    target = node.object ? Value(std::move(node.object)) : Value(std::move(node.array));
    node.home = slot;
}

Value Parser::NodeValue(const Node& node) const {
    if (!node.home.Empty()) return node.home.At();
    return node.object ? Value(node.object) : Value(node.array);
}

bool Parser::ValueRecord(SlotRef slot, uint32_t owner, uint32_t* run) {
    for (;;) {
        const size_t start = Offset();
        uint8_t rt = 0;
        if (!Fixed(rt, "a value")) return false;
        switch (static_cast<RecordType>(rt)) {
            case RecordType::BinaryLibrary:
                if (!LibraryRecord()) return false;
                continue;
            case RecordType::ObjectNull: return true;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!run) return Fail(start, "a null run outside an array");
                uint32_t count = 0;
                if (rt == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)) {
                    uint8_t n = 0;
                    if (!Fixed(n, "a null run")) return false;
                    count = n;
                } else {
                    int32_t n = 0;
                    if (!Fixed(n, "a null run")) return false;
                    count = n < 0 ? 0 : static_cast<uint32_t>(n);
                }
                if (count == 0) return Fail(start, "a null run of no nulls");
                *run = count;
                return true;
            }
            case RecordType::MemberReference: {
                int32_t id = 0;
                if (!Fixed(id, "a MemberReference")) return false;
                m_fixups.push_back({slot, id, owner, start, {}});
                return true;
            }
            case RecordType::BinaryObjectString: {
                int32_t id = 0;
                std::string text;
                if (!Fixed(id, "a BinaryObjectString") || !String(text, "a string")) return false;
                slot.At() = Value(std::move(text));
                return AddString(id, start, slot);
            }
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType type{};
                return PrimitiveTypeByte(type) && Primitive(type, slot.At());
            }
            default: break;
        }
        if (IsClassRecord(rt) || IsArrayRecord(rt)) return Nested(rt, start, owner, slot);
        return Fail(start, "unexpected " + RecordLabel(rt) + " where a value belongs");
    }
}

bool Parser::CheckGraph() {
    // Edges: references between records and records nested inline. A cycle cannot be held by shared
    // ownership, and an overlong chain would overflow the stack of anything that walks the graph.
    const size_t n = m_nodes.size();
    // Nodes are numbered in stream order and the standard writer refers forward almost always: when
    // every edge goes forward there is no cycle, and with few nodes no chain is too long.
    bool forward = n <= static_cast<size_t>(kMaxGraphDepth);
    for (size_t i = 0; forward && i < m_fixups.size(); ++i) {
        const Target& target = m_fixups[i].target;
        forward = target.kind != Target::Kind::Node || target.index > m_fixups[i].from;
    }
    return forward || WalkGraph();
}

bool Parser::WalkGraph() {
    const size_t n = m_nodes.size();
    std::vector<uint32_t> start(n + 1, 0);
    auto forEachEdge = [&](auto&& fn) {
        for (const auto& [from, to] : m_inlineEdges) fn(from, to);
        for (const auto& f : m_fixups) {
            if (f.from != kNoNode && f.target.kind == Target::Kind::Node) fn(f.from, f.target.index);
        }
    };
    forEachEdge([&](uint32_t from, uint32_t) { ++start[from + 1]; });
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<uint32_t> edges(start[n]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    forEachEdge([&](uint32_t from, uint32_t to) { edges[fill[from]++] = to; });

    std::vector<uint8_t> color(n, 0);  // 0 unseen, 1 on the path, 2 done
    std::vector<int> depth(n, 0);
    std::vector<std::pair<uint32_t, uint32_t>> stack;  // node, next edge
    for (uint32_t root = 0; root < n; ++root) {
        if (color[root] != 0) continue;
        color[root] = 1;
        stack.emplace_back(root, start[root]);
        while (!stack.empty()) {
            auto& [node, next] = stack.back();
            if (next < start[node + 1]) {
                const uint32_t child = edges[next++];
                if (color[child] == 1) {
                    m_error = "object id " + std::to_string(m_nodes[child].id) + " refers back to itself (cyclic reference)";
                    return false;
                }
                if (color[child] == 2) {
                    depth[node] = std::max(depth[node], depth[child] + 1);
                } else {
                    color[child] = 1;
                    stack.emplace_back(child, start[child]);
                }
                continue;
            }
            const uint32_t done = node;
            color[done] = 2;
            stack.pop_back();
            if (depth[done] > kMaxGraphDepth) {
                m_error = "objects nested deeper than " + std::to_string(kMaxGraphDepth);
                return false;
            }
            if (!stack.empty()) depth[stack.back().first] = std::max(depth[stack.back().first], depth[done] + 1);
        }
    }
    return true;
}

bool Parser::Resolve() {
    for (auto& f : m_fixups) {
        const Target* target = m_ids.Find(f.id);
        if (!target) return Fail(f.offset, "reference to missing object id " + std::to_string(f.id));
        f.target = *target;
    }
    if (!CheckGraph()) return false;
    for (const auto& f : m_fixups) {
        if (f.target.kind == Target::Kind::String) {
            f.slot.At() = m_strings[f.target.index].At();
        } else {
            Place(m_nodes[f.target.index], f.slot);
        }
    }
    return true;
}

ReadResult Parser::Run() {
    if (m_begin == m_end) return MakeError("empty input: no header");
    uint8_t first = 0;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!Fixed(first, "the header")) return MakeError(m_error);
    if (first != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
        return MakeError("not a binary object stream: it starts with byte " + std::to_string(first) +
                         " instead of a SerializationHeaderRecord");
    }
    if (!Fixed(rootId, "the header") || !Fixed(headerId, "the header") || !Fixed(major, "the header") ||
        !Fixed(minor, "the header")) {
        return MakeError(m_error);
    }
    if (major != 1 || minor != 0) {
        return MakeError("unsupported format version " + std::to_string(major) + "." + std::to_string(minor) +
                         " (only 1.0 exists)");
    }
    for (;;) {
        const size_t start = Offset();
        if (Remaining() == 0) {
            Fail(start, "data ends before MessageEnd");
            break;
        }
        const uint8_t rt = *m_p++;
        if (rt == static_cast<uint8_t>(RecordType::MessageEnd)) break;
        bool ok = false;
        if (rt == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            ok = LibraryRecord();
        } else if (IsClassRecord(rt)) {
            uint32_t node = kNoNode;
            ok = ClassRecord(rt, start, kNoNode, node);
        } else if (IsArrayRecord(rt)) {
            uint32_t node = kNoNode;
            ok = ArrayRecord(rt, start, kNoNode, node);
        } else if (rt == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
            int32_t id = 0;
            std::string text;
            ok = Fixed(id, "a BinaryObjectString") && String(text, "a string");
            if (ok) {
                m_topStrings.emplace_back(std::move(text));
                ok = AddString(id, start, {&m_topStrings, nullptr, static_cast<uint32_t>(m_topStrings.size() - 1)});
            }
        } else {
            Fail(start, "unexpected " + RecordLabel(rt) + " between records");
        }
        if (!ok) break;
    }
    if (!m_error.empty()) return MakeError(m_error);

    const Target* root = m_ids.Find(rootId);
    if (!root) return MakeError("the root object id " + std::to_string(rootId) + " is not in the stream");
    if (!Resolve()) return MakeError(m_error);
    if (root->kind == Target::Kind::String) return m_strings[root->index].At();
    return NodeValue(m_nodes[root->index]);
}

}  // namespace

ReadResult Read(std::span<const uint8_t> data) {
    thread_local Scratch scratch;
    ReadResult result = Parser(data, scratch).Run();
    scratch.Clear();
    return result;
}

}  // namespace nrbf
