// A named node of the scene: it owns its components (the first is always its Transform) and its children.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Object {
public:
    // Creates an object under `parent` (local pose = identity), or as a root of the active scene.
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() const { return *m_transform; }
    Scene* scene() const;
    GameObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return m_children; }
    // Slash-separated path from the scene root, starting with "/".
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    // Takes an already built component (the template loader uses this).
    Component& AddComponentInstance(std::unique_ptr<Component> component);

    // "/A/B" from a scene root; "A/B" matches the first active object named A (any depth) with a child B.
    static GameObject* Find(std::string_view path);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject&);

    explicit GameObject(std::string name);
    void AttachTransform(std::unique_ptr<Transform> t);
    void Adopt(std::unique_ptr<GameObject> child, int index = -1);
    std::unique_ptr<GameObject> Detach();
    void OnHierarchyActiveChanged();
    void CollectSubtree(std::vector<GameObject*>& out) const;
    void RegisterComponent(Component& c);

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    Transform* m_transform = nullptr;
    GameObject* m_parent = nullptr;
    Scene* m_scene = nullptr;  // only set on roots
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<std::unique_ptr<GameObject>> m_children;
};

// Deferred destruction: the object goes at the end of the frame (or `delay` seconds of scaled time later).
void Destroy(GameObject& obj, float delay = 0.f);
void Destroy(GameObject* obj, float delay = 0.f);
void Destroy(Component& component, float delay = 0.f);
void DestroyImmediate(GameObject& obj);
void DestroyImmediate(Component& component);
// Keeps a root object (and its subtree) through scene loads.
void DontDestroyOnLoad(GameObject& obj);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

// ---- template definitions ----

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddComponentInstance(std::move(owned));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            if (!c->IsDestroyPending()) return t;
        }
    }
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : m_children) {
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<GameObject*> subtree;
    CollectSubtree(subtree);
    for (auto* go : subtree) {
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (auto& c : go->m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                if (!c->IsDestroyPending()) out.push_back(t);
            }
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go; go = go->m_parent) {
        if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return m_gameObject ? m_gameObject->GetComponent<T>() : nullptr;
}

}  // namespace engine
