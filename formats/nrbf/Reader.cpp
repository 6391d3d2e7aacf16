/*
 * Decodes a binary object stream into the flat Graph and, for Read, builds the object model from
 * it. A GraphLease takes this thread's Scratch tables and a Parser fills them in one pass over the
 * input: a class or array record becomes a node over a run of slots, and references are only
 * noted. After the last record Resolve looks up the noted ids, refuses cycles and overlong chains,
 * then fills the waiting slots. Class layouts come from a per-thread cache when their bytes were
 * met before. Text in the graph points into the input, which must outlive the lease.
 */
#include "formats/nrbf/Reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/nrbf/Graph.h"
#include "formats/nrbf/IdMap.h"
#include "formats/nrbf/NodePool.h"

namespace nrbf {

namespace {

// Fixed, QuickPrimitive and Skim copy stored integers and floats byte for byte into native
// variables, which gives the right value only on a machine with the stream's byte order.
static_assert(std::endian::native == std::endian::little, "the stream is little-endian; add byte swaps here");

// Stands for "no owner" when a record sits between the other records, and for "nothing added yet"
// in the node that ClassRecord and ArrayRecord hand back. As the largest index it also never
// passes for an owner that comes before its target in CheckGraph.
constexpr uint32_t kNoNode = UINT32_MAX;

// What an object id stands for: a node (object or array) or a string, by index.
struct Target {
    enum class Kind : uint8_t { None, Node, String };
    Kind kind = Kind::None;
    uint32_t index = 0;
};

// A MemberReference waiting for the whole stream: records refer forward all the time.
struct Fixup {
    // The slot that receives the value. It is an index and not a pointer because the slot table
    // moves as later records add to it.
    uint32_t slot = 0;
    int32_t id = 0;
    // The node whose member or element this is. It makes the reference an edge of the graph that
    // CheckGraph examines.
    uint32_t from = kNoNode;
    // Where the reference record starts, kept so that an unknown id found only at the end of the
    // stream is still reported at the place that named it.
    size_t offset = 0;
    Target target;  // looked up once the stream is read
};

// The library names a layout refers to (owned by the parser's library table); layouts that name
// more are not cached.
class SmallLibraries {
public:
    size_t size() const { return m_size; }
    static constexpr size_t capacity() { return 8; }
    // Makes no bounds check of its own: Skim compares size() with capacity() before each call. The
    // pointers go into the parser's library table, so they hold only while no library is inserted
    // there, which is the case between Skim and LayoutCache::Add.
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

// The fewest bytes one value of the type can take. ArrayRecord multiplies it by the element count
// to refuse an impossible array before it allocates slots; for Char and Decimal this is only a
// lower bound, and the reads themselves still check the end.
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

// The range covers ClassWithId and the four record types that carry a layout of their own;
// ClassRecord tells these two groups apart.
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

// A layout as the reader makes it, with how each member is stored, one byte each: the primitive
// type, or 0 for a value record. Worked out once per layout, so a cached layout brings its plan.
struct PlannedClassInfo : ClassInfo {
    std::vector<uint8_t> plan;

    // Must run after memberNames, memberTypes and hasMemberTypes are final. A layout stored
    // without types gets a plan of zeros, so each of its members is read as a full value record.
    // For example, the types Int32, String, Single give the code of Int32, then 0, then the code
    // of Single.
    void MakePlan() {
        plan.resize(memberNames.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            // hasMemberTypes is tested first because memberTypes stays empty in an untyped layout
            // and must not be indexed.
            const bool primitive = hasMemberTypes && memberTypes[i].binaryType == BinaryType::Primitive;
            plan[i] = primitive ? static_cast<uint8_t>(memberTypes[i].primitive) : uint8_t{0};
        }
    }
};

// What identifies a layout: the record type, its bytes from the class name through the member
// types, and the names of the libraries it refers to by id.
struct LayoutKey {
    uint8_t recordType = 0;
    std::span<const uint8_t> bytes;
    SmallLibraries libraries;
    uint32_t libraryOffsets[SmallLibraries::capacity()] = {};  // where in `bytes` each library id is
};

// Layouts seen before, shared between decodes. Streams of one kind name the same few classes every
// time (each level file has the same five), and a layout is a dozen strings to build and free.
// Layouts are immutable, so sharing them never changes a result. One cache per thread, no locks.
class LayoutCache {
public:
    // Skim refuses longer layouts, so the cache holds at most kMaxEntries times this many layout
    // bytes per thread.
    static constexpr size_t kMaxBytes = 4096;
    // A full cache is emptied as a whole. The limit must stay below 255, because m_hints keeps an
    // entry's index plus one in a single byte.
    static constexpr size_t kMaxEntries = 64;
    static constexpr size_t kMaxLibraries = 16;

    // The layout whose bytes start the input at `p`, going only by the entry last found or added
    // under the same hint: the bytes of a layout determine where it ends, so when an entry's bytes
    // (and the names of the libraries their ids stand for) begin the input, that is the layout
    // there. Nothing needs skimming first; nullptr sends the caller the long way.
    const ClassInfoPtr* Quick(uint8_t recordType, const uint8_t* p, size_t available, detail::IdMap<LibraryName>& libraries,
                              size_t& length) {
        // Zero means that no entry was recorded under this hint; a stored 3 means m_entries[2].
        // Two layouts can fall on one hint, so the entry's bytes are always compared before it is
        // used.
        const uint8_t hint = m_hints[Hint(recordType, p, available)];
        if (hint == 0) return nullptr;
        const Entry& entry = m_entries[hint - 1];
        if (entry.recordType != recordType || entry.bytes.size() > available ||
            std::memcmp(entry.bytes.data(), p, entry.bytes.size()) != 0) {
            return nullptr;
        }
        // Library ids have meaning only within one stream. Equal layout bytes prove that the ids
        // are equal, not that they name the same library here, so each id is looked up among this
        // stream's libraries and compared by name. An id this stream has not defined sends the
        // caller to the full parse, which reports it.
        for (size_t i = 0; i < entry.libraries.size(); ++i) {
            int32_t id = 0;
            std::memcpy(&id, p + entry.libraryOffsets[i], 4);
            const LibraryName* name = libraries.Find(id);
            if (!name || !(*name == entry.libraries[i])) return nullptr;
        }
        length = entry.bytes.size();
        // The pointer leads into m_entries, which Add may move or clear. Layout copies the shared
        // pointer before anything else touches the cache.
        return &entry.info;
    }

