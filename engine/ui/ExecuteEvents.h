// Finding and calling pointer handlers on objects. A handler is an enabled component on an active object
// that implements the handler interface.
#pragma once

#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

class ExecuteEvents {
public:
    template <class Handler>
    static bool HasHandler(const GameObject& go) {
        if (!go.activeInHierarchy()) return false;
        for (auto& c : go.components()) {
            if (dynamic_cast<Handler*>(c.get()) && c->enabled() && !c->IsDestroyPending()) return true;
        }
        return false;
    }

    // Calls fn(handler) on every handler on `go`; false when it has none. Handlers are gathered first, so
    // one that destroys or disables another stops that one from hearing the event.
    template <class Handler, class Fn>
    static bool Execute(GameObject* go, Fn&& fn) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> handlers;
        for (auto& c : go->components()) {
            if (dynamic_cast<Handler*>(c.get()) && c->enabled() && !c->IsDestroyPending()) handlers.emplace_back(c.get());
        }
        for (auto& ref : handlers) {
            Component* c = ref.Get();
            if (!c || !c->isActiveAndEnabled() || c->IsDestroyPending()) continue;
            fn(*dynamic_cast<Handler*>(c));
        }
        return !handlers.empty();
    }

    // The object itself or the nearest parent that has a handler, or null.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->parent()) {
            if (HasHandler<Handler>(*g)) return g;
        }
        return nullptr;
    }

    // Executes on GetEventHandler(go); returns the object that handled it, or null.
    template <class Handler, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
        GameObject* target = GetEventHandler<Handler>(go);
        if (target) Execute<Handler>(target, fn);
        return target;
    }
};

}  // namespace engine
