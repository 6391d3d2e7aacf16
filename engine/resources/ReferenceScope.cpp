/*
 * Translates references between JSON and live objects, in both directions. For reading, FindObject
 * picks a lookup by the reference's shape: a path walked from the roots given to SetRoots, a
 * position in the node list, or an instance id. For writing, IndexSubtree must have numbered the
 * tree first; objects in that index are written as node numbers, others as ids.
 */
#include "engine/resources/ReferenceScope.h"

namespace engine {

void ReferenceScope::SetRoots(std::vector<GameObject*> roots, bool pathNamesRoot) {
    m_roots = std::move(roots);
    m_pathNamesRoot = pathNamesRoot;
}

namespace {
// Like Transform::Find, but inactive objects count: the tree is built inactive.
GameObject* ChildNamed(const GameObject& parent, std::string_view name) {
    // The first match wins among siblings of the same name. Dying ones are passed over, so a live
    // sibling further on can still be found.
    for (auto& c : parent.children())
        if (c->name() == name && !c->IsDestroyPending()) return c.get();
    return nullptr;
}
}  // namespace

// A leading '/' searches the scene; other paths start from the roots. Empty parts and "." are
// dropped, so "a//./b/" becomes a, b. If paths name the root, a is a root and b its child;
// otherwise a is a child of the first root, and an empty path means that root itself.
GameObject* ReferenceScope::FindByPath(std::string_view path, std::string& error) const {
    if (!path.empty() && path.front() == '/') {
        GameObject* go = GameObject::Find(path);
        if (!go) error = "no scene object \"" + std::string(path) + "\"";
        return go;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    GameObject* cur = nullptr;
    size_t i = 0;
    if (m_pathNamesRoot) {
        if (parts.empty()) {
            error = "an empty path names no root";
            return nullptr;
        }
        for (GameObject* r : m_roots)
            if (r && r->name() == parts[0]) {
                cur = r;
                break;
            }
        // The first part was used up by choosing the root.
        i = 1;
    } else {
        cur = m_roots.empty() ? nullptr : m_roots.front();
    }
    for (; cur && i < parts.size(); ++i) cur = ChildNamed(*cur, parts[i]);
    if (!cur) error = "nothing at \"" + std::string(path) + "\"";
    return cur;
}

GameObject* ReferenceScope::FindObject(const Json& ref, std::string& error) const {
    if (ref.is_string()) return FindByPath(ref.get_ref<const std::string&>(), error);
    if (ref.is_object()) {
        // If an object holds several keys, "path" wins over "node", and "node" over "id".
        if (auto it = ref.find("path"); it != ref.end()) {
            if (!it->is_string()) {
                error = "\"path\" must be a string";
                return nullptr;
            }
            return FindByPath(it->get_ref<const std::string&>(), error);
        }
        if (auto it = ref.find("node"); it != ref.end()) {
            // The type and range tests must come before m_nodes is indexed. An empty slot in the
            // list is reported like a number out of range.
            if (!it->is_number_integer() || it->get<int64_t>() < 0 ||
                it->get<int64_t>() >= static_cast<int64_t>(m_nodes.size()) || !m_nodes[it->get<size_t>()]) {
                error = "no node " + it->dump() + " in the tree";
                return nullptr;
            }
            return m_nodes[it->get<size_t>()];
        }
        if (IsIdReference(ref)) {
            auto* go = dynamic_cast<GameObject*>(FindById(ref));
            if (!go) error = "the referenced object no longer exists";
            return go;
        }
    }
    error = "a reference is a path, {\"path\"}, {\"node\"} or {\"id\"}, not " + ref.dump();
    return nullptr;
}

Object* ReferenceScope::FindById(const Json& ref) {
    auto it = ref.find("id");
    if (it == ref.end() || !it->is_number_unsigned()) return nullptr;
    return ObjectRegistry::Resolve(ObjectId::FromPacked(it->get<uint64_t>()));
}

void ReferenceScope::IndexSubtree(const GameObject& root) {
    // The same pre-order, skipping the same dying objects, as the writer emits nodes in.
    m_index.emplace(&root, static_cast<int>(m_index.size()));
    for (auto& c : root.children())
        if (!c->IsDestroyPending()) IndexSubtree(*c);
}

int ReferenceScope::IndexOf(const GameObject& go) const {
    auto it = m_index.find(&go);
    return it == m_index.end() ? -1 : it->second;
}

Json ReferenceScope::WriteObject(const GameObject* go) const {
    if (!go) return nullptr;
    int k = IndexOf(*go);
    if (k >= 0) return Json{{"node", k}};
    return Json{{"id", go->GetInstanceID().Packed()}};
}

// Within the indexed tree, a component is its object's node number plus its ordinal among
// components of the requested type. Ordinal 0 is left out because the reader assumes it when
// "index" is absent. Outside the tree the component's own id is enough.
Json ReferenceScope::WriteComponent(const Component* c, int ordinal) const {
    if (!c) return nullptr;
    int k = IndexOf(c->gameObject());
    if (k < 0) return Json{{"id", c->GetInstanceID().Packed()}};
    Json j{{"node", k}};
    if (ordinal > 0) j["index"] = ordinal;
    return j;
}

}  // namespace engine
