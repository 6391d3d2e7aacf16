// One slot of the numbered global hub: a chain of callbacks. The chain is replaced whole on every add
// and remove (compare-and-exchange), so a raise in progress keeps the chain it started with.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// (event id, payload)
using EventNotify = std::function<void(int iEventID, const void* args)>;

class EventElement {
public:
    using Handle = std::shared_ptr<EventNotify>;

    // Callbacks are told apart by their handle, the way a delegate is by its target and method.
    static Handle Make(EventNotify fn) { return std::make_shared<EventNotify>(std::move(fn)); }

    void Add(const Handle& fn);
    void Remove(const Handle& fn);
    bool Contains(const Handle& fn) const;
    bool Empty() const;
    size_t Count() const;
    void Invoke(int iEventID, const void* args) const;
    void Clear();

private:
    using Chain = std::vector<Handle>;
    std::atomic<std::shared_ptr<const Chain>> mEvent{std::make_shared<const Chain>()};
};