    // Needs the exact extent of the layout, which Skim has worked out, while Quick gets by with
    // its start. A hit found by scanning moves the hint to that entry, so the next layout with the
    // same bytes is found by Quick.
    ClassInfoPtr Find(const LayoutKey& key) {
        // The entry last found or added under the key's hint comes first; a miss there scans all.
        uint8_t& hint = m_hints[Hint(key.recordType, key.bytes.data(), key.bytes.size())];
        if (hint != 0 && Matches(m_entries[hint - 1], key)) return m_entries[hint - 1].info;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (Matches(m_entries[i], key)) {
                hint = static_cast<uint8_t>(i + 1);
                return m_entries[i].info;
            }
        }
        return nullptr;
    }

    // Library names are shared the same way: a stream names its library once, most streams the same one.
    LibraryName Library(std::string_view name) {
        for (const auto& known : m_libraries) {
            if (known.View() == name) return known;
        }
        // Dropping the known names is harmless to earlier results, since callers receive their own
        // LibraryName by value and not a reference into this list.
        if (m_libraries.size() >= kMaxLibraries) m_libraries.clear();
        m_libraries.emplace_back(name);
        return m_libraries.back();
    }

    // Called by Layout only after the full parse has succeeded, so bytes that match an entry need
    // no further validation. The key points into the input and the parser's tables; everything is
    // copied here because the entry outlives both.
    void Add(const LayoutKey& key, ClassInfoPtr info) {
        if (m_entries.size() >= kMaxEntries) {
            m_entries.clear();
            // The hints are indices into the entries just dropped. Left in place, they would lead
            // Quick and Find past the end of the emptied vector.
            m_hints.fill(0);
        }
        // Taken before the push_back, so size() is the index the new entry will get and one more
        // is its hint: the first entry is stored as 1. A hint already pointing at another entry is
        // overwritten, and that entry is then reached by the scan in Find.
        m_hints[Hint(key.recordType, key.bytes.data(), key.bytes.size())] = static_cast<uint8_t>(m_entries.size() + 1);
        std::vector<LibraryName> libraries;
        for (size_t i = 0; i < key.libraries.size(); ++i) libraries.push_back(key.libraries[i]);
        m_entries.push_back({key.recordType, std::vector<uint8_t>(key.bytes.begin(), key.bytes.end()), std::move(libraries),
                             std::vector<uint32_t>(key.libraryOffsets, key.libraryOffsets + key.libraries.size()),
                             std::move(info)});
    }

private:
    struct Entry;

    // Record type and the class name's length, first and last bytes (generic classes share the
    // start): different classes rarely share them. Only bytes of the name count, so the hint of a
    // layout's bytes and of an input that starts with them is the same.
    static size_t Hint(uint8_t recordType, const uint8_t* p, size_t available) {
        size_t length = 0, at = 0;
        if (available >= 1 && p[0] < 0x80) {
            length = p[0];
            at = 1;
        } else if (available >= 2 && p[1] < 0x80) {
            length = (p[0] & 0x7Fu) | (size_t{p[1]} << 7);
            at = 2;
        }
        if (length > available - at) length = 0;
        uint64_t head = 0, tail = 0;
        // Names shorter than eight bytes are copied only as far as they go, the rest of head and
        // tail staying zero. Below sixteen bytes the two overlap: a name of ten bytes gives bytes
        // 0 to 7 as head and 2 to 9 as tail.
        const size_t n = std::min<size_t>(length, 8);
        if (n > 0) {
            std::memcpy(&head, p + at, n);
            std::memcpy(&tail, p + at + length - n, n);
        }
        const uint64_t h = (head ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ (static_cast<uint64_t>(length) << 40) ^
                            (uint64_t{recordType} << 58)) *
                           0x9E3779B97F4A7C15ull;
        // The top eight bits are the best mixed after the multiplication, and they give an index
        // from 0 to 255. The mask only matters if kHints is made a smaller power of two.
        return static_cast<size_t>(h >> 56) & (kHints - 1);
    }

    static bool Matches(const Entry& entry, const LayoutKey& key) {
        return entry.recordType == key.recordType && entry.bytes.size() == key.bytes.size() &&
               std::memcmp(entry.bytes.data(), key.bytes.data(), key.bytes.size()) == 0 &&
               SameLibraries(entry.libraries, key.libraries);
    }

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
        // Offsets from the start of the layout's bytes, parallel to `libraries`. Quick uses them
        // to find the ids in a new input without parsing up to them.
        std::vector<uint32_t> libraryOffsets;
        ClassInfoPtr info;
    };
    static constexpr size_t kHints = 256;
    std::vector<Entry> m_entries;
    std::array<uint8_t, kHints> m_hints{};  // entry index + 1, 0 for none
    std::vector<LibraryName> m_libraries;
};

LayoutCache& Layouts() {
    // One cache per thread for as long as the thread lives. The layouts it hands out are shared
    // pointers, so graphs and objects keep theirs when the cache is emptied.
    thread_local LayoutCache cache;
    return cache;
}

// The parser's tables and the graph, kept from one decode to the next on the same thread so that
// decoding a small file allocates for its result only. Emptied after every decode; tables that grew
// large for a big input are given back.
struct Scratch {
    static constexpr size_t kKeep = 4096;
    // A table kept for the next decode holds at most this much; level files and save files stay far
    // below it, so that decoding them again allocates nothing here.
    static constexpr size_t kKeepBytes = 256 * 1024;

    detail::Graph graph;
    detail::IdTable<Target> ids{0};
    detail::IdTable<uint32_t> layouts{0};  // metadata id -> index into graph.layouts
    detail::IdMap<LibraryName> libraries;
    std::vector<uint32_t> strings;  // string -> its slot
    std::vector<Fixup> fixups;
    // Owner and child node for each record nested in another one. Together with the resolved
    // fixups these are the edges that WalkGraph follows.
    std::vector<std::pair<uint32_t, uint32_t>> inlineEdges;
    std::vector<const uint8_t*> plans;  // per layout of the graph: its member plan (kept alive by the layout)
    // The graph check's tables (only streams with many records or backward references need them).
    std::vector<uint32_t> edgeStart, edges, edgeFill;
    std::vector<int> depth;
    std::vector<uint8_t> color;
    std::vector<std::pair<uint32_t, uint32_t>> stack;

    // The tables are empty here: a lease clears them when it ends.
    void Prepare(size_t inputSize) {
        // Ids of a standard stream stay below the number of its bytes.
        ids.Reset(inputSize + 16);
        layouts.Reset(inputSize + 16);
        // Records take 9 bytes and more, values one and more; guesses that save regrowing.
        const size_t guess = std::min<size_t>(inputSize / 32 + 8, kKeep);
        graph.nodes.reserve(guess);
        graph.slots.reserve(std::min<size_t>(inputSize / 2 + 16, kKeep * 4));
        fixups.reserve(guess);
        ids.Reserve(guess);
        layouts.Reserve(guess);
    }

