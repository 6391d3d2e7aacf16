// Memory for the objects and arrays of one decoded stream. A decode creates dozens of small shared
// objects that live and die together; taking them from one block instead of one malloc each halves
// the decode time of a level. Every shared_ptr made with ArenaAllocator keeps the arena alive
// through the allocator copy in its control block, so the memory goes with the last object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace nrbf::detail {

class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() {
        while (m_extra) {
            Extra* next = m_extra->next;
            ::operator delete(m_extra);
            m_extra = next;
        }
    }

    void* Allocate(size_t size, size_t align) {
        auto at = (reinterpret_cast<uintptr_t>(m_cursor) + align - 1) & ~(uintptr_t(align) - 1);
        if (at + size > reinterpret_cast<uintptr_t>(m_limit)) {
            Grow(size + align);
            at = (reinterpret_cast<uintptr_t>(m_cursor) + align - 1) & ~(uintptr_t(align) - 1);
        }
        m_cursor = reinterpret_cast<std::byte*>(at + size);
        return reinterpret_cast<void*>(at);
    }

private:
    struct Extra {
        Extra* next;
    };

    void Grow(size_t atLeast) {
        m_nextSize = m_nextSize * 2 > atLeast ? m_nextSize * 2 : atLeast * 2;
        auto* extra = static_cast<Extra*>(::operator new(sizeof(Extra) + m_nextSize));
        extra->next = m_extra;
        m_extra = extra;
        m_cursor = reinterpret_cast<std::byte*>(extra + 1);
        m_limit = m_cursor + m_nextSize;
    }

    static constexpr size_t kFirstBlock = 6144;
    alignas(std::max_align_t) std::byte m_first[kFirstBlock];
    std::byte* m_cursor = m_first;
    std::byte* m_limit = m_first + kFirstBlock;
    Extra* m_extra = nullptr;
    size_t m_nextSize = kFirstBlock;
};

template <class T>
class ArenaAllocator {
public:
    using value_type = T;

    explicit ArenaAllocator(std::shared_ptr<Arena> arena) : m_arena(std::move(arena)) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : m_arena(other.m_arena) {}

    T* allocate(size_t n) { return static_cast<T*>(m_arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, size_t) noexcept {}  // the arena frees everything at once

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const {
        return m_arena == other.m_arena;
    }

private:
    template <class U>
    friend class ArenaAllocator;
    std::shared_ptr<Arena> m_arena;
};

}  // namespace nrbf::detail
