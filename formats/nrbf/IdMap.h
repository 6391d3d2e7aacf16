// A small open-addressing map from stored ids to values. Streams name everything by 32-bit ids that
// are neither dense nor ordered; node-based maps cost an allocation per record, which shows in the
// decode time of small level files.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace nrbf::detail {

template <class T>
class IdMap {
public:
    T* Find(int32_t id) {
        if (m_count == 0) return nullptr;
        for (size_t i = Index(id);; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) return nullptr;
            if (slot.key == id) return &slot.value;
        }
    }

    // The value for `id`, default-constructed and flagged by `inserted` when it was not there.
    T& Insert(int32_t id, bool& inserted) {
        if ((m_count + 1) * 2 > m_slots.size()) Grow(m_slots.empty() ? 16 : m_slots.size() * 2);
        size_t i = Index(id);
        for (; m_slots[i].used; i = (i + 1) & m_mask) {
            if (m_slots[i].key == id) {
                inserted = false;
                return m_slots[i].value;
            }
        }
        Slot& slot = m_slots[i];
        slot.used = true;
        slot.key = id;
        ++m_count;
        inserted = true;
        return slot.value;
    }

    size_t Size() const { return m_count; }

    // Empties the map; keeps the table for the next use unless it grew large.
    void Clear() {
        if (m_count > 0) {
            for (auto& slot : m_slots) {
                if (slot.used) slot = Slot{};
            }
            m_count = 0;
        }
        if (m_slots.size() > kKeepSlots) {
            m_slots = std::vector<Slot>();
            m_mask = 0;
        }
    }

    // Room for `count` entries without regrowing.
    void Reserve(size_t count) {
        size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > m_slots.size()) Grow(capacity);
    }

private:
    static constexpr size_t kKeepSlots = 1024;

    struct Slot {
        int32_t key = 0;
        bool used = false;
        T value{};
    };

    size_t Index(int32_t id) const { return (static_cast<uint32_t>(id) * 0x9E3779B1u >> 7) & m_mask; }

    void Grow(size_t capacity) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots = std::vector<Slot>(capacity);
        m_mask = capacity - 1;
        m_count = 0;
        for (auto& slot : old) {
            if (!slot.used) continue;
            bool inserted = false;
            Insert(slot.key, inserted) = std::move(slot.value);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// Ids as the standard writer hands them out are small and positive: those below a limit go in a
// plain vector, the rest (negative ids of value types, anything odd) in an IdMap. The caller picks
// the limit in proportion to the input, so a stray huge id cannot make the vector huge.
template <class T>
class IdTable {
public:
    explicit IdTable(size_t denseLimit) : m_denseLimit(denseLimit) {}

    T* Find(int32_t id) {
        if (id >= 0 && static_cast<size_t>(id) < m_denseLimit) {
            const auto index = static_cast<size_t>(id);
            if (index >= m_dense.size()) return nullptr;
            Slot& slot = m_dense[index];
            return slot.stamp == m_stamp ? &slot.value : nullptr;
        }
        return m_sparse.Find(id);
    }

    T& Insert(int32_t id, bool& inserted) {
        if (id < 0 || static_cast<size_t>(id) >= m_denseLimit) return m_sparse.Insert(id, inserted);
        const auto index = static_cast<size_t>(id);
        if (index >= m_dense.size()) {
            m_dense.resize(std::min(m_denseLimit, std::max({index + 1, m_dense.size() * 2, size_t{32}})));
        }
        Slot& slot = m_dense[index];
        inserted = slot.stamp != m_stamp;
        if (inserted) {
            slot.stamp = m_stamp;
            slot.value = T{};
        }
        return slot.value;
    }

    void Reserve(size_t count) { m_dense.reserve(std::min(count, m_denseLimit)); }

    // Empties the table for another input with its own limit; keeps small tables for reuse. The
    // kept slots are not touched: a new stamp marks them all unused at once.
    void Reset(size_t denseLimit) {
        m_denseLimit = denseLimit;
        if (m_dense.capacity() > kKeepSlots) {
            m_dense = std::vector<Slot>();
        } else if (++m_stamp == 0) {
            m_dense.assign(m_dense.size(), Slot{});
            m_stamp = 1;
        }
        m_sparse.Clear();
    }

private:
    static constexpr size_t kKeepSlots = 4096;

    struct Slot {
        uint32_t stamp = 0;  // in use when it equals m_stamp
        T value{};
    };
    size_t m_denseLimit;
    uint32_t m_stamp = 1;
    std::vector<Slot> m_dense;
    IdMap<T> m_sparse;
};

}  // namespace nrbf::detail
