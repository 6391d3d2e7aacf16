/*
 * Edits copy the current chain, change the copy and publish it, while readers load one snapshot
 * and work on that, so no lock is held while callbacks run.
 */
#include "shell/EventElement.h"

#include <algorithm>

void EventElement::Add(const Handle& fn) {
    if (!fn) return;
    auto current = mEvent.load();
    for (;;) {
        auto next = std::make_shared<Chain>(*current);
        next->push_back(fn);
        // A failed exchange reloads current, so the next pass copies the chain another thread has
        // just published and neither change is lost.
        if (mEvent.compare_exchange_weak(current, std::shared_ptr<const Chain>(std::move(next)))) return;
    }
}

void EventElement::Remove(const Handle& fn) {
    auto current = mEvent.load();
    for (;;) {
        // Handles compare by pointer, and only the first match is taken out.
        auto it = std::find(current->begin(), current->end(), fn);
        if (it == current->end()) return;
        auto next = std::make_shared<Chain>(*current);
        next->erase(next->begin() + (it - current->begin()));
        if (mEvent.compare_exchange_weak(current, std::shared_ptr<const Chain>(std::move(next)))) return;
    }
}

bool EventElement::Contains(const Handle& fn) const {
    auto chain = mEvent.load();
    return std::find(chain->begin(), chain->end(), fn) != chain->end();
}

bool EventElement::Empty() const { return mEvent.load()->empty(); }
size_t EventElement::Count() const { return mEvent.load()->size(); }

void EventElement::Invoke(int iEventID, const void* args) const {
    auto chain = mEvent.load();
    // A callback may add or remove handles here, itself included; the change shows from the next
    // Invoke.
    for (auto& fn : *chain)
        if (fn && *fn) (*fn)(iEventID, args);
}

void EventElement::Clear() { mEvent.store(std::make_shared<const Chain>()); }
