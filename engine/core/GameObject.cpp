/*
 * Builds and edits the object tree, where each object is held by a unique_ptr in its parent's
 * children or, for a root, in its scene's root list. Adopt and Detach move that ownership, and
 * creation, destruction and scene changes go through such moves. Activation changes spread down a
 * subtree to its components, while the Find functions walk the same tree from the roots. Destroy
 * calls are passed on to the engine, which must be running.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string name) : m_name(std::move(name)) {}

// Components are popped from the back, which leaves the Transform at index 0 for last.
GameObject::~GameObject() {
    // Children first, then our components, so nothing outlives what it points up to.
    m_children.clear();
    while (!m_components.empty()) m_components.pop_back();
}

// Needs a running engine even with a parent, because the Transform registers there. The object
// gets its Transform before it enters the tree, so nothing finds it without one.
GameObject& GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject& go = *owned;
    go.AttachTransform(std::make_unique<Transform>());
    if (parent) {
        parent->gameObject().Adopt(std::move(owned));
    } else {
        Scene& scene = Engine::Current().ActiveScene();
        go.m_scene = &scene;
        scene.m_roots.push_back(std::move(owned));
    }
    return go;
}

// Inserting at the front keeps the Transform at index 0, the slot AddComponentInstance overwrites
// when it swaps transforms.
void GameObject::AttachTransform(std::unique_ptr<Transform> t) {
    t->m_gameObject = this;
    m_transform = t.get();
    RegisterComponent(*t);
    m_components.insert(m_components.begin(), std::move(t));
}

void GameObject::RegisterComponent(Component& c) { Engine::Current().RegisterComponent(c); }

Component& GameObject::AddComponentInstance(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.m_gameObject = this;
    if (auto* t = dynamic_cast<Transform*>(&c)) {
        // A RectTransform replaces the plain Transform (and keeps its pose), as UI objects need.
        Transform* old = m_transform;
        // The order matters: the pose is copied and the old Transform unregistered while it still
        // exists, and the new one is released from its unique_ptr before reset frees the old one
        // and takes ownership. Pointers to the old Transform are invalid afterwards, so fetch
        // transform() again.
        t->CopyFrom(*old);
        Engine::Current().UnregisterComponent(*old);
        component.release();
        m_components[0].reset(t);
        m_transform = t;
        RegisterComponent(*t);
        return *t;
    }
    // The component is owned and registered before SyncActivation, so code that runs on activation
    // can already find it on the object.
    m_components.push_back(std::move(component));
    RegisterComponent(c);
    c.SyncActivation();
    return c;
}

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->m_parent) root = root->m_parent;
    return root->m_scene;
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* go = this; go; go = go->m_parent)
        if (!go->m_activeSelf) return false;
    return true;
}

// Under an inactive parent only the object's own flag changes. The effective state stays false, so
// its components aren't notified.
void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    bool before = activeInHierarchy();
    m_activeSelf = active;
    if (before != activeInHierarchy()) OnHierarchyActiveChanged();
}

// Parents come before their children, and that is also the order in which DestroyObjectNow and
// OnHierarchyActiveChanged visit components.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(this));
    for (auto& c : m_children) c->CollectSubtree(out);
}

void GameObject::OnHierarchyActiveChanged() {
    // Hooks may reparent or destroy things; walk a snapshot and re-check liveness by id.
    std::vector<GameObject*> subtree;
    CollectSubtree(subtree);
    std::vector<ObjectId> ids;
    for (auto* go : subtree)
        for (auto& c : go->m_components) ids.push_back(c->GetInstanceID());
    for (ObjectId id : ids) {
        if (auto* c = static_cast<Component*>(ObjectRegistry::Resolve(id))) c->SyncActivation();
    }
}

// An index that is negative or past the end appends. m_scene is cleared because scene() reads it
// from the root alone.
void GameObject::Adopt(std::unique_ptr<GameObject> child, int index) {
    child->m_parent = this;
    child->m_scene = nullptr;
    if (index < 0 || index > static_cast<int>(m_children.size())) {
        m_children.push_back(std::move(child));
    } else {
        m_children.insert(m_children.begin() + index, std::move(child));
    }
}

// The caller receives ownership, and dropping the result frees the whole subtree. Null comes back
// when the object is in neither a parent's list nor a scene's.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (m_parent) list = &m_parent->m_children;
    else if (m_scene) list = &m_scene->m_roots;
    if (!list) return nullptr;
    auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    m_parent = nullptr;
    m_scene = nullptr;
    return owned;
}

std::string GameObject::Path() const {
    std::string path;
    for (const GameObject* go = this; go; go = go->m_parent) path = "/" + go->m_name + path;
    return path;
}

namespace {
// Searches depth first and skips inactive or dying branches whole. A name match that lacks the
// rest of the path isn't a dead end: the search goes on below it and then among its siblings.
GameObject* FindBelow(const GameObject& go, std::string_view name, std::string_view rest) {
    for (auto& c : go.children()) {
        if (c->IsDestroyPending() || !c->activeInHierarchy()) continue;
        if (c->name() == name) {
            if (rest.empty()) return c.get();
            if (Transform* t = c->transform().Find(rest)) return &t->gameObject();
        }
        if (GameObject* hit = FindBelow(*c, name, rest)) return hit;
    }
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view path) {
    Engine& engine = Engine::Current();
    bool absolute = !path.empty() && path.front() == '/';
    if (absolute) path.remove_prefix(1);
    // "A/B/C" splits into first "A" and rest "B/C"; "A/" leaves rest empty and acts like "A". An
    // empty path or a lone "/" gives an empty first part and finds nothing.
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (first.empty()) return nullptr;
    for (Scene* scene : engine.LoadedScenes()) {
        for (auto& root : scene->roots()) {
            if (root->IsDestroyPending()) continue;
            if (root->name() == first) {
                if (rest.empty()) return root.get();
                if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
            }
            if (!absolute && root->activeInHierarchy()) {
                if (GameObject* hit = FindBelow(*root, first, rest)) return hit;
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* scene : Engine::Current().LoadedScenes()) {
        for (auto& root : scene->roots()) {
            std::vector<GameObject*> all;
            root->CollectSubtree(all);
            for (auto* go : all)
                if (go->m_tag == tag && go->activeInHierarchy() && !go->IsDestroyPending()) out.push_back(go);
        }
    }
    return out;
}

// Collects every match before taking the first, so it costs as much as the full search. The active
// scene's objects come before the persistent ones.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void Destroy(GameObject& obj, float delay) { Engine::Current().QueueDestroy(obj, delay); }
void Destroy(GameObject* obj, float delay) {
    if (obj) Destroy(*obj, delay);
}
void Destroy(Component& component, float delay) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Warning("Destroy: a Transform can't be removed from its GameObject; destroy the object instead");
        return;
    }
    Engine::Current().QueueDestroy(component, delay);
}
// The object is freed before this returns, so the reference must not be used afterwards.
void DestroyImmediate(GameObject& obj) { Engine::Current().DestroyObjectNow(obj); }
void DestroyImmediate(Component& component) {
    if (dynamic_cast<Transform*>(&component)) return;
    Engine::Current().DestroyComponentNow(component);
}

void DontDestroyOnLoad(GameObject& obj) {
    Engine& engine = Engine::Current();
    if (obj.parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + obj.Path());
        return;
    }
    if (obj.m_scene == &engine.PersistentScene()) return;
    // Only the owning pointer moves between the root lists, so references to the object stay
    // valid. Detach clears m_scene, which is why it is set afterwards.
    auto owned = obj.Detach();
    if (!owned) return;
    owned->m_scene = &engine.PersistentScene();
    engine.PersistentScene().m_roots.push_back(std::move(owned));
}

}  // namespace engine