    // A limit of 0 leaves the id tables without a dense range until the next Prepare. Clearing the
    // graph also lets go of the layouts and any objects built from it, so the idle scratch keeps
    // no decoded data alive.
    void Clear() {
        ids.Reset(0);
        layouts.Reset(0);
        libraries.Clear();
        graph.Clear();
        Empty(strings);
        Empty(fixups);
        Empty(inlineEdges);
        Empty(plans);
        Empty(edgeStart);
        Empty(edges);
        Empty(edgeFill);
        Empty(depth);
        Empty(color);
        Empty(stack);
    }

    template <class T>
    static void Empty(std::vector<T>& v) {
        // clear() alone keeps the capacity, which is what makes the next decode free of
        // allocations. Only a table above the limit is swapped with an empty one to return its
        // memory.
        v.clear();
        if (v.capacity() * sizeof(T) > kKeepBytes) std::vector<T>().swap(v);
    }
};

class Parser {
public:
    // Nearly everything the parser fills is a reference into the scratch, so the result stays
    // there when the parser is gone. The scratch must be empty and used by nobody else for as long
    // as the parser and its graph are in use.
    Parser(std::span<const uint8_t> data, Scratch& scratch)
        : m_begin(data.data()),
          m_p(data.data()),
          m_end(data.data() + data.size()),
          m_slotsLeft(data.size() * kSlotsPerByte + 1024),
          m_ids(scratch.ids),
          m_layouts(scratch.layouts),
          m_libraries(scratch.libraries),
          m_graph(scratch.graph),
          m_nodes(scratch.graph.nodes),
          m_slots(scratch.graph.slots),
          m_strings(scratch.strings),
          m_fixups(scratch.fixups),
          m_inlineEdges(scratch.inlineEdges),
          m_plans(scratch.plans),
          m_scratch(scratch) {
        scratch.Prepare(data.size());
    }

    // Decodes into the scratch graph; false with Error() on bad input.
    bool Run();
    const std::string& Error() const { return m_error; }

private:
    size_t Offset() const { return static_cast<size_t>(m_p - m_begin); }
    size_t Remaining() const { return static_cast<size_t>(m_end - m_p); }

    bool Fail(size_t offset, const std::string& what) {
        // Keeps the first error, the one closest to the cause, when callers further up report one
        // too. It returns false so that a check can fail and leave in one statement.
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
        // Copied with memcpy because values in the stream lie at arbitrary, mostly unaligned
        // addresses. The position moves only after a complete read, so a truncated value is
        // reported at the offset where it starts.
        std::memcpy(&value, m_p, sizeof(T));
        m_p += sizeof(T);
        return true;
    }
    bool Count(int32_t& value, const char* what);
    bool String(std::string& out, const char* what);
    // The bytes of a length-prefixed string, in place.
    bool StringView(std::string_view& out, const char* what);
    bool PrimitiveTypeByte(PrimitiveType& out);
    bool Primitive(PrimitiveType type, detail::GraphSlot& out);
    // The same, with Int32 and Single (most members and elements of level and save files) inline.
    bool QuickPrimitive(PrimitiveType type, detail::GraphSlot& out) {
        if ((type == PrimitiveType::Int32 || type == PrimitiveType::Single) && Remaining() >= 4) [[likely]] {
            // One copy serves both types: i32 and f32 share the union's storage, and `kind`
            // decides which of them is read later. With fewer than four bytes left the call goes
            // on to Primitive, which words the error.
            std::memcpy(&out.u.i32, m_p, 4);
            m_p += 4;
            out.kind = type == PrimitiveType::Int32 ? ValueKind::Int32 : ValueKind::Single;
            return true;
        }
        return Primitive(type, out);
    }
    bool Char(detail::GraphSlot& out);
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
    bool MemberValues(uint32_t node);
    bool Elements(uint32_t node);
    // One value record into the slot; `run` (arrays only) receives the length of a null run.
    bool ValueRecord(uint32_t slot, uint32_t owner, uint32_t* run);
    bool Nested(uint8_t rt, size_t start, uint32_t owner, uint32_t slot);
    // The slot holds the node from now on.
    void Place(uint32_t node, uint32_t slot);

    // A new node with `count` null slots.
    bool AddNode(int32_t id, size_t offset, uint32_t parent, bool isArray, uint32_t count, uint32_t& node);
    // Counts `count` new value slots against what the input can hold.
    bool TakeSlots(size_t count, size_t offset) {
        // The comparison comes before the subtraction because the count is unsigned and would
        // wrap. The budget is shared by the whole input, so many middling arrays are stopped just
        // like one huge array.
        if (count <= m_slotsLeft) [[likely]] {
            m_slotsLeft -= count;
            return true;
        }
        return Fail(offset, std::to_string(count) + " values are more than this input can hold");
    }
    bool AddString(int32_t id, size_t offset, uint32_t slot);
    bool CheckGraph();
    // Depth-first over every edge: finds cycles and measures the longest chain.
    // `forward`: every edge leads to a later node, so there is no cycle and one pass from the last
    // node back measures the chains.
    [[gnu::noinline]] bool WalkGraph(bool forward);
    bool Resolve();

    const uint8_t* m_begin;
    const uint8_t* m_p;
    const uint8_t* m_end;
    std::string m_error;
    // Value slots (members and array elements) that this input may still allocate.
    size_t m_slotsLeft;
    // The number of inline records open at the moment. Each level costs several stack frames, from
    // ValueRecord through Nested down to MemberValues or Elements, so Nested limits it.
    int m_nesting = 0;

    detail::IdTable<Target>& m_ids;
    detail::IdTable<uint32_t>& m_layouts;
    detail::IdMap<LibraryName>& m_libraries;
    detail::Graph& m_graph;
    std::vector<detail::GraphNode>& m_nodes;
    std::vector<detail::GraphSlot>& m_slots;
    std::vector<uint32_t>& m_strings;
    std::vector<Fixup>& m_fixups;
    std::vector<std::pair<uint32_t, uint32_t>>& m_inlineEdges;
    // Runs parallel to Graph::layouts: ClassRecord pushes to both at once, so a node's layout
    // index also finds its plan.
    std::vector<const uint8_t*>& m_plans;
    Scratch& m_scratch;
};

// Reads an Int32 that serves as a count or length and refuses negative values, so that callers can
// convert it to size_t. It sets no upper limit; the caller compares the count with what the input
// can hold.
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

// The length comes in groups of seven bits, lowest first, with the top bit set on every byte but
// the last: 0x85 0x01 is 5 + (1 << 7) = 133 bytes. Nothing is copied, so the view lives only as
// long as the input.
bool Parser::StringView(std::string_view& out, const char* what) {
    const size_t at = Offset();
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b = 0;
        if (!Fixed(b, what)) return false;
        // Four bytes already give 28 bits, so the fifth may add three more at most. That keeps the
        // length within 2^31 - 1 and rules out a sixth byte.
        if (i == 4 && b > 0x07) return Fail(at, std::string("length of ") + what + " is out of range");
        length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
        if (i == 4) return Fail(at, std::string("length of ") + what + " is out of range");
    }
    // Compared with what is left instead of adding to m_p, which could leave the range of the
    // input before the test.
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

bool Parser::Char(detail::GraphSlot& out) {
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
        // Reached by a stray continuation byte, 0x80 to 0xBF, and by leads from 0xF0 up. The
        // latter start four-byte sequences, whose characters need two UTF-16 units and cannot be a
        // single Char.
        return Fail(at, "invalid UTF-8 in a Char");
    }
    for (int i = 0; i < more; ++i) {
        uint8_t b = 0;
        if (!Fixed(b, "a Char")) return false;
        if ((b & 0xC0) != 0x80) return Fail(at, "invalid UTF-8 in a Char");
        // Each continuation byte adds six bits. 0xC3 0xA9 starts with 0x03 from the lead, and
        // (0x03 << 6) | 0x29 gives 0xE9.
        code = (code << 6) | (b & 0x3F);
    }
    out.kind = ValueKind::Char;
    out.u.c16 = static_cast<char16_t>(code);
    return true;
}

