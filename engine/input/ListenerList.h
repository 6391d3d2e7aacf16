// An ordered list of callbacks: listeners run synchronously in the order they were added.
//
// Safe against changes while it is being invoked: a listener added during an invocation first runs on
// the next one; a listener removed during an invocation is not called again, even later in the same
// pass. A listener bound to an engine object (a component) is skipped and dropped once that object is
// destroyed, so a forgotten Remove never calls into a dead component.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>

namespace engine {

template <class... Args>
class ListenerList {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for Remove(id); ids start at 1 and are never reused by this list.
    int Add(Callback callback) {
        if (!callback) return 0;
        Entry e;
        e.id = m_nextId++;
        e.fn = std::move(callback);
        m_entries.push_back(std::move(e));
        return m_entries.back().id;
    }

    // (target, method) form. Adding the same pair twice calls it twice, as a multicast delegate does.
    template <class T>
    int Add(T* target, void (T::*method)(Args...)) {
        if (!target || !method) return 0;
        int id = Add([target, method](Args... args) { (target->*method)(args...); });
        Entry& e = m_entries.back();
        e.target = target;
        e.methodKey = KeyOf(method);
        if constexpr (std::is_base_of_v<Object, T>) {
            e.object = static_cast<const Object*>(target);
            e.objectId = e.object->GetInstanceID();
        }
        return id;
    }

    void Remove(int id) {
        for (auto& e : m_entries) {
            if (e.alive && e.id == id) {
                Kill(e);
                return;
            }
        }
    }

    // Removes the most recently added matching pair (one of them, if it was added twice).
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        MethodKey key = KeyOf(method);
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->alive && it->target == target && it->methodKey == key) {
                Kill(*it);
                return;
            }
        }
    }

    // Every listener bound to `target`.
    void RemoveAll(const void* target) {
        for (auto& e : m_entries) {
            if (e.alive && e.target == target) Kill(e);
        }
    }

    void Clear() {
        // Mark first, compact once: compacting inside the loop would erase under the iteration.
        for (auto& e : m_entries) e.alive = false;
        m_hasDead = !m_entries.empty();
        if (m_depth == 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& e : m_entries) n += e.alive && !TargetDied(e);
        return n;
    }

    void Invoke(Args... args) {
        ++m_depth;
        // Only the listeners present when the pass began; a deque keeps them in place while listeners
        // add more at the back.
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = m_entries[i];
            if (!e.alive) continue;
            if (TargetDied(e)) {
                Kill(e);
                continue;
            }
            e.fn(args...);
        }
        if (--m_depth == 0 && m_hasDead) Compact();
    }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        int id = 0;
        Callback fn;
        const void* target = nullptr;
        MethodKey methodKey{};
        const Object* object = nullptr;  // set when the target is an engine object
        ObjectId objectId;
        bool alive = true;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member pointer larger than expected");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    static bool TargetDied(const Entry& e) {
        return e.object && ObjectRegistry::Resolve(e.objectId) != e.object;
    }

    void Kill(Entry& e) {
        e.alive = false;
        m_hasDead = true;
        if (m_depth == 0) Compact();
    }

    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
        m_hasDead = false;
    }

    std::deque<Entry> m_entries;
    int m_nextId = 1;
    int m_depth = 0;
    bool m_hasDead = false;
};

}  // namespace engine
