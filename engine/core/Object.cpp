/*
 * Gives each Object a slot and generation at construction and takes the slot back at destruction,
 * so a stored id can be checked before use. Freed slots are reused last-in, first-out.
 */
#include "engine/core/Object.h"

namespace engine {

std::vector<ObjectRegistry::Slot>& ObjectRegistry::Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}

std::vector<uint32_t>& ObjectRegistry::FreeList() {
    static std::vector<uint32_t> free;
    return free;
}

ObjectId ObjectRegistry::Register(Object* obj) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = obj;
    return {index, slots[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return;
    Slot& s = slots[id.index];
    // A stale or repeated release stops here; otherwise the index would enter the free list twice
    // and two objects would share a slot.
    if (s.generation != id.generation || !s.object) return;
    s.object = nullptr;
    // Id {5, 1} stops resolving once slot 5 moves to generation 2.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    FreeList().push_back(id.index);
}

Object* ObjectRegistry::Resolve(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t ObjectRegistry::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

Object::Object() : m_id(ObjectRegistry::Register(this)) {}

// Runs after the derived destructors, so the id still resolves while those execute.
Object::~Object() { ObjectRegistry::Unregister(m_id); }

}  // namespace engine