// Fills one slot with a bare value whose type is already known from the layout, the array header
// or the byte before it. The slot's kind is set only after the read succeeds, so a failed read
// does not leave a slot that claims a value.
bool Parser::Primitive(PrimitiveType type, detail::GraphSlot& out) {
    // Reads sizeof(field) bytes into the slot's field of that type.
    auto fixed = [&](ValueKind kind, auto& field, const char* what) {
        if (!Fixed(field, what)) return false;
        out.kind = kind;
        return true;
    };
    switch (type) {
        case PrimitiveType::Boolean: {
            uint8_t v = 0;
            if (!Fixed(v, "a Boolean")) return false;
            out.kind = ValueKind::Boolean;
            // Stored through a byte and a comparison, because a bool that holds any bit pattern
            // other than 0 or 1 is undefined behaviour.
            out.u.b = v != 0;
            return true;
        }
        case PrimitiveType::Byte: return fixed(ValueKind::Byte, out.u.u8, "a Byte");
        case PrimitiveType::SByte: return fixed(ValueKind::SByte, out.u.i8, "an SByte");
        case PrimitiveType::Char: return Char(out);
        case PrimitiveType::Decimal: {
            std::string_view text;
            if (!StringView(text, "a Decimal")) return false;
            out.kind = ValueKind::Decimal;
            // The digits are not parsed or checked here; the slot keeps a view of the text as
            // stored.
            out.u.text = text.data();
            out.aux = static_cast<uint32_t>(text.size());
            return true;
        }
        case PrimitiveType::Double: return fixed(ValueKind::Double, out.u.f64, "a Double");
        case PrimitiveType::Int16: return fixed(ValueKind::Int16, out.u.i16, "an Int16");
        case PrimitiveType::Int32: return fixed(ValueKind::Int32, out.u.i32, "an Int32");
        case PrimitiveType::Int64: return fixed(ValueKind::Int64, out.u.i64, "an Int64");
        case PrimitiveType::Single: return fixed(ValueKind::Single, out.u.f32, "a Single");
        case PrimitiveType::TimeSpan: return fixed(ValueKind::TimeSpan, out.u.span.ticks, "a TimeSpan");
        case PrimitiveType::DateTime: return fixed(ValueKind::DateTime, out.u.date.raw, "a DateTime");
        case PrimitiveType::UInt16: return fixed(ValueKind::UInt16, out.u.u16, "a UInt16");
        case PrimitiveType::UInt32: return fixed(ValueKind::UInt32, out.u.u32, "a UInt32");
        case PrimitiveType::UInt64: return fixed(ValueKind::UInt64, out.u.u64, "a UInt64");
        case PrimitiveType::Null:
        case PrimitiveType::String: break;
    }
    return Fail(Offset(), "invalid primitive type " + std::to_string(static_cast<int>(type)));
}

// The library must have been defined earlier in the stream. Unlike object references, library ids
// are never put off until the end.
bool Parser::Library(int32_t id, size_t offset, LibraryName& out) {
    const LibraryName* name = m_libraries.Find(id);
    if (!name) return Fail(offset, "unknown library id " + std::to_string(id));
    out = *name;
    return true;
}

// Reads what follows a binary type: a primitive type byte, a class name, a class name with a
// library id, or nothing at all. ArrayRecord uses it for element types as well, apart from named
// classes, whose name it leaves in the input.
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
    // Unlike object ids, negative library ids get no exemption: a second definition is refused
    // even when it repeats the same name.
    if (!inserted) return Fail(at, "library id " + std::to_string(id) + " defined twice");
    slot = Layouts().Library(name);
    return true;
}

// Registers the id, then appends the node and its slots as one contiguous run. An object with
// three members added when there are 10 slots owns 10 to 12; a record nested in it with two
// members gets 13 and 14. The owner is always added before its children, so inline edges lead to
// higher node indices.
bool Parser::AddNode(int32_t id, size_t offset, uint32_t parent, bool isArray, uint32_t count, uint32_t& node) {
    bool inserted = false;
    Target& target = m_ids.Insert(id, inserted);
    // Value types inside arrays carry negative ids that need not be unique; only the last counts.
    if (!inserted && id >= 0) return Fail(offset, "object id " + std::to_string(id) + " defined twice");
    node = static_cast<uint32_t>(m_nodes.size());
    target = {Target::Kind::Node, node};
    detail::GraphNode& added = m_nodes.emplace_back();
    added.first = static_cast<uint32_t>(m_slots.size());
    added.count = count;
    added.id = id;
    added.isArray = isArray;
    // New slots are Null by default, which is why null records and null runs need no write. The
    // resize may move the table, so no reference to a slot may be held across a call that adds
    // nodes.
    m_slots.resize(m_slots.size() + count);
    if (parent != kNoNode) m_inlineEdges.emplace_back(parent, node);
    return true;
}

