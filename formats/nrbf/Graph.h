// A decoded stream in flat form: every value one small slot, every object or array one node over a
// run of slots, strings as views into the input. The reader decodes into this, with all its checks,
// before anything else is built: Read makes the object model from it, ReadRecord fills the record
// classes straight from it, without an object model in between. The tables live in per-thread
// scratch memory kept from one decode to the next, so a decode allocates for its result only.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/nrbf/Types.h"
#include "formats/nrbf/Value.h"

namespace nrbf::detail {

struct GraphSlot {
    ValueKind kind = ValueKind::Null;
    // String and Decimal: the length of the text. Object and Array: the node.
    uint32_t aux = 0;
    union {
        bool b;
        uint8_t u8;
        int8_t i8;
        char16_t c16;
        int16_t i16;
        uint16_t u16;
        int32_t i32;
        uint32_t u32;
        int64_t i64;
        uint64_t u64;
        float f32;
        double f64;
        TimeSpan span;
        DateTime date;
        const char* text;
    } u{.u64 = 0};
};

struct GraphNode {
    uint32_t first = 0;  // the node's slots: members in stored order, or array elements
    uint32_t count = 0;
    uint32_t layout = 0;  // objects: index into Graph::layouts
    uint32_t array = 0;   // arrays: index into Graph::arrays
    uint32_t refs = 0;    // slots that hold this node; above one, the node is shared
    int32_t id = 0;
    bool isArray = false;
    bool valueType = false;
};

struct GraphArray {
    ArrayShape shape = ArrayShape::Single;
    BinaryType elementType = BinaryType::Object;
    PrimitiveType elementPrimitive = PrimitiveType::Null;
    std::string_view elementClass;  // in the input
    LibraryName elementLibrary;
    uint32_t dims = 0;  // index into Graph::dims: the lengths (rectangular shapes), then the lower bounds
    uint8_t lengthCount = 0;
    uint8_t boundCount = 0;
};

class GraphView;

struct Graph {
    std::vector<GraphSlot> slots;
    std::vector<GraphNode> nodes;
    std::vector<GraphArray> arrays;
    std::vector<int32_t> dims;
    std::vector<ClassInfoPtr> layouts;
    GraphSlot root;
    // The object model of nodes already built by ToValue, so that a shared node stays one object.
    mutable std::vector<Value> built;

    GraphView Root() const;
    Value ToValue(const GraphSlot& slot) const;
    void Build(const GraphSlot& slot, Value& out) const;
    void Clear();
};

class ObjectView;
class ArrayView;

// A value of a decoded graph, with the reading side of Value's interface.
class GraphView {
public:
    GraphView(const Graph* graph, const GraphSlot* slot) : m_graph(graph), m_slot(slot) {}

    ValueKind Kind() const { return m_slot->kind; }
    bool IsNull() const { return m_slot->kind == ValueKind::Null; }
    std::optional<PrimitiveType> Primitive() const;

    // The primitive when the slot holds one of type T.
    bool Get(bool& out) const { return Take(ValueKind::Boolean, out, m_slot->u.b); }
    bool Get(uint8_t& out) const { return Take(ValueKind::Byte, out, m_slot->u.u8); }
    bool Get(int8_t& out) const { return Take(ValueKind::SByte, out, m_slot->u.i8); }
    bool Get(char16_t& out) const { return Take(ValueKind::Char, out, m_slot->u.c16); }
    bool Get(int16_t& out) const { return Take(ValueKind::Int16, out, m_slot->u.i16); }
    bool Get(uint16_t& out) const { return Take(ValueKind::UInt16, out, m_slot->u.u16); }
    bool Get(int32_t& out) const { return Take(ValueKind::Int32, out, m_slot->u.i32); }
    bool Get(uint32_t& out) const { return Take(ValueKind::UInt32, out, m_slot->u.u32); }
    bool Get(int64_t& out) const { return Take(ValueKind::Int64, out, m_slot->u.i64); }
    bool Get(uint64_t& out) const { return Take(ValueKind::UInt64, out, m_slot->u.u64); }
    bool Get(float& out) const { return Take(ValueKind::Single, out, m_slot->u.f32); }
    bool Get(double& out) const { return Take(ValueKind::Double, out, m_slot->u.f64); }
    bool Get(TimeSpan& out) const { return Take(ValueKind::TimeSpan, out, m_slot->u.span); }
    bool Get(DateTime& out) const { return Take(ValueKind::DateTime, out, m_slot->u.date); }
    bool Get(Decimal& out) const {
        if (m_slot->kind != ValueKind::Decimal) return false;
        out.text.assign(m_slot->u.text, m_slot->aux);
        return true;
    }

