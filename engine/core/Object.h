// Identity for everything the scene owns, and the weak handle code keeps instead of a pointer.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
    uint32_t index = 0;       // 0 is never used: a default id is "nothing"
    uint32_t generation = 0;

    friend bool operator==(const ObjectId&, const ObjectId&) = default;
    bool IsNull() const { return index == 0; }
    uint64_t Packed() const { return (static_cast<uint64_t>(generation) << 32) | index; }
    static ObjectId FromPacked(uint64_t v) {
        return {static_cast<uint32_t>(v & 0xffffffffu), static_cast<uint32_t>(v >> 32)};
    }
};

class Object;

// Slot table from ids to live objects. A slot's generation moves on when its object dies, so an old
// id never resolves to a newcomer in the same slot.
class ObjectRegistry {
public:
    static ObjectId Register(Object* obj);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id);
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetInstanceID() const { return m_id; }
    // True from Destroy() until the object is gone at the end of the frame.
    bool IsDestroyPending() const { return m_destroyPending; }

private:
    friend class Engine;
    friend class GameObject;
    ObjectId m_id;
    bool m_destroyPending = false;
};

// Weak handle: an id plus a generation. Tests false once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : m_id(obj ? static_cast<const Object*>(obj)->GetInstanceID() : ObjectId{}) {}
    Ref(T& obj) : m_id(static_cast<const Object&>(obj).GetInstanceID()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : m_id(other.Id()) {}

    T* Get() const {
        Object* o = ObjectRegistry::Resolve(m_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    ObjectId Id() const { return m_id; }
    void Reset() { m_id = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_id == b.m_id; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    ObjectId m_id;
};

}  // namespace engine