// Shares the id table with nodes, so a string and an object cannot both claim the same
// non-negative id. m_strings maps the string to the slot with its text, from which Resolve copies
// it to each reference.
bool Parser::AddString(int32_t id, size_t offset, uint32_t slot) {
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
    uint32_t layout = 0;
    if (type == RecordType::ClassWithId) {
        int32_t metadataId = 0;
        if (!Fixed(id, "a ClassWithId") || !Fixed(metadataId, "a ClassWithId")) return false;
        // ClassWithId borrows the layout of an earlier class record, named by that record's object
        // id. Layouts are looked up at once and not deferred, because without one the extent of
        // the members is unknown.
        const uint32_t* known = m_layouts.Find(metadataId);
        if (!known) return Fail(start, "ClassWithId refers to unknown metadata id " + std::to_string(metadataId));
        layout = *known;
        const ClassInfo& info = *m_graph.layouts[layout];
        // Every member takes at least one byte, so the stored layout bounds what we allocate.
        if (info.memberNames.size() > Remaining()) return Fail(Offset(), "data ends inside the members of " + info.name);
    } else {
        ClassInfoPtr info;
        if (!Fixed(id, "a class record") || !Layout(type, info)) return false;
        // Equals the size of m_plans too, as both are pushed below. A layout taken from the cache
        // still gets its own index here, even if this graph already holds the same one.
        layout = static_cast<uint32_t>(m_graph.layouts.size());
        // Every layout of a graph is made by Layout(), with its plan.
        m_plans.push_back(static_cast<const PlannedClassInfo&>(*info).plan.data());
        m_graph.layouts.push_back(std::move(info));
        bool inserted = false;
        // Recorded before the members are read, so that a record nested in this one can already
        // refer to its layout, as a class holding a value of its own type would need.
        m_layouts.Insert(id, inserted) = layout;
    }
    const size_t memberCount = m_graph.layouts[layout]->memberNames.size();
    if (!TakeSlots(memberCount, start)) return false;
    // The node must exist before its members are read: they need its slots, and the nested ones
    // its index as their owner.
    if (!AddNode(id, start, parent, false, static_cast<uint32_t>(memberCount), node)) return false;
    m_nodes[node].layout = layout;
    return MemberValues(node);
}

// Tries three ways, cheapest first: Quick compares with one cached entry, Skim finds the extent
// for a lookup in the whole cache, and at last the layout is parsed. Whichever succeeds, m_p ends
// just behind the layout and `out` has a member plan.
bool Parser::Layout(RecordType type, ClassInfoPtr& out) {
    const uint8_t* begin = m_p;
    size_t length = 0;
    if (const ClassInfoPtr* known = Layouts().Quick(static_cast<uint8_t>(type), m_p, Remaining(), m_libraries, length)) {
        m_p += length;
        out = *known;
        return true;
    }
    LayoutKey key{static_cast<uint8_t>(type), {}, {}, {}};
    const bool cacheable = Skim(type, key);
    if (cacheable) {
        if (ClassInfoPtr known = Layouts().Find(key)) {
            m_p = key.bytes.data() + key.bytes.size();
            out = std::move(known);
            return true;
        }
    }
    // Skim works on a pointer of its own, so the full parse starts from the first byte of the
    // layout again whether or not skimming got through.
    m_p = begin;
    auto info = std::make_shared<PlannedClassInfo>();
    int32_t count = 0;
    if (!String(info->name, "a class name") || !Count(count, "member count")) return false;
    // Every member name takes at least its length byte, so a count above the remaining bytes
    // cannot be true. The check comes before the resize that would allocate for it.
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
            // Read without a check of its own: the Need call above has established that one byte
            // per member is there.
            const uint8_t b = *m_p;
            if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) {
                return Fail(Offset(), "invalid binary type " + std::to_string(b));
            }
            member.binaryType = static_cast<BinaryType>(b);
            ++m_p;
        }
        // A second loop because the stream stores the type bytes of every member first and their
        // details afterwards. For the types Primitive, String, Class the details are one primitive
        // type byte, nothing, then a class name and library id.
        for (auto& member : info->memberTypes) {
            if (!AdditionalInfo(member.binaryType, member)) return false;
        }
    }
    if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
        const size_t at = Offset();
        int32_t library = 0;
        if (!Fixed(library, "a library id") || !Library(library, at, info->library)) return false;
    }
    info->MakePlan();
    out = std::move(info);
    // Only layouts that Skim walked to the end are added, since only then does the key hold their
    // exact bytes and libraries.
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
            // The length is compared with what is left before p moves; the comma expression
            // advances p and yields true.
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
        // A layout that refers to more libraries than a key can hold is still valid. Returning
        // false only keeps it out of the cache.
        if (!name || key.libraries.size() == key.libraries.capacity()) return false;
        // p has already passed the id, hence the step back of four. The offset counts from the
        // start of the layout, so it fits any later input that begins with the same bytes.
        key.libraryOffsets[key.libraries.size()] = static_cast<uint32_t>(p - 4 - m_p);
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
        // Besides bounding the types, this keeps the reads through `types` below within the input,
        // as p then moves past all of them.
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
    // The key is complete here even when this returns false; a layout that is merely too long is
    // then parsed without being cached.
    return key.bytes.size() <= LayoutCache::kMaxBytes;
}