    // The text when the slot holds a string.
    std::optional<std::string_view> Text() const {
        if (m_slot->kind != ValueKind::String) return std::nullopt;
        return std::string_view(m_slot->u.text, m_slot->aux);
    }

    std::optional<ObjectView> AsObject() const;
    std::optional<ArrayView> AsArray() const;

    // Identity of the object or array (nullptr for anything else), and whether more than one slot
    // of the graph holds it.
    const void* Identity() const;
    bool Shared() const;

    // The object model of this value (objects shared in the graph stay shared).
    Value ToValue() const { return m_graph->ToValue(*m_slot); }

private:
    template <class T>
    bool Take(ValueKind kind, T& out, const T& value) const {
        if (m_slot->kind != kind) return false;
        out = value;
        return true;
    }

    const Graph* m_graph;
    const GraphSlot* m_slot;
};

class ObjectView {
public:
    ObjectView(const Graph* graph, const GraphNode* node) : m_graph(graph), m_node(node) {}
    const ClassInfo& Info() const { return *m_graph->layouts[m_node->layout]; }
    const ClassInfoPtr& InfoPtr() const { return m_graph->layouts[m_node->layout]; }
    const std::string& ClassName() const { return Info().name; }
    size_t Size() const { return m_node->count; }
    GraphView At(size_t i) const { return {m_graph, &m_graph->slots[m_node->first + i]}; }

private:
    const Graph* m_graph;
    const GraphNode* m_node;
};

class ArrayView {
public:
    class ElementRange {
    public:
        class Iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = GraphView;
            using difference_type = std::ptrdiff_t;
            Iterator(const Graph* graph, const GraphSlot* slot) : m_graph(graph), m_slot(slot) {}
            GraphView operator*() const { return {m_graph, m_slot}; }
            Iterator& operator++() {
                ++m_slot;
                return *this;
            }
            bool operator==(const Iterator& other) const { return m_slot == other.m_slot; }

        private:
            const Graph* m_graph;
            const GraphSlot* m_slot;
        };

        ElementRange(const Graph* graph, const GraphSlot* first, size_t count) : m_graph(graph), m_first(first), m_count(count) {}
        size_t size() const { return m_count; }
        GraphView operator[](size_t i) const { return {m_graph, m_first + i}; }
        Iterator begin() const { return {m_graph, m_first}; }
        Iterator end() const { return {m_graph, m_first + m_count}; }

    private:
        const Graph* m_graph;
        const GraphSlot* m_first;
        size_t m_count;
    };

    ArrayView(const Graph* graph, const GraphNode* node) : m_graph(graph), m_node(node) {}
    ElementRange Elements() const { return {m_graph, m_graph->slots.data() + m_node->first, m_node->count}; }

private:
    const Graph* m_graph;
    const GraphNode* m_node;
};

inline GraphView Graph::Root() const { return {this, &root}; }

inline std::optional<ObjectView> GraphView::AsObject() const {
    if (m_slot->kind != ValueKind::Object) return std::nullopt;
    return ObjectView(m_graph, &m_graph->nodes[m_slot->aux]);
}

inline std::optional<ArrayView> GraphView::AsArray() const {
    if (m_slot->kind != ValueKind::Array) return std::nullopt;
    return ArrayView(m_graph, &m_graph->nodes[m_slot->aux]);
}

inline const void* GraphView::Identity() const {
    if (m_slot->kind != ValueKind::Object && m_slot->kind != ValueKind::Array) return nullptr;
    return &m_graph->nodes[m_slot->aux];
}

inline bool GraphView::Shared() const { return Identity() && m_graph->nodes[m_slot->aux].refs > 1; }

// A decoded stream on loan from this thread's scratch memory, given back when the lease ends. The
// graph refers into the input, which must outlive the lease.
class GraphLease {
public:
    explicit GraphLease(std::span<const uint8_t> data);
    ~GraphLease();
    GraphLease(const GraphLease&) = delete;
    GraphLease& operator=(const GraphLease&) = delete;

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const Graph& Get() const { return *m_graph; }

private:
    Graph* m_graph = nullptr;
    void* m_scratch = nullptr;
    bool m_own = false;  // a decode inside a decode on the same thread gets its own tables
    std::string m_error;
};

}  // namespace nrbf::detail
