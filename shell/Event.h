// A typed event with an ordered list of (target, method) listeners, delivered at once on the caller's
// thread. Listeners added or removed while the event is being raised take effect from the next raise.
// One exception keeps that safe: a listener whose target is a scene object that has been destroyed in
// the meantime is skipped, because calling into a freed object is never what anyone wanted.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        if (!target || !method) return;
        Listener l;
        l.target = target;
        l.method = KeyOf(method);
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            l.liveness = static_cast<const engine::Object*>(target)->GetInstanceID();
        }
        l.call = [target, method](Args... args) { (target->*method)(args...); };
        Append(std::move(l));
    }

    // Removes the first listener equal to (target, method); nothing when there is none.
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveKey(target, KeyOf(method));
    }

    // A free callback, removed through the returned handle (tools and tests use these).
    int Add(std::function<void(Args...)> callback) {
        Listener l;
        int handle = ++m_nextHandle;
        l.handle = handle;
        l.call = std::move(callback);
        Append(std::move(l));
        return handle;
    }
    void Remove(int handle) {
        auto next = std::make_shared<std::vector<Listener>>(*m_listeners);
        for (auto it = next->begin(); it != next->end(); ++it) {
            if (it->handle == handle && handle != 0) {
                next->erase(it);
                m_listeners = std::move(next);
                return;
            }
        }
    }

    void Invoke(Args... args) const {
        // Hold this invocation's list: changes made by listeners build a new one.
        std::shared_ptr<const std::vector<Listener>> snapshot = m_listeners;
        for (const Listener& l : *snapshot) {
            if (!l.liveness.IsNull() && !engine::ObjectRegistry::Resolve(l.liveness)) continue;
            l.call(args...);
        }
    }

    size_t Count() const { return m_listeners->size(); }
    void Clear() { m_listeners = std::make_shared<std::vector<Listener>>(); }

private:
    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Listener {
        const void* target = nullptr;
        MethodKey method{};
        int handle = 0;
        engine::ObjectId liveness;
        std::function<void(Args...)> call;
    };

    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey), "member pointers of virtual bases are not supported");
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    void Append(Listener l) {
        auto next = std::make_shared<std::vector<Listener>>(*m_listeners);
        next->push_back(std::move(l));
        m_listeners = std::move(next);
    }

    void RemoveKey(const void* target, const MethodKey& key) {
        auto& list = *m_listeners;
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].handle == 0 && list[i].target == target && list[i].method == key) {
                auto next = std::make_shared<std::vector<Listener>>(list);
                next->erase(next->begin() + static_cast<long>(i));
                m_listeners = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Listener>> m_listeners = std::make_shared<std::vector<Listener>>();
    int m_nextHandle = 0;
};