bool Parser::MemberValues(uint32_t node) {
    // This pointer stays good while nested records push to m_plans, because it leads into the
    // layout's buffer and not into that vector.
    const uint8_t* plan = m_plans[m_nodes[node].layout];
    // Copied out of the node because reading a member can add nodes and move the table. The node's
    // own first and count no longer change.
    const uint32_t first = m_nodes[node].first;
    const uint32_t count = m_nodes[node].count;
    for (uint32_t i = 0; i < count; ++i) {
        // Slots by index: nested records add slots, and the table may move.
        if (const uint8_t primitive = plan[i]) {
            if (!QuickPrimitive(static_cast<PrimitiveType>(primitive), m_slots[first + i])) return false;
        } else if (!ValueRecord(first + i, node, nullptr)) {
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
    std::string_view elementClass;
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
        // Each dimension needs a length of four bytes, so the remaining input bounds the rank
        // before anything is reserved for it.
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
            // Neither factor exceeds 2^31 - 1 here, so the 64-bit product cannot overflow before
            // the test below. Lengths of 70000 and 70000 give 4,900,000,000 and are refused. A
            // length of 0 keeps the total at 0, yet the lengths after it are still read.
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
        element.binaryType = static_cast<BinaryType>(typeByte);
        if (element.binaryType == BinaryType::SystemClass || element.binaryType == BinaryType::Class) {
            // The name stays in the input; only the object model copies it.
            if (!StringView(elementClass, "a class name")) return false;
            if (element.binaryType == BinaryType::Class) {
                const size_t at = Offset();
                int32_t library = 0;
                if (!Fixed(library, "a library id") || !Library(library, at, element.library)) return false;
            }
        } else if (!AdditionalInfo(element.binaryType, element)) {
            return false;
        }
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
    // count is below 2^31 and a primitive takes at most 8 bytes: the product cannot overflow.
    if (element.binaryType == BinaryType::Primitive && count * MinSize(element.primitive) > Remaining()) {
        return Fail(Offset(), "array of " + std::to_string(count) + " " + std::string(PrimitiveName(element.primitive)) +
                                  " values runs past the end");
    }
    if (!TakeSlots(count, start)) return false;
    if (!AddNode(id, start, parent, true, static_cast<uint32_t>(count), node)) return false;
    // This reference is used only up to the dims inserts below. Reading elements may add arrays
    // and move the table, so the node keeps an index.
    detail::GraphArray& header = m_graph.arrays.emplace_back();
    m_nodes[node].array = static_cast<uint32_t>(m_graph.arrays.size() - 1);
    header.shape = shape;
    header.elementType = element.binaryType;
    header.elementPrimitive = element.primitive;
    header.elementClass = elementClass;
    header.elementLibrary = std::move(element.library);
    header.dims = static_cast<uint32_t>(m_graph.dims.size());
    header.lengthCount = static_cast<uint8_t>(lengths.size());
    header.boundCount = static_cast<uint8_t>(lowerBounds.size());
    // The lengths go first and the bounds right after them, where Build expects them. A 3 by 4
    // array with lower bounds 1 and 0 appends 3, 4, 1, 0. A one-dimensional array with a lower
    // bound appends only the bound, its length being the node's count.
    m_graph.dims.insert(m_graph.dims.end(), lengths.begin(), lengths.end());
    m_graph.dims.insert(m_graph.dims.end(), lowerBounds.begin(), lowerBounds.end());
    if (element.binaryType == BinaryType::Primitive) {
        const PrimitiveType primitive = element.primitive;
        const uint32_t first = m_nodes[node].first;
        // Primitive elements follow each other without record headers, and reading them adds no
        // slots or nodes, so the loop can stay this simple.
        for (uint32_t i = 0; i < count; ++i) {
            if (!QuickPrimitive(primitive, m_slots[first + i])) return false;
        }
        return true;
    }
    return Elements(node);
}

bool Parser::Elements(uint32_t node) {
    const uint32_t first = m_nodes[node].first;
    const uint32_t count = m_nodes[node].count;
    for (uint32_t i = 0; i < count;) {
        const size_t at = Offset();
        uint32_t run = 0;
        if (!ValueRecord(first + i, node, &run)) return false;
        // ValueRecord refuses runs of zero nulls, so 0 here can only mean that exactly one element
        // was read.
        if (run == 0) {
            ++i;
            continue;
        }
        // With 10 elements and i at 3, a run of up to 7 fits: a run of 4 moves on to element 7,
        // and one of 8 is refused. The skipped slots are Null since AddNode.
        if (run > count - i) {
            return Fail(at, "null run of " + std::to_string(run) + " overruns the array of " + std::to_string(count));
        }
        i += run;
    }
    return true;
}

bool Parser::Nested(uint8_t rt, size_t start, uint32_t owner, uint32_t slot) {
    if (++m_nesting > kMaxInlineNesting) return Fail(start, "records nested too deeply");
    uint32_t node = kNoNode;
    // The owner is passed as the parent, so AddNode records an inline edge for the graph check.
    // Top-level records pass kNoNode instead.
    const bool ok = IsClassRecord(rt) ? ClassRecord(rt, start, owner, node) : ArrayRecord(rt, start, owner, node);
    --m_nesting;
    // The record failed before it got a node, so there is nothing to put in the slot.
    if (node == kNoNode) return ok;
    // An object stored inline in its owner is taken as a value type; one stored between the
    // records and reached by reference keeps the flag false.
    if (!m_nodes[node].isArray) m_nodes[node].valueType = true;
    Place(node, slot);
    return ok;
}

void Parser::Place(uint32_t node, uint32_t slot) {
    detail::GraphSlot& target = m_slots[slot];
    target.kind = m_nodes[node].isArray ? ValueKind::Array : ValueKind::Object;
    target.aux = node;
    // Counts each slot that holds the node, which decides in Build whether the object must be
    // remembered. Code that sets such a slot without this call has to count it too, as Run does
    // for the root.
    ++m_nodes[node].refs;
}

// Reads one complete value, whatever its record type, into a slot that is still Null. A plain null
// therefore only returns, a reference is put off to Resolve, and a nested class or array recurses
// through Nested.
bool Parser::ValueRecord(uint32_t slot, uint32_t owner, uint32_t* run) {
    for (;;) {
        const size_t start = Offset();
        uint8_t rt = 0;
        if (!Fixed(rt, "a value")) return false;
        switch (static_cast<RecordType>(rt)) {
            case RecordType::BinaryLibrary:
                if (!LibraryRecord()) return false;
                // A library definition may stand in front of the class record that needs it. It is
                // not a value itself, so the loop reads on until one comes.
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
                    // A negative count is turned into 0 so that the one test below refuses both.
                    count = n < 0 ? 0 : static_cast<uint32_t>(n);
                }
                if (count == 0) return Fail(start, "a null run of no nulls");
                *run = count;
                return true;
            }
            case RecordType::MemberReference: {
                int32_t id = 0;
                if (!Fixed(id, "a MemberReference")) return false;
                // The slot stays Null until Resolve. Even an id that is already known goes this
                // way, so that every reference passes the cycle and depth check.
                m_fixups.push_back({slot, id, owner, start, {}});
                return true;
            }
            case RecordType::BinaryObjectString: {
                int32_t id = 0;
                std::string_view text;
                if (!Fixed(id, "a BinaryObjectString") || !StringView(text, "a string")) return false;
                detail::GraphSlot& target = m_slots[slot];
                target.kind = ValueKind::String;
                target.u.text = text.data();
                target.aux = static_cast<uint32_t>(text.size());
                // The string is registered under its id although its value is already in the slot,
                // because later references may name it.
                return AddString(id, start, slot);
            }
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType type{};
                // Here the type byte stands in front of the value, as in a boxed primitive whose
                // member is declared only as an object. PrimitiveTypeByte must succeed before the
                // type is used.
                return PrimitiveTypeByte(type) && Primitive(type, m_slots[slot]);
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
    // every edge goes forward there is no cycle, and with few nodes no chain is too long. (Records
    // nested inline always come after their owner.)
    bool forward = true;
    for (size_t i = 0; forward && i < m_fixups.size(); ++i) {
        const Target& target = m_fixups[i].target;
        // References to strings do not count as edges, since a string leads nowhere. The
        // comparison is strict, so a record that refers to itself is not forward and goes to the
        // full walk, which finds the cycle.
        forward = target.kind != Target::Kind::Node || target.index > m_fixups[i].from;
    }
    // A chain that only goes forward visits each node once at most. With n nodes it has at most n
    // - 1 edges, so up to this many nodes no chain can exceed the limit.
    if (forward && n <= static_cast<size_t>(kMaxGraphDepth)) return true;
    return WalkGraph(forward);
}

// Gathers the edges into one array ordered by source node, then measures chains in one of two
// ways. Both work without recursion, because the chains may still be of any length at this point.
bool Parser::WalkGraph(bool forward) {
    const size_t n = m_nodes.size();
    std::vector<uint32_t>& start = m_scratch.edgeStart;
    start.assign(n + 1, 0);
    auto forEachEdge = [&](auto&& fn) {
        for (const auto& [from, to] : m_inlineEdges) fn(from, to);
        for (const auto& f : m_fixups) {
            if (f.from != kNoNode && f.target.kind == Target::Kind::Node) fn(f.from, f.target.index);
        }
    };
    // Counts are stored one place to the right, so that the running sum turns them into start
    // positions. Edges 0 to 1, 0 to 2 and 2 to 1 give 0, 2, 0, 1 and then 0, 2, 2, 3: node 0 owns
    // edges 0 and 1, node 1 none, node 2 edge 2.
    forEachEdge([&](uint32_t from, uint32_t) { ++start[from + 1]; });
    for (size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    std::vector<uint32_t>& edges = m_scratch.edges;
    edges.assign(start[n], 0);
    std::vector<uint32_t>& fill = m_scratch.edgeFill;
    // A working copy of the start positions that moves on as edges are placed; `start` itself must
    // stay intact for the walks below.
    fill.assign(start.begin(), start.end() - 1);
    forEachEdge([&](uint32_t from, uint32_t to) { edges[fill[from]++] = to; });

    if (forward) {
        std::vector<int>& longest = m_scratch.depth;
        longest.assign(n, 0);
        for (size_t node = n; node-- > 0;) {
            int d = 0;
            // Every target has a higher index and was finished earlier in this backward loop, so
            // its value is final. In the chain 0 to 1 to 2, node 2 gets 0, node 1 gets 1 and node
            // 0 gets 2.
            for (uint32_t e = start[node]; e < start[node + 1]; ++e) d = std::max(d, longest[edges[e]] + 1);
            if (d > kMaxGraphDepth) {
                m_error = "objects nested deeper than " + std::to_string(kMaxGraphDepth);
                return false;
            }
            longest[node] = d;
        }
        return true;
    }

    std::vector<uint8_t>& color = m_scratch.color;  // 0 unseen, 1 on the path, 2 done
    color.assign(n, 0);
    std::vector<int>& depth = m_scratch.depth;
    depth.assign(n, 0);
    std::vector<std::pair<uint32_t, uint32_t>>& stack = m_scratch.stack;  // node, next edge
    stack.clear();
    // Every node is tried as a start, because parts of the stream may be unreachable from the
    // root, and cycles there are refused as well.
    for (uint32_t root = 0; root < n; ++root) {
        if (color[root] != 0) continue;
        color[root] = 1;
        stack.emplace_back(root, start[root]);
        while (!stack.empty()) {
            // These refer into the stack's top entry. The emplace_back below may move the stack
            // and pop_back removes the entry, so neither name may be used after them; hence the
            // `continue` there and the copy in `done`.
            auto& [node, next] = stack.back();
            if (next < start[node + 1]) {
                const uint32_t child = edges[next++];
                // A child that is still on the path leads back to a node above it, or is the node
                // itself, which closes a cycle. A child already done is merely shared and
                // contributes its finished depth.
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
            // Passes the finished depth up to the node that led here, counting the edge between
            // them. The parent's own depth is final only once its last edge is done.
            if (!stack.empty()) depth[stack.back().first] = std::max(depth[stack.back().first], depth[done] + 1);
        }
    }
    return true;
}

// Works in three steps whose order matters: every id is looked up first, the graph is then checked
// with those targets, and only then are slots filled. A target may be defined anywhere in the
// stream, so this cannot start before the last record is read.
bool Parser::Resolve() {
    for (auto& f : m_fixups) {
        const Target* target = m_ids.Find(f.id);
        if (!target) return Fail(f.offset, "reference to missing object id " + std::to_string(f.id));
        f.target = *target;
    }
    if (!CheckGraph()) return false;
    for (const auto& f : m_fixups) {
        if (f.target.kind == Target::Kind::String) {
            // Copies the slot with its pointer and length, not the text. The source was filled
            // when the string itself was read and is never a pending reference, so the order of
            // the fixups does not matter.
            m_slots[f.slot] = m_slots[m_strings[f.target.index]];
        } else {
            Place(f.target.index, f.slot);
        }
    }
    return true;
}

// Reads the header, then top-level records up to MessageEnd, and finally resolves references and
// sets the root. Bytes behind MessageEnd are not read. When it returns false the graph may be
// partly filled and must not be used.
bool Parser::Run() {
    if (m_begin == m_end) {
        m_error = "empty input: no header";
        return false;
    }
    uint8_t first = 0;
    int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
    if (!Fixed(first, "the header")) return false;
    if (first != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
        m_error = "not a binary object stream: it starts with byte " + std::to_string(first) +
                  " instead of a SerializationHeaderRecord";
        return false;
    }
    if (!Fixed(rootId, "the header") || !Fixed(headerId, "the header") || !Fixed(major, "the header") ||
        !Fixed(minor, "the header")) {
        return false;
    }
    if (major != 1 || minor != 0) {
        m_error = "unsupported format version " + std::to_string(major) + "." + std::to_string(minor) + " (only 1.0 exists)";
        return false;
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
            std::string_view text;
            ok = Fixed(id, "a BinaryObjectString") && StringView(text, "a string");
            if (ok) {
                // A string between the records has no owner whose slot could hold it, so it gets
                // one of its own, where references and the root find its text.
                const auto slot = static_cast<uint32_t>(m_slots.size());
                detail::GraphSlot& added = m_slots.emplace_back();
                added.kind = ValueKind::String;
                added.u.text = text.data();
                added.aux = static_cast<uint32_t>(text.size());
                ok = AddString(id, start, slot);
            }
        } else {
            Fail(start, "unexpected " + RecordLabel(rt) + " between records");
        }
        if (!ok) break;
    }
    // Every way out of the loop other than MessageEnd has set an error through Fail, so the
    // message alone tells whether the records were read completely.
    if (!m_error.empty()) return false;

    const Target* root = m_ids.Find(rootId);
    if (!root) {
        m_error = "the root object id " + std::to_string(rootId) + " is not in the stream";
        return false;
    }
    const Target rootTarget = *root;
    if (!Resolve()) return false;
    // The root's slot is not part of the slots table, so it is filled here: a string by copying
    // its slot, a node by index. This comes after Resolve so that nothing is handed out from a
    // graph that was refused.
    if (rootTarget.kind == Target::Kind::String) {
        m_graph.root = m_slots[m_strings[rootTarget.index]];
    } else {
        const detail::GraphNode& node = m_nodes[rootTarget.index];
        m_graph.root = {};
        m_graph.root.kind = node.isArray ? ValueKind::Array : ValueKind::Object;
        m_graph.root.aux = rootTarget.index;
        // The root slot holds the node like any other slot does, so it takes part in the count.
        ++m_nodes[rootTarget.index].refs;
    }
    return true;
}

}  // namespace

namespace detail {

void Graph::Clear() {
    Scratch::Empty(slots);
    Scratch::Empty(nodes);
    Scratch::Empty(arrays);
    Scratch::Empty(dims);
    // Measured in entries, not bytes like the tables above. Clearing releases this graph's hold on
    // its layouts, while those in the cache stay alive there.
    layouts.clear();
    if (layouts.capacity() > Scratch::kKeep) std::vector<ClassInfoPtr>().swap(layouts);
    Scratch::Empty(built);
    root = {};
}

Value Graph::ToValue(const GraphSlot& slot) const {
    Value out;
    Build(slot, out);
    return out;
}

// `out` must be Null on entry, as the Null case leaves it untouched. Text is copied out of the
// input here, so the strings of the finished model do not depend on it.
void Graph::Build(const GraphSlot& slot, Value& out) const {
    switch (slot.kind) {
        case ValueKind::Null: return;
        case ValueKind::Boolean: out.Emplace(slot.u.b); return;
        case ValueKind::Byte: out.Emplace(slot.u.u8); return;
        case ValueKind::SByte: out.Emplace(slot.u.i8); return;
        case ValueKind::Char: out.Emplace(slot.u.c16); return;
        case ValueKind::Int16: out.Emplace(slot.u.i16); return;
        case ValueKind::UInt16: out.Emplace(slot.u.u16); return;
        case ValueKind::Int32: out.Emplace(slot.u.i32); return;
        case ValueKind::UInt32: out.Emplace(slot.u.u32); return;
        case ValueKind::Int64: out.Emplace(slot.u.i64); return;
        case ValueKind::UInt64: out.Emplace(slot.u.u64); return;
        case ValueKind::Single: out.Emplace(slot.u.f32); return;
        case ValueKind::Double: out.Emplace(slot.u.f64); return;
        case ValueKind::Decimal: out.Emplace(Decimal{std::string(slot.u.text, slot.aux)}); return;
        case ValueKind::TimeSpan: out.Emplace(slot.u.span); return;
        case ValueKind::DateTime: out.Emplace(slot.u.date); return;
        case ValueKind::String: out.Emplace(std::string(slot.u.text, slot.aux)); return;
        case ValueKind::Object:
        case ValueKind::Array: break;
    }
    // No cycles (the reader refused them), and chains are bounded: the recursion is too.
    const GraphNode& node = nodes[slot.aux];
    if (node.refs > 1) {
        // Sized on the first shared node only, with one entry per node, so graphs without shared
        // nodes never pay for it. Entries are found by node index and start out Null, which means
        // not built yet.
        if (built.size() < nodes.size()) built.resize(nodes.size());
        if (!built[slot.aux].IsNull()) {
            // Hands out the object built before, so two members that referred to one object in the
            // stream still refer to one object in the model. This also holds across separate
            // ToValue calls on the same graph.
            out = built[slot.aux];
            return;
        }
    }
    // Members and elements are filled in place; the common primitives without a call.
    auto fill = [&](std::span<Value> values) {
        for (uint32_t i = 0; i < node.count; ++i) {
            const GraphSlot& member = slots[node.first + i];
            switch (member.kind) {
                case ValueKind::Null: break;
                case ValueKind::Int32: values[i].Emplace(member.u.i32); break;
                case ValueKind::Single: values[i].Emplace(member.u.f32); break;
                default: Build(member, values[i]); break;
            }
        }
    };
    if (!node.isArray) {
        auto object = std::allocate_shared<Object>(PoolAllocator<Object>(), layouts[node.layout], node.count, node.valueType);
        fill(object->Values());
        out.Emplace(ObjectPtr(std::move(object)));
    } else {
        const GraphArray& header = arrays[node.array];
        TypeInfo element;
        element.binaryType = header.elementType;
        element.primitive = header.elementPrimitive;
        element.className = std::string(header.elementClass);
        element.library = header.elementLibrary;
        std::vector<int32_t> lengths;
        std::vector<int32_t> bounds;
        if (header.lengthCount + header.boundCount > 0) {
            // Skips to this array's part of the shared table: lengthCount lengths, followed by
            // boundCount lower bounds. With 3, 4, 1, 0 and counts of 2 and 2 the lengths are 3, 4
            // and the bounds 1, 0.
            const auto first = dims.begin() + header.dims;
            lengths.assign(first, first + header.lengthCount);
            bounds.assign(first + header.lengthCount, first + header.lengthCount + header.boundCount);
        }
        auto array = std::allocate_shared<Array>(PoolAllocator<Array>(), header.shape, std::move(lengths), std::move(bounds),
                                                 std::move(element), node.count);
        fill(array->Elements());
        out.Emplace(ArrayPtr(std::move(array)));
    }
    // Only shared nodes are met again.
    if (node.refs > 1) built[slot.aux] = out;
}

std::optional<PrimitiveType> GraphView::Primitive() const {
    switch (m_slot->kind) {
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
        // Null, strings, objects and arrays are not primitives and give no type.
        default: return std::nullopt;
    }
}

namespace {
thread_local Scratch t_scratch;
// Set while a lease uses t_scratch. A second lease on the thread, taken while the first is alive,
// would otherwise clear or overwrite the tables the first one still reads.
thread_local bool t_scratchBusy = false;
}  // namespace

// Decodes at once. On failure the tables stay as far as they were filled until the lease ends, so
// callers must ask Ok() before they use Get().
GraphLease::GraphLease(std::span<const uint8_t> data) {
    Scratch* scratch = &t_scratch;
    if (t_scratchBusy) {
        scratch = new Scratch;
        m_own = true;
    } else {
        t_scratchBusy = true;
    }
    m_scratch = scratch;
    m_graph = &scratch->graph;
    Parser parser(data, *scratch);
    if (!parser.Run()) m_error = parser.Error();
}

// Views, slots and nodes of the graph end here. The lease must end on the thread that made it,
// since both the tables and the busy flag belong to that thread.
GraphLease::~GraphLease() {
    auto* scratch = static_cast<Scratch*>(m_scratch);
    if (m_own) {
        delete scratch;
    } else {
        scratch->Clear();
        // Released only after the tables are empty, which is the state Prepare relies on.
        t_scratchBusy = false;
    }
}

}  // namespace detail

ReadResult Read(std::span<const uint8_t> data) {
    const detail::GraphLease graph(data);
    if (!graph.Ok()) return MakeError(graph.Error());
    // The model is built while the lease is still alive, and the lease ends on return. The result
    // holds its own strings and shared pointers, so the caller may discard the input afterwards.
    return graph.Get().ToValue(graph.Get().root);
}

}  // namespace nrbf
