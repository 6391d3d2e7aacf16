// Memory for the objects and arrays of decoded graphs. They come and go by the dozen in a few sizes,
// more of one size than the C library's per-thread cache keeps, and the slower path showed in level
// decode times; a bounded free list per size class keeps them out of it. The allocator is
// stateless, so shared_ptr control blocks carry nothing extra and copy nothing. Sanitizer builds use
// plain new and delete so that use-after-free stays visible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace nrbf::detail {

#if defined(__SANITIZE_ADDRESS__)
#define NRBF_PLAIN_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NRBF_PLAIN_ALLOCATION 1
#endif
#endif

class NodePool {
public:
    static void* Allocate(size_t bytes) {
#ifndef NRBF_PLAIN_ALLOCATION
        const size_t cls = (bytes + kGranule - 1) / kGranule;
        if (cls < kClasses) {
            Lists& lists = t_lists;
            if (FreeBlock* block = lists.heads[cls]) {
                lists.heads[cls] = block->next;
                --lists.counts[cls];
                return block;
            }
            return ::operator new(cls * kGranule);
        }
#endif
        return ::operator new(bytes);
    }

    static void Free(void* p, size_t bytes) noexcept {
#ifndef NRBF_PLAIN_ALLOCATION
        const size_t cls = (bytes + kGranule - 1) / kGranule;
        Lists& lists = t_lists;
        if (cls < kClasses && !lists.closed && lists.counts[cls] < kKeep) {
            if (!lists.reaperArmed) {
                lists.reaperArmed = true;
                t_reaper.Arm();
            }
            auto* block = static_cast<FreeBlock*>(p);
            block->next = lists.heads[cls];
            lists.heads[cls] = block;
            ++lists.counts[cls];
            return;
        }
#else
        (void)bytes;
#endif
        ::operator delete(p);
    }

private:
    static constexpr size_t kGranule = 16;
    static constexpr size_t kClasses = 32;  // blocks up to 496 bytes
    static constexpr uint32_t kKeep = 512;  // per size class and thread: a large level's pins and rings

    struct FreeBlock {
        FreeBlock* next;
    };

    // Plain data, so it is never destroyed: objects that outlive their thread's pool (a graph kept
    // in a static) still find it, closed, and go back to operator delete.
    struct Lists {
        FreeBlock* heads[kClasses];
        uint32_t counts[kClasses];
        bool reaperArmed;
        bool closed;
    };

    // Gives the kept blocks back when the thread ends.
    struct Reaper {
        void Arm() {}
        ~Reaper() {
            Lists& lists = t_lists;
            for (FreeBlock*& head : lists.heads) {
                while (head) {
                    FreeBlock* next = head->next;
                    ::operator delete(head);
                    head = next;
                }
            }
            lists.closed = true;
        }
    };

    static inline thread_local Lists t_lists{};
    static inline thread_local Reaper t_reaper;
};

template <class T>
struct PoolAllocator {
    using value_type = T;

    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}

    T* allocate(size_t n) { return static_cast<T*>(NodePool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { NodePool::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};

}  // namespace nrbf::detail
